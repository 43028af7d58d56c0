#pragma once
// A pill-shaped action with an icon and a label, an optional count badge and
// trailing icon; a selected pill is tinted and glows in its tint.
#include "kit/paint/icon.h"
#include "kit/controls/pressable.h"
#include "kit/tokens/tokens.h"

class CountBadge;
class IconView;
class IconWithBadge;
class TextView;

class PillButton : public Pressable
{
    Q_OBJECT
public:
    explicit PillButton(const Icon& icon = Icon(), const QString& label = QString(), QWidget* parent = nullptr);

    void setIcon(const Icon& icon);
    void setLabel(const QString& label);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setTint(const QColor& tint);
    // Empty: no badge.
    void setBadgeText(const QString& text);
    // 40, 42 or 46 at the callers.
    void setPillHeight(qreal height);
    // Null: none.
    void setTrailingIcon(const Icon& icon);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor contentColour() const;
    void updateShadow();

    bool m_selected = false;
    QColor m_tint = Palette::brandRed;
    qreal m_height = 42;
    IconWithBadge* m_icon;
    TextView* m_label;
    CountBadge* m_badge;
    IconView* m_trailing;
    Animated<QColor> m_fill;
    Animated<QColor> m_border;
    Animated<qreal> m_sheen;
    Animated<qreal> m_glow;
};
