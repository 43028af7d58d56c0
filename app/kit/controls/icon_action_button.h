#pragma once
// A round 42 x 42 icon button with a tooltip (also its accessible name),
// tinted while hovered or focused.
#include "kit/paint/icon.h"
#include "kit/controls/pressable.h"
#include "kit/tokens/tokens.h"

#include <QPixmap>

class IconActionButton : public Pressable
{
    Q_OBJECT
public:
    IconActionButton(const Icon& icon, const QString& tooltip, std::function<void()> onTap = {},
                     const QColor& tint = Palette::textPrimary, QWidget* parent = nullptr);

    void setIcon(const Icon& icon);
    // A custom view in place of the icon, centred (owned).
    void setIconWidget(QWidget* widget);
    void setTooltipText(const QString& tooltip);
    void setTint(const QColor& tint);
    QColor tint() const { return m_tint; }

    static constexpr qreal diameter = 42;
    static constexpr qreal iconSize = 20.16;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Icon m_icon;
    QWidget* m_iconWidget = nullptr;
    QColor m_tint;
    Animated<QColor> m_fill;
    Animated<QColor> m_border;
    // The circle and its ring, drawn again only when a colour or the size changes.
    QPixmap m_face;
    QString m_faceKey;
};
