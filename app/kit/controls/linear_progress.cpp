/*
 * Animates two bars from one repeating clock, with no progress value to set. The head and tail of
 * a bar run on separate stretches of the cycle, as fractions of the width, and painting fills what
 * lies between them. The clock starts in the constructor, and its ticks repaint the widget.
 */
#include "kit/controls/linear_progress.h"
#include "kit/motion/animation.h"
#include "kit/tokens/motion_tokens.h"

#include <QPainter>
#include <cmath>

namespace {
// Curve over the part [a, b] of t: 0 before, 1 after.
qreal interval(qreal t, qreal a, qreal b, const QEasingCurve& curve)
{
    if (t <= a)
        return 0;
    if (t >= b)
        return 1;
    return curve.valueForProgress((t - a) / (b - a));
}
} // namespace

// ---- LinearProgress ------------------------------------------------------------------

std::pair<qreal, qreal> LinearProgress::firstBar(qreal t)
{
    static const QEasingCurve headCurve = Motion::cubic(0.2, 0.0, 0.8, 1.0);
    static const QEasingCurve tailCurve = Motion::cubic(0.4, 0.0, 1.0, 1.0);
    // Milliseconds of the cycle become fractions of it: the head runs until 750 ms and the tail
    // from 333 to 1083 ms, so the bar first stretches and then shrinks into the far edge.
    const qreal head = interval(t, 0.0, 750.0 / kCycleMs, headCurve);
    const qreal tail = interval(t, 333.0 / kCycleMs, 1083.0 / kCycleMs, tailCurve);
    return {tail, head};
}

std::pair<qreal, qreal> LinearProgress::secondBar(qreal t)
{
    static const QEasingCurve headCurve = Motion::cubic(0.0, 0.0, 0.65, 1.0);
    static const QEasingCurve tailCurve = Motion::cubic(0.10, 0.0, 0.45, 1.0);
    // This bar sets out at 1000 ms, before the first one has left at 1083 ms. Its tail arrives at
    // 1800 ms, so nothing is visible when the clock wraps and the restart does not jump.
    const qreal head = interval(t, 1000.0 / kCycleMs, 1567.0 / kCycleMs, headCurve);
    const qreal tail = interval(t, 1267.0 / kCycleMs, 1800.0 / kCycleMs, tailCurve);
    return {tail, head};
}

LinearProgress::LinearProgress(qreal height, const QColor& color, QWidget* parent)
    : QWidget(parent), m_height(height), m_color(color), m_clock(new AnimationClock(this, kCycleMs))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(int(std::ceil(height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_clock, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    m_clock->repeat();
}

QSize LinearProgress::sizeHint() const
{
    return {100, int(std::ceil(m_height))};
}

void LinearProgress::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal w = width();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal t = m_clock->value();
    for (const auto& [from, to] : {firstBar(t), secondBar(t)}) {
        // Equal ends mean a bar that has not set out (both 0) or has already left (both 1).
        if (to <= from)
            continue;
        // Mirrored, the head becomes the left edge: a bar from 0.2 to 0.5 of a width of 100 starts
        // at 50 instead of 20.
        const qreal x0 = rtl ? w - to * w : from * w;
        p.fillRect(QRectF(x0, 0, (to - from) * w, m_height), m_color);
    }
}
