#include "library/downloads/download_transfer.h"
#include "core/base/clock.h"
#include "core/base/clock_timer.h"
#include "core/base/file_worker.h"
#include "core/service/media_fetch.h"
#include "library/downloads/download_file_name.h"
#include "library/downloads/download_sink.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <optional>
#include <stdexcept>

namespace {
const QString kNoLink = QStringLiteral("لینک این فایل دیگر در دسترس نیست.");
const QString kPageInstead = QStringLiteral("میزبان به‌جای فایل یک صفحه فرستاد؛ لینک خراب یا مسدود است.");
const QString kCutShort = QStringLiteral("اتصال پیش از پایان فایل قطع شد.");
const QString kChanged = QStringLiteral("فایل روی سرور تغییر کرده است.");
const QString kFailed = QStringLiteral("دانلود ناموفق بود. اتصال اینترنت و فضای دستگاه را بررسی کنید.");

QString badStatus(int status)
{
    return QStringLiteral("سرور فایل پاسخ درستی نداد (") + QString::number(status) + QStringLiteral(").");
}

constexpr qint64 kChunkBytes = 256 * 1024;

// What one job works on: the manager (gone when it was destroyed), the item
// and the job.
struct Transfer
{
    QPointer<DownloadManager> manager;
    QString id;
    DownloadJob job;
    DownloadTransferSettings settings;

    // The item as it is now; DownloadCancelled when the manager or the item
    // is gone or the job was cancelled.
    DownloadItem item() const
    {
        if (!manager || job.isCancelled())
            throw DownloadCancelled();
        std::optional<DownloadItem> found = manager->downloadById(id);
        if (!found)
            throw DownloadCancelled();
        return *found;
    }
    void update(const std::function<void(DownloadItem&)>& change) const
    {
        if (manager)
            manager->updateDownload(id, change);
    }
    void notify() const
    {
        if (manager)
            manager->notifyDownloads();
    }
    void save() const
    {
        if (manager)
            manager->saveDownloads();
    }
    void checkCancelled() const
    {
        if (!manager || job.isCancelled())
            throw DownloadCancelled();
    }
};

void removeFile(const QString& path)
{
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

// "bytes <first>-<last>/<size or *>": the first byte and the size (-1 when "*").
struct ContentRange
{
    qint64 first = -1;
    qint64 size = -1;
};

std::optional<ContentRange> readContentRange(const QByteArray& header)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*bytes\s+(\d+)-(\d+)/(\d+|\*)\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(header));
    if (!m.hasMatch())
        return std::nullopt;
    ContentRange r;
    r.first = m.captured(1).toLongLong();
    r.size = m.captured(3) == QLatin1String("*") ? -1 : m.captured(3).toLongLong();
    return r;
}

// The validator a resume may send in If-Range: a strong ETag, else the
// Last-Modified date; "" when the answer gave neither.
QString validatorOf(const MediaHead& head)
{
    if (!head.etag.isEmpty() && !head.etag.startsWith("W/"))
        return QString::fromLatin1(head.etag);
    return QString::fromLatin1(head.lastModified);
}

// The partial file's bytes on the disk, then its move to the final name (a
// file of that name is replaced only when no other listed item names it),
// then the folder's entry on the disk; only then is the item marked done, so
// a list that says "done" never outlives a file that is not there whole. The
// syncs run on the file worker.
QCoro::Task<> finalizeDownload(const Transfer& t, const QString& extension)
{
    const DownloadItem item = t.item();
    const std::optional<QString> part = t.manager->partFilePath(item);
    const std::optional<QString> final = t.manager->finishedFilePath(item, extension);
    if (!part || !final)
        throw DownloadFileLost(); // the folder went, or a file stands in its place
    // Every byte received is in the partial file, and they are the whole file.
    const qint64 expected = item.total > 0 ? item.total : item.received;
    if (item.received != expected)
        throw DownloadError(kCutShort);
    checkFileSize(*part, expected);
    const QString partPath = *part;
    const bool synced = co_await runOnFileWorker<bool>([partPath] { return syncFileToDisk(partPath); });
    t.checkCancelled();
    if (!synced)
        throw DownloadError(kDownloadWriteFailed);
    checkFileSize(*part, expected);
    if (QFileInfo::exists(*final)) {
        if (t.manager->isFileOfAnotherItem(t.id, *final))
            throw DownloadError(kDownloadWriteFailed);
        if (!QFile::remove(*final))
            throw DownloadError(kDownloadWriteFailed);
    }
    if (!QFile::rename(*part, *final))
        throw DownloadError(kDownloadWriteFailed);
    const QString folder = QFileInfo(*final).absolutePath();
    if (!co_await runOnFileWorker<bool>([folder] { return syncFolderToDisk(folder); }))
        qDebug().noquote() << "The downloads folder could not be synced after a rename";
    if (!t.manager)
        co_return;
    if (!t.manager->downloadById(t.id)) {
        QFile::remove(*final); // deleted meanwhile: its deletion knew no finished file
        co_return;
    }
    // What is marked done is the file as it now stands under its name.
    checkFileSize(*final, expected);
    t.update([&](DownloadItem& i) {
        i.path = QUrl::fromLocalFile(*final).toString();
        i.status = DownloadStatus::done;
        i.speed = 0;
        i.error.clear();
        i.total = expected;
    });
    t.notify();
}

// Streams the body into the sink: each chunk written before the next is
// read, the speed sampled, the list saved after every save interval of
// sampled time. Returns at the end of the body; throws on a failure, a
// silence longer than the idle limit, or a cancel.
QCoro::Task<> pumpDownloadBody(const Transfer& t, MediaFetch& body, DownloadSink& sink, DownloadWaker waker)
{
    const DownloadTransferSettings& s = t.settings;
    qint64 sampleAt = Clock::nowMs();
    qint64 sampleReceived = t.item().received;
    qint64 saveClock = 0;
    waker.startDeadline(s.idleLimit);
    for (;;) {
        t.checkCancelled();
        if (body.bytesAvailable() > 0) {
            const QByteArray chunk = body.read(kChunkBytes);
            sink.write(chunk);
            waker.startDeadline(s.idleLimit);
            qint64 received = 0;
            t.update([&](DownloadItem& i) {
                i.received += chunk.size();
                received = i.received;
            });
            const qint64 now = Clock::nowMs();
            const qint64 elapsed = now - sampleAt;
            if (elapsed >= s.sampleInterval.count() && elapsed > 0) {
                const double sample = double(received - sampleReceived) * 1000.0 / double(elapsed);
                t.update([&](DownloadItem& i) { i.speed = i.speed == 0 ? sample : 0.6 * i.speed + 0.4 * sample; });
                saveClock += elapsed;
                sampleAt = now;
                sampleReceived = received;
                t.notify();
                if (saveClock >= s.saveInterval.count()) {
                    saveClock = 0;
                    t.save();
                }
            }
            continue;
        }
        if (body.isFinished()) {
            if (!body.failure().isEmpty())
                throw std::runtime_error("the body broke off: " + body.failure().toStdString());
            co_return;
        }
        if (waker.timedOut())
            throw std::runtime_error("the body stayed silent too long");
        co_await waker.wait();
    }
}

// One request of one candidate, from the partial file's length when it holds
// bytes of this very link.
QCoro::Task<> downloadAttempt(const Transfer& t, DownloadCandidate candidate)
{
    const DownloadItem item = t.item();
    const std::optional<QString> partPath = t.manager->partFilePath(item);
    if (!partPath)
        throw DownloadError(kDownloadWriteFailed); // the folder could not be made
    const QString part = *partPath;
    const bool sameLink = item.linkId == candidate.linkId;
    const QFileInfo partFile(part);
    qint64 start = sameLink && partFile.isFile() ? partFile.size() : 0;
    // Bytes received earlier that the partial file no longer holds: it was
    // removed or cut meanwhile, and what is left is not the file's start.
    if (sameLink && item.received > start)
        throw DownloadFileLost();
    // Without a validator the size the first answer gave is all that tells a
    // replaced file; without that either, the bytes held may be of any
    // version, and the file is fetched again from its start.
    if (start > 0 && item.validator.isEmpty() && item.total <= 0)
        start = 0;

    // A resume names the version its bytes came from: a host whose file
    // changed answers the whole new file (200) instead of splicing it on.
    const DownloadWaker waker;
    const QByteArray ifRange = start > 0 ? item.validator.toLatin1() : QByteArray();
    auto fetch = std::make_unique<MediaFetch>(QUrl(candidate.url), start, t.settings.readBufferBytes, ifRange);
    fetch->onEvent = [waker] { waker.fire(); };
    DownloadJob job = t.job;
    job.onCancel([waker] { waker.fire(); });

    waker.startDeadline(t.settings.headLimit);
    while (!fetch->hasHead() && !fetch->isFinished()) {
        t.checkCancelled();
        if (waker.timedOut())
            throw std::runtime_error("no answer from the host in time");
        co_await waker.wait();
    }
    t.checkCancelled();
    if (!fetch->hasHead())
        throw std::runtime_error("the host could not be reached: " + fetch->failure().toStdString());
    const MediaHead head = fetch->head();

    if (head.status == 200 || head.status == 206) {
        if (head.contentType.trimmed().toLower().startsWith("text/"))
            throw DownloadError(kPageInstead);
        const QString validator = validatorOf(head);
        qint64 total = 0;
        if (head.status == 206) {
            // Appended only when the answer's range starts where the file
            // ends, of a file of the size the first answer gave.
            const std::optional<ContentRange> range = readContentRange(head.contentRange);
            const bool otherSize = range && range->size > 0 && item.total > 0 && range->size != item.total;
            if (!range || range->first != start || otherSize) {
                removeFile(part);
                t.update([](DownloadItem& i) {
                    i.received = 0;
                    i.total = 0;
                });
                throw std::runtime_error("the host answered another range than the one asked");
            }
            if (range->size > 0)
                total = range->size;
        }
        const bool append = head.status == 206 && start > 0;
        if (!append)
            start = 0;
        if (total == 0 && head.contentLength > 0)
            total = start + head.contentLength;
        if (!sameLink)
            removeFile(part);
        t.update([&](DownloadItem& i) {
            i.linkId = candidate.linkId;
            if (!append || i.validator.isEmpty())
                i.validator = validator;
            i.received = start;
            i.total = total;
        });
        // A file begun anew is stored with its link, its version and its size
        // before its first byte, so that a resume after a kill can tell
        // whether the host still has the same file.
        if (!append)
            t.save();
        std::exception_ptr failure;
        {
            PartFileSink sink(part, append, start);
            try {
                co_await pumpDownloadBody(t, *fetch, sink, waker);
            } catch (...) {
                failure = std::current_exception();
            }
            fetch.reset(); // the connection is closed before the file
            sink.close();
        }
        if (failure)
            std::rethrow_exception(failure);
        const DownloadItem now = t.item();
        if (now.received == 0 || (now.total > 0 && now.received < now.total))
            throw DownloadError(kCutShort);
        const QString url = head.finalUrl.isValid() ? head.finalUrl.toString() : candidate.url;
        co_await finalizeDownload(t, downloadExtension(url));
        co_return;
    }
    if (head.status == 416) {
        if (sameLink && item.total > 0 && start == item.total) {
            fetch.reset();
            t.update([&](DownloadItem& i) { i.received = start; });
            co_await finalizeDownload(t, QStringLiteral("mkv"));
            co_return;
        }
        fetch.reset();
        removeFile(part);
        t.update([](DownloadItem& i) {
            i.received = 0;
            i.total = 0;
        });
        throw DownloadError(kChanged);
    }
    throw DownloadError(badStatus(head.status));
}

// The candidates in turn, the item's own link first.
QCoro::Task<> downloadFromCandidates(const Transfer& t, bool switchingAllowed)
{
    const DownloadItem item = t.item();
    // The lookup may outlive this pass (a cancel does not wait for it), so it
    // holds its own copy of the operation.
    auto source = std::make_shared<DownloadCandidatesSource>(t.manager->candidates());
    if (!*source)
        throw DownloadError(kNoLink);
    auto lookup = [](std::shared_ptr<DownloadCandidatesSource> op,
                     DownloadItem of) -> QCoro::Task<QList<DownloadCandidate>> {
        QList<DownloadCandidate> found = co_await (*op)(std::move(of));
        co_return found;
    };
    QList<DownloadCandidate> candidates =
        co_await raceWithCancel(SharedResult<QList<DownloadCandidate>>::start(lookup(source, item)), t.job);
    t.checkCancelled();
    if (candidates.isEmpty())
        throw DownloadError(kNoLink);
    const QString own = t.item().linkId;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (!own.isEmpty() && candidates[i].linkId == own) {
            candidates.move(i, 0);
            break;
        }
    }
    std::exception_ptr last;
    for (const DownloadCandidate& candidate : candidates) {
        try {
            co_await downloadAttempt(t, candidate);
            co_return;
        } catch (const DownloadCancelled&) {
            throw;
        } catch (const DownloadFileLost&) {
            throw;
        } catch (...) {
            last = std::current_exception();
        }
        t.checkCancelled();
        if (t.item().received > 0 && !switchingAllowed)
            std::rethrow_exception(last);
    }
    std::rethrow_exception(last);
}

// Waits that long, or until the job is cancelled.
QCoro::Task<> pauseOrCancel(std::chrono::milliseconds length, DownloadJob job)
{
    const DownloadWaker waker;
    job.onCancel([waker] { waker.fire(); });
    waker.startDeadline(length);
    while (!waker.timedOut() && !job.isCancelled())
        co_await waker.wait();
}
} // namespace

// ---- the waker ----

struct DownloadWaker::State
{
    DownloadCompletion signal = DownloadCompletion::pending();
    bool posted = false;
    bool timedOut = false;
    std::unique_ptr<ClockTimer> deadline;
};

DownloadWaker::DownloadWaker() : m_state(std::make_shared<State>()) {}

void DownloadWaker::fire() const
{
    if (m_state->posted)
        return;
    m_state->posted = true;
    QTimer::singleShot(0, [state = m_state] {
        state->posted = false;
        DownloadCompletion signal = state->signal;
        signal.complete(DownloadEnded{});
    });
}

void DownloadWaker::startDeadline(std::chrono::milliseconds limit) const
{
    m_state->timedOut = false;
    if (!m_state->deadline) {
        m_state->deadline = std::make_unique<ClockTimer>();
        std::weak_ptr<State> weak = m_state;
        QObject::connect(m_state->deadline.get(), &ClockTimer::timeout, [weak] {
            if (const std::shared_ptr<State> state = weak.lock()) {
                state->timedOut = true;
                DownloadWaker w;
                w.m_state = state;
                w.fire();
            }
        });
    }
    m_state->deadline->start(limit.count());
}

bool DownloadWaker::timedOut() const
{
    return m_state->timedOut;
}

QCoro::Task<> DownloadWaker::wait() const
{
    const std::shared_ptr<State> state = m_state;
    state->signal = DownloadCompletion::pending();
    const DownloadCompletion signal = state->signal;
    co_await signal.wait();
}

// ---- the job ----

DownloadTransferSettings DownloadTransferSettings::fast()
{
    DownloadTransferSettings s;
    s.backoffUnit = std::chrono::milliseconds(50);
    s.headLimit = std::chrono::milliseconds(2000);
    s.idleLimit = std::chrono::milliseconds(2000);
    s.sampleInterval = std::chrono::milliseconds(100);
    s.saveInterval = std::chrono::milliseconds(500);
    return s;
}

DownloadJobRunner downloadJobRunner(DownloadTransferSettings settings)
{
    return [settings](DownloadManager& manager, QString id, DownloadJob job) {
        return runDownloadJob(manager, std::move(id), std::move(job), settings);
    };
}

QCoro::Task<> runDownloadJob(DownloadManager& manager, QString itemId, DownloadJob job,
                             DownloadTransferSettings settings)
{
    const Transfer t{QPointer<DownloadManager>(&manager), itemId, job, settings};
    int n = 0;
    while (!job.isCancelled()) {
        if (!t.manager || !t.manager->downloadById(itemId))
            co_return;
        const qint64 r0 = t.item().received;
        QString message = kFailed;
        try {
            co_await downloadFromCandidates(t, n >= 2);
            co_return;
        } catch (const DownloadCancelled&) {
            co_return;
        } catch (const DownloadFileLost& e) {
            // No further pass: the bytes the item counted are not on the
            // disk. What is left of its partial file goes; a retry starts
            // from 0.
            if (t.manager && !job.isCancelled() && t.manager->downloadById(itemId)) {
                // Found where it would be, never making the folder again.
                const QString name = itemFileName(t.item()) + QStringLiteral(".part");
                if (const std::optional<QString> part = downloadFilePath(t.manager->folder().path(), name))
                    if (QFileInfo(*part).isFile())
                        removeFile(*part);
                t.update([&](DownloadItem& i) {
                    i.status = DownloadStatus::failed;
                    i.error = e.message();
                    i.speed = 0;
                    i.received = 0;
                });
                t.notify();
            }
            co_return;
        } catch (const DownloadError& e) {
            message = e.message();
        } catch (...) {
        }
        if (!t.manager || job.isCancelled())
            co_return;
        const std::optional<DownloadItem> item = t.manager->downloadById(itemId);
        if (!item)
            co_return;
        n = item->received > r0 ? 1 : n + 1;
        t.update([](DownloadItem& i) { i.speed = 0; });
        if (n < 3) {
            t.notify();
            co_await pauseOrCancel(settings.backoffUnit * n, job);
            continue;
        }
        t.update([&](DownloadItem& i) {
            i.status = DownloadStatus::failed;
            i.error = message;
            i.speed = 0;
        });
        co_return;
    }
}

QString downloadExtension(const QString& url)
{
    const QString path = QUrl(url).path();
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : last.mid(dot + 1).toLower();
    static const QStringList known{QStringLiteral("mkv"), QStringLiteral("mp4"), QStringLiteral("webm"),
                                   QStringLiteral("avi"), QStringLiteral("mov")};
    return known.contains(ext) ? ext : QStringLiteral("mkv");
}
