#pragma once
// Easing of the intro's timeline: the five named cubic curves and the
// windowed easing every layer of the stage is driven by.
#include <QtGlobal>

enum class IntroCurve {
    linear,
    easeOut,          // (0, 0), (0.58, 1)
    easeOutCubic,     // (0.215, 0.61), (0.355, 1)
    easeInOutCubic,   // (0.645, 0.045), (0.355, 1)
    easeInCubic,      // (0.55, 0.055), (0.675, 0.19)
    backOut,          // (0.175, 0.885), (0.32, 1.275), overshoots above 1
};

// The curve at progress x (clamped to 0..1).
qreal introCurveValue(IntroCurve curve, qreal x);

// The curve applied to clamp((t - begin) / (end - begin), 0, 1): 0 up to
// `begin`, 1 from `end`, eased in between.
qreal intervalCurve(qreal t, qreal begin, qreal end, IntroCurve curve = IntroCurve::linear);
