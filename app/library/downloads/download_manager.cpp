#include "library/downloads/download_manager.h"

#include <algorithm>

QString downloadTitleId(const DownloadItem& item)
{
    if (!item.title.is_object())
        return QString();
    const auto it = item.title.find("id");
    if (it == item.title.end() || !it->is_string())
        return QString();
    return fromStd(it->get<std::string>());
}

DownloadManager::DownloadManager(DownloadCandidatesSource candidates, std::shared_ptr<DownloadsFolder> folder,
                                 QObject* parent)
    : QObject(parent), m_candidates(std::move(candidates)),
      m_folder(folder ? std::move(folder) : std::make_shared<DownloadsFolder>())
{
}

SharedResult<DownloadsRestored> DownloadManager::ensureDownloadsLoaded()
{
    if (!m_loaded)
        m_loaded = SharedResult<DownloadsRestored>::start(restoreDownloads());
    return *m_loaded;
}

QCoro::Task<DownloadsRestored> DownloadManager::restoreDownloads()
{
    // No download list is kept between runs yet: the restore finds nothing
    // and the list stays as it is.
    co_return DownloadsRestored{};
}

int DownloadManager::activeDownloadCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](const DownloadItem& i) {
        return i.status == DownloadStatus::queued || i.status == DownloadStatus::downloading;
    }));
}

std::optional<DownloadItem> DownloadManager::downloadFor(const QString& titleId, int season, int episode) const
{
    std::optional<DownloadItem> first;
    for (const DownloadItem& item : m_items) {
        if (downloadTitleId(item) != titleId || item.season != season || item.episode != episode)
            continue;
        if (item.status == DownloadStatus::done)
            return item;
        if (!first)
            first = item;
    }
    return first;
}

QList<DownloadItem> DownloadManager::finishedDownloadsOf(const QString& titleId) const
{
    QList<DownloadItem> out;
    for (const DownloadItem& item : m_items)
        if (item.status == DownloadStatus::done && downloadTitleId(item) == titleId)
            out.append(item);
    return out;
}

void DownloadManager::replaceItemsForTest(QList<DownloadItem> items)
{
    m_items = std::move(items);
    Q_EMIT changed();
}

DownloadManager* initDownloadManager(DownloadCandidatesSource candidates, std::shared_ptr<DownloadsFolder> folder,
                                     QObject* parent)
{
    return new DownloadManager(std::move(candidates), std::move(folder), parent);
}
