#pragma once
// The entrance of list items: the content fades in while it rises into its
// place. It runs once, when the view is first shown; staggeredFadeIn gives
// the item at `index` of a list its delay, so items enter one after another.
#include "kit/motion/animation.h"

#include <QWidget>

class FadeSlideIn : public QWidget
{
    Q_OBJECT
public:
    FadeSlideIn(QWidget* child, int delayMs = 0, qreal rise = Motion::riseOffset, int durationMs = Motion::entranceMs,
                bool enabled = true, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // Replaces the content (the old one is deleted); the entrance goes on or
    // stays finished as it was: a rebuilt item does not enter again.
    void setChild(QWidget* child);
    int delayMs() const { return m_delayMs; }
    qreal rise() const { return m_rise; }
    int durationMs() const { return m_durationMs; }
    // The curved progress of the entrance (1 when done or disabled).
    qreal progress() const;
    bool hasStarted() const { return m_started; }
    // The content's picture is taken at the first frame and moved and faded
    // as it is (DecorationEffect::setHoldsPicture): for content drawn over
    // moving pictures that stays as it is while it enters.
    void setHoldsPicture(bool hold) { m_holdsPicture = hold; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void apply();
    QWidget* m_child;
    int m_delayMs;
    qreal m_rise;
    int m_durationMs;
    bool m_started = false;
    bool m_holdsPicture = false;
    AnimationClock* m_clock;
};

// FadeSlideIn with delay min(index, 14) x 35 ms, rise 18 and duration 520 ms.
FadeSlideIn* staggeredFadeIn(int index, QWidget* child);
