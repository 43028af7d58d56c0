#include "core/base/clock_timer.h"
#include "core/base/clock.h"

#include <QList>
#include <QPointer>
#include <algorithm>
#include <limits>

namespace {
QList<ClockTimer*>& activeTimers()
{
    static QList<ClockTimer*> timers;
    return timers;
}
} // namespace

ClockTimer::ClockTimer(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ClockTimer::check);
}

ClockTimer::~ClockTimer()
{
    activeTimers().removeAll(this);
}

void ClockTimer::start(qint64 ms)
{
    m_dueMs = Clock::nowMs() + std::max<qint64>(0, ms);
    if (!m_active)
        activeTimers().append(this);
    m_active = true;
    m_timer.start(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
}

void ClockTimer::stop()
{
    m_active = false;
    m_timer.stop();
    activeTimers().removeAll(this);
}

void ClockTimer::check()
{
    if (!m_active)
        return;
    const qint64 left = m_dueMs - Clock::nowMs();
    if (left > 0) {
        // Real time ran ahead of a clock that was set back: wait for the rest.
        m_timer.start(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
        return;
    }
    stop();
    Q_EMIT timeout();
}

void ClockTimer::fireDue()
{
    // A timeout may start or stop other timers: go over a copy, asking each again.
    const QList<ClockTimer*> timers = activeTimers();
    QList<QPointer<ClockTimer>> guarded;
    for (ClockTimer* t : timers)
        guarded << QPointer<ClockTimer>(t);
    for (const QPointer<ClockTimer>& t : guarded)
        if (t && t->m_active && t->m_dueMs <= Clock::nowMs())
            t->check();
}
