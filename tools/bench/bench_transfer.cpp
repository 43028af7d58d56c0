// The transfer engine on loopback against curl.
//
//   qv-bench-transfer --origin URL [--size BYTES]
//
// Downloads /media/bytes/<size>.bin of a running qv-service (default 1 GiB)
// with curl and then through the engine (the program's durations), and
// prints one JSON line: both rates, their ratio, the resident memory when the
// body started and its highest sample during the transfer, and the
// notifications and saves per second while the body streamed (the state
// changes at its start and end are not counted).
#include "library/downloads/download_transfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {
// The second field of statm is the resident size in pages, so 2560 pages of 4096 bytes give
// 10485760 bytes, printed later as 10.0 MiB. An unreadable file or a missing field gives 0, which
// cannot raise the highest sample.
qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Keeps nothing: both reads answer that no value is stored, and only writes of the item list are
// counted, not those of the limit.
struct CountingStore : DownloadStore
{
    int writes = 0;
    QCoro::Task<std::optional<qint64>> readDownloadLimit() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> readDownloadItems() override { co_return std::nullopt; }
    QCoro::Task<> writeDownloadItems(QString) override
    {
        ++writes;
        co_return;
    }
    QCoro::Task<> writeDownloadLimit(qint64) override { co_return; }
};

// The address is taken by value so that it lives in the coroutine's own frame, whenever the task
// is resumed.
QCoro::Task<QList<DownloadCandidate>> single(QString url)
{
    co_return QList<DownloadCandidate>{{QStringLiteral("bench"), url}};
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString origin;
    qint64 size = 1024ll * 1024 * 1024;
    const QStringList args = app.arguments();
    // Stopping one short of the end keeps args[i + 1] in range; an option given last without a
    // value is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--origin"))
            origin = args[i + 1];
        else if (args[i] == QLatin1String("--size"))
            size = args[i + 1].toLongLong();
    }
    if (origin.isEmpty()) {
        std::fprintf(stderr, "usage: qv-bench-transfer --origin URL [--size BYTES]\n");
        return 2;
    }
    const QString url = origin + QStringLiteral("/media/bytes/%1.bin").arg(size);

    QElapsedTimer clock;
    clock.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), url});
    // Waits without a time limit, so curl has finished before the engine starts and the two do not
    // compete for the loopback. The time includes curl's own start-up.
    curl.waitForFinished(-1);
    const double curlSeconds = clock.elapsed() / 1000.0;

    QTemporaryDir dir;
    auto store = std::make_shared<CountingStore>();
    DownloadManager manager([url](DownloadItem) { return single(url); },
                            std::make_shared<DownloadsFolder>(dir.filePath(QStringLiteral("dl"))), store,
                            downloadJobRunner());
    int notifications = 0;
    qint64 rssAtStart = 0;
    qint64 rssHighest = 0;
    qint64 bodyStartMs = -1;
    int notificationsAtStart = 0;
    int savesAtStart = 0;
    QObject::connect(&manager, &DownloadManager::changed, [&] { ++notifications; });
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const std::optional<DownloadItem> item = manager.downloadById(QStringLiteral("bench"));
        if (!item || item->received == 0)
            return;
        const qint64 rss = residentBytes();
        // The first tick that sees received bytes fixes the baselines, once; -1 means that no tick
        // has seen any yet. Up to 50 ms of the body may have passed by then.
        if (bodyStartMs < 0) {
            bodyStartMs = clock.elapsed();
            rssAtStart = rss;
            notificationsAtStart = notifications;
            savesAtStart = store->writes;
        }
        rssHighest = std::max(rssHighest, rss);
    });
    DownloadItem item;
    item.id = QStringLiteral("bench");
    item.title = Json{{"id", "bench"}, {"title_en", "Bench"}};
    item.status = DownloadStatus::paused;
    manager.replaceItemsForTest({item});
    // Runs once the event loop turns. The clock and both counters are reset before the requeue, so
    // that curl's run and the set-up above are left out and nothing the requeue causes is lost.
    QTimer::singleShot(0, [&] {
        clock.restart();
        sampler.start(50);
        notifications = 0;
        store->writes = 0;
        manager.requeueDownload(QStringLiteral("bench"));
    });
    QTimer poll;
    double engineSeconds = 0;
    int bodyNotifications = 0;
    int bodySaves = 0;
    // Looks for the end every 20 ms, so the engine's time can come out about that much too long. A
    // failed transfer also ends the loop, with exit code 1.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const std::optional<DownloadItem> now = manager.downloadById(QStringLiteral("bench"));
        if (now && (now->status == DownloadStatus::done || now->status == DownloadStatus::failed)) {
            engineSeconds = clock.elapsed() / 1000.0;
            // During the body only: the state changes at the start and the end are not counted.
            bodyNotifications = notifications - notificationsAtStart;
            bodySaves = store->writes - savesAtStart;
            app.exit(now->status == DownloadStatus::done ? 0 : 1);
        }
    });
    poll.start(20);
    const int rc = app.exec();
    const double mb = double(size) / (1024 * 1024);
    // With an end at 4.2 s and a body start at 150 ms this is 4.05 s. If no tick saw the body, -1
    // counts as 0 and the whole run is used, matching the zero baselines; the floor of 1 ms
    // prevents a division by zero.
    const double bodySeconds = std::max(0.001, engineSeconds - std::max<qint64>(bodyStartMs, 0) / 1000.0);
    // The ratio is curl's time over the engine's, so above 1 the engine was faster: 1024 MiB in
    // 0.8 s and 1.0 s give 1280.0, 1024.0 and 0.80.
    std::printf("{\"bytes\":%lld,\"curl_mib_s\":%.1f,\"engine_mib_s\":%.1f,\"ratio\":%.2f,"
                "\"rss_at_body_start_mib\":%.1f,\"rss_highest_mib\":%.1f,\"notifications_per_s\":%.2f,"
                "\"saves_per_s\":%.3f,\"ok\":%s}\n",
                (long long)size, mb / curlSeconds, mb / engineSeconds, curlSeconds / engineSeconds,
                rssAtStart / 1048576.0, rssHighest / 1048576.0, bodyNotifications / bodySeconds,
                bodySaves / bodySeconds, rc == 0 ? "true" : "false");
    return rc;
}
