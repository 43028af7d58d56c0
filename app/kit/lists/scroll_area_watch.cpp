/*
 * Finds the nearest scroll area above a view, listens to both of its scroll bars and maps its
 * viewport into the view's coordinates. Nothing is followed until attach() runs; until then
 * visiblePart() falls back on the view's own visible region.
 */
#include "kit/lists/scroll_area_watch.h"

#include <QScrollBar>

ScrollAreaWatch::ScrollAreaWatch(QWidget* view, std::function<void()> moved)
    : m_view(view), m_moved(std::move(moved))
{
}

ScrollAreaWatch::~ScrollAreaWatch()
{
    // The view is being destroyed: its own handler must not run any more.
    QObject::disconnect(m_vertical);
    QObject::disconnect(m_horizontal);
}

void ScrollAreaWatch::attach()
{
    QAbstractScrollArea* area = nullptr;
    for (QWidget* w = m_view->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(w);
    // Repeated show events find the same area and must not connect its scroll bars twice.
    if (area == m_area)
        return;
    QObject::disconnect(m_vertical);
    QObject::disconnect(m_horizontal);
    m_area = area;
    if (area) {
        m_vertical = QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, m_view, [this] { m_moved(); });
        m_horizontal = QObject::connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, m_view, [this] { m_moved(); });
    }
}

QRect ScrollAreaWatch::visiblePart() const
{
    if (m_area) {
        QWidget* viewport = m_area->viewport();
        // Scrolled down by 300 in a viewport 400 high, a tall view placed at the area's top gets
        // the part from y 300 to 699.
        return QRect(m_view->mapFrom(viewport, QPoint(0, 0)), viewport->size()).intersected(m_view->rect());
    }
    return m_view->visibleRegion().boundingRect();
}
