/*
 * Keeps download jobs suspended in coroutines until a caller reports how they went. The runner
 * starts one coroutine per job; it puts a record into a table and an order list shared with this
 * object, then waits on the record's completion. The reporting calls find the record by id and
 * change the item through the manager. Finishing or failing also completes the wait, after which
 * the coroutine takes its own entry out. A job has to be started through the runner first,
 * otherwise the reports return false.
 */
#include "library/downloads/held_download_jobs.h"

#include <QFile>
#include <QUrl>

namespace {
const QString kFolderUnusable = QStringLiteral(
    "دانلود ناموفق بود. اتصال اینترنت و فضای دستگاه را بررسی کنید.");
}

struct HeldDownloadJobs::Held
{
    QPointer<DownloadManager> manager;
    DownloadJob job;
    DownloadCompletion wake = DownloadCompletion::pending();
};

namespace {
QCoro::Task<> holdJob(std::shared_ptr<HeldDownloadJobs::Table> table, std::shared_ptr<QStringList> order,
                      DownloadManager* manager, QString id, DownloadJob job)
{
    auto held = std::make_shared<HeldDownloadJobs::Held>();
    held->manager = manager;
    held->job = job;
    table->insert(id, held);
    // A restarted id moves to the end and is listed once.
    order->removeAll(id);
    order->append(id);
    // Cancelling ends the wait too, so the cleanup below still runs. The lambda shares ownership
    // of the record, which stays valid however late the cancel comes.
    job.onCancel([held] { held->wake.complete(DownloadEnded{}); });
    co_await held->wake.wait();
    // The id may have been started again during the wait, and insert then replaced this record.
    // Removing by id alone would drop the newer job's entry.
    if (table->value(id) == held) {
        table->remove(id);
        order->removeAll(id);
    }
}
} // namespace

HeldDownloadJobs::HeldDownloadJobs() : m_table(std::make_shared<Table>()), m_order(std::make_shared<QStringList>()) {}

DownloadJobRunner HeldDownloadJobs::runner() const
{
    // Captures the shared table and list, not this object, so jobs may outlive it.
    return [table = m_table, order = m_order](DownloadManager& manager, QString id, DownloadJob job) {
        return holdJob(table, order, &manager, std::move(id), std::move(job));
    };
}

QStringList HeldDownloadJobs::heldIds() const
{
    return *m_order;
}

bool HeldDownloadJobs::isHeld(const QString& id) const
{
    return m_table->contains(id);
}

// Refuses a record whose manager is gone or whose job is cancelled, even if isHeld still reports
// the id.
std::shared_ptr<HeldDownloadJobs::Held> HeldDownloadJobs::held(const QString& id) const
{
    const std::shared_ptr<Held> h = m_table->value(id);
    if (!h || !h->manager || h->job.isCancelled())
        return nullptr;
    return h;
}

bool HeldDownloadJobs::progress(const QString& id, qint64 received, qint64 total)
{
    const std::shared_ptr<Held> h = held(id);
    if (!h)
        return false;
    h->manager->updateDownload(id, [&](DownloadItem& item) {
        item.received = received;
        item.total = total;
    });
    h->manager->notifyDownloads();
    return true;
}

bool HeldDownloadJobs::finish(const QString& id)
{
    const std::shared_ptr<Held> h = held(id);
    if (!h)
        return false;
    const std::optional<DownloadItem> item = h->manager->downloadById(id);
    const std::optional<QString> file = item ? h->manager->finishedFilePath(*item, QStringLiteral("mkv")) : std::nullopt;
    QFile out(file.value_or(QString()));
    // Without a path the test stops before open, and the job ends failed.
    if (!file || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(id, kFolderUnusable);
    out.close();
    h->manager->updateDownload(id, [&](DownloadItem& i) {
        i.path = QUrl::fromLocalFile(*file).toString();
        i.status = DownloadStatus::done;
        i.speed = 0;
        i.error.clear();
        // Ending at 300 of 1000 bytes leaves 300 of 300.
        i.total = i.received;
    });
    h->manager->notifyDownloads();
    h->wake.complete(DownloadEnded{});
    return true;
}

bool HeldDownloadJobs::fail(const QString& id, const QString& message)
{
    const std::shared_ptr<Held> h = held(id);
    if (!h)
        return false;
    h->manager->updateDownload(id, [&](DownloadItem& i) {
        i.status = DownloadStatus::failed;
        i.error = message;
        i.speed = 0;
    });
    h->wake.complete(DownloadEnded{});
    return true;
}
