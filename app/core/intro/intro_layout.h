#pragma once
// Geometry of the intro stage for one window size. The wordmark is designed
// in a box of 820 x 221 units; `scale` maps those units to pixels.
#include <QPointF>
#include <QRectF>
#include <QSizeF>

struct IntroLayout
{
    QSizeF size;              // the window's logical size
    QPointF center;           // the window's centre
    qreal wordmarkWidth = 0;  // d: min(0.74 w, 600)
    qreal scale = 0;          // d / 820
    qreal mascotSize = 0;     // m: min(0.44 min(w, h), 260)
    QRectF lettersRect;       // d x 221 scale, centred
    qreal markSide = 0;       // the brand mark's side inside the wordmark
    QPointF markCenter;       // the brand mark's centre inside the wordmark
    QRectF leafRect;          // where the leaf lands
    QPointF flightStart;      // start of the leaf's flight
    QPointF flightControl;    // control point of the leaf's flight
    QPointF barCenter;        // centre of the loading bar
    qreal barWidth = 0;       // W: 0.3 d clamped to 92..150

    static IntroLayout of(const QSizeF& windowSize);
};

// The wordmark's design box.
inline constexpr qreal kIntroDesignWidth = 820;
inline constexpr qreal kIntroDesignHeight = 221;

// The leaf's quadratic flight, x from 0 (flightStart) to 1 (centre of leafRect).
QPointF introBezierPoint(const IntroLayout& layout, qreal x);

// Where the flash and the burst particles start: centre + (-0.05 m, 0.1 m).
QPointF burstAnchor(const IntroLayout& layout);
