#pragma once
// Keeps a list still for a pointer that rests on it. When rows of a list
// leave (removed by a click, most often), what stood below them would move
// up under the pointer, and a quick second click would land on what moved
// there. A hold begun as rows leave lasts while the pointer stays over the
// list and ends once the pointer is seen outside it, leaves the window, or
// the list is hidden. "Over" goes by place in the window, whatever covers
// the list for a while: the confirm dialog of a removal does not take the
// pointer away from the list under it.
//
// While a hold lasts, a list that keeps the places of the rows that left
// keeps them (and closes them in `released`); a list that cannot ignores
// clicks on itself instead (Clicks::ignore), so that nothing that moved is
// clicked by mistake.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class PointerHold : public QObject
{
    Q_OBJECT
public:
    enum class Clicks { pass, ignore };

    // Follows `area` (its shown rectangle in the window is the list's
    // place); `released` runs when a hold ends.
    PointerHold(QWidget* area, Clicks clicks, std::function<void()> released = {});
    ~PointerHold() override;

    // The pointer is over the area's place now.
    bool isPointerOver() const;
    // Rows left the list: holds it while the pointer is over it; true when held.
    bool hold();
    bool isHeld() const { return m_held; }
    // Ends the hold (running `released`) when one lasts.
    void release();

    // Called by the pointer's follower: the pointer moved (or left every window).
    void pointerMoved();
    // Whether a press at `global` on `target` is one this hold ignores.
    bool ignoresPress(const QWidget* target, const QPoint& global) const;

private:
    QPointer<QWidget> m_area;
    Clicks m_clicks;
    std::function<void()> m_released;
    bool m_held = false;
};
