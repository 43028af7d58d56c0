#include "kit/paint/paint_helpers.h"

#include <QPainter>
#include <algorithm>

QPainterPath roundedPath(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal r = std::max<qreal>(0, std::min({radius, rect.width() / 2, rect.height() / 2}));
    path.addRoundedRect(rect, r, r);
    return path;
}

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QBrush& brush)
{
    if (rect.isEmpty() || brush.style() == Qt::NoBrush)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(roundedPath(rect, radius));
    painter.restore();
}

void strokeRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour, qreal width)
{
    if (rect.isEmpty() || width <= 0 || colour.alpha() == 0)
        return;
    // Filling the ring between two rounded rectangles is much cheaper than stroking a path.
    QPainterPath ring = roundedPath(rect, radius);
    ring.addPath(roundedPath(rect.adjusted(width, width, -width, -width), std::max<qreal>(0, radius - width)));
    ring.setFillRule(Qt::OddEvenFill);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ring, colour);
    painter.restore();
}
