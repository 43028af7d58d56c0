/*
 * Keeps decoded pixmaps in a list ordered by use, with a hash from key to list position, so lookup
 * and reordering stay cheap. List, hash and byte total change together in each method that adds or
 * drops an entry. Two limits act from the old end: evict() enforces the overall bytes and count,
 * while trimIdle() drops only pictures whose pixels nobody else shares.
 */
#include "kit/images/network_image_cache.h"

DecodedImageCache::DecodedImageCache(qint64 maxBytes, int maxCount) : m_maxBytes(maxBytes), m_maxCount(maxCount) {}

DecodedImageCache& DecodedImageCache::shared()
{
    static DecodedImageCache cache;
    return cache;
}

void DecodedImageCache::setLimits(qint64 maxBytes, int maxCount)
{
    m_maxBytes = qMax<qint64>(0, maxBytes);
    m_maxCount = qMax(0, maxCount);
    evict();
}

void DecodedImageCache::setIdleLimit(qint64 maxIdleBytes)
{
    m_maxIdleBytes = qMax<qint64>(0, maxIdleBytes);
    trimIdle();
}

qint64 DecodedImageCache::idleBytes() const
{
    qint64 idle = 0;
    for (const Entry& entry : m_entries)
        if (entry.pixmap.isDetached())
            idle += entry.cost;
    return idle;
}

void DecodedImageCache::trimIdle()
{
    qint64 idle = idleBytes();
    // Erasing returns the entry after the gap, so the next step back lands on the older neighbour
    // not yet visited.
    for (auto it = m_entries.end(); idle > m_maxIdleBytes && it != m_entries.begin();) {
        --it;
        if (!it->pixmap.isDetached())
            continue;
        idle -= it->cost;
        m_bytes -= it->cost;
        m_index.remove(it->key);
        it = m_entries.erase(it);
    }
}

std::optional<QPixmap> DecodedImageCache::find(const QString& key)
{
    const auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        return std::nullopt;
    // Splicing relinks the node without invalidating iterators, so the index needs no update.
    m_entries.splice(m_entries.begin(), m_entries, it.value());
    return m_entries.front().pixmap;
}

void DecodedImageCache::insert(const QString& key, const QPixmap& pixmap)
{
    remove(key);
    const qint64 cost = costOf(pixmap);
    if (cost > m_maxBytes || m_maxCount == 0)
        return;
    m_entries.push_front(Entry{key, pixmap, cost});
    m_index.insert(key, m_entries.begin());
    m_bytes += cost;
    evict();
    // The caller's pixmap still shares these pixels, so the new entry does not count as idle here.
    trimIdle();
    m_peakCount = qMax(m_peakCount, count());
    m_peakBytes = qMax(m_peakBytes, m_bytes);
}

void DecodedImageCache::remove(const QString& key)
{
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return;
    m_bytes -= it.value()->cost;
    m_entries.erase(it.value());
    m_index.erase(it);
}

void DecodedImageCache::clear()
{
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

void DecodedImageCache::evict()
{
    while (!m_entries.empty() && (m_bytes > m_maxBytes || count() > m_maxCount)) {
        const Entry& last = m_entries.back();
        m_bytes -= last.cost;
        m_index.remove(last.key);
        m_entries.pop_back();
    }
}

qint64 DecodedImageCache::costOf(const QPixmap& pixmap)
{
    // Widened before multiplying to avoid int overflow; 400 x 600 at 32 bits costs 960000 bytes.
    return qint64(pixmap.width()) * pixmap.height() * qMax(1, pixmap.depth() / 8);
}

QString DecodedImageCache::keyFor(const QString& address, std::optional<int> decodeWidth)
{
    return (decodeWidth ? QString::number(*decodeWidth) : QStringLiteral("full")) + QLatin1Char(' ') + address;
}
