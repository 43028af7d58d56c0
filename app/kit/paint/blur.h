#pragma once
// Our own blur on QImage (three box passes approximating a Gaussian, at a
// reduced resolution for large sigmas) and cached shadows of rounded rectangles.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

// The Gaussian sigma of a shadow's blur radius (as design tools give it).
inline qreal blurRadiusToSigma(qreal radius) { return radius > 0 ? radius * 0.57735 + 0.5 : 0; }

// Blurs `image` (converted to ARGB32_Premultiplied) in place at its own
// resolution; edges repeat their outermost pixels.
void gaussianBlurInPlace(QImage& image, qreal sigma);

// How much a blur of `sigma` may shrink its input first without a visible
// loss: 1 for small sigmas, about sigma / 3 for large ones.
int blurReduction(qreal sigma);

// A blurred copy of `source` at the same size; large sigmas work at reduced resolution.
QImage blurredImage(const QImage& source, qreal sigma);

// Paints the shadow of a rounded rectangle `box` (corner `radius`, clamped to
// half the shorter side) moved by `offset`, in `color`, blurred by `blurRadius`.
// Shadow pictures are cached by size, radius, blur and colour; large boxes are
// drawn as nine patches of a small cached picture.
void paintBoxShadow(QPainter& painter, const QRectF& box, qreal radius, const QColor& color, QPointF offset,
                    qreal blurRadius);

// How far a shadow of `blurRadius` reaches beyond its box.
int shadowExtent(qreal blurRadius);

// Drops every cached shadow (tests and memory pressure).
void clearShadowCache();
