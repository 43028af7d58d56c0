#pragma once
// The download manager's two keys in the local store.
#include "core/state/local_store.h"
#include "library/downloads/download_store.h"

#include <memory>

class LocalDownloadStore : public DownloadStore
{
public:
    explicit LocalDownloadStore(std::shared_ptr<LocalStore> store) : m_store(std::move(store)) {}

    QCoro::Task<std::optional<qint64>> readDownloadLimit() override;
    QCoro::Task<std::optional<QString>> readDownloadItems() override;
    // Fails when the preferences file could not be written.
    QCoro::Task<> writeDownloadItems(QString text) override;
    QCoro::Task<> writeDownloadLimit(qint64 limit) override;
    // "downloads.items.v1.unreadable" beside the preferences file (with "-2",
    // "-3", … when an earlier different text is there), owner-only.
    QCoro::Task<bool> keepUnreadableItems(QString text) override;

private:
    std::shared_ptr<LocalStore> m_store;
};
