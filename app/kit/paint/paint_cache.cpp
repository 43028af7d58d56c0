/*
 * Repaints a view by copying its last picture, and calls the draw function for a new one only when
 * the old is dirty, from an earlier round, or of another size or pixel ratio. A live paint drops
 * the picture and leaves it dirty, so the first still paint afterwards draws afresh.
 */
#include "kit/paint/paint_cache.h"
#include "kit/paint/hidden_release.h"

#include <QPainter>
#include <QWidget>
#include <utility>

namespace {
// Raised by redrawAll: a cache drawn in an earlier round draws again.
int g_round = 0;
const QWidget* g_drawing = nullptr;
} // namespace

PaintCache::PaintCache() : m_round(g_round) {}
PaintCache::~PaintCache() = default;

void PaintCache::paint(const QWidget* view, QPainter& painter, bool live, const std::function<void(QPainter&)>& draw)
{
    if (live) {
        m_dirty = true;
        m_picture = QPixmap();
        draw(painter);
        return;
    }
    // The filter stays on the view of this first still paint, so a cache must serve one view only.
    if (!m_release)
        m_release = std::make_unique<HiddenRelease>(const_cast<QWidget*>(view), [this] {
            m_picture = QPixmap();
            m_dirty = true;
        });
    const qreal dpr = view->devicePixelRatioF();
    const QSize size = (QSizeF(view->size()) * dpr).toSize();
    if (m_dirty || m_round != g_round || m_picture.size() != size || m_picture.devicePixelRatio() != dpr) {
        m_picture = QPixmap(size);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter p(&m_picture);
        p.setRenderHint(QPainter::Antialiasing);
        // The outer view is put back afterwards, so nested drawing of another cache leaves the
        // right one reported.
        const QWidget* outer = std::exchange(g_drawing, view);
        draw(p);
        g_drawing = outer;
        m_dirty = false;
        m_round = g_round;
    }
    painter.drawPixmap(0, 0, m_picture);
}

void PaintCache::redrawAll()
{
    ++g_round;
}

const QWidget* PaintCache::viewBeingDrawn()
{
    return g_drawing;
}
