#pragma once
// Small painting helpers shared by the kit's self-painted views.
#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// A rounded rectangle with the radius clamped to half the shorter side (999 makes a pill).
QPainterPath roundedPath(const QRectF& rect, qreal radius);
// Fills and strokes rounded rectangles with smooth edges. Shapes of solid
// colours and box-relative gradients, painted source-over without scaling,
// come from a small cache of pictures (the same pixels, copied instead of
// rasterised again: widgets over moving backdrops repaint them every frame).
void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QBrush& brush);
// Strokes a border of `width` inside `rect`.
void strokeRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour, qreal width = 1);
// Empties the shape cache (tests).
void clearShapeCache();
