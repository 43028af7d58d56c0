/*
 * Splits painting into horizontal strips of about kRows device rows and clears the corners of a
 * finished picture. Both band functions turn kRows into a logical step through the pixel ratio, so
 * their strips tile the target without gap or overlap; one repeats a callback under a moving clip,
 * the other slices the source rectangle in proportion. cutCorners works on pixels already there,
 * so it must come after the drawing.
 */
#include "kit/paint/row_bands.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace RowBands {

void paintInBands(QPainter& painter, const QRect& box, qreal devicePixelRatio, const std::function<void()>& paint)
{
    // At ratio 2 the step is 15 logical rows, which is 30 device rows. It stays at 1 or more,
    // since a step of 0 would loop forever.
    const int step = std::max(1, int(std::floor(kRows / std::max<qreal>(1, devicePixelRatio))));
    for (int y = box.top(); y <= box.bottom(); y += step) {
        painter.save();
        // The last band takes what remains: 40 rows in steps of 15 give 15, 15 and 10.
        painter.setClipRect(QRect(box.left(), y, box.width(), std::min(step, box.bottom() + 1 - y)), Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

void drawPixmap(QPainter& painter, const QRect& target, const QPixmap& pixmap, const QRectF& source)
{
    if (target.isEmpty())
        return;
    const qreal dpr = pixmap.devicePixelRatioF();
    const int step = std::max(1, int(std::floor(kRows / std::max<qreal>(1, dpr))));
    const qreal scale = source.height() / target.height();
    for (int y = 0; y < target.height(); y += step) {
        const int rows = std::min(step, target.height() - y);
        painter.drawPixmap(QRect(target.left(), target.top() + y, target.width(), rows), pixmap,
                           QRectF(source.left(), source.top() + y * scale, source.width(), rows * scale));
    }
}

void cutCorners(QPainter& painter, const QRect& box, qreal radius, qreal devicePixelRatio)
{
    const qreal r = std::min({radius, box.width() / 2.0, box.height() / 2.0});
    if (r <= 0)
        return;
    const qreal dpr = std::max<qreal>(1, devicePixelRatio);
    const int side = int(std::ceil(r * dpr));
    // The top-left piece: opaque outside the arc, clear inside it.
    QImage piece(side, side, QImage::Format_ARGB32_Premultiplied);
    piece.fill(Qt::transparent);
    {
        QPainter p(&piece);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.addRect(0, 0, side, side);
        QPainterPath arc;
        arc.addEllipse(QRectF(0, 0, 2 * r * dpr, 2 * r * dpr));
        p.fillPath(outside.subtracted(arc), Qt::black);
    }
    piece.setDevicePixelRatio(dpr);
    const qreal s = side / dpr;
    painter.save();
    // The piece's alpha erases what lies under it, so its black is not seen, and the target needs
    // an alpha channel.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    const QRectF b(box);
    painter.drawImage(QPointF(b.left(), b.top()), piece);
    // QRect::right() is one less than the true edge, hence the + 1.
    painter.drawImage(QPointF(b.right() + 1 - s, b.top()), piece.mirrored(true, false));
    painter.drawImage(QPointF(b.left(), b.bottom() + 1 - s), piece.mirrored(false, true));
    painter.drawImage(QPointF(b.right() + 1 - s, b.bottom() + 1 - s), piece.mirrored(true, true));
    painter.restore();
}

} // namespace RowBands
