#pragma once
// A map of texts that keeps its keys in the order they were first set: the
// catalogue's search filters and see-all queries. The order is data: the
// query string and the keys of result grids follow it.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>

class FilterMap
{
public:
    using Entry = QPair<QString, QString>;

    FilterMap() = default;
    FilterMap(std::initializer_list<Entry> entries);

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    std::optional<QString> value(const QString& key) const;
    // The value, "" when the key is absent.
    QString text(const QString& key) const { return value(key).value_or(QString()); }
    QStringList keys() const;
    const QList<Entry>& entries() const { return m_entries; }

    // Replaces the value in its place, or appends the key.
    void set(const QString& key, const QString& value);
    void remove(const QString& key);

    // Copies with one key set or removed.
    FilterMap with(const QString& key, const QString& value) const;
    FilterMap without(const QString& key) const;

    bool operator==(const FilterMap& other) const { return m_entries == other.m_entries; }

private:
    qsizetype indexOf(const QString& key) const;
    QList<Entry> m_entries;
};
