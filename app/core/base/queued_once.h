#pragma once
// A call run once on the next turn of the event loop however often it was
// asked for before then: work that must wait until the layouts have settled
// (a view brought into sight after it grew, a selection scrolled into view).
#include <QObject>
#include <functional>

class QueuedOnce
{
public:
    // `owner` bounds the call: it does not run once the owner is gone.
    QueuedOnce(QObject* owner, std::function<void()> call);

    void request();
    bool isQueued() const { return m_queued; }

private:
    QObject* m_owner;
    std::function<void()> m_call;
    bool m_queued = false;
};
