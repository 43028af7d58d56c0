/*
 * Stores key and value pairs in a list and finds them by linear search, so insertion order
 * survives and lookups cost time in proportion to the size. Changes go through set() and remove(),
 * which keep each key unique.
 */
#include "catalogue/search/filter_map.h"

FilterMap::FilterMap(std::initializer_list<Entry> entries)
{
    // Going through set() folds duplicates: {a:1, b:2, a:3} becomes a:3, b:2.
    for (const Entry& e : entries)
        set(e.first, e.second);
}

qsizetype FilterMap::indexOf(const QString& key) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].first == key)
            return i;
    return -1;
}

std::optional<QString> FilterMap::value(const QString& key) const
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        return std::nullopt;
    return m_entries[i].second;
}

QStringList FilterMap::keys() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        out << e.first;
    return out;
}

void FilterMap::set(const QString& key, const QString& value)
{
    const qsizetype i = indexOf(key);
    if (i >= 0)
        m_entries[i].second = value;
    else
        m_entries.append(Entry(key, value));
}

// An absent key is ignored. A removed key that is set again goes to the end.
void FilterMap::remove(const QString& key)
{
    const qsizetype i = indexOf(key);
    if (i >= 0)
        m_entries.removeAt(i);
}

FilterMap FilterMap::with(const QString& key, const QString& value) const
{
    FilterMap copy = *this;
    copy.set(key, value);
    return copy;
}

FilterMap FilterMap::without(const QString& key) const
{
    FilterMap copy = *this;
    copy.remove(key);
    return copy;
}
