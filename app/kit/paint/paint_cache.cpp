#include "kit/paint/paint_cache.h"

#include <QPainter>
#include <QWidget>

void PaintCache::paint(const QWidget* view, QPainter& painter, bool live, const std::function<void(QPainter&)>& draw)
{
    if (live) {
        m_dirty = true;
        draw(painter);
        return;
    }
    const qreal dpr = view->devicePixelRatioF();
    const QSize size = (QSizeF(view->size()) * dpr).toSize();
    if (m_dirty || m_picture.size() != size || m_picture.devicePixelRatio() != dpr) {
        m_picture = QPixmap(size);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter p(&m_picture);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        m_dirty = false;
    }
    painter.drawPixmap(0, 0, m_picture);
}
