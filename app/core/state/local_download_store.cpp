#include "core/state/local_download_store.h"

#include <stdexcept>

QCoro::Task<std::optional<qint64>> LocalDownloadStore::readDownloadLimit()
{
    const std::shared_ptr<LocalStore> store = m_store;
    co_return co_await store->readDownloadLimit();
}

QCoro::Task<std::optional<QString>> LocalDownloadStore::readDownloadItems()
{
    const std::shared_ptr<LocalStore> store = m_store;
    co_return co_await store->readString(PrefKey::downloadItems);
}

QCoro::Task<> LocalDownloadStore::writeDownloadItems(QString text)
{
    const std::shared_ptr<LocalStore> store = m_store;
    PreferencesStore* prefs = co_await store->openPreferences();
    if (!prefs)
        throw std::runtime_error("the preferences file cannot be opened");
    if (!prefs->writeString(PrefKey::downloadItems, text))
        throw std::runtime_error("the preferences file could not be written");
}

QCoro::Task<> LocalDownloadStore::writeDownloadLimit(qint64 limit)
{
    const std::shared_ptr<LocalStore> store = m_store;
    co_await store->writeInt(PrefKey::downloadLimit, limit);
}
