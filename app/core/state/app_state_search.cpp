// The search history of the app state: newest first, at most 10 entries, no
// two equal in lower case; every change is saved as a whole.
#include "core/state/app_state.h"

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
    const QString key = withoutJoinerControls(entry).toLower();
    history.removeIf([&key](const QString& e) { return withoutJoinerControls(e).toLower() == key; });
    history.prepend(entry);
    while (history.size() > AppState::kSearchHistoryLimit)
        history.removeLast();
    return history;
}

QStringList searchHistoryWithout(QStringList history, const QString& text)
{
    const QString key = withoutJoinerControls(text);
    for (qsizetype i = 0; i < history.size(); ++i)
        if (withoutJoinerControls(history[i]) == key) {
            history.removeAt(i);
            break;
        }
    return history;
}

void AppState::addSearchHistory(const QString& text)
{
    if (text.trimmed().size() < 2)
        return;
    m_searchHistory = searchHistoryWith(m_searchHistory, text);
    // No page but the search page shows the history: only the catch-all signal.
    notify(Areas());
    storeLater(m_store->saveSearchHistory(m_searchHistory), "Search history could not be saved");
}

void AppState::removeSearchHistoryEntry(const QString& text)
{
    const QStringList next = searchHistoryWithout(m_searchHistory, text);
    if (next.size() == m_searchHistory.size())
        return;
    m_searchHistory = next;
    notify(Areas());
    storeLater(m_store->saveSearchHistory(m_searchHistory), "Search history could not be saved");
}

void AppState::clearSearchHistory()
{
    m_searchHistory.clear();
    notify(Areas());
    storeLater(m_store->saveSearchHistory(m_searchHistory), "Search history could not be saved");
}
