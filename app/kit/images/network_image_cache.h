#pragma once
#include <QHash>
#include <QPixmap>
#include <QString>
#include <list>
#include <optional>

// The decoded-image memory cache: pictures already decoded at the size their
// views asked for, keyed by address and decode width. Limited by total bytes
// and by count; when either limit is passed the least recently used pictures
// leave first. A picture larger than the byte limit on its own is not kept.
// Pictures that no view holds any more (only the cache shares their pixels)
// have a smaller budget of their own: past it, the least recently used of
// them leave when the cache is trimmed, so screens that were left or hidden
// give their pictures back while the ones on screen stay shared.
class DecodedImageCache
{
public:
    static constexpr qint64 kDefaultMaxBytes = 200LL * 1024 * 1024;
    static constexpr int kDefaultMaxCount = 1500;
    static constexpr qint64 kDefaultMaxIdleBytes = 8LL * 1024 * 1024;

    explicit DecodedImageCache(qint64 maxBytes = kDefaultMaxBytes, int maxCount = kDefaultMaxCount);

    // The one cache every network image shares; the app root sets its limits at start.
    static DecodedImageCache& shared();

    void setLimits(qint64 maxBytes, int maxCount);
    qint64 maxBytes() const { return m_maxBytes; }
    int maxCount() const { return m_maxCount; }
    void setIdleLimit(qint64 maxIdleBytes);
    qint64 maxIdleBytes() const { return m_maxIdleBytes; }
    // Lets the least recently used pictures that no view holds go until the
    // rest of them fit the idle budget.
    void trimIdle();
    // The bytes of the pictures that no view holds.
    qint64 idleBytes() const;

    // The picture under key, which becomes the most recently used; none when absent.
    std::optional<QPixmap> find(const QString& key);
    bool contains(const QString& key) const { return m_index.contains(key); }
    void insert(const QString& key, const QPixmap& pixmap);
    void remove(const QString& key);
    void clear();

    int count() const { return int(m_entries.size()); }
    qint64 bytes() const { return m_bytes; }
    // The largest count and byte total ever held (after eviction), for checks.
    int peakCount() const { return m_peakCount; }
    qint64 peakBytes() const { return m_peakBytes; }

    static qint64 costOf(const QPixmap& pixmap);
    // Cache key of a picture decoded from address at a width (none: its own size).
    static QString keyFor(const QString& address, std::optional<int> decodeWidth);

private:
    struct Entry
    {
        QString key;
        QPixmap pixmap;
        qint64 cost;
    };
    void evict();

    std::list<Entry> m_entries; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
    qint64 m_maxBytes;
    int m_maxCount;
    qint64 m_maxIdleBytes = kDefaultMaxIdleBytes;
    qint64 m_bytes = 0;
    int m_peakCount = 0;
    qint64 m_peakBytes = 0;
};
