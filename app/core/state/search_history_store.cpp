/*
 * Keeps the recent searches, newest first. Two plain list functions work out the next list, and
 * put() makes it current, notifies and saves it whole. Restoring bypasses put(), so it neither
 * notifies nor saves.
 */
#include "core/state/search_history_store.h"
#include "core/state/store_writer.h"

namespace {
// Stored and typed texts are compared without zero-width non-joiners.
QString withoutJoinerControls(QString text)
{
    return text.remove(QChar(0x200C));
}
} // namespace

QStringList searchHistoryWith(QStringList history, const QString& text)
{
    const QString entry = text.trimmed();
    if (entry.size() < 2)
        return history;
    // Compared in lower case but stored as typed: adding "Dune" to a list with "dune" drops the
    // old entry and puts "Dune" first.
    const QString key = withoutJoinerControls(entry).toLower();
    history.removeIf([&key](const QString& e) { return withoutJoinerControls(e).toLower() == key; });
    history.prepend(entry);
    while (history.size() > SearchHistoryStore::kLimit)
        history.removeLast();
    return history;
}

QStringList searchHistoryWithout(QStringList history, const QString& text)
{
    // Unlike adding, removal is case-sensitive and does not trim the text.
    const QString key = withoutJoinerControls(text);
    for (qsizetype i = 0; i < history.size(); ++i)
        if (withoutJoinerControls(history[i]) == key) {
            history.removeAt(i);
            break;
        }
    return history;
}

SearchHistoryStore::SearchHistoryStore(StoreWriter& writer, QObject* parent) : QObject(parent), m_writer(writer) {}

void SearchHistoryStore::put(QStringList entries)
{
    m_entries = std::move(entries);
    Q_EMIT changed();
    m_writer.later(m_writer.store().saveSearchHistory(m_entries), "Search history could not be saved");
}

void SearchHistoryStore::add(const QString& text)
{
    // The list function would return such a text's list unchanged, but put() would still notify
    // and save.
    if (text.trimmed().size() < 2)
        return;
    put(searchHistoryWith(m_entries, text));
}

void SearchHistoryStore::remove(const QString& text)
{
    QStringList next = searchHistoryWithout(m_entries, text);
    // At most one entry is removed, so an equal size means nothing matched.
    if (next.size() != m_entries.size())
        put(std::move(next));
}

void SearchHistoryStore::clear()
{
    put({});
}

QCoro::Task<> SearchHistoryStore::restore()
{
    const QStringList stored = co_await m_writer.store().readSearchHistory();
    // Checked after the read, so a search made while it ran wins over the stored list.
    if (m_entries.isEmpty())
        m_entries.append(stored);
}
