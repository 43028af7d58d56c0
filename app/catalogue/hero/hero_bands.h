#pragma once
// The hero's large pictures drawn in bands of rows. Qt's raster engine hands
// every blend of more than 64 rows to its pool of threads; for a picture
// redrawn a few times a second (the zoom) the hand-overs cost more wake-ups
// than the drawing itself, and a band of fewer rows is drawn on the spot.
#include <QPainter>
#include <QPixmap>
#include <functional>

namespace HeroBands {
constexpr int kRows = 60;

// Runs `paint` once per band of `box` (in the painter's device pixels'
// logical coordinates), clipped to the band.
void paintInBands(QPainter& painter, const QRect& box, qreal devicePixelRatio, const std::function<void()>& paint);

// drawPixmap(target, pixmap, source) in bands of rows.
void drawPixmap(QPainter& painter, const QRect& target, const QPixmap& pixmap, const QRectF& source);
} // namespace HeroBands
