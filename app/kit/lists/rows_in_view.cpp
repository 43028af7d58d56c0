/*
 * Turns the seen part of a list into a range of row indexes. RowsInView watches its view's events
 * and, through ScrollAreaWatch, the scroll bars, and reports both through one callback. rows()
 * widens the visible rectangle and hands its edges to the matching rowsMeeting().
 */
#include "kit/lists/rows_in_view.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

RowSpan rowsMeeting(qreal top, qreal bottom, qreal step, int count)
{
    if (count <= 0 || step <= 0 || bottom < top || bottom < 0)
        return {};
    // With a step of 50 and 10 rows, a band from 120 to 260 gives rows 2 to 5. A band from 600 to
    // 700 gives first 12 and last 9, hence an empty span.
    const int first = int(std::floor(std::max<qreal>(0, top) / step));
    const int last = std::min(count - 1, int(std::floor(bottom / step)));
    return first <= last ? RowSpan{first, last} : RowSpan{};
}

int rowAt(int y, std::span<const int> tops)
{
    // With tops {0, 40, 100, 130} the final 130 is no row and is left out of the search: y = 40
    // gives row 1, y = 500 row 2 and y = -5 row 0.
    if (tops.size() < 2)
        return 0;
    // The last row whose top is at or above y.
    const auto it = std::upper_bound(tops.begin(), tops.end() - 1, y);
    return std::max(0, int(it - tops.begin()) - 1);
}

RowSpan rowsMeeting(int top, int bottom, std::span<const int> tops)
{
    if (tops.size() < 2 || bottom < top)
        return {};
    // As rowAt() clamps, a band wholly outside the rows gives the nearest end row here, not an
    // empty span.
    return RowSpan{rowAt(top, tops), rowAt(bottom, tops)};
}

RowsInView::RowsInView(QWidget* view, std::function<void()> changed)
    : m_view(view), m_changed(std::move(changed)), m_watch(view, [this] { m_changed(); })
{
    view->installEventFilter(this);
}

QRect RowsInView::band(int ahead) const
{
    if (m_view->width() <= 0)
        return {};
    const QRect seen = m_watch.visiblePart();
    return seen.isEmpty() ? QRect() : seen.adjusted(0, -ahead, 0, ahead);
}

RowSpan RowsInView::rows(int ahead, qreal step, int count) const
{
    const QRect b = band(ahead);
    return b.isEmpty() ? RowSpan{} : rowsMeeting(b.top(), b.bottom(), step, count);
}

RowSpan RowsInView::rows(int ahead, std::span<const int> tops) const
{
    const QRect b = band(ahead);
    return b.isEmpty() ? RowSpan{} : rowsMeeting(b.top(), b.bottom(), tops);
}

bool RowsInView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        switch (event->type()) {
        case QEvent::Show:
            // Attached first, so a band asked for inside the callback already uses the right
            // scroll area.
            m_watch.attach();
            m_changed();
            break;
        case QEvent::ParentChange:
            m_watch.attach();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            m_changed();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
