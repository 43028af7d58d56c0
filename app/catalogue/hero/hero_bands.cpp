/*
 * Splits painting into horizontal strips, either by clipping a repeated callback or by cutting a
 * pixmap into matching source and target rows.
 */
#include "catalogue/hero/hero_bands.h"

#include <algorithm>
#include <cmath>

namespace HeroBands {

void paintInBands(QPainter& painter, const QRect& box, qreal devicePixelRatio, const std::function<void()>& paint)
{
    // Rows are counted in device pixels: at ratio 2, 60 becomes 30 logical rows. The outer max
    // keeps the loop advancing at very high ratios.
    const int step = std::max(1, int(std::floor(kRows / std::max<qreal>(1, devicePixelRatio))));
    for (int y = box.top(); y <= box.bottom(); y += step) {
        painter.save();
        // The last band takes what is left: 100 rows in steps of 60 give 60 and 40.
        painter.setClipRect(QRect(box.left(), y, box.width(), std::min(step, box.bottom() + 1 - y)), Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

void drawPixmap(QPainter& painter, const QRect& target, const QPixmap& pixmap, const QRectF& source)
{
    // An empty target would also make the scale below divide by zero.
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

} // namespace HeroBands
