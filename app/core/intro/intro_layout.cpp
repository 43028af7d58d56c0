/*
 * Derives the intro's geometry from the window size. The wordmark's width fixes the scale, the
 * scale sizes the letters' box, and the mark, leaf, flight and bar are then placed from that box,
 * so the steps must keep this order.
 */
#include "core/intro/intro_layout.h"

#include <algorithm>

IntroLayout IntroLayout::of(const QSizeF& windowSize)
{
    IntroLayout l;
    // Negative sizes count as 0. For 1000 x 600 the wordmark is 600 wide, the scale about 0.73 and
    // the mascot 260.
    const qreal w = std::max<qreal>(windowSize.width(), 0);
    const qreal h = std::max<qreal>(windowSize.height(), 0);
    l.size = QSizeF(w, h);
    l.center = QPointF(w / 2, h / 2);
    l.wordmarkWidth = std::min<qreal>(0.74 * w, 600);
    l.scale = l.wordmarkWidth / kIntroDesignWidth;
    l.mascotSize = std::min<qreal>(0.44 * std::min(w, h), 260);

    const qreal d = l.wordmarkWidth;
    const qreal lettersHeight = kIntroDesignHeight * l.scale;
    l.lettersRect = QRectF(l.center.x() - d / 2, l.center.y() - lettersHeight / 2, d, lettersHeight);
    const QPointF origin = l.lettersRect.topLeft();
    l.markSide = 190.6 * l.scale;
    l.markCenter = origin + QPointF(87.85, 111.8) * l.scale;
    l.leafRect = QRectF(origin + QPointF(630, 16) * l.scale, origin + QPointF(672, 58) * l.scale);
    const QPointF leafCenter = l.leafRect.center();
    l.flightStart = leafCenter + QPointF(-0.2 * d, -0.55 * lettersHeight);
    l.flightControl = leafCenter + QPointF(-0.02 * d, -1.05 * lettersHeight);
    l.barCenter = QPointF(l.center.x(), l.lettersRect.bottom() + std::max<qreal>(0.2 * lettersHeight, 22));
    // A 600 px wordmark would give 180, held to 150.
    l.barWidth = std::clamp<qreal>(0.3 * d, 92, 150);
    return l;
}

QPointF introBezierPoint(const IntroLayout& layout, qreal x)
{
    const qreal u = 1 - x;
    // The weights sum to 1; at x = 0.5 they are 0.25, 0.5 and 0.25.
    return layout.flightStart * (u * u) + layout.flightControl * (2 * x * u) + layout.leafRect.center() * (x * x);
}

QPointF burstAnchor(const IntroLayout& layout)
{
    const qreal m = layout.mascotSize;
    return layout.center + QPointF(-0.05 * m, 0.1 * m);
}
