#pragma once
// A single-shot timer measured on the injectable Clock: it fires once the
// clock has reached its due time, whether real time got it there or a test
// moved the clock forward (Clock::advanceForTest fires every timer then due).
#include <QObject>
#include <QTimer>

class ClockTimer : public QObject
{
    Q_OBJECT
public:
    explicit ClockTimer(QObject* parent = nullptr);
    ~ClockTimer() override;

    // Due `ms` from the clock's now; a running timer is started again.
    void start(qint64 ms);
    void stop();
    bool isActive() const { return m_active; }
    qint64 dueMs() const { return m_dueMs; }

    // Fires every active timer whose due time the clock has reached.
    static void fireDue();

Q_SIGNALS:
    void timeout();

private:
    void check();
    QTimer m_timer;
    qint64 m_dueMs = 0;
    bool m_active = false;
};
