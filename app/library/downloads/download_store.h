#pragma once
// Where the manager keeps its list and its limit between runs: the two
// preference keys "downloads.items.v1" (text) and "downloads.limit.v1"
// (integer). The app state binds it to the local store.
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class DownloadStore
{
public:
    virtual ~DownloadStore() = default;
    // The stored limit; none when it is missing or of another kind.
    virtual QCoro::Task<std::optional<qint64>> readDownloadLimit() = 0;
    // The stored list text; none when it is missing or not a text.
    virtual QCoro::Task<std::optional<QString>> readDownloadItems() = 0;
    virtual QCoro::Task<> writeDownloadItems(QString text) = 0;
    virtual QCoro::Task<> writeDownloadLimit(qint64 limit) = 0;
    // Keeps a stored list text that could not be read beside the stored
    // keys, out of the way of the next save; false when it was not kept.
    virtual QCoro::Task<bool> keepUnreadableItems(QString text)
    {
        Q_UNUSED(text);
        co_return false;
    }
};
