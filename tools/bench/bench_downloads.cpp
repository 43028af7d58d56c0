// The download list at start-up and during transfers: restoring a stored list
// of 2,000 items (half of them done, their files present) through the real
// preferences file, and saving it 100 times in a burst. Reported: the median
// restore time over several runs (opening the preferences file included), the
// time per save, and the most saves that ever wrote at once.
// Targets: restore under 30 ms, each save under 10 ms, never two saves at once.
//
//   qv-bench-downloads [--runs N]
#include "core/state/local_download_store.h"
#include "library/downloads/download_file_name.h"
#include "library/downloads/download_manager.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kItems = 2000;
constexpr int kSaves = 100;

// Counts the writes under way, to show that saves never overlap.
class CountingStore : public DownloadStore
{
public:
    explicit CountingStore(std::shared_ptr<DownloadStore> inner) : m_inner(std::move(inner)) {}
    int writing = 0;
    int mostAtOnce = 0;
    int writes = 0;

    QCoro::Task<std::optional<qint64>> readDownloadLimit() override { return m_inner->readDownloadLimit(); }
    QCoro::Task<std::optional<QString>> readDownloadItems() override { return m_inner->readDownloadItems(); }
    QCoro::Task<> writeDownloadItems(QString text) override
    {
        mostAtOnce = std::max(mostAtOnce, ++writing);
        co_await m_inner->writeDownloadItems(std::move(text));
        --writing;
        ++writes;
    }
    QCoro::Task<> writeDownloadLimit(qint64 limit) override { return m_inner->writeDownloadLimit(limit); }

private:
    std::shared_ptr<DownloadStore> m_inner;
};

QList<DownloadItem> storedList(const QString& downloads)
{
    QDir().mkpath(downloads);
    QList<DownloadItem> items;
    for (int i = 0; i < kItems; ++i) {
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
        item.received = 1503238554;
        item.total = 1503238554;
        item.linkId = item.id;
        if (i % 2 == 0) {
            item.status = DownloadStatus::done;
            const QString file = downloads + QLatin1Char('/') + downloadFileName(item) + QStringLiteral(".mkv");
            QFile(file).open(QIODevice::WriteOnly);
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
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 7;
    const QStringList args = app.arguments();
    if (const int i = int(args.indexOf(QStringLiteral("--runs"))); i > 0 && i + 1 < args.size())
        runs = std::max(1, args[i + 1].toInt());

    QTemporaryDir dir;
    const QString prefs = dir.filePath(QStringLiteral("app"));
    const QString downloads = dir.filePath(QStringLiteral("downloads"));
    const QString text = downloadItemsText(storedList(downloads));
    {
        LocalDownloadStore seed(std::make_shared<LocalStore>(std::make_shared<MemorySecretStore>(), prefs));
        QCoro::waitFor(seed.writeDownloadItems(text));
    }
    std::printf("stored list: %d items, %.2f MB of JSON text\n", kItems, text.toUtf8().size() / 1048576.0);

    std::vector<double> restores;
    std::vector<double> perSave;
    int mostAtOnce = 0;
    int writes = 0;
    int restored = 0;
    for (int run = 0; run < runs; ++run) {
        auto store = std::make_shared<CountingStore>(std::make_shared<LocalDownloadStore>(
            std::make_shared<LocalStore>(std::make_shared<MemorySecretStore>(), prefs)));
        DownloadManager manager({}, std::make_shared<DownloadsFolder>(downloads), store);
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(manager.ensureDownloadsLoaded().wait());
        restores.push_back(clock.nsecsElapsed() / 1e6);
        restored = int(manager.finishedDownloadsOf(QStringLiteral("title-0")).size());

        const QStringList ids = [&] {
            QStringList out;
            for (const DownloadItem& item : manager.downloadItemsSnapshot())
                out << item.id;
            return out;
        }();
        const int before = store->writes;
        clock.restart();
        DownloadCompletion last;
        for (int i = 0; i < kSaves; ++i) {
            manager.updateDownload(ids[i * 2 + 1], [](DownloadItem& item) { item.received -= 1; });
            last = manager.saveDownloads();
        }
        QCoro::waitFor(last.wait());
        perSave.push_back(clock.nsecsElapsed() / 1e6 / kSaves);
        writes = store->writes - before;
        mostAtOnce = std::max(mostAtOnce, store->mostAtOnce);
    }
    std::printf("restore: median %.2f ms over %d runs (best %.2f ms); %d done items of the first title kept\n",
                median(restores), runs, *std::min_element(restores.begin(), restores.end()), restored);
    std::printf("save burst of %d: median %.2f ms per save (%d writes), at most %d at once\n", kSaves,
                median(perSave), writes, mostAtOnce);
    return 0;
}
