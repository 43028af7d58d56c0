/*
 * Adds a sample, drops the oldest beyond the cap and rescans, so the offset falls when its largest
 * leaves.
 */
#include "playback/party/party_clock.h"

#include <algorithm>

void PartyClock::addSample(qint64 serverTimeMs, qint64 localTimeMs)
{
    if (serverTimeMs <= 0)
        return;
    m_samples.append(serverTimeMs - localTimeMs);
    while (m_samples.size() > kSampleCap)
        m_samples.removeFirst();
    m_offset = *std::max_element(m_samples.cbegin(), m_samples.cend());
}
