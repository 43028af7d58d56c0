#pragma once
// The search history: newest first, at most 10 entries, no two equal in lower
// case (texts compared without U+200C); every change is saved as a whole
// under its own stored key.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>

class StoreWriter;

class SearchHistoryStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLimit = 10;

    explicit SearchHistoryStore(StoreWriter& writer, QObject* parent = nullptr);

    const QStringList& entries() const { return m_entries; }

    // The trimmed text first (when it has 2 code units or more), without any
    // entry equal to it in lower case. Notifies and saves.
    void add(const QString& text);
    // Drops the first entry equal to the text; notifies and saves only then.
    void remove(const QString& text);
    // Empties the history; notifies and saves.
    void clear();

    // Joins the stored entries when nothing was searched since start-up.
    QCoro::Task<> restore();

Q_SIGNALS:
    void changed();

private:
    void put(QStringList entries);

    StoreWriter& m_writer;
    QStringList m_entries;
};

// The search history rules on a plain list.
QStringList searchHistoryWith(QStringList history, const QString& text);
QStringList searchHistoryWithout(QStringList history, const QString& text);
