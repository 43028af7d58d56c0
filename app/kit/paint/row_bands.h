#pragma once
// Large pictures drawn in bands of rows. Qt's raster engine hands every blend
// of 96 spans or more to its pool of threads (a span is a row, or a piece of
// one under a clip of several rectangles: bands of 30 rows stay below it).
// For a picture redrawn a few times a second while a screen rests (the home
// hero's zoom, what stands over it) the hand-overs cost more wake-ups than
// the drawing itself, and a band of fewer rows is drawn on the spot.
#include <QPainter>
#include <QPixmap>
#include <functional>

namespace RowBands {
constexpr int kRows = 30;

// Runs `paint` once per band of `box` (in the painter's device pixels'
// logical coordinates), clipped to the band.
void paintInBands(QPainter& painter, const QRect& box, qreal devicePixelRatio, const std::function<void()>& paint);

// drawPixmap(target, pixmap, source) in bands of rows.
void drawPixmap(QPainter& painter, const QRect& target, const QPixmap& pixmap, const QRectF& source);

// Rounds the corners of what was drawn inside `box` (logical, on whole pixels)
// by clearing what lies outside each corner's arc: four small pieces, where a
// rounded clip over the whole box would be blended span by span.
void cutCorners(QPainter& painter, const QRect& box, qreal radius, qreal devicePixelRatio);
} // namespace RowBands
