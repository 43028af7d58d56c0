#pragma once
// An icon that pops when it changes: the new icon fades in while its scale
// overshoots (0.3 to 1.28 to 1) and the old one does the same in reverse.
#include "kit/motion/animation.h"
#include "kit/paint/icon.h"
#include "kit/tokens/tokens.h"

#include <QWidget>

class IconWithBadge : public QWidget
{
    Q_OBJECT
public:
    explicit IconWithBadge(const Icon& icon = Icon(), const QColor& color = Palette::textPrimary, qreal size = 18,
                           QWidget* parent = nullptr);

    void setIcon(const Icon& icon);
    const Icon& icon() const { return m_icon; }
    void setColor(const QColor& color);
    void setIconSize(qreal size);

    int switchDurationMs = Motion::iconSwitchMs;

    // Scale of an entering icon at switch progress t (0..1).
    static qreal popScale(qreal t);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon m_icon;
    Icon m_old;
    QColor m_color;
    qreal m_size;
    AnimationClock* m_switch;
};
