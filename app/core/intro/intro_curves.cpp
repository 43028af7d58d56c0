/*
 * Maps time to eased progress: intervalCurve turns a time into a fraction of its window, and
 * introCurveValue clamps that fraction and runs it through the chosen curve.
 */
#include "core/intro/intro_curves.h"
#include "kit/tokens/motion_tokens.h"

#include <QEasingCurve>
#include <algorithm>

namespace {
const QEasingCurve& easingOf(IntroCurve curve)
{
    static const QEasingCurve easeOutCubic = Motion::cubic(0.215, 0.61, 0.355, 1);
    static const QEasingCurve easeInOutCubic = Motion::cubic(0.645, 0.045, 0.355, 1);
    static const QEasingCurve easeInCubic = Motion::cubic(0.55, 0.055, 0.675, 0.19);
    static const QEasingCurve backOut = Motion::cubic(0.175, 0.885, 0.32, 1.275);
    switch (curve) {
    case IntroCurve::easeOut: return Motion::easeOut();
    case IntroCurve::easeOutCubic: return easeOutCubic;
    case IntroCurve::easeInOutCubic: return easeInOutCubic;
    case IntroCurve::easeInCubic: return easeInCubic;
    case IntroCurve::backOut: return backOut;
    case IntroCurve::linear: break;
    }
    static const QEasingCurve linear(QEasingCurve::Linear);
    return linear;
}
} // namespace

qreal introCurveValue(IntroCurve curve, qreal x)
{
    // Clamping the input does not bound the result: backOut still rises above 1 on its way.
    x = std::clamp<qreal>(x, 0, 1);
    // The ends are exact whatever the solver does in between.
    if (curve == IntroCurve::linear || x == 0 || x == 1)
        return x;
    return easingOf(curve).valueForProgress(x);
}

qreal intervalCurve(qreal t, qreal begin, qreal end, IntroCurve curve)
{
    // An empty or reversed window becomes a step at begin, which avoids a division by zero.
    // Otherwise t = 0.24 in 0.06..0.42 gives 0.5 on the linear curve.
    if (!(end > begin))
        return t < begin ? 0 : 1;
    return introCurveValue(curve, (t - begin) / (end - begin));
}
