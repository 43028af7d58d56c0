/*
 * Finds the widgets Tab can reach inside a container, sorts them into rows as they lie on screen
 * and links them in that order. A keeper object, owned by the container, repeats the linking after
 * layout changes. The focus functions use the same sorted list, so an index read before a rebuild
 * means the same place after it.
 */
#include "kit/style/reading_order.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {
// Visibility is judged relative to the container, so stops are found even while the container
// itself is hidden. A widget with a focus proxy is left out because the proxy takes its focus.
bool isTabStop(const QWidget* w, const QWidget* container)
{
    return w->isEnabled() && w->isVisibleTo(container) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
        && w->width() > 0 && w->height() > 0;
}

void chain(const QWidget* container)
{
    const QList<QWidget*> stops = tabStopsInReadingOrder(container);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

// Chains the container's stops once per turn of the event loop after it was
// laid out, shown or given new children.
class ReadingOrderKeeper : public QObject
{
public:
    static constexpr const char* kName = "readingOrderKeeper";

    explicit ReadingOrderKeeper(QWidget* container) : QObject(container), m_container(container)
    {
        setObjectName(QString::fromLatin1(kName));
        container->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_container) {
            switch (event->type()) {
            case QEvent::LayoutRequest:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::ChildAdded:
            case QEvent::ChildRemoved:
            case QEvent::LayoutDirectionChange:
                schedule();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    // A burst of events leads to one chaining, run from the event loop after the current handlers
    // return. The keeper is the timer's context, so nothing runs once it is destroyed.
    void schedule()
    {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before chaining, so a change arriving during it can schedule another pass.
            m_scheduled = false;
            if (m_container)
                chain(m_container);
        });
    }

    QPointer<QWidget> m_container;
    bool m_scheduled = false;
};
} // namespace

QList<QWidget*> tabStopsInReadingOrder(const QWidget* container)
{
    struct Stop
    {
        QWidget* widget;
        QRect box;
    };
    QList<Stop> stops;
    for (QWidget* w : container->findChildren<QWidget*>()) {
        if (isTabStop(w, container))
            stops.append({w, QRect(w->mapTo(container, QPoint()), w->size())});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.box.center().y() < b.box.center().y(); });
    // Rows: a stop whose middle lies within the current row's height joins it.
    const bool rtl = container->layoutDirection() == Qt::RightToLeft;
    QList<QWidget*> ordered;
    for (qsizetype first = 0; first < stops.size();) {
        qsizetype end = first + 1;
        int rowBottom = stops[first].box.bottom();
        // The row's bottom grows as stops join. If the first box ends at 39, one centred at 30 and
        // ending at 50 joins, and then one centred at 45 joins too.
        while (end < stops.size() && stops[end].box.center().y() <= rowBottom) {
            rowBottom = std::max(rowBottom, stops[end].box.bottom());
            ++end;
        }
        std::stable_sort(stops.begin() + first, stops.begin() + end, [rtl](const Stop& a, const Stop& b) {
            return rtl ? a.box.center().x() > b.box.center().x() : a.box.center().x() < b.box.center().x();
        });
        for (qsizetype i = first; i < end; ++i)
            ordered.append(stops[i].widget);
        first = end;
    }
    return ordered;
}

void keepTabOrderByReading(QWidget* container)
{
    // Looks at direct children only: a second call for this container does nothing, while a keeper
    // in a nested container does not count.
    if (!container
        || container->findChild<QObject*>(QString::fromLatin1(ReadingOrderKeeper::kName), Qt::FindDirectChildrenOnly))
        return;
    new ReadingOrderKeeper(container);
    chain(container);
}

bool focusFirstTabStop(QWidget* container)
{
    return focusTabStopAt(container, 0, Qt::TabFocusReason);
}

// Asks the window for its focus widget, which it remembers even while inactive. A focused widget
// that Tab would skip gives no index.
std::optional<int> focusedTabStop(const QWidget* container)
{
    QWidget* focus = container ? container->window()->focusWidget() : nullptr;
    if (!focus || !container->isAncestorOf(focus))
        return std::nullopt;
    const qsizetype index = tabStopsInReadingOrder(container).indexOf(focus);
    return index < 0 ? std::nullopt : std::optional<int>(int(index));
}

bool focusTabStopAt(QWidget* container, int index, Qt::FocusReason reason)
{
    if (!container)
        return false;
    // Pending layout requests are delivered first, since sorting by stale positions would pick the
    // wrong stop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);   // stops in their places
    const QList<QWidget*> stops = tabStopsInReadingOrder(container);
    if (stops.isEmpty())
        return false;
    chain(container);
    // With three stops, index 5 becomes 2 and a negative index becomes 0.
    stops.at(std::clamp<qsizetype>(index, 0, stops.size() - 1))->setFocus(reason);
    return true;
}
