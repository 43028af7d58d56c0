/*
 * Keeps the list of downloads, restores it from the store, runs queued items through the supplied
 * runner up to a limit and removes the files of deleted ones. A user action changes an item, then
 * asks for a save, emits changed and pumps the queue. For an id, m_running holds the current job
 * and m_pending the completion that its next job or deletion waits for, so these steps follow one
 * another. Saves form a chain that first waits for the stored list to be read. Coroutines keep a
 * copy of m_alive and test it after waiting, before they touch members.
 */
#include "library/downloads/download_manager.h"
#include "core/base/file_worker.h"
#include "core/base/launch.h"
#include "library/downloads/download_file_name.h"
#include "library/downloads/stored_downloads.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace {
// Waits for an earlier step purely for the order: its failure is swallowed, because the next step
// has to run either way.
QCoro::Task<> waitQuietly(std::optional<DownloadCompletion> completion)
{
    if (!completion)
        co_return;
    try {
        co_await completion->wait();
    } catch (...) {
    }
}

// Removes one file when it exists; false (with the reason) when that failed.
bool removeIfPresent(const QString& path, QString* why)
{
    QFile file(path);
    // QFileInfo::exists follows a symbolic link and is false when the target is gone; the second
    // test lets such a link be removed too.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    if (file.remove())
        return true;
    *why = path + QStringLiteral(": ") + file.errorString();
    return false;
}

// The deletion step of an item: after its last job (or deletion) has ended,
// its partial file and its finished file go, each only when present and
// only inside the downloads folder.
// A file another listed item names (lists of earlier versions could give two
// items one name) stays.
QCoro::Task<DownloadEnded> removeFilesOf(DownloadItem item, std::shared_ptr<DownloadsFolder> folder,
                                         std::optional<DownloadCompletion> old, QPointer<DownloadManager> manager)
{
    // Until the old transfer has ended it may still be writing the partial file.
    co_await waitQuietly(std::move(old));
    const std::optional<QString> dir = folder->path().isEmpty() ? std::nullopt : std::optional(folder->path());
    if (!dir) {
        qDebug().noquote() << "A download could not be deleted: the downloads folder is not available";
        co_return DownloadEnded{};
    }
    // Asked just before each removal, because the list may have changed during the wait above.
    const auto another = [&](const QString& local) { return manager && manager->isFileOfAnotherItem(item.id, local); };
    QString why;
    // A failure here is logged and the finished file is still tried below.
    if (const std::optional<QString> part = downloadFilePath(*dir, itemFileName(item) + QStringLiteral(".part")))
        if (!another(*part) && !removeIfPresent(*part, &why))
            qDebug().noquote() << "A download could not be deleted:" << why;
    if (!item.path.isEmpty()) {
        // The path is kept as URL text, so it becomes a local path before it is compared with the
        // folder.
        const QString local = QUrl(item.path).toLocalFile();
        if (!liesDirectlyInside(*dir, local))
            qDebug().noquote() << "A download could not be deleted: its file is not in the downloads folder:"
                               << item.path;
        else if (another(local))
            qDebug().noquote() << "A download's file stays: another download names it";
        else if (!removeIfPresent(local, &why))
            qDebug().noquote() << "A download could not be deleted:" << why;
    }
    co_return DownloadEnded{};
}
} // namespace

// A null folder is replaced by a default one, so m_folder is used without a null test.
DownloadManager::DownloadManager(DownloadCandidatesSource candidates, std::shared_ptr<DownloadsFolder> folder,
                                 std::shared_ptr<DownloadStore> store, DownloadJobRunner runner, QObject* parent)
    : QObject(parent), m_candidates(std::move(candidates)),
      m_folder(folder ? std::move(folder) : std::make_shared<DownloadsFolder>()), m_store(std::move(store)),
      m_runner(std::move(runner))
{
}

// Suspended coroutines share this flag and outlive the members: they read false when they wake and
// leave the manager alone.
DownloadManager::~DownloadManager()
{
    *m_alive = false;
}

// Gives the first match, or -1. The index holds until the list changes, so look it up again after
// anything that may insert or remove items.
int DownloadManager::indexOf(const QString& id) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id)
            return int(i);
    return -1;
}

// ---- restore ----

SharedResult<DownloadsRestored> DownloadManager::ensureDownloadsLoaded()
{
    if (!m_loaded)
        m_loaded = SharedResult<DownloadsRestored>::start(restoreDownloads());
    return *m_loaded;
}

// Reads the limit, then the list text, has the text parsed on the file worker and merges the
// items. A logged failure still reaches the completion of listRead, because every save waits for
// it.
QCoro::Task<DownloadsRestored> DownloadManager::restoreDownloads()
{
    // These local copies stay usable when the manager is destroyed during one of the waits.
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<DownloadStore> store = m_store;
    DownloadCompletion listRead = m_listRead;
    bool isList = true;
    try {
        // A stored limit of another kind counts as missing: the list is
        // still read, so that the next save does not write it away.
        std::optional<qint64> stored;
        if (store) {
            try {
                stored = co_await store->readDownloadLimit();
            } catch (const std::exception& e) {
                qDebug().noquote() << "The stored download limit could not be read:" << e.what();
            }
        }
        if (!*alive)
            co_return DownloadsRestored{};
        // A stored 7 becomes 3, a stored 0 becomes 1 and a missing limit becomes 2. Clamping comes
        // before the narrowing to int, so a huge number cannot wrap into the range.
        m_limit = int(std::clamp<qint64>(stored.value_or(kDefaultLimit), kMinLimit, kMaxLimit));
        std::optional<QString> text;
        if (store)
            text = co_await store->readDownloadItems();
        if (!*alive)
            co_return DownloadsRestored{};
        // Parsing, reading the records and checking the finished files grow
        // with the list: the file worker does them.
        const QByteArray bytes = text.value_or(QStringLiteral("[]")).toUtf8();
        // The bytes are captured by value: the work runs off this thread and must not reach into
        // the manager.
        StoredDownloads list = co_await runOnFileWorker<StoredDownloads>([bytes] { return readStoredDownloads(bytes); });
        if (!*alive)
            co_return DownloadsRestored{};
        isList = list.isList;
        if (isList) {
            takeStoredItems(std::move(list.items));
        } else {
            // Kept aside before any save may write the key again.
            const bool kept = co_await store->keepUnreadableItems(*text);
            if (!*alive)
                co_return DownloadsRestored{};
            m_savesHeld = !kept;
            if (!kept)
                qDebug().noquote() << "The unreadable stored downloads could not be kept aside; the list is not saved in this run";
            m_listUnreadable = true;
            noticeUnreadableList();
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << "Downloads could not be restored:" << e.what();
    } catch (...) {
        qDebug().noquote() << "Downloads could not be restored";
    }
    // Comes after the stored items were taken in, so a save that waits for it writes the merged
    // list.
    listRead.complete(DownloadEnded{});
    if (!*alive || !isList)
        co_return DownloadsRestored{};
    watchFolder();
    notifyDownloads();
    pumpDownloads();
    co_return DownloadsRestored{};
}

// An id found in both lists keeps the item already in memory: C, B in memory and B, A in the store
// give C, B, A.
void DownloadManager::takeStoredItems(QList<DownloadItem> items)
{
    if (m_items.isEmpty()) {
        m_items = std::move(items);
        return;
    }
    // Items made before the restore ended stay first (they are newer).
    QSet<QString> listed;
    for (const DownloadItem& item : std::as_const(m_items))
        listed.insert(item.id);
    for (DownloadItem& item : items)
        if (!listed.contains(item.id))
            m_items.append(std::move(item));
}

void DownloadManager::setUnreadableListNotice(std::function<void()> notice)
{
    m_unreadableNotice = std::move(notice);
    noticeUnreadableList();
}

// Called by the restore and by the setter, so either may come first; the later one passes the
// test. The flag is set before the call, so a notice that sets another notice does not cause a
// second one.
void DownloadManager::noticeUnreadableList()
{
    if (!m_listUnreadable || m_unreadableNoticed || !m_unreadableNotice)
        return;
    m_unreadableNoticed = true;
    m_unreadableNotice();
}

// ---- the finished files ----

void DownloadManager::watchFolder()
{
    const QString path = m_folder->path();
    if (path.isEmpty())
        return;
    // Made at first use with this object as its parent, so the signal is connected once however
    // often the folders are renewed.
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
            watchFolder();
            recheckFinishedDownloads();
        });
    }
    // A removed folder leaves the watcher; a folder made again joins it.
    const QStringList wanted{path, QFileInfo(path).absolutePath()};
    // The holding folder is wanted too, since it is the one that reports the downloads folder
    // being made again: for /data/downloads that is /data.
    const QStringList watched = m_watcher->directories();
    for (const QString& dir : wanted)
        if (!watched.contains(dir) && QFileInfo(dir).isDir())
            m_watcher->addPath(dir);
}

void DownloadManager::recheckFinishedDownloads()
{
    if (m_checkRunning) {
        m_checkAgain = true;
        return;
    }
    m_checkRunning = true;
    launchDetached(runFinishedCheck(), "Finished downloads check");
}

QCoro::Task<> DownloadManager::runFinishedCheck()
{
    const std::shared_ptr<bool> alive = m_alive;
    do {
        // Cleared before the items are copied: a call that arrives while the worker runs sets it
        // again and brings one more round with a fresh copy.
        m_checkAgain = false;
        struct Finished
        {
            QString id;
            QString path;
            qint64 total;
        };
        // The worker gets copies of the fields it needs, as m_items may change on this thread
        // meanwhile.
        QList<Finished> finished;
        for (const DownloadItem& item : std::as_const(m_items))
            if (item.status == DownloadStatus::done)
                finished.append(Finished{item.id, item.path, item.total});
        using Problems = QList<QPair<QString, QString>>; // id, message
        const Problems problems = co_await runOnFileWorker<Problems>([finished] {
            Problems found;
            for (const Finished& f : finished) {
                const QString problem = finishedFileProblem(f.path, f.total);
                if (!problem.isEmpty())
                    found.append({f.id, problem});
            }
            return found;
        });
        if (!*alive)
            co_return;
        bool changedAny = false;
        for (const auto& [id, problem] : problems) {
            const Finished* seen = nullptr;
            for (const Finished& f : finished)
                if (f.id == id)
                    seen = &f;
            // The item may have moved or gone during the wait, so its place is looked up by id.
            const int i = indexOf(id);
            // Only an item still done with the file that was checked.
            if (i < 0 || !seen || m_items[i].status != DownloadStatus::done || m_items[i].path != seen->path)
                continue;
            // As failed, the item can be picked up by resumeAllDownloads; zero received keeps the
            // lost file out of totalReceivedBytes.
            m_items[i].status = DownloadStatus::failed;
            m_items[i].received = 0;
            m_items[i].error = problem;
            changedAny = true;
        }
        // One save and one notification cover everything found in this round.
        if (changedAny) {
            saveDownloads();
            notifyDownloads();
        }
    } while (m_checkAgain);
    m_checkRunning = false;
}

// ---- saving ----

DownloadCompletion DownloadManager::saveDownloads()
{
    // The stored list is read before anything replaces it.
    ensureDownloadsLoaded();
    // A save that has not started yet will write the list as it is when it
    // runs, so a later request is served by it.
    if (m_saveWaiting)
        return m_saveChain;
    // Set before runSave is started, because that coroutine may run at once and clear the flag
    // itself.
    m_saveWaiting = true;
    // Each save waits for the one before it, so writes reach the store one at a time and the
    // newest list is written last.
    const DownloadCompletion previous = m_saveChain;
    m_saveChain = DownloadCompletion::start(runSave(previous));
    return m_saveChain;
}

QCoro::Task<DownloadEnded> DownloadManager::runSave(DownloadCompletion previous)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<DownloadStore> store = m_store;
    const DownloadCompletion listRead = m_listRead;
    co_await waitQuietly(previous);
    co_await waitQuietly(listRead);
    if (!*alive)
        co_return DownloadEnded{};
    // From here on a new request gets a save of its own. The text below is fixed before the write,
    // so a change made during the write needs that next save.
    m_saveWaiting = false;
    // Returning normally still completes the save, so whoever waits for it goes on although
    // nothing was written.
    if (!store || m_savesHeld)
        co_return DownloadEnded{};
    const QString text = downloadItemsText(m_items, &m_titleTexts);
    try {
        // A failed write is logged and not raised. The next save writes the whole list again, so
        // it carries these changes too.
        co_await store->writeDownloadItems(text);
    } catch (const std::exception& e) {
        qDebug().noquote() << "Downloads could not be saved:" << e.what();
    } catch (...) {
        qDebug().noquote() << "Downloads could not be saved";
    }
    co_return DownloadEnded{};
}

// ---- the queue ----

DownloadItem DownloadManager::enqueueDownload(const Title& title, const Link& link)
{
    // The link's id is the item's identity in the stored list, which drops a
    // record without one: such a download would vanish at the next start and
    // leave its file behind.
    if (link.id.trimmed().isEmpty()) {
        qDebug().noquote() << "A link without an id was not queued for download";
        return DownloadItem{};
    }
    // A listed id keeps its item and its place, so asking twice for one link makes no second
    // entry.
    if (indexOf(link.id) < 0) {
        m_titleTexts.remove(link.id);
        DownloadItem item = newDownloadItem(title, link);
        // The name is chosen before the item joins the list; otherwise takenFileNames would count
        // the item's own name as taken.
        item.fileName = freeFileName(downloadFileName(item), takenFileNames());
        m_items.prepend(std::move(item));
    }
    // A copy, because requeueing notifies and pumps, and either may change the list under a
    // reference.
    const DownloadItem item = m_items[indexOf(link.id)];
    if (item.status != DownloadStatus::done)
        requeueDownload(item.id);
    // Read again, since the pump may already have turned queued into downloading; the copy serves
    // when the item has gone.
    return downloadById(item.id).value_or(item);
}

void DownloadManager::requeueDownload(const QString& id)
{
    const int i = indexOf(id);
    // A running item is left alone, or it would read as queued while its transfer goes on.
    if (i < 0 || isFinishedDownload(m_items[i].status) || m_running.contains(id))
        return;
    m_items[i].status = DownloadStatus::queued;
    m_items[i].error.clear();
    saveDownloads();
    notifyDownloads();
    pumpDownloads();
}

// Walks from the end of the list, where the oldest item is, until m_running reaches the limit.
// With a limit of 2, D and C queued and B running, C starts and D waits for a later pump.
void DownloadManager::pumpDownloads()
{
    if (m_runner) {
        // Oldest first. A starting job may change items but never the list's
        // order; each step still checks where it is.
        for (qsizetype i = m_items.size() - 1; i >= 0 && m_running.size() < m_limit; --i) {
            if (i >= m_items.size() || m_items[i].status != DownloadStatus::queued || m_running.contains(m_items[i].id))
                continue;
            startJob(m_items[i]);
        }
    }
    notifyDownloads();
}

// The job is registered and the status set before the launch: runJob may begin at once, and the
// pump counts m_running to respect the limit.
void DownloadManager::startJob(DownloadItem& item)
{
    // Copied because the launched job may change the list that item refers into.
    const QString id = item.id;
    DownloadJob job;
    const DownloadCompletion done = DownloadCompletion::pending();
    job.setCompletion(done);
    m_running.insert(id, job);
    m_runningOrder.append(id);
    item.status = DownloadStatus::downloading;
    std::optional<DownloadCompletion> previous;
    // The new job takes the waiting over, and its own completion then stands for both. If it is
    // paused before that wait ends, its completion goes back into m_pending and the chain stays
    // whole.
    if (const auto it = m_pending.constFind(id); it != m_pending.constEnd()) {
        previous = *it;
        m_pending.erase(it);
    }
    launchDetached(runJob(id, job, previous), "Download job");
}

QCoro::Task<> DownloadManager::runJob(QString id, DownloadJob job, std::optional<DownloadCompletion> previous)
{
    const std::shared_ptr<bool> alive = m_alive;
    DownloadCompletion done = job.completion();
    co_await waitQuietly(std::move(previous));
    // A job cancelled while it waited for the previous step does not reach the runner, but still
    // completes below.
    if (*alive && !job.isCancelled() && m_runner) {
        // The copy keeps the callable alive during the transfer when setJobRunner replaces the
        // member.
        const DownloadJobRunner runner = m_runner;
        // Failures of the runner end here, so the cleanup below still runs. A cancel is an
        // expected end and is not logged.
        try {
            co_await runner(*this, id, job);
        } catch (const DownloadCancelled&) {
        } catch (const std::exception& e) {
            qDebug().noquote() << "A download job failed:" << e.what();
        } catch (...) {
            qDebug().noquote() << "A download job failed";
        }
    }
    if (*alive) {
        // A pause and a resume may have put a newer job under this id while this one was ending;
        // sameAs leaves that one registered.
        const auto it = m_running.constFind(id);
        if (it != m_running.constEnd() && it->sameAs(job))
            takeRunningJob(id);
        saveDownloads();
        pumpDownloads();
    }
    // Completed even when the manager is gone, because a deletion may be waiting for it before it
    // removes files.
    done.complete(DownloadEnded{});
}

// The hash and the list change together: one serves lookups, the other keeps the order of
// starting.
void DownloadManager::takeRunningJob(const QString& id)
{
    m_running.remove(id);
    m_runningOrder.removeAll(id);
}

// The returned copy shares its state with the running job, so cancelling the copy cancels the
// transfer.
std::optional<DownloadJob> DownloadManager::runningJob(const QString& id) const
{
    const auto it = m_running.constFind(id);
    if (it == m_running.constEnd())
        return std::nullopt;
    return *it;
}

void DownloadManager::pauseDownload(const QString& id)
{
    const int i = indexOf(id);
    if (i < 0 || !isActiveDownload(m_items[i].status))
        return;
    m_items[i].status = DownloadStatus::paused;
    m_items[i].speed = 0;
    if (std::optional<DownloadJob> job = runningJob(id)) {
        // Taken out before the cancel, which runs handlers at once. The completion moves to
        // m_pending, so a resumed job waits until this one has let go of the partial file. The
        // slot is free immediately, and the pump below may give it to another item.
        takeRunningJob(id);
        m_pending.insert(id, job->completion());
        job->cancel();
    }
    saveDownloads();
    notifyDownloads();
    pumpDownloads();
}

void DownloadManager::pauseAllDownloads()
{
    // Queued ones first, so that pausing a transfer starts none of them.
    for (const DownloadItem& item : downloadItemsSnapshot())
        if (item.status == DownloadStatus::queued)
            pauseDownload(item.id);
    // Works on a new snapshot; the items paused in the first pass are no longer active, so
    // pauseDownload skips them.
    for (const DownloadItem& item : downloadItemsSnapshot())
        pauseDownload(item.id);
}

void DownloadManager::resumeAllDownloads()
{
    // Each requeue pumps at once, so the order decides who gets a slot. With three paused items, a
    // limit of 2 and nothing running, the two oldest start and the newest stays queued.
    const QList<DownloadItem> items = downloadItemsSnapshot();
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        if (it->status == DownloadStatus::paused || it->status == DownloadStatus::failed)
            requeueDownload(it->id);
}

void DownloadManager::setDownloadLimit(int limit)
{
    // Lowering the limit cancels nothing: going from 3 to 1 with three jobs running, the pump
    // starts no other until all three have ended.
    m_limit = std::clamp(limit, kMinLimit, kMaxLimit);
    if (m_store)
        launchDetached(m_store->writeDownloadLimit(m_limit), "Download limit write");
    pumpDownloads();
    notifyDownloads();
}

QCoro::Task<> DownloadManager::deleteDownload(QString id)
{
    if (indexOf(id) < 0)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    // What the file removal must wait for: the running job, or else the step that a pause or an
    // earlier deletion left in m_pending.
    std::optional<DownloadCompletion> old;
    if (std::optional<DownloadJob> job = runningJob(id)) {
        takeRunningJob(id);
        old = job->completion();
        job->cancel();
    } else if (const auto it = m_pending.constFind(id); it != m_pending.constEnd()) {
        old = *it;
    }
    // Cancelling runs handlers at once, and they may change the list, so the place is looked up
    // again.
    const int i = indexOf(id);
    if (i < 0)
        co_return;
    const DownloadItem item = m_items.takeAt(i);
    m_titleTexts.remove(id);
    saveDownloads();
    notifyDownloads();
    const DownloadCompletion step =
        DownloadCompletion::start(removeFilesOf(item, m_folder, std::move(old), QPointer<DownloadManager>(this)));
    // When the same link is queued again now, its job finds this step and waits for it, so the
    // deletion cannot take the new partial file.
    m_pending.insert(id, step);
    co_await waitQuietly(step);
    if (!*alive)
        co_return;
    pumpDownloads();
}

QCoro::Task<> DownloadManager::clearFinishedDownloads()
{
    const std::shared_ptr<bool> alive = m_alive;
    // Walks a copy, because each deletion takes an item out of m_items.
    const QList<DownloadItem> items = downloadItemsSnapshot();
    for (const DownloadItem& item : items) {
        if (!isFinishedDownload(item.status))
            continue;
        co_await deleteDownload(item.id);
        if (!*alive)
            co_return;
    }
}

// ---- reading ----

std::optional<DownloadItem> DownloadManager::downloadById(const QString& id) const
{
    const int i = indexOf(id);
    if (i < 0)
        return std::nullopt;
    return m_items[i];
}

int DownloadManager::activeDownloadCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [](const DownloadItem& i) { return isActiveDownload(i.status); }));
}

// Counts what unfinished items have received as well.
qint64 DownloadManager::totalReceivedBytes() const
{
    qint64 sum = 0;
    for (const DownloadItem& item : m_items)
        sum += item.received;
    return sum;
}

std::optional<DownloadItem> DownloadManager::downloadFor(const QString& titleId, int season, int episode) const
{
    std::optional<DownloadItem> first;
    for (const DownloadItem& item : m_items) {
        if (downloadTitleId(item) != titleId || item.season != season || item.episode != episode)
            continue;
        // A done item wins even when an unfinished one stands before it; that one is kept as the
        // fallback.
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

// ---- for jobs ----

bool DownloadManager::updateDownload(const QString& id, const std::function<void(DownloadItem&)>& change)
{
    const int i = indexOf(id);
    if (i < 0)
        return false;
    // The change gets a reference into m_items, so it must not add or remove items. Saving and
    // notifying are left to the caller.
    change(m_items[i]);
    return true;
}

QSet<QString> DownloadManager::takenFileNames() const
{
    QSet<QString> taken;
    // Listed names count even before a file exists for them.
    for (const DownloadItem& item : m_items)
        taken.insert(itemFileName(item).toLower());
    if (!m_folder->path().isEmpty()) {
        const QStringList files =
            QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // The part before the first dot counts, so Film.mp4 and film.part both reserve the name
        // film.
        for (const QString& file : files)
            taken.insert(file.section(QLatin1Char('.'), 0, 0).toLower());
    }
    return taken;
}

bool DownloadManager::isFileOfAnotherItem(const QString& id, const QString& localPath) const
{
    // Cleaned and lower-cased on both sides, so /d/./Film.mp4 equals /d/film.mp4.
    const QString wanted = QDir::cleanPath(localPath).toLower();
    const QString wantedName = QFileInfo(wanted).completeBaseName();
    const bool isPart = wanted.endsWith(QLatin1String(".part"));
    for (const DownloadItem& item : m_items) {
        if (item.id == id)
            continue;
        if (!item.path.isEmpty() && QDir::cleanPath(QUrl(item.path).toLocalFile()).toLower() == wanted)
            return true;
        // An unfinished item may have no path yet, so a partial file is matched by name: film.part
        // belongs to an item named Film.
        if (isPart && !isFinishedDownload(item.status) && itemFileName(item).toLower() == wantedName)
            return true;
    }
    return false;
}

std::optional<QString> DownloadManager::partFilePath(const DownloadItem& item) const
{
    const std::optional<QString> dir = m_folder->resolve();
    if (!dir)
        return std::nullopt;
    // removeFilesOf builds the same name; a change made here alone would leave partial files
    // behind after a deletion.
    return downloadFilePath(*dir, itemFileName(item) + QStringLiteral(".part"));
}

std::optional<QString> DownloadManager::finishedFilePath(const DownloadItem& item, const QString& extension) const
{
    const std::optional<QString> dir = m_folder->resolve();
    if (!dir)
        return std::nullopt;
    // The extension comes without its dot: film and mp4 give film.mp4.
    return downloadFilePath(*dir, itemFileName(item) + QLatin1Char('.') + extension);
}

// The kept texts belong to the old items and go with them. Nothing is saved or pumped, and running
// jobs stay registered.
void DownloadManager::replaceItemsForTest(QList<DownloadItem> items)
{
    m_items = std::move(items);
    m_titleTexts.clear();
    Q_EMIT changed();
}

// The parent owns the new manager; without one the caller has to delete it.
DownloadManager* initDownloadManager(DownloadCandidatesSource candidates, std::shared_ptr<DownloadsFolder> folder,
                                     std::shared_ptr<DownloadStore> store, DownloadJobRunner runner, QObject* parent)
{
    return new DownloadManager(std::move(candidates), std::move(folder), std::move(store), std::move(runner), parent);
}
