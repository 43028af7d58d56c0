#include "kit/paint/layer_effect.h"

#include <QPainter>

LayerEffect::LayerEffect(QObject* parent) : QGraphicsEffect(parent) {}

void LayerEffect::draw(QPainter* painter)
{
    // Qt keeps the last picture it made of the source in its pixmap cache and
    // drops it from there as soon as the widget or any child of it is
    // updated (or the cache needs the room). While that copy lives, the one
    // kept here shares its data; once it is gone, ours stands alone and the
    // picture is made again.
    if (m_picture.isNull() || m_picture.isDetached()) {
        m_picture = sourcePixmap(Qt::LogicalCoordinates, &m_offset, QGraphicsEffect::NoPad);
        ++m_pictures;
    }
    painter->drawPixmap(m_offset, m_picture);
}
