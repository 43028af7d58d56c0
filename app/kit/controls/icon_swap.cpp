/*
 * Cross-fades two icons on one clock, which repaints the owner widget as it runs. Setting a new
 * icon makes the current one the outgoing icon and starts the clock from 0. Painting gives the
 * incoming icon the clock's value as its share and the outgoing one the rest.
 */
#include "kit/controls/icon_swap.h"
#include "kit/motion/animation.h"
#include "kit/tokens/motion_tokens.h"

#include <QPainter>
#include <QWidget>

IconSwap::IconSwap(QWidget* owner, const Icon& icon) : IconSwap(owner, icon, Motion::hoverMs) {}

IconSwap::IconSwap(QWidget* owner, const Icon& icon, int durationMs)
    : m_icon(icon), m_clock(new AnimationClock(owner, durationMs))
{
    // Starts at rest, so the first icon appears whole and without a fade.
    m_clock->setValue(1);
    QObject::connect(m_clock, &AnimationClock::valueChanged, owner, qOverload<>(&QWidget::update));
}

void IconSwap::set(const Icon& icon)
{
    if (icon == m_icon)
        return;
    // During a swap the incoming icon becomes the outgoing one, and the older icon is dropped at
    // once.
    m_previous = m_icon;
    m_icon = icon;
    m_clock->forward(0);
}

qreal IconSwap::progress() const
{
    return m_clock->value();
}

void IconSwap::paint(QPainter& painter, const std::function<void(const Icon& icon, qreal share)>& place) const
{
    const qreal t = m_clock->value();
    const auto paintOne = [&](const Icon& which, qreal share) {
        if (which.isNull() || share <= 0)
            return;
        painter.save();
        painter.setOpacity(share);
        place(which, share);
        painter.restore();
    };
    if (t < 1)
        paintOne(m_previous, 1 - t);
    paintOne(m_icon, t);
}
