#pragma once
// A value notifier holding a duration in milliseconds: it notifies only when
// the value changes.
#include <QObject>

class DurationNotifier : public QObject
{
    Q_OBJECT
public:
    explicit DurationNotifier(QObject* parent = nullptr) : QObject(parent) {}

    qint64 value() const { return m_value; }
    void setValue(qint64 ms)
    {
        if (ms == m_value)
            return;
        m_value = ms;
        Q_EMIT changed(ms);
    }

Q_SIGNALS:
    void changed(qint64 ms);

private:
    qint64 m_value = 0;
};
