#pragma once
// A card around any content: with an action it lifts by 2 pixels, brightens
// its border and sheen and casts a shadow while hovered or focused; an
// accented card is tinted in its accent colour.
#include "kit/controls/pressable.h"
#include "kit/tokens/tokens.h"

class HoverCard : public Pressable
{
    Q_OBJECT
public:
    explicit HoverCard(QWidget* child = nullptr, std::function<void()> onTap = {},
                       const QMargins& padding = QMargins(), qreal radius = Radius::card, QWidget* parent = nullptr);

    void setContent(QWidget* child, const QMargins& padding);
    // Also sets the press scale: 0.985 with an action, 1 without.
    void setOnTap(std::function<void()> onTap);
    void setRadius(qreal radius);
    void setAccented(bool accented);
    void setAccentColor(const QColor& color);
    bool isLifted() const { return isHighlighted() && hasTap(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLift();
    qreal m_radius;
    bool m_accented = false;
    QColor m_accent = Palette::brandRed;
    Animated<qreal> m_lift;
};
