#pragma once
#include "core/base/json.h"
#include "core/base/shared_result.h"
#include "library/downloads/downloads_folder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The state of one download. "Active" means queued or downloading;
// "finished" means done or handedOff.
enum class DownloadStatus { queued, downloading, paused, done, failed, handedOff };

// One download: the link it was started from (its identity), the title as the
// title writer stored it, and where in the title the file belongs.
struct DownloadItem
{
    QString id;                 // id of the link the download was started from
    Json title = Json::object(); // writeTitle of the title
    int season = 0;             // 0 for a film
    int episode = 0;
    QString quality;            // the link's quality label
    bool dubbed = false;
    bool subbed = false;
    QString size;               // the link's size text, "" when unknown
    DownloadStatus status = DownloadStatus::queued;
    QString path;               // the "file:" URI of the finished file, "" until it is finished
    QString linkId;             // the link whose bytes the partial file holds, "" before a host answered
};

// The title id of an item: its title's "id" when that is a text, else "".
QString downloadTitleId(const DownloadItem& item);

// The end of the restore of the stored downloads.
struct DownloadsRestored
{
};

// A link that can serve a download: its id and its URL.
struct DownloadCandidate
{
    QString linkId;
    QString url;
    bool operator==(const DownloadCandidate&) const = default;
};

// Where the manager looks up the current links of an item (the app state's
// downloadCandidates: fresh title details, the item's own link first).
using DownloadCandidatesSource = std::function<QCoro::Task<QList<DownloadCandidate>>(DownloadItem)>;

// Keeps the list of downloads and notifies its listeners when it changes.
// The top bar reads downloadItemsSnapshot and activeDownloadCount.
class DownloadManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultLimit = 2;

    // No items, no running jobs, a limit of 2 parallel transfers. The restore
    // is not started here: ensureDownloadsLoaded does that.
    DownloadManager(DownloadCandidatesSource candidates, std::shared_ptr<DownloadsFolder> folder,
                    QObject* parent = nullptr);

    // Starts the restore of the stored downloads at the first call and gives
    // the same pending restore to every later call.
    SharedResult<DownloadsRestored> ensureDownloadsLoaded();

    // A copy of the items, newest first.
    QList<DownloadItem> downloadItemsSnapshot() const { return m_items; }
    // The number of items that are queued or downloading.
    int activeDownloadCount() const;

    // The item of that title, season and episode (0 and 0 for a film): the
    // first finished one in list order, else the first one, else none.
    std::optional<DownloadItem> downloadFor(const QString& titleId, int season, int episode) const;
    // The done items of that title, in list order.
    QList<DownloadItem> finishedDownloadsOf(const QString& titleId) const;

    int limit() const { return m_limit; }
    DownloadsFolder& folder() const { return *m_folder; }
    const DownloadCandidatesSource& candidates() const { return m_candidates; }

    // Puts these items in place of the list and notifies (tests; the
    // restore of the stored list comes with the download queue).
    void replaceItemsForTest(QList<DownloadItem> items);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<DownloadsRestored> restoreDownloads();

    DownloadCandidatesSource m_candidates;
    std::shared_ptr<DownloadsFolder> m_folder;
    QList<DownloadItem> m_items;
    int m_limit = kDefaultLimit;
    std::optional<SharedResult<DownloadsRestored>> m_loaded;
};

// The construction of the manager under its own name.
DownloadManager* initDownloadManager(DownloadCandidatesSource candidates, std::shared_ptr<DownloadsFolder> folder,
                                     QObject* parent = nullptr);
