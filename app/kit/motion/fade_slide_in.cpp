/*
 * Wraps a child in a margin-free layout and moves the wrapper's decoration effect from transparent
 * and lowered to opaque and in place. The first showEvent() starts the clock, at once or after the
 * delay, and each valueChanged runs apply(). Replacing the child leaves the clock alone.
 */
#include "kit/motion/fade_slide_in.h"
#include "kit/paint/decoration_effect.h"

#include <QVBoxLayout>

FadeSlideIn::FadeSlideIn(QWidget* child, int delayMs, qreal rise, int durationMs, bool enabled, QWidget* parent)
    : QWidget(parent), m_child(child), m_delayMs(delayMs), m_rise(rise), m_durationMs(durationMs),
      m_clock(new AnimationClock(this, durationMs))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (child)
        box->addWidget(child);
    m_clock->setCurve(Motion::emphasizedDecelerate());
    connect(m_clock, &AnimationClock::valueChanged, this, [this] { apply(); });
    if (!enabled) {
        // Marks the entrance as done, so the first showEvent() does not restart it from 0.
        m_started = true;
        m_clock->setValue(1);
    } else {
        apply(); // hidden until the entrance starts
    }
}

void FadeSlideIn::setChild(QWidget* child)
{
    if (child == m_child)
        return;
    if (m_child) {
        layout()->removeWidget(m_child);
        m_child->hide();
        m_child->deleteLater();   // it may be running the action that replaces it
    }
    m_child = child;
    if (child)
        layout()->addWidget(child);
}

qreal FadeSlideIn::progress() const
{
    return m_clock->curvedValue();
}

void FadeSlideIn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    if (m_delayMs <= 0)
        m_clock->forward(0.0);
    else
        m_clock->forwardAfter(m_delayMs);
}

void FadeSlideIn::apply()
{
    const qreal c = progress();
    // Opacity and shift are reset before the effect is offered for dropping, so one that stays on
    // leaves no trace of the entrance.
    if (c >= 1) {
        if (auto* e = qobject_cast<DecorationEffect*>(graphicsEffect())) {
            e->setOpacity(1);
            e->setShift({});
            dropDecorationIfIdle(this);
        }
        return;
    }
    DecorationEffect* e = decorationOf(this);
    // Set at every step because the constructor's apply() runs before a caller can use
    // setHoldsPicture().
    e->setHoldsPicture(m_holdsPicture);
    e->setOpacity(c);
    // With a rise of 18 and c = 0.25 the content sits 13.5 below its place.
    e->setShift(QPointF(0, m_rise * (1 - c)));
}

FadeSlideIn* staggeredFadeIn(int index, QWidget* child)
{
    // Created without a parent, so the caller has to place it in a layout or delete it.
    return new FadeSlideIn(child, Motion::staggerDelayMs(index), Motion::riseOffset, Motion::entranceMs, true);
}
