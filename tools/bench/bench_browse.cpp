// qv-bench-browse: the home tab with its hero running and a grid of 240
// posters. The root view opens "/home" against a running service in a
// 1280 x 800 window; the home page is scrolled 8 px per frame from the top to
// its end and back while the hero's slide timer runs (each frame is the
// scroll step, the window's repaint and the flush). Then, at the top and
// idle for 2 s, it counts which views the hero's timer repainted (only the
// current slide and the dots should). Last, a paged title grid is filled with
// 240 posters (ten pages) and scrolled the same way. Targets: home p95 at
// most 16 ms, the grid under 8 ms per frame.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" qv-bench-browse --origin URL [--width W] [--height H]
#include "bench_args.h"
#include "core/state/local_store.h"
#include "frame_stats.h"
#include "catalogue/browse/browse_page.h"
#include "catalogue/hero/home_hero.h"
#include "core/models/title.h"
#include "core/service/api_client.h"
#include "core/service/secret_store.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "core/shell/home_shell.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/home_store.h"
#include "kit/layers/navigator.h"
#include "kit/lists/bouncing_scroll_area.h"
#include "kit/media/paged_title_grid.h"
#include "kit/motion/animation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <map>

namespace {

// Counts the paint events of every widget class.
class PaintCounter : public QObject
{
public:
    std::map<std::string, int> counts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[watched->metaObject()->className()];
        return false;
    }
};

QCoro::Task<TitlePage> syntheticPage(int offset)
{
    TitlePage page;
    page.total = 240;
    for (int i = offset; i < std::min(offset + 24, 240); ++i) {
        Title t = titleStub(QStringLiteral("g%1").arg(i));
        t.titleEn = QStringLiteral("Grid title %1").arg(i);
        t.year = 1990 + i % 35;
        t.kind = i % 2 ? MediaType::series : MediaType::movie;
        page.items << t;
    }
    co_return page;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    const std::optional<BenchArgs> parsed = readBenchArgs("qv-bench-browse");
    if (!parsed)
        return 2;
    const int width = parsed->width;
    const int height = parsed->height;
    const QString origin = parsed->origin;
    setServiceOrigin(origin);
    prepareApplication(app);
    QTemporaryDir folder;
    AppState state(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder.filePath("app")));
    (void)QTest::qWaitFor([&] { return !state.home().homeLoading(); }, 10000);
    AppRoot root(&state, kHomeRoute);
    root.resize(width, height);
    root.show();
    (void)QTest::qWaitForWindowExposed(&root);
    auto* shell = qobject_cast<HomeShell*>(root.navigator()->topRoute()->page());
    auto* page = qobject_cast<BrowsePage*>(shell->pageFor(Tab::home));
    (void)QTest::qWaitFor([&] { return page->hero() != nullptr; }, 5000);
    QTest::qWait(3000); // pictures, entrances, the first prefetches
    HomeHero* hero = page->hero();
    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    std::printf("window %d x %d, platform %s, page height %d px, hero slides %d (%s)\n", width, height,
                qPrintable(QGuiApplication::platformName()), bar->maximum() + height, int(hero->slides().size()),
                hero->isCompact() ? "cards" : "stage");

    // Warm-up pass, then the measured one.
    (void)scrollFrames(root, bar);
    const FrameStats home = frameStatsOf(scrollFrames(root, bar), 16);
    printFrameStats("home scroll", home, 16);
    std::printf("hero timer running at the end: %s, slide %d\n", hero->slideTimer()->isRunning() ? "yes" : "no",
                hero->currentSlide());

    // Idle at the top: what the hero's timer repaints.
    bar->setValue(0);
    QTest::qWait(1200); // any page move ends
    PaintCounter counter;
    app.installEventFilter(&counter);
    const qint64 ticksBefore = AnimationDriver::instance().tickCount();
    QTest::qWait(2000);
    app.removeEventFilter(&counter);
    std::printf("idle 2 s at the top: %lld driver ticks; paints by view:", 
                static_cast<long long>(AnimationDriver::instance().tickCount() - ticksBefore));
    for (const auto& [name, n] : counter.counts)
        std::printf(" %s %d;", name.c_str(), n);
    std::printf("\n");

    // A grid of 240 posters in a scroll view of the same window size.
    QWidget gridWindow;
    gridWindow.resize(width, height);
    provideAppState(&gridWindow, &state);
    auto* column = new QVBoxLayout(&gridWindow);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(&gridWindow);
    scroll->setWidgetResizable(true);
    column->addWidget(scroll);
    auto* grid = new PagedTitleGrid(syntheticPage);
    scroll->setWidget(grid);
    root.hide();
    gridWindow.show();
    (void)QTest::qWaitForWindowExposed(&gridWindow);
    (void)QTest::qWaitFor([&] { return !grid->isLoading(); }, 5000);
    while (grid->titles().size() < 240 && grid->footerState() == PagedTitleGrid::FooterState::more) {
        grid->loadMoreTitles();
        (void)QTest::qWaitFor([&] { return !grid->isLoading(); }, 5000);
    }
    QTest::qWait(1500); // entrances
    QScrollBar* gridBar = scroll->verticalScrollBar();
    std::printf("grid posters %d, height %d px\n", int(grid->titles().size()), gridBar->maximum() + height);
    (void)scrollFrames(gridWindow, gridBar);
    const FrameStats gridStats = frameStatsOf(scrollFrames(gridWindow, gridBar), 8);
    printFrameStats("240-poster grid", gridStats, 8);
    std::printf("home p95 at most 16 ms: %s; grid p95 under 8 ms: %s\n", home.p95 <= 16 ? "met" : "NOT met",
                gridStats.p95 < 8 ? "met" : "NOT met");
    return 0;
}
