#include "kit/lists/pointer_hold.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <vector>

namespace {
// Where the pointer was last seen (global coordinates; none while it is
// outside every window of the program), read from the events the windows
// themselves receive: they get every pointer event over them, whatever
// widget or overlay then takes it.
class PointerFollower : public QObject
{
public:
    static PointerFollower& instance()
    {
        static auto* follower = new PointerFollower;
        return *follower;
    }

    std::optional<QPoint> position;

    void add(PointerHold* hold) { m_holds.push_back(hold); }
    void remove(PointerHold* hold) { std::erase(m_holds, hold); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            position = mouse->globalPosition().toPoint();
            moved();
            return swallows(window, mouse);
        }
        case QEvent::Enter:
            position = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
            moved();
            return false;
        case QEvent::Leave:
            position.reset();
            moved();
            return false;
        default:
            return false;
        }
    }

private:
    PointerFollower() : QObject(qApp) { qApp->installEventFilter(this); }

    void moved()
    {
        const std::vector<PointerHold*> holds = m_holds; // a release may add or remove holds
        for (PointerHold* hold : holds)
            if (std::find(m_holds.begin(), m_holds.end(), hold) != m_holds.end())
                hold->pointerMoved();
    }

    // A press that a hold ignores goes nowhere, nor do its release and a double click.
    bool swallows(QWindow* window, QMouseEvent* mouse)
    {
        if (mouse->type() == QEvent::MouseButtonRelease) {
            const bool swallowed = m_swallowing;
            if (mouse->buttons() == Qt::NoButton)
                m_swallowing = false;
            return swallowed;
        }
        if (mouse->type() == QEvent::MouseMove)
            return false;
        const QPoint global = mouse->globalPosition().toPoint();
        // The widget under the press, found from the window that got it:
        // asking the application by global place can find no window at all.
        QWidget* target = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window) {
                target = top->childAt(mouse->position().toPoint());
                break;
            }
        if (!target)
            return false;
        for (PointerHold* hold : m_holds)
            if (hold->ignoresPress(target, global)) {
                m_swallowing = true;
                return true;
            }
        return false;
    }

    std::vector<PointerHold*> m_holds;
    bool m_swallowing = false;
};
} // namespace

PointerHold::PointerHold(QWidget* area, Clicks clicks, std::function<void()> released)
    : QObject(area), m_area(area), m_clicks(clicks), m_released(std::move(released))
{
    PointerFollower::instance().add(this);
}

PointerHold::~PointerHold()
{
    PointerFollower::instance().remove(this);
}

bool PointerHold::isPointerOver() const
{
    const std::optional<QPoint>& at = PointerFollower::instance().position;
    if (!at || !m_area || !m_area->isVisible())
        return false;
    return QRect(m_area->mapToGlobal(QPoint(0, 0)), m_area->size()).contains(*at);
}

bool PointerHold::hold()
{
    if (!m_held && isPointerOver())
        m_held = true;
    return m_held;
}

void PointerHold::release()
{
    if (!m_held)
        return;
    m_held = false;
    if (m_released)
        m_released();
}

void PointerHold::pointerMoved()
{
    if (m_held && !isPointerOver())
        release();
}

bool PointerHold::ignoresPress(const QWidget* target, const QPoint& global) const
{
    if (!m_held || m_clicks != Clicks::ignore || !m_area || !isPointerOver())
        return false;
    return (target == m_area || m_area->isAncestorOf(target))
        && QRect(m_area->mapToGlobal(QPoint(0, 0)), m_area->size()).contains(global);
}
