#pragma once
// The estimate of the service's clock: offset samples (server time − local
// time, in ms), the last twelve kept, the offset the largest of them. The
// largest, not the average: a sample is always late by the answer's travel
// time, so the largest is the one least delayed.
#include <QList>

class PartyClock
{
public:
    static constexpr int kSampleCap = 12;

    // A server time of 0 or less is ignored.
    void addSample(qint64 serverTimeMs, qint64 localTimeMs);
    qint64 offset() const { return m_offset; }
    const QList<qint64>& samples() const { return m_samples; } // oldest first

private:
    QList<qint64> m_samples;
    qint64 m_offset = 0;
};
