#include "kit/motion/animation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

// ---- windows nobody sees ---------------------------------------------------
// A window minimised, or no longer exposed after it was (unmapped, on another
// workspace, hidden), holds every clock inside it: the driver hears each
// window's expose and state changes from its first clock on, parked or not.

namespace {
// Windows whose last expose said that they are not exposed.
std::vector<QPointer<QWindow>>& unexposedWindows()
{
    static std::vector<QPointer<QWindow>> windows;
    return windows;
}

void noteExposure(QWindow* window)
{
    auto& windows = unexposedWindows();
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [window](const QPointer<QWindow>& w) { return !w || w == window; }),
                  windows.end());
    if (!window->isExposed())
        windows.emplace_back(window);
}

// Whether nobody sees `window` (a top-level widget). A window never shown (a
// view rendered offscreen) has had no expose and counts as seen.
bool isUnseen(const QWidget* window)
{
    if (!window)
        return false;
    if (window->windowState() & Qt::WindowMinimized)
        return true;
    const QWindow* handle = window->windowHandle();
    const auto& windows = unexposedWindows();
    return handle && std::find(windows.begin(), windows.end(), handle) != windows.end();
}
} // namespace

// ---- driver -----------------------------------------------------------------

AnimationDriver& AnimationDriver::instance()
{
    static AnimationDriver* driver = new AnimationDriver;
    return *driver;
}

AnimationDriver::AnimationDriver()
{
    m_elapsed.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AnimationDriver::onTimer);
}

qint64 AnimationDriver::nowMs() const
{
    return m_manual ? m_manualNow : m_elapsed.elapsed();
}

void AnimationDriver::setIntervalMs(int ms)
{
    m_intervalMs = std::max(1, ms);
    if (m_timer.isActive())
        schedule();
}

void AnimationDriver::setManualForTest(bool manual)
{
    if (m_manual == manual)
        return;
    m_manual = manual;
    m_manualNow = 0;
    m_lastTick = nowMs();
    if (m_manual)
        m_timer.stop();
    else
        schedule();
}

void AnimationDriver::advanceForTest(int ms, int stepMs)
{
    stepMs = std::max(1, stepMs);
    while (ms > 0) {
        const int step = std::min(ms, stepMs);
        ms -= step;
        m_manualNow += step;
        m_lastTick = m_manualNow;
        tick(step);
    }
}

int AnimationDriver::runningCount() const
{
    return int(std::count_if(m_running.begin(), m_running.end(), [](AnimationClock* c) { return c != nullptr; }));
}

void AnimationDriver::attach(AnimationClock* clock)
{
    // Watching from the first clock on: window exposure is told once, as it changes.
    if (!m_watching && qApp) {
        qApp->installEventFilter(this);
        m_watching = true;
    }
    if (std::find(m_running.begin(), m_running.end(), clock) != m_running.end())
        return;
    if (runningCount() == 0)
        m_lastTick = nowMs();
    m_running.push_back(clock);
    // One started during a tick is looked at when the tick ends.
    if (m_ticking || m_manual)
        return;
    // One started while hidden leaves a parked driver asleep.
    if (clock->isPaused()) {
        if (!m_timer.isActive())
            park();
        return;
    }
    if (m_parked)
        unpark();
    const qint64 due = clock->msUntilDue(m_intervalMs) - (nowMs() - m_lastTick);
    if (!m_timer.isActive() || m_timer.remainingTime() > due)
        m_timer.start(int(std::max<qint64>(1, due)));
}

void AnimationDriver::detach(AnimationClock* clock)
{
    auto it = std::find(m_running.begin(), m_running.end(), clock);
    if (it != m_running.end())
        *it = nullptr; // compacted after the tick; safe while ticking
    if (!m_ticking) {
        m_running.erase(std::remove(m_running.begin(), m_running.end(), nullptr), m_running.end());
        if (m_running.empty()) {
            m_timer.stop();
            park();
        }
    }
}

void AnimationDriver::onTimer()
{
    const qint64 now = nowMs();
    const qint64 dt = now - m_lastTick;
    m_lastTick = now;
    tick(dt);
}

void AnimationDriver::tick(qint64 dt)
{
    ++m_ticks;
    m_ticking = true;
    // Clocks started during this tick join the list at its end and move from the next tick.
    const size_t count = m_running.size();
    for (size_t i = 0; i < count && i < m_running.size(); ++i) {
        AnimationClock* clock = m_running[i];
        if (clock)
            clock->advance(dt);
    }
    m_ticking = false;
    m_running.erase(std::remove(m_running.begin(), m_running.end(), nullptr), m_running.end());
    if (!m_manual)
        schedule();
    Q_EMIT ticked();
}

void AnimationDriver::schedule()
{
    if (m_manual)
        return;
    qint64 due = -1;
    for (AnimationClock* clock : m_running) {
        if (!clock || clock->isPaused())
            continue;
        const qint64 ms = clock->msUntilDue(m_intervalMs);
        due = due < 0 ? ms : std::min(due, ms);
    }
    if (due < 0) {
        m_timer.stop();
        park();
        return;
    }
    if (m_parked)
        unpark();
    // The time already passed since the last tick counts toward the wait.
    const qint64 waited = nowMs() - m_lastTick;
    m_timer.start(int(std::max<qint64>(1, due - waited)));
}

void AnimationDriver::park()
{
    // While every clock is paused nothing ticks: a widget shown somewhere (a
    // page uncovered, a tab brought back) may be one of theirs, so any shown
    // widget wakes the driver, and so does a window exposed or restored (the
    // event filter). With no clock at all only a start wakes it.
    m_parked = true;
}

void AnimationDriver::unpark()
{
    m_parked = false;
    // Paused time does not count: the clocks go on from where they stopped.
    m_lastTick = nowMs();
}

void AnimationDriver::wake()
{
    m_wakePosted = false;
    if (m_manual || !m_parked || m_ticking)
        return;
    schedule();
}

bool AnimationDriver::eventFilter(QObject* watched, QEvent* event)
{
    bool mayWake = false;
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ShowToParent:
    case QEvent::ParentChange:
        mayWake = watched->isWidgetType();
        break;
    case QEvent::Expose:
        if (watched->isWindowType()) {
            auto* window = static_cast<QWindow*>(watched);
            noteExposure(window);
            mayWake = window->isExposed();
        }
        break;
    case QEvent::WindowStateChange:
        // A window restored from its minimised state.
        mayWake = true;
        break;
    default:
        break;
    }
    // Looked at once the widget's visibility has settled.
    if (mayWake && m_parked && !m_running.empty() && !m_wakePosted) {
        m_wakePosted = true;
        QTimer::singleShot(0, this, [this] { wake(); });
    }
    return false;
}

// ---- clock ------------------------------------------------------------------

AnimationClock::AnimationClock(QObject* parent, int durationMs) : QObject(parent), m_duration(std::max(0, durationMs)) {}

AnimationClock::~AnimationClock()
{
    if (m_running)
        AnimationDriver::instance().detach(this);
}

void AnimationClock::setPauseWith(QWidget* widget)
{
    if (m_pauseWith)
        disconnect(m_pauseWith, &QObject::destroyed, this, nullptr);
    m_pauseWith = widget;
    m_pauseWithSet = true;
    // Without its widget the clock is no longer paused: a parked driver must look again.
    if (widget)
        connect(widget, &QObject::destroyed, this, [this] {
            // A widget's destroyed() comes before its QPointers are cleared.
            m_pauseWith = nullptr;
            if (m_running)
                AnimationDriver::instance().wake();
        });
}

qint64 AnimationClock::msUntilDue(int tickMs) const
{
    if (m_delayLeft > 0)
        return std::max<qint64>(1, m_delayLeft);
    if (m_frameIntervalMs <= tickMs)
        return tickMs;
    // A paced clock that ends before its next frame is due still gets its last one.
    const qint64 toFrame = m_frameIntervalMs - m_sinceFrame;
    const qint64 toEnd = m_repeat ? toFrame : std::max<qint64>(0, m_runMs - m_elapsed);
    return std::max<qint64>(tickMs, std::min(toFrame, toEnd));
}

bool AnimationClock::isPaused() const
{
    const QWidget* w = nullptr;
    if (m_pauseWithSet) {
        w = m_pauseWith.data();
    } else {
        for (QObject* o = parent(); o; o = o->parent()) {
            if (o->isWidgetType()) {
                w = static_cast<QWidget*>(o);
                break;
            }
        }
    }
    // Hidden inside its window: a covered page or a tab page that is not shown.
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->isHidden())
            return true;
    }
    // Or in a window nobody sees. A window that is not shown at all (a view
    // rendered offscreen) keeps time.
    return isUnseen(w);
}

qreal AnimationClock::curvedValue() const
{
    // The ends are exact, whatever the curve's arithmetic gives there.
    if (m_value <= 0)
        return 0;
    if (m_value >= 1)
        return 1;
    const bool useReverse = m_reverseCurve && !m_lastForward && m_status != Status::completed;
    return (useReverse ? *m_reverseCurve : m_curve).valueForProgress(m_value);
}

void AnimationClock::setStatus(Status s)
{
    if (m_status == s)
        return;
    m_status = s;
    Q_EMIT statusChanged(s);
}

void AnimationClock::setValue(qreal v)
{
    stop();
    const bool changed = v != m_value;
    m_value = v;
    setStatus(v <= 0 ? Status::dismissed : v >= 1 ? Status::completed : m_status);
    if (changed)
        Q_EMIT valueChanged(m_value);
}

void AnimationClock::start(qreal from, qreal to, int ms, int delayMs)
{
    m_repeat = false;
    const bool changed = from != m_value;
    m_value = from;
    m_from = from;
    m_to = to;
    m_runMs = std::max(0, ms);
    m_elapsed = 0;
    m_sinceFrame = 0;
    m_delayLeft = std::max(0, delayMs);
    m_lastForward = to >= from;
    if (changed)
        Q_EMIT valueChanged(m_value);
    if (m_runMs == 0 && m_delayLeft == 0) {
        if (m_running) {
            m_running = false;
            AnimationDriver::instance().detach(this);
        }
        m_value = to;
        Q_EMIT valueChanged(m_value);
        setStatus(to >= 1 ? Status::completed : to <= 0 ? Status::dismissed : m_status);
        Q_EMIT finished();
        return;
    }
    setStatus(m_lastForward ? Status::forward : Status::reverse);
    if (!m_running) {
        m_running = true;
        AnimationDriver::instance().attach(this);
    }
}

void AnimationClock::forward(std::optional<qreal> from)
{
    const qreal start0 = from.value_or(m_value);
    start(start0, 1, int(std::lround(m_duration * std::clamp<qreal>(1 - start0, 0, 1))), 0);
}

void AnimationClock::reverse(std::optional<qreal> from)
{
    const qreal start0 = from.value_or(m_value);
    start(start0, 0, int(std::lround(reverseDuration() * std::clamp<qreal>(start0, 0, 1))), 0);
}

void AnimationClock::animateTo(qreal target, int ms)
{
    start(m_value, target, ms < 0 ? m_duration : ms, 0);
}

void AnimationClock::forwardAfter(int delayMs)
{
    if (delayMs <= 0) {
        forward(0.0);
        return;
    }
    stop();
    start(0, 1, m_duration, delayMs);
    // Nothing moves and nothing is told until the delay has passed.
    setStatus(Status::dismissed);
}

void AnimationClock::repeat()
{
    start(0, 1, std::max(1, m_duration), 0);
    m_repeat = true;
}

void AnimationClock::stop()
{
    m_repeat = false;
    m_delayLeft = 0;
    if (!m_running)
        return;
    m_running = false;
    AnimationDriver::instance().detach(this);
}

void AnimationClock::advance(qint64 dt)
{
    if (isPaused())
        return;
    if (m_delayLeft > 0) {
        const qint64 used = std::min(m_delayLeft, dt);
        m_delayLeft -= used;
        dt -= used;
        if (m_delayLeft > 0)
            return;
        setStatus(m_lastForward ? Status::forward : Status::reverse);
    }
    m_elapsed += dt;
    // A paced clock moves with the time but tells its views only once a frame interval has passed.
    m_sinceFrame += dt;
    const bool frameDue = m_frameIntervalMs <= 0 || m_sinceFrame >= m_frameIntervalMs;
    if (frameDue)
        m_sinceFrame = 0;
    if (m_repeat) {
        const qint64 period = std::max(1, m_runMs);
        m_elapsed %= period;
        m_value = qreal(m_elapsed) / period;
        if (frameDue)
            Q_EMIT valueChanged(m_value);
        return;
    }
    const qreal p = m_runMs <= 0 ? 1 : std::min<qreal>(1, qreal(m_elapsed) / m_runMs);
    m_value = m_from + (m_to - m_from) * p;
    if (p >= 1) {
        m_value = m_to;
        m_running = false;
        AnimationDriver::instance().detach(this);
        Q_EMIT valueChanged(m_value);
        if (m_to >= 1)
            setStatus(Status::completed);
        else if (m_to <= 0)
            setStatus(Status::dismissed);
        Q_EMIT finished();
        return;
    }
    if (frameDue)
        Q_EMIT valueChanged(m_value);
}

// ---- interpolation ----------------------------------------------------------

QColor lerpValue(const QColor& a, const QColor& b, qreal t)
{
    const auto mix = [t](float x, float y) { return std::clamp(x + (y - x) * float(t), 0.f, 1.f); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

QRectF lerpValue(const QRectF& a, const QRectF& b, qreal t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
                  a.height() + (b.height() - a.height()) * t);
}
