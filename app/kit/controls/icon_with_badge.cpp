/*
 * Shows an icon that pops in when it changes, on a clock that runs from 0 to 1 and repaints the
 * widget. Both icons go through the same painting step. The new one gets the clock's value and the
 * old one what is left of 1, which plays the entry backwards.
 */
#include "kit/controls/icon_with_badge.h"

#include <QPainter>
#include <cmath>

IconWithBadge::IconWithBadge(const Icon& icon, const QColor& color, qreal size, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_color(color), m_size(size), m_switch(new AnimationClock(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_switch->setValue(1);
    connect(m_switch, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
}

qreal IconWithBadge::popScale(qreal t)
{
    t = std::clamp<qreal>(t, 0, 1);
    // The two parts meet at 1.28 when t is 0.6, so the scale has no jump, and t = 1 ends at
    // exactly the natural size.
    if (t <= 0.6)
        return 0.3 + (1.28 - 0.3) * Motion::easeOut().valueForProgress(t / 0.6);
    return 1.28 + (1.0 - 1.28) * Motion::easeInOut().valueForProgress((t - 0.6) / 0.4);
}

void IconWithBadge::setIcon(const Icon& icon)
{
    if (icon == m_icon)
        return;
    m_old = m_icon;
    m_icon = icon;
    // The duration is a public field, so it is read at each switch and a changed value counts from
    // the next one.
    m_switch->setDuration(switchDurationMs);
    m_switch->forward(0.0);
    update();
}

void IconWithBadge::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void IconWithBadge::setIconSize(qreal size)
{
    m_size = size;
    updateGeometry();
    update();
}

QSize IconWithBadge::sizeHint() const
{
    const int s = int(std::ceil(m_size));
    return QSize(s, s);
}

void IconWithBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal t = m_switch->value();
    const QRectF box = QRectF(rect());
    const auto paintAt = [&](const Icon& icon, qreal progress) {
        if (icon.isNull() || progress <= 0)
            return;
        p.save();
        p.setOpacity(std::clamp<qreal>(progress, 0, 1));
        const qreal s = popScale(progress);
        // The moves to the centre and back make the icon scale about its middle instead of the top
        // left corner.
        p.translate(box.center());
        p.scale(s, s);
        p.translate(-box.center());
        paintIcon(p, box, icon, m_size, m_color, layoutDirection());
        p.restore();
    };
    if (t < 1)
        paintAt(m_old, 1 - t);
    paintAt(m_icon, t);
}
