#pragma once
#include "core/base/json.h"
#include "core/base/shared_result.h"
#include "core/models/title.h"
#include "library/downloads/download_item.h"
#include "library/downloads/download_job.h"
#include "library/downloads/download_store.h"
#include "library/downloads/downloads_folder.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// What the user is told, once, when the stored list could not be read: the
// text was kept aside, and the downloaded files stay where they are.
inline const QString kDownloadsListKeptAside = QStringLiteral(
    "فهرست دانلودها خوانده نشد؛ نسخه‌ای از آن کنار گذاشته شد و فایل‌های دانلود‌شده سر جایشان ماندند.");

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

// Where the manager looks up the current links of an item (downloadCandidates
// in download_candidates.h: fresh title details, the item's own link first).
using DownloadCandidatesSource = std::function<QCoro::Task<QList<DownloadCandidate>>(DownloadItem)>;

class DownloadManager;
class QFileSystemWatcher;

// The transfer of one item. The manager calls it once the item's previous
// job or deletion has ended, with the item's id and its job; the runner
// changes the item through updateDownload, notifies, and returns (or
// throws) when the transfer has ended, failed or been cancelled. The manager
// then takes the job out of the running jobs (when it is still the item's
// job), saves and pumps.
using DownloadJobRunner = std::function<QCoro::Task<>(DownloadManager& manager, QString itemId, DownloadJob job)>;

// The application's one download manager: the list of downloads (newest
// first), the limit of transfers at once (1 to 3, default 2), the running
// jobs, and the list's storage. It notifies (changed) after every change.
// Everything runs on the UI event loop.
class DownloadManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultLimit = 2;
    static constexpr int kMinLimit = 1;
    static constexpr int kMaxLimit = 3;

    // No items, no running jobs, a limit of 2 and no save pending. The
    // restore is not started here: ensureDownloadsLoaded does that. Without
    // a store nothing is read or kept; without a runner the pump starts no
    // transfer (items stay queued).
    DownloadManager(DownloadCandidatesSource candidates, std::shared_ptr<DownloadsFolder> folder,
                    std::shared_ptr<DownloadStore> store = nullptr, DownloadJobRunner runner = nullptr,
                    QObject* parent = nullptr);
    ~DownloadManager() override;

    // Starts the restore of the stored downloads at the first call and gives
    // the same pending restore to every later call.
    SharedResult<DownloadsRestored> ensureDownloadsLoaded();
    // Run once when the restore found a stored list it could not read (at
    // once when that happened before it was set). The text is kept aside
    // first; when it could not be kept, nothing saves the list in this run.
    void setUnreadableListNotice(std::function<void()> notice);

    // ---- the queue ----
    // The item of the link (made and put first when there is none, with a
    // file name no other item and no file in the folder has, compared
    // without case); unless it is done, it is queued again (requeueDownload).
    // A link whose id is empty or blank is refused: nothing changes and the
    // item given back has an empty id.
    DownloadItem enqueueDownload(const Title& title, const Link& link);
    // A paused or failed item (not done, not running) becomes queued with
    // its error emptied; save, notify, pump.
    void requeueDownload(const QString& id);
    // Starts jobs for queued items, oldest first, while fewer jobs run than
    // the limit; then notifies.
    void pumpDownloads();
    // A queued or downloading item becomes paused (speed 0) and its job is
    // cancelled; save, notify, pump.
    void pauseDownload(const QString& id);
    void pauseAllDownloads();
    // Queues every paused or failed item again, oldest first.
    void resumeAllDownloads();
    // The limit clamped to 1..3, stored without waiting; pump, notify.
    void setDownloadLimit(int limit);
    // Removes the item at once (cancelling its job) and its files once that
    // job has ended (never a file another listed item names); completes
    // after the files, then pumps. An unknown id does nothing.
    QCoro::Task<> deleteDownload(QString id);
    // Deletes every done or handed-off item in turn.
    QCoro::Task<> clearFinishedDownloads();

    // Checks every done item against its file, off the UI thread: one whose
    // file is gone, empty or shorter than its size fails, with nothing
    // received and the message saying which (as at start). Run when the
    // downloads folder (or the folder holding it) changes, and by the
    // downloads screen when it opens. A call while a check runs is served by
    // one more check after it.
    void recheckFinishedDownloads();

    // ---- reading ----
    std::optional<DownloadItem> downloadById(const QString& id) const;
    // The item of that title, season and episode (0 and 0 for a film): the
    // first done one in list order, else the first one, else none.
    std::optional<DownloadItem> downloadFor(const QString& titleId, int season, int episode) const;
    // A copy of the items, newest first.
    QList<DownloadItem> downloadItemsSnapshot() const { return m_items; }
    // The done items of that title, in list order.
    QList<DownloadItem> finishedDownloadsOf(const QString& titleId) const;
    // The number of items that are queued or downloading.
    int activeDownloadCount() const;
    qint64 totalReceivedBytes() const;

    int limit() const { return m_limit; }
    DownloadsFolder& folder() const { return *m_folder; }
    const DownloadCandidatesSource& candidates() const { return m_candidates; }
    // The ids of the running jobs, oldest started first.
    QStringList runningDownloadIds() const { return m_runningOrder; }
    std::optional<DownloadJob> runningJob(const QString& id) const;

    // ---- for jobs ----
    // Changes the item of that id in place; false when there is none.
    bool updateDownload(const QString& id, const std::function<void(DownloadItem&)>& change);
    // Queues a save after the last one: it writes the list as it is when it
    // runs, and never before the restore has read the stored list.
    DownloadCompletion saveDownloads();
    void notifyDownloads() { Q_EMIT changed(); }
    // Whether another item than `id` names that file as its finished file
    // (compared without case).
    bool isFileOfAnotherItem(const QString& id, const QString& localPath) const;
    // <folder>/<name>.part of the item; none without a usable folder.
    std::optional<QString> partFilePath(const DownloadItem& item) const;
    // <folder>/<name>.<extension> of the item; none without a usable folder.
    std::optional<QString> finishedFilePath(const DownloadItem& item, const QString& extension) const;

    // Jobs started from now on run through this runner (the probe's shortened
    // durations); running jobs keep theirs.
    void setJobRunner(DownloadJobRunner runner) { m_runner = std::move(runner); }

    // Puts these items in place of the list and notifies (tests).
    void replaceItemsForTest(QList<DownloadItem> items);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<DownloadsRestored> restoreDownloads();
    void takeStoredItems(QList<DownloadItem> items);
    // Watches the downloads folder and the folder that holds it (again after
    // either was removed and made anew).
    void watchFolder();
    QCoro::Task<> runFinishedCheck();
    void noticeUnreadableList();
    // Lower-case names of the list's files and of the files in the folder.
    QSet<QString> takenFileNames() const;
    QCoro::Task<> runJob(QString id, DownloadJob job, std::optional<DownloadCompletion> previous);
    QCoro::Task<DownloadEnded> runSave(DownloadCompletion previous);
    void startJob(DownloadItem& item);
    void takeRunningJob(const QString& id);
    int indexOf(const QString& id) const;

    DownloadCandidatesSource m_candidates;
    std::shared_ptr<DownloadsFolder> m_folder;
    std::shared_ptr<DownloadStore> m_store;
    DownloadJobRunner m_runner;
    QList<DownloadItem> m_items;
    // The written "title" and "added_at" of each item, kept for the saves.
    QHash<QString, std::string> m_titleTexts;
    QHash<QString, DownloadJob> m_running;
    QStringList m_runningOrder;
    QHash<QString, DownloadCompletion> m_pending;
    int m_limit = kDefaultLimit;
    std::optional<SharedResult<DownloadsRestored>> m_loaded;
    // Completes when the restore has read the stored list (or given up).
    DownloadCompletion m_listRead = DownloadCompletion::pending();
    DownloadCompletion m_saveChain = DownloadCompletion::ready(DownloadEnded{});
    bool m_saveWaiting = false; // a save is queued and has not started writing
    bool m_savesHeld = false;   // an unreadable stored list could not be kept aside
    bool m_listUnreadable = false;
    bool m_unreadableNoticed = false;
    std::function<void()> m_unreadableNotice;
    QFileSystemWatcher* m_watcher = nullptr;
    bool m_checkRunning = false;
    bool m_checkAgain = false;
    // Shared with running coroutines: false once the manager is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The construction of the manager under its own name.
DownloadManager* initDownloadManager(DownloadCandidatesSource candidates, std::shared_ptr<DownloadsFolder> folder,
                                     std::shared_ptr<DownloadStore> store = nullptr,
                                     DownloadJobRunner runner = nullptr, QObject* parent = nullptr);
