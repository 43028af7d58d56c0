/*
 * The source is rendered to a pixmap, its alpha is multiplied by a horizontal gradient, and the
 * result is drawn at the source's offset.
 */
#include "catalogue/rows/fade_start_effect.h"

#include <QPainter>

FadeStartEffect::FadeStartEffect(qreal fadeWidth, Qt::LayoutDirection direction, QObject* parent)
    : QGraphicsEffect(parent)
    , m_fadeWidth(fadeWidth)
    , m_direction(direction)
{
}

void FadeStartEffect::setDirection(Qt::LayoutDirection direction)
{
    m_direction = direction;
    update();
}

void FadeStartEffect::draw(QPainter* painter)
{
    QPoint offset;
    QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (pixmap.isNull())
        return;
    const qreal dpr = pixmap.devicePixelRatio();
    const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
    {
        QPainter p(&pixmap);
        // DestinationIn keeps the pixmap's colours and uses only the mask's alpha. Past its last
        // stop the gradient stays opaque, so pixels beyond the fade width are unchanged.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const qreal w = pixmap.width() / dpr;
        // The pixmap may be padded, so the edge is taken from the source box and shifted into
        // pixmap coordinates.
        const qreal startX = m_direction == Qt::RightToLeft ? (box.right() - offset.x()) : (box.left() - offset.x());
        const qreal sign = m_direction == Qt::RightToLeft ? -1 : 1;
        QLinearGradient mask(QPointF(startX, 0), QPointF(startX + sign * m_fadeWidth, 0));
        mask.setColorAt(0, QColor(0, 0, 0, 0));
        mask.setColorAt(1, QColor(0, 0, 0, 255));
        p.fillRect(QRectF(0, 0, w, pixmap.height() / dpr), mask);
    }
    painter->drawPixmap(offset, pixmap);
}
