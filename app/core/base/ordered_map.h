#pragma once
// A small insertion-ordered map from a text key to a value.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// A map from title id to value that keeps an order of its own (newest first
// for my list, recent titles and progress; oldest first for intro points).
template <typename V>
class OrderedMap
{
public:
    using Entry = QPair<QString, V>;

    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return int(m_entries.size()); }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    const V* find(const QString& key) const
    {
        const int i = indexOf(key);
        return i < 0 ? nullptr : &m_entries[i].second;
    }
    std::optional<V> value(const QString& key) const
    {
        const V* v = find(key);
        return v ? std::optional<V>(*v) : std::nullopt;
    }

    // Puts the key first, dropping its old place.
    void prepend(const QString& key, V value)
    {
        remove(key);
        m_entries.prepend(Entry(key, std::move(value)));
    }
    // Puts the key last, dropping its old place.
    void append(const QString& key, V value)
    {
        remove(key);
        m_entries.append(Entry(key, std::move(value)));
    }
    // Replaces the value of a key in its place; false when the key is absent.
    bool replace(const QString& key, V value)
    {
        const int i = indexOf(key);
        if (i < 0)
            return false;
        m_entries[i].second = std::move(value);
        return true;
    }
    bool remove(const QString& key)
    {
        const int i = indexOf(key);
        if (i < 0)
            return false;
        m_entries.removeAt(i);
        return true;
    }
    void removeFirst() { m_entries.removeFirst(); }
    void truncate(int count)
    {
        if (size() > count)
            m_entries.resize(count);
    }
    void clear() { m_entries.clear(); }

    QStringList keys() const
    {
        QStringList out;
        for (const Entry& e : m_entries)
            out << e.first;
        return out;
    }
    QList<V> values() const
    {
        QList<V> out;
        for (const Entry& e : m_entries)
            out << e.second;
        return out;
    }
    const QList<Entry>& entries() const { return m_entries; }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    int indexOf(const QString& key) const
    {
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].first == key)
                return i;
        return -1;
    }
    QList<Entry> m_entries;
};
