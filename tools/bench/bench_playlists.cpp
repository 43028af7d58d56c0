// qv-bench-playlists: a playlist grid of 600 cards (20 pages of 30, each card
// with up to three cover pictures from the local service) in a 1280 x 800
// window, scrolled 8 px per frame from the top to its end and back (each
// frame is the scroll step, the window's repaint and the flush). Reports the
// frame times, how many cards were built at most, the peak resident memory,
// and the resident and private memory at the end. Targets: under 8 ms per
// frame, with only the cards near the view built; at most 300 MiB resident at
// the peak.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" qv-bench-playlists --origin URL [--width W] [--height H]
#include "bench_args.h"
#include "frame_stats.h"
#include "program_child.h"
#include "core/base/origin.h"
#include "core/service/secret_store.h"
#include "core/shell/app_main.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/local_store.h"
#include "kit/images/network_image.h"
#include "kit/media/app_network_image.h"
#include "library/playlists/lazy_tile_grid.h"
#include "library/playlists/playlist_card.h"
#include "library/playlists/playlist_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

namespace {
constexpr int kCards = 600;
constexpr double kPeakTargetMiB = 300;

// The most resident memory this process has held (VmHWM).
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Counts the cards shown for the first time (each is polished once).
class CardCounter : public QObject
{
public:
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && qobject_cast<PlaylistCard*>(watched))
            ++shown;
        return false;
    }
};

// Scrolls `bar` 8 px per frame to its end and back, repainting `window`
// each frame; notes the most cards built at once.
// Frame times go to `building` when the frame showed new cards, else to `scrolling`.
std::vector<double> scrollThrough(QWidget& window, QScrollBar* bar, PlaylistGrid* grid, int& mostBuilt,
                                  std::vector<double>* building = nullptr, std::vector<double>* scrolling = nullptr)
{
    CardCounter counter;
    qApp->installEventFilter(&counter);
    int shownBefore = 0;
    return scrollFrames(window, bar, 8, [&](double ms) {
        if (building && scrolling)
            (counter.shown > shownBefore ? building : scrolling)->push_back(ms);
        shownBefore = counter.shown;
        mostBuilt = std::max(mostBuilt, grid->tiles()->builtTileCount());
    });
}

QCoro::Task<Json> syntheticPage(QString origin, int offset, int limit)
{
    Json items = Json::array();
    for (int i = offset; i < std::min(offset + limit, kCards); ++i) {
        Json covers = Json::array();
        for (int c = 0; c < 1 + i % 3; ++c)
            covers.push_back(QStringLiteral("%1/media/images/poster-t%2-300x450.png")
                                 .arg(origin)
                                 .arg((i + c) % 22 + 1, 2, 10, QLatin1Char('0'))
                                 .toStdString());
        items.push_back(Json{{"id", "b" + std::to_string(i)},
                             {"title", "لیست شماره " + std::to_string(i)},
                             {"owner", "کاربر " + std::to_string(i % 17)},
                             {"item_count", 3 + i % 20},
                             {"followers", i % 50},
                             {"is_public", i % 4 != 0},
                             {"status", i % 3 ? "approved" : "pending"},
                             {"covers", covers}});
    }
    co_return Json{{"items", items}, {"total", kCards}};
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    const std::optional<BenchArgs> parsed = readBenchArgs("qv-bench-playlists");
    if (!parsed)
        return 2;
    const int width = parsed->width;
    const int height = parsed->height;
    const QString origin = parsed->origin;
    setServiceOrigin(origin);
    prepareApplication(app);
    QTemporaryDir folder;
    AppState state(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder.filePath("app")));

    QWidget window;
    window.resize(width, height);
    provideAppState(&window, &state);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(24, 0, 24, 0);
    auto* grid = new PlaylistGrid([origin](int offset, int limit) { return syntheticPage(origin, offset, limit); },
                                  QStringLiteral("خالی"), QString());
    column->addWidget(grid);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    (void)QTest::qWaitFor([&] { return !grid->state()->isLoading(); }, 5000);
    while (grid->state()->hasMore()) {
        grid->state()->loadMore();
        (void)QTest::qWaitFor([&] { return !grid->state()->isLoading(); }, 5000);
    }
    QScrollBar* bar = grid->verticalScrollBar();
    // Every cover decoded: a slow pass with time for the pictures to arrive.
    for (int y = 0; y <= bar->maximum(); y += height / 2) {
        bar->setValue(y);
        QTest::qWait(120);
    }
    bar->setValue(0);
    QTest::qWait(1500);
    std::printf("window %d x %d, platform %s, cards %d, grid height %d px, columns %d\n", width, height,
                qPrintable(QGuiApplication::platformName()), int(grid->state()->items().size()),
                bar->maximum() + height, grid->tiles()->currentLayout().columns);
    int mostBuilt = 0;
    (void)scrollThrough(window, bar, grid, mostBuilt);
    mostBuilt = 0;
    std::vector<double> building;
    std::vector<double> scrolling;
    const FrameStats s = frameStatsOf(scrollThrough(window, bar, grid, mostBuilt, &building, &scrolling), 8);
    printFrameStats("600-card grid", s, 8);
    printFrameStats("  building cards", frameStatsOf(building, 8), 8);
    printFrameStats("  scrolling only", frameStatsOf(scrolling, 8), 8);
    std::printf("cards built at most: %d of %d\n", mostBuilt, kCards);
    std::printf("mean under 8 ms: %s; p95 under 8 ms: %s\n", s.mean < 8 ? "met" : "NOT met",
                s.p95 < 8 ? "met" : "NOT met");
    const double peakMiB = peakResidentKiB() / 1024.0;
    std::printf("peak resident memory: %.1f MiB (target at most %.0f MiB): %s\n", peakMiB, kPeakTargetMiB,
                peakMiB <= kPeakTargetMiB ? "met" : "NOT met");
    const ProcessSample now = sampleProcess(QCoreApplication::applicationPid());
    std::printf("memory at the end: %.1f MiB resident, %.1f MiB private\n", now.rssKiB / 1024.0,
                now.privateKiB / 1024.0);
    return 0;
}
