#include "kit/motion/cross_fade_group.h"

#include "kit/paint/decoration_effect.h"

#include <QApplication>
#include <QWidget>

namespace {
// The curve turned about its centre: a view fading out along it loses its
// opacity as fast as the incoming one gains it along the original.
QEasingCurve turnedAbout(const QEasingCurve& curve)
{
    const QList<QPointF> points = curve.toCubicSpline();
    if (curve.type() != QEasingCurve::BezierSpline || points.size() != 3)
        return curve;
    return Motion::cubic(1 - points[1].x(), 1 - points[1].y(), 1 - points[0].x(), 1 - points[0].y());
}
} // namespace

CrossFadeGroup::CrossFadeGroup(QObject* owner, int durationMs, const QEasingCurve& curve)
    : QObject(owner), m_curve(curve), m_durationMs(durationMs)
{
}

void CrossFadeGroup::add(QWidget* view)
{
    // The clock belongs to its view: it rests while the view is hidden and goes with it.
    auto* clock = new AnimationClock(view, m_durationMs);
    clock->setCurve(m_curve);
    clock->setReverseCurve(turnedAbout(m_curve));
    m_entries.push_back(Entry{view, clock});
    view->hide();
    connect(clock, &AnimationClock::valueChanged, this, [this, clock] {
        for (const Entry& e : m_entries)
            if (e.clock == clock)
                apply(e);
    });
}

void CrossFadeGroup::setDurationMs(int ms)
{
    m_durationMs = ms;
    for (const Entry& e : m_entries)
        if (e.view)
            e.clock->setDuration(ms);
}

void CrossFadeGroup::show(QWidget* view, bool animate)
{
    const bool first = !m_chosen;
    m_chosen = true;
    if (view == m_current && !first)
        return;
    m_current = view;
    const bool fade = animate && !first && m_durationMs > 0;
    for (const Entry& e : m_entries) {
        if (!e.view)
            continue;
        const bool chosen = e.view == view;
        e.view->setAttribute(Qt::WA_TransparentForMouseEvents, !chosen);
        if (!chosen && e.view->isAncestorOf(QApplication::focusWidget()))
            QApplication::focusWidget()->clearFocus();
        if (chosen)
            e.view->show();
        if (!fade) {
            e.clock->setValue(chosen ? 1 : 0);
            apply(e);
        } else if (chosen) {
            e.clock->forward();
        } else if (e.clock->value() > 0) {
            e.clock->reverse();
        } else {
            e.clock->stop(); // chosen a moment ago and not yet faded in at all
            apply(e);
        }
    }
}

qreal CrossFadeGroup::opacityOf(const QWidget* view) const
{
    for (const Entry& e : m_entries)
        if (e.view == view)
            return e.view->isHidden() ? 0 : e.clock->curvedValue();
    return 0;
}

bool CrossFadeGroup::isSwitching() const
{
    for (const Entry& e : m_entries)
        if (e.view && e.clock->isRunning())
            return true;
    return false;
}

void CrossFadeGroup::apply(const Entry& e)
{
    if (!e.view)
        return;
    const qreal v = e.clock->curvedValue();
    if (v <= 0) {
        e.view->hide();
        if (auto* effect = qobject_cast<DecorationEffect*>(e.view->graphicsEffect())) {
            effect->setOpacity(1);
            dropDecorationIfIdle(e.view);
        }
        return;
    }
    if (v >= 1) {
        if (auto* effect = qobject_cast<DecorationEffect*>(e.view->graphicsEffect())) {
            effect->setOpacity(1);
            dropDecorationIfIdle(e.view);
        }
        return;
    }
    decorationOf(e.view)->setOpacity(v);
}
