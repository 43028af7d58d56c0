#pragma once
// Soft blur for the intro's painted effects: three box passes per axis (close
// to a Gaussian of the given sigma), run at reduced resolution when the
// sigma is large so the cost stays flat.
#include <QImage>
#include <QPainter>
#include <functional>

// Blurs a premultiplied ARGB image in place; sigmas are in the image's
// pixels; what lies outside the image counts as transparent.
void introBoxBlur(QImage& image, qreal sigmaX, qreal sigmaY);

// What `draw` paints inside `bounds` (logical coordinates), blurred by
// (sigmaX, sigmaY) logical pixels, as a layer for a painter whose device
// pixels per logical unit are `deviceScale`. Large sigmas get a layer of
// lower resolution, so that the sigma in layer pixels stays at most
// `maxLayerSigma` (smaller is faster and softer). `area` receives the logical
// rectangle the layer covers (bounds grown by three sigmas on each side).
inline constexpr qreal kIntroMaxLayerSigma = 1.5;
QImage introBlurredLayer(const QRectF& bounds, qreal sigmaX, qreal sigmaY, qreal deviceScale,
                         const std::function<void(QPainter&)>& draw, QRectF* area,
                         qreal maxLayerSigma = kIntroMaxLayerSigma);

// Paints what `draw` paints inside `bounds` (the painter's coordinates),
// blurred by (sigmaX, sigmaY) logical pixels, through an offscreen layer,
// with the given composition mode and extra opacity. A sigma of 0 on both
// axes paints directly.
void paintIntroBlurred(QPainter& painter, const QRectF& bounds, qreal sigmaX, qreal sigmaY,
                       const std::function<void(QPainter&)>& draw,
                       QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver, qreal opacity = 1,
                       qreal maxLayerSigma = kIntroMaxLayerSigma);

// How many device pixels one logical unit of the painter covers (its world
// transform and the device's pixel ratio together).
qreal introDeviceScale(const QPainter& painter);
