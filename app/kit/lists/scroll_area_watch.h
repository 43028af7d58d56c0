#pragma once
// For views that build their children only where they can be seen: follows
// the nearest scroll area around the view (looked up again when the view
// moves to another parent), calls back when its scroll bars move, and tells
// which part of the view the area shows.
#include <QAbstractScrollArea>
#include <QPointer>
#include <QRect>
#include <functional>

class ScrollAreaWatch
{
public:
    ScrollAreaWatch(QWidget* view, std::function<void()> moved);
    ~ScrollAreaWatch();
    ScrollAreaWatch(const ScrollAreaWatch&) = delete;
    ScrollAreaWatch& operator=(const ScrollAreaWatch&) = delete;

    // Looks up the enclosing scroll area again; call from the view's show and parent-change events.
    void attach();
    // The view's part inside the area's viewport (its visible region when no area encloses it).
    QRect visiblePart() const;
    QAbstractScrollArea* area() const { return m_area; }

private:
    QWidget* m_view;
    std::function<void()> m_moved;
    QPointer<QAbstractScrollArea> m_area;
    QMetaObject::Connection m_vertical;
    QMetaObject::Connection m_horizontal;
};
