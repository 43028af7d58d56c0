// Frame times of the home rows: every row kind of the demo feed (a continue
// row and any kind the feed lacks are added from its titles) in a 1280 x 800
// window, scrolled 8 px per frame from the top to the bottom and back, then
// the hot carousel dragged back and forth over four pages. Each frame is the
// step and the window's repaint. Blurred pictures are counted before and after
// the drag (the ring turns once first, so every glow is already made).
// Targets: scrolling p95 at most 16 ms; a drag frame under 8 ms.
//
//   qv-bench-rows --origin URL [--width W] [--height H]
// Start qv-service first; run it under a display (xvfb-run -a) for figures of
// a real window system.
#include "bench_args.h"
#include "core/state/local_store.h"
#include "frame_stats.h"
#include "catalogue/browse/home_composition.h"
#include "catalogue/rows/home_row_list.h"
#include "catalogue/rows/hot_carousel.h"
#include "catalogue/rows/row_geometry.h"
#include "core/base/origin.h"
#include "core/service/secret_store.h"
#include "core/shell/app_main.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/home_store.h"
#include "kit/media/blurred_picture.h"
#include "kit/media/poster_width.h"
#include "kit/style/transparent_scroll.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
using Stats = FrameStats;

Stats statsOf(std::vector<double> v)
{
    return frameStatsOf(std::move(v));
}

void print(const char* what, const Stats& s)
{
    std::printf("%-16s frames %4d  mean %6.2f  median %6.2f  p95 %6.2f  max %6.2f ms\n", what, s.count, s.mean,
                s.median, s.p95, s.max);
}

// The rows of the feed, with every kind present.
QList<HomeRow> everyKind(AppState& state, qreal width)
{
    BrowsePageState page;
    const ScreenMetrics metrics{width, 800};
    QList<HomeRow> rows = composeHomeRows(page, metrics, state);
    QList<Title> all;
    for (const Title& t : state.home().homeFeedTitles())
        if (titleFitsPage(t, std::nullopt))
            all << t;
    auto has = [&rows](size_t index) {
        return std::any_of(rows.begin(), rows.end(), [index](const HomeRow& r) { return r.index() == index; });
    };
    const qreal p = posterWidthFor(metrics);
    if (!has(0)) {
        ContinueWatchingRowData c{QStringLiteral("ادامه\u200Cی تماشا"), SectionStyles::continueWatching(), {}, p, p * 1.5};
        for (int i = 0; i < std::min<qsizetype>(8, all.size()); ++i)
            c.entries << ProgressEntry{all[i], 1, i + 1, 0.1 * (i + 1), QDateTime::currentDateTimeUtc(), {}};
        rows.prepend(c);
    }
    if (!has(2))
        rows << TrendRowData{QStringLiteral("ترند"), all.mid(0, 10), SectionStyles::trend(), std::nullopt};
    if (!has(3))
        rows.insert(1, HotCarouselData{QStringLiteral("داغ"), all.mid(0, 8), SectionStyles::hot(), std::nullopt});
    if (!has(4))
        rows << TopTenRowData{QStringLiteral("برتر"), all, SectionStyles::topRated(), std::nullopt};
    if (!has(5))
        rows << SpotlightRowData{QStringLiteral("محبوب"), all, SectionStyles::popular(), QStringLiteral("زیرعنوان"),
                                 std::nullopt};
    if (!has(6))
        rows << GenresWorldRowData{{GenreWorldEntry{QStringLiteral("درام"), all.mid(0, 3), std::nullopt},
                                    GenreWorldEntry{QStringLiteral("علمی-تخیلی"), all.mid(3, 3), std::nullopt},
                                    GenreWorldEntry{QStringLiteral("کمدی"), all.mid(6, 3), std::nullopt}}};
    return rows;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::optional<BenchArgs> parsed = readBenchArgs("qv-bench-rows");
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

    QWidget window;
    window.resize(width, height);
    provideAppState(&window, &state);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = transparentScrollArea(&window);
    column->addWidget(scroll);
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 80, 0, 80);
    auto* list = new HomeRowList(content);
    inner->addWidget(list);
    setTransparentScrollContent(scroll, content);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    list->setRows(everyKind(state, width), width);
    QTest::qWait(2500); // pictures and entrances
    QScrollBar* bar = scroll->verticalScrollBar();
    std::printf("rows %d (%s), page height %d px\n", list->rowCount(), qPrintable(list->keys().join(", ")),
                bar->maximum() + height);

    QElapsedTimer timer;
    // The repaint of each row on its own, in view.
    for (int i = 0; i < list->rowCount(); ++i) {
        QWidget* row = list->rowAt(i);
        scroll->ensureWidgetVisible(row, 0, 0);
        QCoreApplication::processEvents();
        std::vector<double> times;
        for (int k = 0; k < 20; ++k) {
            timer.start();
            row->repaint();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("  %-40s repaint median %6.2f ms\n", qPrintable(list->keys().at(i)), statsOf(times).median);
    }
    bar->setValue(0);
    std::vector<double> scrolling;
    auto frame = [&](auto step) {
        timer.start();
        step();
        window.repaint();
        QCoreApplication::processEvents();
        return timer.nsecsElapsed() / 1e6;
    };
    for (int y = 0; y <= bar->maximum(); y += 8)
        scrolling.push_back(frame([&] { bar->setValue(y); }));
    for (int y = bar->maximum(); y >= 0; y -= 8)
        scrolling.push_back(frame([&] { bar->setValue(y); }));
    print("scrolling", statsOf(scrolling));

    HotCarousel* carousel = nullptr;
    for (int i = 0; i < list->rowCount() && !carousel; ++i)
        carousel = qobject_cast<HotCarousel*>(list->rowAt(i));
    if (!carousel) {
        std::printf("no hot carousel\n");
        return 0;
    }
    scroll->ensureWidgetVisible(carousel, 0, 0);
    carousel->pageMs = 0;
    // One turn of the ring first: every title's glow is made once.
    for (int i = 0; i < carousel->count(); ++i) {
        carousel->animateToPage(carousel->currentPage() + 1);
        QTest::qWait(30);
    }
    QTest::qWait(500);
    const int blursBefore = BlurredPictureLayer::blurCount();
    std::vector<double> dragging;
    const qreal page = carousel->pageWidth();
    for (int i = 0; i < 240; ++i) {
        const qreal dx = std::sin(i / 240.0 * 2 * M_PI) * 2 * page;
        dragging.push_back(frame([&] { carousel->dragBy(dx); }));
    }
    print("carousel drag", statsOf(dragging));
    std::vector<double> ringOnly;
    for (int i = 0; i < 240; ++i) {
        const qreal dx = std::sin(i / 240.0 * 2 * M_PI) * 2 * page;
        timer.start();
        carousel->dragBy(dx);
        carousel->ring()->repaint();
        ringOnly.push_back(timer.nsecsElapsed() / 1e6);
    }
    print("ring repaint", statsOf(ringOnly));
    std::printf("blurs during the drags: %d (total %d)\n", BlurredPictureLayer::blurCount() - blursBefore,
                BlurredPictureLayer::blurCount());
    return 0;
}
