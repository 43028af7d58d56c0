#pragma once
// The motion layer: one animation driver ticks every running AnimationClock
// from one timer; a clock whose widget is hidden inside its window (a covered
// page, a tab page not shown) does not advance until it is shown again.
// The timer runs only while some clock runs unpaused: once every running clock
// is paused it stops, and the next widget shown (or clock started) starts it
// again. A clock may ask for fewer frames (slow ambient motion); when only such
// clocks run, the timer sleeps until the first of them is due.
// Tests switch the driver to a manual clock and advance it instead of sleeping.
#include "kit/tokens/motion_tokens.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class AnimationClock;
class QWidget;

class AnimationDriver : public QObject
{
    Q_OBJECT
public:
    static AnimationDriver& instance();

    // Milliseconds on the driver's monotonic clock (the manual clock in tests).
    qint64 nowMs() const;

    // Tick interval; 16 ms by default.
    int intervalMs() const { return m_intervalMs; }
    void setIntervalMs(int ms);

    // Test hooks: with a manual clock no timer runs and time moves only through
    // advanceForTest, which ticks every running clock in steps of at most stepMs.
    void setManualForTest(bool manual);
    bool isManual() const { return m_manual; }
    void advanceForTest(int ms, int stepMs = 16);

    // Clocks started and not yet ended or stopped, paused ones included.
    int runningCount() const;
    // Whether the tick timer is armed (false while nothing runs unpaused).
    bool isTimerActive() const { return m_timer.isActive(); }

    // Number of ticks since the start (for benchmarks).
    qint64 tickCount() const { return m_ticks; }

Q_SIGNALS:
    // After every tick, once all clocks have moved.
    void ticked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class AnimationClock;
    AnimationDriver();
    void attach(AnimationClock* clock);
    void detach(AnimationClock* clock);
    void tick(qint64 dt);
    void onTimer();
    // Arms the timer for the first clock that is due, or parks the driver when
    // every running clock is paused (or none runs).
    void schedule();
    void park();
    void unpark();
    void wake();

    QTimer m_timer;
    QElapsedTimer m_elapsed;
    qint64 m_lastTick = 0;
    qint64 m_manualNow = 0;
    qint64 m_ticks = 0;
    int m_intervalMs = 16;
    bool m_manual = false;
    bool m_ticking = false;
    bool m_parked = false;
    bool m_watching = false;
    bool m_wakePosted = false;
    std::vector<AnimationClock*> m_running;
};

// A value that runs between 0 and 1 (or any two numbers) over a duration,
// like an animation controller. Read value() or curvedValue() when painting.
class AnimationClock : public QObject
{
    Q_OBJECT
public:
    enum class Status { dismissed, forward, reverse, completed };

    // parent: the owner; its nearest widget (or pauseWith) pauses the clock while hidden.
    explicit AnimationClock(QObject* parent = nullptr, int durationMs = 0);
    ~AnimationClock() override;

    void setDuration(int ms) { m_duration = std::max(0, ms); }
    int duration() const { return m_duration; }
    // Used by reverse(); the forward duration when not set.
    void setReverseDuration(int ms) { m_reverseDuration = ms; }
    int reverseDuration() const { return m_reverseDuration.value_or(m_duration); }

    // The widget whose visibility pauses the clock (default: the owner's nearest widget).
    void setPauseWith(QWidget* widget);
    bool isPaused() const;

    // The least time between two valueChanged signals while the clock runs
    // (0: every tick). For slow ambient motion that moves a pixel or less per
    // tick: it still moves with the time, it only tells its views less often.
    void setFrameIntervalMs(int ms) { m_frameIntervalMs = std::max(0, ms); }
    int frameIntervalMs() const { return m_frameIntervalMs; }

    // Optional curves; curvedValue() applies the forward curve while the clock
    // runs forward (or rests at 1) and the reverse curve while it runs back.
    void setCurve(const QEasingCurve& curve) { m_curve = curve; }
    void setReverseCurve(const QEasingCurve& curve) { m_reverseCurve = curve; }

    qreal value() const { return m_value; }
    qreal curvedValue() const;
    Status status() const { return m_status; }
    bool isRunning() const { return m_running; }
    bool isDelayed() const { return m_running && m_delayLeft > 0; }

    // Jumps to v and stops.
    void setValue(qreal v);
    // Runs to 1 (from `from` when given) over duration() x the distance left.
    void forward(std::optional<qreal> from = std::nullopt);
    // Runs to 0 over reverseDuration() x the distance left.
    void reverse(std::optional<qreal> from = std::nullopt);
    // Runs from the current value to `target` in `ms` milliseconds (duration() when negative).
    void animateTo(qreal target, int ms = -1);
    // Waits `delayMs` (on the driver's clock, paused with the widget) and then runs forward from 0.
    void forwardAfter(int delayMs);
    // Runs 0 to 1 over duration() again and again until stopped (spinners, shimmer).
    void repeat();
    void stop();

Q_SIGNALS:
    void valueChanged(qreal value);
    void statusChanged(AnimationClock::Status status);
    // The clock reached its target (not sent by stop()).
    void finished();

private:
    friend class AnimationDriver;
    void start(qreal from, qreal to, int ms, int delayMs);
    void advance(qint64 dt);
    void setStatus(Status s);
    // Milliseconds until this clock next wants a tick, with `tickMs` the driver's interval.
    qint64 msUntilDue(int tickMs) const;

    qreal m_value = 0;
    qreal m_from = 0;
    qreal m_to = 0;
    qint64 m_elapsed = 0;
    qint64 m_delayLeft = 0;
    qint64 m_sinceFrame = 0;
    int m_frameIntervalMs = 0;
    int m_runMs = 0;
    int m_duration = 0;
    std::optional<int> m_reverseDuration;
    bool m_running = false;
    bool m_repeat = false;
    bool m_lastForward = true;
    Status m_status = Status::dismissed;
    QEasingCurve m_curve{QEasingCurve::Linear};
    std::optional<QEasingCurve> m_reverseCurve;
    QPointer<QWidget> m_pauseWith;
    bool m_pauseWithSet = false;
};

// Interpolation of the types that views animate.
inline qreal lerpValue(qreal a, qreal b, qreal t) { return a + (b - a) * t; }
QColor lerpValue(const QColor& a, const QColor& b, qreal t);
inline QPointF lerpValue(const QPointF& a, const QPointF& b, qreal t) { return a + (b - a) * t; }
QRectF lerpValue(const QRectF& a, const QRectF& b, qreal t);

// An implicit animation: a value that moves to each new target over a given
// time and curve, calling `onChange` (usually the view's update) on every step.
template <typename T>
class Animated
{
public:
    Animated(QObject* owner, T initial, std::function<void()> onChange = {})
        : m_from(initial), m_to(initial), m_clock(new AnimationClock(owner))
    {
        m_clock->setValue(1);
        if (onChange)
            QObject::connect(m_clock, &AnimationClock::valueChanged, m_clock, [fn = std::move(onChange)] { fn(); });
    }
    Animated(const Animated&) = delete;
    Animated& operator=(const Animated&) = delete;

    // Moves to `target` over `ms` with `curve`; a target equal to the current one
    // changes nothing; ms <= 0 jumps.
    void animateTo(const T& target, int ms, const QEasingCurve& curve = QEasingCurve(QEasingCurve::Linear))
    {
        if (target == m_to)
            return;
        m_from = value();
        m_to = target;
        m_curve = curve;
        if (ms <= 0) {
            m_clock->setValue(1);
            Q_EMIT m_clock->valueChanged(1);
            return;
        }
        m_clock->setValue(0);
        m_clock->animateTo(1, ms);
    }
    void jumpTo(const T& target) { animateTo(target, 0); }

    T value() const
    {
        const qreal t = m_clock->value();
        if (t >= 1)
            return m_to;
        if (t <= 0)
            return m_from;
        return lerpValue(m_from, m_to, m_curve.valueForProgress(t));
    }
    const T& target() const { return m_to; }
    bool isAnimating() const { return m_clock->isRunning(); }
    AnimationClock* clock() const { return m_clock; }

private:
    T m_from;
    T m_to;
    QEasingCurve m_curve{QEasingCurve::Linear};
    AnimationClock* m_clock;
};
