// The download list through the real preferences file, at 100, 1,000, 2,000
// and 5,000 items (half of them done, their files present; each item about
// 640 bytes of stored text). For each size:
// - restore: a new local store and manager read the stored list (opening the
//   preferences file included) until the restore has ended;
// - save: one item changes and the list is saved, 20 times, each save waited for.
// Reported for both: the UI thread's time (its CPU time over the operation,
// so the file worker's share and the waiting are not counted) as the median
// of the runs, and the longest stretch the UI thread's event loop was held
// (ticks of a 1 ms timer). Targets at 2,000 items: restore 30 ms, save 4 ms,
// both growing no faster than the list.
// With --origin URL (a running qv-service): three transfers with 2,000 items
// listed, saving as the program does; reported: the UI event loop's frames
// (gaps between ticks of a 1 ms timer, in wall time and in the UI thread's
// CPU time) over 8 s. Target: none over 16 ms.
//
//   qv-bench-downloads [--runs N] [--origin URL]
#include "core/state/local_download_store.h"
#include "frame_stats.h"
#include "library/downloads/download_file_name.h"
#include "library/downloads/download_manager.h"
#include "library/downloads/download_transfer.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The gaps between ticks of a 1 ms timer on the UI thread: how long its
// event loop was held by anything else.
class LoopWatch
{
public:
    LoopWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            const double cpu = threadCpuMs();
            gaps.push_back(now - m_last);
            cpuGaps.push_back(cpu - m_lastCpu);
            m_last = now;
            m_lastCpu = cpu;
        });
    }
    void start()
    {
        gaps.clear();
        cpuGaps.clear();
        m_clock.start();
        m_last = 0;
        m_lastCpu = threadCpuMs();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        gaps.push_back(m_clock.nsecsElapsed() / 1e6 - m_last);
        return *std::max_element(gaps.begin(), gaps.end());
    }
    std::vector<double> gaps;    // wall time between ticks
    std::vector<double> cpuGaps; // the UI thread's CPU time between ticks

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_lastCpu = 0;
};

QList<DownloadItem> storedList(int count, const QString& downloads)
{
    QDir().mkpath(downloads);
    QList<DownloadItem> items;
    for (int i = 0; i < count; ++i) {
        Link link = readLink(Json{{"id", toStd(QStringLiteral("link-%1").arg(i))}, {"quality", "1080p"},
                                  {"kind", i % 3 ? "dubbed" : "softsub"}, {"season", 1 + i / 100},
                                  {"episode", 1 + i % 100}, {"size", "1.4 GB"}});
        Title title = readTitle(Json{{"id", toStd(QStringLiteral("title-%1").arg(i / 100))},
                                     {"title_en", toStd(QStringLiteral("A Long Series Name %1").arg(i / 100))},
                                     {"title_fa", "سریالی با نامی بلند"},
                                     {"poster_url", "https://example.org/p.jpg"},
                                     {"overview", "خلاصه‌ای کوتاه از داستان که در فهرست ذخیره می‌شود."},
                                     {"kind", "series"},
                                     {"year", 2024}});
        DownloadItem item = newDownloadItem(title, link);
        item.fileName = downloadFileName(item);
        item.received = 1503238554;
        item.total = 1503238554;
        item.linkId = item.id;
        if (i % 2 == 0) {
            item.status = DownloadStatus::done;
            const QString file = downloads + QLatin1Char('/') + item.fileName + QStringLiteral(".mkv");
            QFile f(file);
            if (f.open(QIODevice::WriteOnly)) // a sparse file of the stored size
                f.resize(item.total);
            item.path = QUrl::fromLocalFile(file).toString();
        } else {
            item.status = DownloadStatus::paused;
        }
        items << item;
    }
    return items;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::shared_ptr<LocalDownloadStore> storeAt(const QString& prefs)
{
    return std::make_shared<LocalDownloadStore>(std::make_shared<LocalStore>(std::make_shared<MemorySecretStore>(), prefs));
}

struct Figures
{
    double restoreCpu = 0, restoreHeld = 0, saveCpu = 0, saveHeld = 0, megabytes = 0;
    int restored = 0;
};

Figures measure(int count, int runs)
{
    QTemporaryDir dir;
    const QString prefs = dir.filePath(QStringLiteral("app"));
    const QString downloads = dir.filePath(QStringLiteral("downloads"));
    const QString text = downloadItemsText(storedList(count, downloads));
    QCoro::waitFor(storeAt(prefs)->writeDownloadItems(text));

    Figures f;
    f.megabytes = text.toUtf8().size() / 1048576.0;
    std::vector<double> restoreCpu, restoreHeld, saveCpu, saveHeld;
    LoopWatch watch;
    for (int run = 0; run < runs; ++run) {
        watch.start();
        const double cpu0 = threadCpuMs();
        DownloadManager manager({}, std::make_shared<DownloadsFolder>(downloads), storeAt(prefs));
        QCoro::waitFor(manager.ensureDownloadsLoaded().wait());
        restoreCpu.push_back(threadCpuMs() - cpu0);
        restoreHeld.push_back(watch.stop());
        f.restored = int(manager.downloadItemsSnapshot().size());

        const QList<DownloadItem> items = manager.downloadItemsSnapshot();
        for (int i = 0; i < 20; ++i) {
            manager.updateDownload(items[(i * 2 + 1) % items.size()].id, [](DownloadItem& item) { item.received -= 1; });
            watch.start();
            const double c0 = threadCpuMs();
            QCoro::waitFor(manager.saveDownloads().wait());
            saveCpu.push_back(threadCpuMs() - c0);
            saveHeld.push_back(watch.stop());
        }
    }
    f.restoreCpu = median(restoreCpu);
    f.restoreHeld = median(restoreHeld);
    f.saveCpu = median(saveCpu);
    f.saveHeld = median(saveHeld);
    return f;
}

// Three trickled transfers from the service with 2,000 items listed, for 8 s.
void transfersWithALongList(const QString& origin)
{
    QTemporaryDir dir;
    const QString prefs = dir.filePath(QStringLiteral("app"));
    const QString downloads = dir.filePath(QStringLiteral("downloads"));
    QCoro::waitFor(storeAt(prefs)->writeDownloadItems(downloadItemsText(storedList(2000, downloads))));
    const QString url = origin + QStringLiteral("/media/bytes/200000000.bin?trickle_bps=4000000");
    DownloadManager manager(
        [url](DownloadItem) -> QCoro::Task<QList<DownloadCandidate>> {
            co_return QList<DownloadCandidate>{{QStringLiteral("live"), url}};
        },
        std::make_shared<DownloadsFolder>(downloads), storeAt(prefs), downloadJobRunner());
    manager.setDownloadLimit(3);
    QCoro::waitFor(manager.ensureDownloadsLoaded().wait());
    Title title = readTitle(Json{{"id", "live-title"}, {"title_en", "Live"}, {"kind", "movie"}});
    for (int i = 0; i < 3; ++i)
        manager.enqueueDownload(title, readLink(Json{{"id", toStd(QStringLiteral("live-%1").arg(i))}, {"quality", "720p"}}));
    LoopWatch watch;
    int notifications = 0;
    QObject::connect(&manager, &DownloadManager::changed, [&] { ++notifications; });
    QElapsedTimer clock;
    clock.start();
    watch.start();
    while (clock.elapsed() < 8000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    watch.stop();
    qint64 received = 0;
    for (const DownloadItem& item : manager.downloadItemsSnapshot())
        if (item.id.startsWith(QLatin1String("live-")))
            received += item.received;
    manager.pauseAllDownloads();
    // Wall time counts the moments the loaded machine gave the thread no CPU;
    // CPU time is the UI thread's own work in each frame.
    printFrameStats("frames (wall)", frameStatsOf(watch.gaps, 16), 16);
    printFrameStats("frames (UI CPU)", frameStatsOf(watch.cpuGaps, 16), 16);
    std::printf("  %d notifications, %.1f MB received in 8 s\n", notifications, received / 1048576.0);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    QString origin;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--origin"))
            origin = args[i + 1];
    }
    std::printf("%6s %8s | %-30s | %-30s\n", "items", "MB", "restore: UI ms (held ms)", "save: UI ms (held ms)");
    for (const int count : {100, 1000, 2000, 5000}) {
        const Figures f = measure(count, runs);
        std::printf("%6d %8.2f | %10.2f (%6.2f) %-12s | %10.2f (%6.2f)\n", count, f.megabytes, f.restoreCpu,
                    f.restoreHeld, f.restored == count ? "" : "LOST ITEMS", f.saveCpu, f.saveHeld);
    }
    if (!origin.isEmpty())
        transfersWithALongList(origin);
    return 0;
}
