// The transfer engine against qv-service's media host, with shortened
// durations: whole transfers, resumption, the answers that fail an attempt
// and their messages, passes and back-off, link switching, cancels, and the
// host behaviours the engine must not be fooled by.
#include "library/downloads/download_transfer.h"
#include "support/service_fixture.h"
#include "core/base/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {
ServiceFixture* g_service = nullptr;

const QString kNoLink = QStringLiteral("لینک این فایل دیگر در دسترس نیست.");
const QString kPageInstead = QStringLiteral("میزبان به‌جای فایل یک صفحه فرستاد؛ لینک خراب یا مسدود است.");
const QString kCutShort = QStringLiteral("اتصال پیش از پایان فایل قطع شد.");
const QString kChanged = QStringLiteral("فایل روی سرور تغییر کرده است.");
const QString kFailed = QStringLiteral("دانلود ناموفق بود. اتصال اینترنت و فضای دستگاه را بررسی کنید.");
const QString kWriteFailed =
    QStringLiteral("فایل روی دستگاه نوشته نشد. فضای خالی و اجازه‌ی نوشتن در پوشه‌ی دانلودها را بررسی کنید.");

DownloadTransferSettings testSettings()
{
    DownloadTransferSettings s;
    s.backoffUnit = std::chrono::milliseconds(150);
    s.headLimit = std::chrono::milliseconds(1500);
    s.idleLimit = std::chrono::milliseconds(600);
    s.sampleInterval = std::chrono::milliseconds(100);
    s.saveInterval = std::chrono::milliseconds(300);
    return s;
}

// The bytes of /media/bytes/<n>.bin from `from` on.
QByteArray hostBytes(qint64 size, qint64 from = 0)
{
    QByteArray out(size - from, Qt::Uninitialized);
    for (qint64 i = from; i < size; ++i)
        out[i - from] = char((i * 7 + 3) % 251);
    return out;
}

// The bytes of another version of that file on the host.
QByteArray versionBytes(qint64 size, int version)
{
    QByteArray out(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        out[i] = char((i * 7 + 3 + 13 * version) % 251);
    return out;
}

QString bytesPath(qint64 size)
{
    return QStringLiteral("/media/bytes/%1.bin").arg(size);
}

QString bytesUrl(qint64 size, const QString& query = QString())
{
    return g_service->origin() + bytesPath(size) + (query.isEmpty() ? QString() : QLatin1Char('?') + query);
}

void scriptMedia(qint64 size, const Json& media, int repeat = 1)
{
    g_service->script(Json{{"method", "GET"}, {"path", toStd(bytesPath(size))}, {"media", media}, {"repeat", repeat}});
}

// Saves counted and their texts kept, nothing read back.
struct CountingStore : DownloadStore
{
    int writes = 0;
    QStringList texts;
    QCoro::Task<std::optional<qint64>> readDownloadLimit() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> readDownloadItems() override { co_return std::nullopt; }
    QCoro::Task<> writeDownloadItems(QString text) override
    {
        ++writes;
        texts << text;
        co_return;
    }
    QCoro::Task<> writeDownloadLimit(qint64) override { co_return; }
};

struct Rig;
QCoro::Task<QList<DownloadCandidate>> lookUp(Rig* rig);

// A manager over a temporary folder whose candidates the test sets.
struct Rig
{
    QTemporaryDir dir;
    QList<DownloadCandidate> candidates;
    std::optional<DownloadCompletion> holdLookup; // the lookup waits for it
    int lookups = 0;
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
    std::unique_ptr<DownloadManager> manager;

    explicit Rig(DownloadTransferSettings settings = testSettings())
    {
        manager = std::make_unique<DownloadManager>([this](DownloadItem) { return lookUp(this); },
                                                    std::make_shared<DownloadsFolder>(dir.filePath("dl")), store,
                                                    downloadJobRunner(settings));
        QCoro::waitFor(manager->ensureDownloadsLoaded().wait());
    }
    ~Rig()
    {
        // Jobs end (cancelled) before the folder goes.
        manager->pauseAllDownloads();
        QTest::qWait(50);
    }

    static DownloadItem stored(const QString& linkId = QString(), qint64 received = 0, qint64 total = 0)
    {
        DownloadItem i;
        i.id = QStringLiteral("l1");
        i.title = Json{{"id", "t1"}, {"title_en", "Film"}};
        i.quality = QStringLiteral("720p");
        i.status = DownloadStatus::paused;
        i.linkId = linkId;
        i.received = received;
        i.total = total;
        return i;
    }
    // The item (paused, with a partial file when given) queued again.
    void start(const DownloadItem& item, const QByteArray& part = QByteArray())
    {
        manager->replaceItemsForTest({item});
        if (!part.isNull()) {
            QFile f(partPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(part);
        }
        manager->requeueDownload(item.id);
    }
    DownloadItem item() const { return manager->downloadById(QStringLiteral("l1")).value_or(DownloadItem{}); }
    QString partPath() const { return *manager->partFilePath(stored()); }
    QString finishedPath(const QString& ext = QStringLiteral("mkv")) const
    {
        return *manager->finishedFilePath(stored(), ext);
    }
    bool waitEnded(int ms = 15000) const
    {
        return QTest::qWaitFor(
            [&] {
                const DownloadStatus s = item().status;
                return (s == DownloadStatus::done || s == DownloadStatus::failed) && manager->runningDownloadIds().isEmpty();
            },
            ms);
    }
    bool waitIdle(int ms = 15000) const
    {
        return QTest::qWaitFor([&] { return manager->runningDownloadIds().isEmpty(); }, ms);
    }
    QByteArray fileBytes(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

QCoro::Task<QList<DownloadCandidate>> lookUp(Rig* rig)
{
    ++rig->lookups;
    const QList<DownloadCandidate> found = rig->candidates;
    if (rig->holdLookup)
        co_await rig->holdLookup->wait();
    co_return found;
}

Json mediaRequests(qint64 size)
{
    return g_service->requests(bytesPath(size), QStringLiteral("GET"));
}

QString header(const Json& request, const char* name)
{
    for (const auto& [k, v] : request["headers"].items())
        if (QString::fromStdString(k).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromStdString(v.get<std::string>());
    return QString();
}
} // namespace

class TestDownloadTransferIt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        g_service = new ServiceFixture;
        QVERIFY(g_service->start());
    }
    void cleanupTestCase() { delete g_service; }
    void init() { g_service->reset(); }

    void extension_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("ext");
        QTest::newRow("upper case, query") << "https://h.example/a/Movie.MP4?x=1.webm" << "mp4";
        QTest::newRow("webm") << "https://h.example/clip.webm" << "webm";
        QTest::newRow("unknown") << "https://h.example/clip.ts" << "mkv";
        QTest::newRow("no dot") << "https://h.example/download" << "mkv";
        QTest::newRow("no path") << "https://h.example" << "mkv";
    }
    void extension()
    {
        QFETCH(QString, url);
        QFETCH(QString, ext);
        QCOMPARE(downloadExtension(url), ext);
    }

    // A whole file: the request's headers, the finished file and the item.
    void wholeTransfer()
    {
        Rig rig;
        const qint64 size = 300000;
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(size)}};
        rig.start(Rig::stored());
        QVERIFY(rig.waitEnded());
        const DownloadItem item = rig.item();
        QCOMPARE(item.status, DownloadStatus::done);
        QCOMPARE(item.received, size);
        QCOMPARE(item.total, size);
        QCOMPARE(item.linkId, QStringLiteral("l1"));
        QCOMPARE(item.path, QUrl::fromLocalFile(rig.finishedPath()).toString());
        QCOMPARE(item.speed, 0.0);
        QVERIFY(rig.fileBytes(rig.finishedPath()) == hostBytes(size));
        QVERIFY(!QFile::exists(rig.partPath()));
        const Json requests = mediaRequests(size);
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(header(requests[0], "User-Agent"),
                 QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 Chrome/131 Safari/537.36"));
        QCOMPARE(header(requests[0], "Range"), QString());
        QCOMPARE(header(requests[0], "Accept-Encoding"), QStringLiteral("identity"));
        QCOMPARE(header(requests[0], "Authorization"), QString());
        QCOMPARE(header(requests[0], "Cookie"), QString());
    }

    // A partial file of the same link: a 206 appends, a 200 rewrites from 0,
    // a gzip-offering host still sends the file's own bytes, a 206 without a
    // length finishes when the body ends.
    void resumption_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("206 appends") << QString();
        QTest::newRow("200 rewrites") << QStringLiteral("ignore_range=1");
        QTest::newRow("gzip host") << QStringLiteral("gzip=1");
        QTest::newRow("206 without length") << QStringLiteral("no_length=1");
        QTest::newRow("5 redirects") << QStringLiteral("redirects=5");
    }
    void resumption()
    {
        QFETCH(QString, query);
        Rig rig;
        const qint64 size = 200000;
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(size, query)}};
        rig.start(Rig::stored(QStringLiteral("l1"), 1000, size), hostBytes(1000));
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().status, DownloadStatus::done);
        QCOMPARE(header(mediaRequests(size)[0], "Range"), QStringLiteral("bytes=1000-"));
        QVERIFY(rig.fileBytes(rig.finishedPath()) == hostBytes(size));
        QCOMPARE(rig.item().received, size);
        QCOMPARE(rig.item().total, size);
    }

    // The host drops the connection, then stalls: each next pass resumes from
    // the partial file's length.
    void resumesAfterBreaks()
    {
        Rig rig;
        const qint64 size = 400000;
        scriptMedia(size, Json{{"cut_after_bytes", 100000}});
        scriptMedia(size, Json{{"stall_after_bytes", 50000}});
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(size)}};
        QList<DownloadStatus> between;
        QList<double> speeds;
        QObject::connect(rig.manager.get(), &DownloadManager::changed, [&] {
            between << rig.item().status;
            speeds << rig.item().speed;
        });
        rig.start(Rig::stored());
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().status, DownloadStatus::done);
        QVERIFY(rig.fileBytes(rig.finishedPath()) == hostBytes(size));
        // Qt may send a request again by itself when a connection closes
        // before it read anything, so the exact number of requests varies;
        // the later passes ask for the rest of the partial file.
        QStringList ranges;
        for (const Json& r : mediaRequests(size))
            ranges << header(r, "Range");
        QVERIFY2(ranges.contains(QStringLiteral("bytes=100000-")) || ranges.contains(QStringLiteral("bytes=150000-")),
                 qPrintable(ranges.join(QLatin1Char(','))));
        QCOMPARE(ranges.first(), QString());
        QVERIFY(!between.contains(DownloadStatus::failed));
        QVERIFY(speeds.contains(0.0));
    }

    // Answers that fail every pass, with the message the item ends with.
    void failures_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << bytesUrl(5000, "status=404") << QStringLiteral("سرور فایل پاسخ درستی نداد (404).");
        QTest::newRow("503") << bytesUrl(5000, "status=503") << QStringLiteral("سرور فایل پاسخ درستی نداد (503).");
        QTest::newRow("a page") << bytesUrl(5000, "content_type=text/html") << kPageInstead;
        QTest::newRow("empty body") << bytesUrl(0) << kCutShort;
        QTest::newRow("6 redirects") << bytesUrl(5000, "redirects=6") << kFailed;
        QTest::newRow("file link") << QStringLiteral("file:///etc/hostname") << kFailed;
        QTest::newRow("no host") << QStringLiteral("http://127.0.0.1:1/x.mkv") << kFailed;
    }
    void failures()
    {
        QFETCH(QString, url);
        QFETCH(QString, message);
        Rig rig;
        rig.candidates = {{QStringLiteral("l1"), url}};
        rig.start(Rig::stored(QStringLiteral("l1"), 0, 0), QByteArray());
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().status, DownloadStatus::failed);
        QCOMPARE(rig.item().error, message);
        QCOMPARE(rig.lookups, 3);
        QVERIFY(!QFile::exists(rig.finishedPath()));
        QVERIFY(!QFile::exists(rig.partPath()) || QFileInfo(rig.partPath()).size() == 0);
    }

    // A text answer leaves the partial file as it was.
    void pageLeavesThePartialFile()
    {
        Rig rig;
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(5000, "content_type=text/plain")}};
        rig.start(Rig::stored(QStringLiteral("l1"), 1000, 5000), hostBytes(1000));
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().error, kPageInstead);
        QVERIFY(rig.fileBytes(rig.partPath()) == hostBytes(1000));
    }

    // 416: the partial file already whole finishes as "mkv"; otherwise the
    // partial file goes and the item fails.
    void rangeNotSatisfiable()
    {
        {
            Rig rig;
            rig.candidates = {{QStringLiteral("l1"), bytesUrl(3000)}};
            rig.start(Rig::stored(QStringLiteral("l1"), 2000, 3000), hostBytes(3000));
            QVERIFY(rig.waitEnded());
            QCOMPARE(rig.item().status, DownloadStatus::done);
            QVERIFY(rig.fileBytes(rig.finishedPath()) == hostBytes(3000));
            QCOMPARE(rig.item().total, 3000);
        }
        {
            Rig rig;
            scriptMedia(3000, Json{{"status", 416}}, 0);
            rig.candidates = {{QStringLiteral("l1"), bytesUrl(3000)}};
            rig.start(Rig::stored(QStringLiteral("l1"), 100, 0), hostBytes(100));
            QVERIFY(rig.waitEnded());
            QCOMPARE(rig.item().error, kChanged);
            QVERIFY(!QFile::exists(rig.partPath()));
        }
    }

    // A 206 whose range starts elsewhere than asked is never appended: the
    // partial file goes and the next pass fetches the file from byte 0.
    void mismatchedRange()
    {
        Rig rig;
        const qint64 size = 100000;
        scriptMedia(size, Json{{"range_shift", 7}});
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(size)}};
        rig.start(Rig::stored(QStringLiteral("l1"), 1000, size), hostBytes(1000));
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().status, DownloadStatus::done);
        QVERIFY(rig.fileBytes(rig.finishedPath()) == hostBytes(size));
        const Json requests = mediaRequests(size);
        QCOMPARE(requests.size(), size_t(2));
        QCOMPARE(header(requests[1], "Range"), QString());
    }

    // Three passes without progress at the back-off of 1 and 2 units.
    void passesBackOff()
    {
        Rig rig;
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(5000, "status=500")}};
        rig.start(Rig::stored());
        QVERIFY(rig.waitEnded());
        const Json requests = mediaRequests(5000);
        QCOMPARE(requests.size(), size_t(3));
        const qint64 first = requests[1]["time"].get<qint64>() - requests[0]["time"].get<qint64>();
        const qint64 second = requests[2]["time"].get<qint64>() - requests[1]["time"].get<qint64>();
        QVERIFY2(first >= 140 && first < 1000, qPrintable(QString::number(first)));
        QVERIFY2(second >= 290 && second < 1200, qPrintable(QString::number(second)));
    }

    // A pass that made progress resets the count: cut four times, the
    // download still ends done.
    void progressResetsPasses()
    {
        Rig rig;
        const qint64 size = 50000;
        scriptMedia(size, Json{{"cut_after_bytes", 10000}}, 4);
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(size)}};
        rig.start(Rig::stored());
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().status, DownloadStatus::done);
        QVERIFY(rig.fileBytes(rig.finishedPath()) == hostBytes(size));
        QVERIFY(mediaRequests(size).size() >= 5);
    }

    // Candidates: the own link is tried first; a partial file is kept for
    // it until the third pass, which may switch to another link from byte 0.
    void switchesOnlyOnTheThirdPass()
    {
        Rig rig;
        const qint64 size = 60000;
        rig.candidates = {{QStringLiteral("l2"), bytesUrl(size)},
                          {QStringLiteral("l1"), bytesUrl(size, "status=503")}};
        rig.start(Rig::stored(QStringLiteral("l1"), 1000, size), hostBytes(1000));
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().status, DownloadStatus::done);
        QCOMPARE(rig.item().linkId, QStringLiteral("l2"));
        QVERIFY(rig.fileBytes(rig.finishedPath()) == hostBytes(size));
        QStringList order;
        for (const Json& r : g_service->log())
            if (r["path"] == toStd(bytesPath(size)))
                order << QString::fromStdString(r["raw_query"].get<std::string>());
        QCOMPARE(order, (QStringList{"status=503", "status=503", "status=503", ""}));
        QCOMPARE(header(mediaRequests(size)[3], "Range"), QString());
    }

    void noCandidate()
    {
        Rig rig;
        rig.start(Rig::stored());
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().error, kNoLink);
    }

    // A cancel at each wait ends the job at once; the pause's state stays and
    // the partial file can be resumed.
    void cancelAtEachWait_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::newRow("candidates") << "candidates";
        QTest::newRow("head") << "head";
        QTest::newRow("body") << "body";
        QTest::newRow("back-off") << "back-off";
    }
    void cancelAtEachWait()
    {
        QFETCH(QString, wait);
        DownloadTransferSettings settings = testSettings();
        settings.backoffUnit = std::chrono::milliseconds(5000);
        settings.headLimit = std::chrono::milliseconds(10000);
        settings.idleLimit = std::chrono::milliseconds(10000);
        Rig rig(settings);
        const qint64 size = 80000;
        if (wait == QLatin1String("candidates"))
            rig.holdLookup = DownloadCompletion::pending();
        if (wait == QLatin1String("head"))
            scriptMedia(size, Json{{"delay_ms", 20000}});
        if (wait == QLatin1String("body"))
            scriptMedia(size, Json{{"stall_after_bytes", 30000}});
        if (wait == QLatin1String("back-off"))
            scriptMedia(size, Json{{"status", 500}});
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(size)}};
        rig.start(Rig::stored());
        if (wait == QLatin1String("candidates"))
            QTRY_COMPARE_WITH_TIMEOUT(rig.lookups, 1, 5000);
        else if (wait == QLatin1String("body"))
            QTRY_COMPARE_WITH_TIMEOUT(rig.item().received, 30000, 5000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(mediaRequests(size).size(), size_t(1), 5000);
        QTest::qWait(100);
        rig.manager->pauseDownload(QStringLiteral("l1"));
        QVERIFY(rig.waitIdle(1000)); // at once, not after a limit
        QCOMPARE(rig.item().status, DownloadStatus::paused);
        QCOMPARE(rig.item().error, QString());
        QCOMPARE(rig.item().speed, 0.0);
        if (wait == QLatin1String("body"))
            QVERIFY(rig.fileBytes(rig.partPath()) == hostBytes(30000));
        // Resumed, it ends with the file's exact bytes.
        if (rig.holdLookup)
            rig.holdLookup->complete(DownloadEnded{});
        rig.holdLookup.reset();
        g_service->reset();
        rig.manager->requeueDownload(QStringLiteral("l1"));
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().status, DownloadStatus::done);
        QVERIFY(rig.fileBytes(rig.finishedPath()) == hostBytes(size));
        if (wait == QLatin1String("body"))
            QCOMPARE(header(mediaRequests(size)[0], "Range"), QStringLiteral("bytes=30000-"));
    }

    // Deleting a transferring item removes its partial file once the job has ended.
    void deleteDuringTheBody()
    {
        Rig rig;
        const qint64 size = 80000;
        scriptMedia(size, Json{{"stall_after_bytes", 30000}});
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(size)}};
        rig.start(Rig::stored());
        QTRY_COMPARE_WITH_TIMEOUT(rig.item().received, 30000, 5000);
        const QString part = rig.partPath();
        QCoro::waitFor(rig.manager->deleteDownload(QStringLiteral("l1")));
        QVERIFY(rig.manager->downloadItemsSnapshot().isEmpty());
        QVERIFY(!QFile::exists(part));
        QVERIFY(QDir(rig.dir.filePath("dl")).entryList(QDir::Files).isEmpty());
    }

    // A trickled transfer notifies about once a sample interval and saves
    // about once a save interval, whatever the number of chunks.
    void throttledNotifications()
    {
        Rig rig;
        const qint64 size = 60000;
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(size, "trickle_bps=40000")}};
        rig.start(Rig::stored());
        QTRY_COMPARE_WITH_TIMEOUT(rig.item().status, DownloadStatus::downloading, 2000);
        QSignalSpy changed(rig.manager.get(), &DownloadManager::changed);
        const int savesBefore = rig.store->writes;
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().status, DownloadStatus::done);
        // About 1.5 s: at most ~15 samples of 100 ms, ~5 saves of 300 ms (and
        // the state changes at the end).
        QVERIFY2(changed.count() <= 20, qPrintable(QString::number(changed.count())));
        QVERIFY2(changed.count() >= 5, qPrintable(QString::number(changed.count())));
        QVERIFY2(rig.store->writes - savesBefore <= 8, qPrintable(QString::number(rig.store->writes - savesBefore)));
        QVERIFY(rig.fileBytes(rig.finishedPath()) == hostBytes(size));
    }

    // The file changed on the host between two passes: the resume names the
    // version its bytes came from, the host answers the new file whole, and
    // the finished file holds the new version only.
    void resumeOfAChangedFile_data()
    {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QString>("ifRange");
        QTest::newRow("ETag") << "etag" << "\"v0\"";
        QTest::newRow("Last-Modified only") << "last_modified" << "Mon, 01 Jan 2024 10:00:00 GMT";
    }
    void resumeOfAChangedFile()
    {
        QFETCH(QString, validator);
        QFETCH(QString, ifRange);
        Rig rig;
        const qint64 size = 300000;
        scriptMedia(size, Json{{"validator", toStd(validator)}, {"cut_after_bytes", 100000}});
        // Every later request meets the new version (Qt may send the first
        // one again by itself when its connection breaks).
        scriptMedia(size, Json{{"validator", toStd(validator)}, {"version", 1}}, 4);
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(size)}};
        rig.start(Rig::stored());
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().status, DownloadStatus::done);
        const Json requests = mediaRequests(size);
        const Json& resume = requests[requests.size() - 1];
        QVERIFY2(header(resume, "Range").startsWith(QStringLiteral("bytes=")), resume.dump().c_str());
        QCOMPARE(header(resume, "If-Range"), ifRange);
        QVERIFY(rig.fileBytes(rig.finishedPath()) == versionBytes(size, 1));
    }

    // A host that names no version (neither ETag nor Last-Modified): a
    // partial file resumes only when the size of the file it belongs to was
    // stored; without it (a kill before that size was known) the file comes
    // again from its start, so a replaced file is never spliced onto old
    // bytes.
    void resumeWithoutValidators_data()
    {
        QTest::addColumn<qint64>("storedTotal");
        QTest::addColumn<qint64>("hostSize");
        QTest::addColumn<int>("hostVersion");
        QTest::addColumn<QString>("range"); // of the last request
        QTest::newRow("no size stored, replaced by a larger file") << qint64(0) << qint64(300000) << 1 << QString();
        QTest::newRow("no size stored, replaced by one of that size") << qint64(0) << qint64(200000) << 1 << QString();
        QTest::newRow("no size stored, the same file") << qint64(0) << qint64(200000) << 0 << QString();
        QTest::newRow("size stored, the same file") << qint64(200000) << qint64(200000) << 0 << "bytes=100000-";
        QTest::newRow("size stored, now larger") << qint64(200000) << qint64(300000) << 1 << QString();
    }
    void resumeWithoutValidators()
    {
        QFETCH(qint64, storedTotal);
        QFETCH(qint64, hostSize);
        QFETCH(int, hostVersion);
        QFETCH(QString, range);
        Rig rig;
        scriptMedia(hostSize, Json{{"version", hostVersion}}, 4);
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(hostSize)}};
        rig.start(Rig::stored(QStringLiteral("l1"), 100000, storedTotal), hostBytes(100000));
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().status, DownloadStatus::done);
        QVERIFY(rig.fileBytes(rig.finishedPath()) == versionBytes(hostSize, hostVersion));
        const Json requests = mediaRequests(hostSize);
        QCOMPARE(header(requests[requests.size() - 1], "Range"), range);
    }

    // The first save of a file begun anew, made at its head, already holds
    // the size the answer gave, so a kill at any moment leaves a list that
    // can tell a replaced file.
    void firstSaveHoldsTheSize()
    {
        Rig rig;
        const qint64 size = 300000;
        scriptMedia(size, Json{{"stall_after_bytes", 20000}});
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(size)}};
        rig.start(Rig::stored());
        QVERIFY(QTest::qWaitFor([&] { return rig.item().received >= 20000; }, 10000));
        std::optional<Json> first;
        for (const QString& text : std::as_const(rig.store->texts)) {
            const Json list = parseJsonBytes(text.toUtf8());
            if (list.is_array() && !list.empty() && list[0].value("link_id", "") == "l1") {
                first = list[0];
                break;
            }
        }
        QVERIFY(first);
        QCOMPARE((*first)["total"].get<qint64>(), size);
    }

    // A transfer whose partial file or folder goes away, or is cut, fails
    // with the write-error text and is never marked done; a done item whose
    // file goes or is cut fails as soon as the folder changes, or when the
    // finished items are checked again (as the downloads screen does when it
    // opens).
    void vanishedFiles_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("whileRunning");
        QTest::addColumn<QString>("error");
        const QString missing = QStringLiteral("فایل دانلود‌شده پیدا نشد.");
        const QString cut = QStringLiteral("فایل دانلود‌شده کامل نیست؛ دوباره دانلود کنید.");
        QTest::newRow("folder removed during a transfer") << "remove folder" << true << kWriteFailed;
        QTest::newRow(".part deleted") << "remove file" << true << kWriteFailed;
        QTest::newRow(".part truncated") << "truncate file" << true << kWriteFailed;
        QTest::newRow("folder replaced by a file during a transfer") << "replace folder" << true << kWriteFailed;
        QTest::newRow("finished file deleted") << "remove file" << false << missing;
        QTest::newRow("folder removed after the end") << "remove folder" << false << missing;
        QTest::newRow("folder replaced by a file after the end") << "replace folder" << false << missing;
        QTest::newRow("finished file truncated") << "truncate file" << false << cut;
    }
    void vanishedFiles()
    {
        QFETCH(QString, damage);
        QFETCH(bool, whileRunning);
        QFETCH(QString, error);
        Rig rig;
        const qint64 size = 400000;
        if (whileRunning)
            scriptMedia(size, Json{{"trickle_bps", 100000}});
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(size)}};
        QList<DownloadStatus> statuses;
        QObject::connect(rig.manager.get(), &DownloadManager::changed, [&] { statuses << rig.item().status; });
        rig.start(Rig::stored());
        if (whileRunning)
            QVERIFY(QTest::qWaitFor([&] { return rig.item().received >= 20000; }, 10000));
        else
            QVERIFY(rig.waitEnded());
        const QString file = whileRunning ? rig.partPath() : rig.finishedPath();
        const QString folder = rig.dir.filePath("dl");
        if (damage == QLatin1String("remove folder") || damage == QLatin1String("replace folder")) {
            QVERIFY(QDir(folder).removeRecursively());
            if (damage == QLatin1String("replace folder")) {
                QFile blocker(folder);
                QVERIFY(blocker.open(QIODevice::WriteOnly));
            }
        } else if (damage == QLatin1String("remove file")) {
            QVERIFY(QFile::remove(file));
        } else {
            QVERIFY(QFile::resize(file, 1000));
            if (!whileRunning)
                rig.manager->recheckFinishedDownloads(); // a cut file changes no folder
        }
        QVERIFY(QTest::qWaitFor([&] { return rig.item().status == DownloadStatus::failed; }, 10000));
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.item().error, error);
        QCOMPARE(rig.item().received, qint64(0));
        if (whileRunning) {
            QVERIFY(!statuses.contains(DownloadStatus::done));
            QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Film-720p-l1000000.mkv"))));
            QVERIFY(!QFileInfo(rig.dir.filePath("dl/Film-720p-l1000000.part")).isFile());
        }
        QTest::qWait(100);
        QCOMPARE(rig.item().status, DownloadStatus::failed); // and stays so
    }

    // The downloads folder removed between two jobs is made again.
    void folderRemovedBetweenJobs()
    {
        Rig rig;
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(5000)}};
        rig.start(Rig::stored());
        QVERIFY(rig.waitEnded());
        QVERIFY(QDir(rig.dir.filePath("dl")).removeRecursively());
        rig.start(Rig::stored());
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().status, DownloadStatus::done);
        QVERIFY(rig.fileBytes(rig.finishedPath()) == hostBytes(5000));
    }

    // A folder that cannot be made fails with the message about the disk,
    // not the network's.
    void writeFailureHasItsOwnMessage()
    {
        Rig rig;
        QVERIFY(QDir(rig.dir.filePath("dl")).removeRecursively());
        QFile blocker(rig.dir.filePath("dl")); // a file where the folder belongs
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        rig.candidates = {{QStringLiteral("l1"), bytesUrl(5000)}};
        rig.manager->replaceItemsForTest({Rig::stored()});
        rig.manager->requeueDownload(QStringLiteral("l1"));
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.item().status, DownloadStatus::failed);
        QCOMPARE(rig.item().error, kWriteFailed);
    }
};

QTEST_GUILESS_MAIN(TestDownloadTransferIt)
#include "tst_download_transfer_it_service.moc"
