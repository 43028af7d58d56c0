// The title page of a long series in a 1280 x 800 window: how soon the page
// shows its first frame after the tap when the title's details are cached
// (target: within 100 ms), and the frame times while the page scrolls 6 px
// per frame from the top to its end and back (the header's parallax and
// shades, the top bar's backdrop, 60 episode rows built as they come into
// view, the related titles and the details). Each frame is the scroll step
// and the window's repaint; the mean, the median, the 95th percentile and
// the slowest frame are reported (target: p95 at most 16 ms), in wall time
// and in this thread's CPU time (the frame's own work, whatever else the
// machine runs meanwhile).
//
//   qv-bench-title [--origin URL] [--width W] [--height H] [--opens N] [--no-scroll]
// With --origin the series "t22" of the local service is used (its pictures
// included, the picture loader warmed up by one poster as the home page does
// in the program); without it, a series of 60 episodes is built here and the
// pictures stay placeholders. Run it under xvfb-run -a for the figures of a
// real window system; without a display it uses the offscreen platform.
#include "core/state/local_store.h"
#include "frame_stats.h"
#include "catalogue/title/episodes/episode_list.h"
#include "catalogue/title/episodes/episodes_section.h"
#include "catalogue/title/open_title_page.h"
#include "catalogue/title/title_screen.h"
#include "core/service/api_client.h"
#include "kit/images/network_image_loader.h"
#include "core/service/secret_store.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "core/state/title_cache.h"
#include "kit/layers/navigator.h"
#include "kit/lists/bouncing_scroll_area.h"
#include "library/downloads/downloads_folder.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
QString deadOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// A detailed series of 60 episodes in one season, three links each, and related titles.
Title longSeries()
{
    Json links = Json::array();
    Json episodes = Json::array();
    for (int e = 1; e <= 60; ++e) {
        episodes.push_back(Json{{"season", 1}, {"episode", e}, {"title", "Episode " + std::to_string(e)}});
        for (const char* kind : {"dubbed", "softsub"})
            for (const char* res : {"1080p", "720p"})
                links.push_back(Json{{"id", std::string(kind) + res + std::to_string(e)}, {"kind", kind},
                                     {"resolution", res}, {"size", "700 MB"}, {"season", 1}, {"episode", e},
                                     {"play_url", "/media/x.mp4"}});
    }
    Json related = Json::array();
    for (int i = 0; i < 8; ++i)
        related.push_back(Json{{"id", "r" + std::to_string(i)}, {"title_en", "Related " + std::to_string(i)},
                               {"imdb_rating", 7.1}});
    const Json t{{"id", "long"}, {"title_en", "Long Tide"}, {"title_fa", "جزر و مد بلند"}, {"kind", "series"},
                 {"year", 2020}, {"age_rating", "TV-G"}, {"imdb_rating", 7.0},
                 {"overview", "زندگی روزمره‌ی یک روستای ماهیگیری در شصت قسمت."}, {"cast", {"Hye-jin Moon"}},
                 {"director", "Dong-ho Lee"}, {"writers", {"Dong-ho Lee"}}, {"genres", {"Drama", "Family"}},
                 {"episodes", episodes}, {"links", links}, {"related", related}};
    return readTitle(t, true);
}

using Stats = FrameStats;

Stats statsOf(std::vector<double> v, double limit)
{
    return frameStatsOf(std::move(v), limit);
}

void print(const char* what, const Stats& s, double limit)
{
    std::printf("%-24s n %4d  mean %6.2f  median %6.2f  p95 %6.2f  max %6.2f ms  over %.0f ms: %d\n", what, s.count,
                s.mean, s.median, s.p95, s.max, limit, s.over);
}

// The CPU time of this thread: the frame's own work, whatever else the machine runs.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Counts the paints of one widget.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

TitleScreen* topTitle(AppRoot& root)
{
    Route* route = root.navigator()->topRoute();
    return route ? qobject_cast<TitleScreen*>(route->page()) : nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    int width = 1280;
    int height = 800;
    int opens = 10;
    bool scroll = true;
    QString origin;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--no-scroll"))
            scroll = false;
        if (i + 1 >= args.size())
            break;
        if (args[i] == QLatin1String("--width"))
            width = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--height"))
            height = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--opens"))
            opens = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--origin"))
            origin = args[i + 1];
    }

    setServiceOrigin(origin.isEmpty() ? deadOrigin() : origin);
    prepareApplication(app);
    QTemporaryDir folder;
    AppState state(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder.filePath("app")),
                   std::make_shared<DownloadsFolder>(folder.filePath("downloads")));
    (void)QTest::qWaitFor([&] { return !state.home().homeLoading(); }, 5000);
    Title title = longSeries();
    if (!origin.isEmpty()) {
        // The details cached as a first visit leaves them.
        auto load = [](AppState& s) -> QCoro::Task<std::optional<Title>> {
            try {
                Title loaded = co_await s.titleCache().fetchTitleDetails(titleStub(QStringLiteral("t22")));
                co_return loaded;
            } catch (const ApiError& e) {
                std::printf("the service did not answer: %s\n", qPrintable(e.message()));
                co_return std::nullopt;
            }
        };
        const std::optional<Title> loaded = QCoro::waitFor(load(state));
        if (!loaded)
            return 1;
        title = *loaded;
    }
    AppRoot root(&state, kHomeRoute);
    root.resize(width, height);
    root.show();
    (void)QTest::qWaitForWindowExposed(&root);
    QWidget* shell = root.navigator()->topRoute()->page();
    if (!origin.isEmpty()) {
        // In the program the home rows have loaded posters before any tap: the
        // picture loader (its connection and disk cache) is warm by then.
        auto warm = []() -> QCoro::Task<> {
            try {
                const QPixmap ignored = co_await NetworkImageLoader::shared().load(
                    absoluteUrl(QStringLiteral("/api/v1/image?ref=poster-t01&w=180")), 180);
                Q_UNUSED(ignored);
            } catch (const std::exception&) {
            }
        };
        QCoro::waitFor(warm());
    }

    // 1. From the tap to the page's first frame, the details cached.
    std::vector<double> firstFrames;
    std::vector<double> firstFramesCpu;
    std::vector<double> built;
    std::vector<double> builtCpu;
    for (int i = 0; i < opens; ++i) {
        const Title tapped = origin.isEmpty() ? title : titleStub(QStringLiteral("t22"));
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuMs();
        QCoro::waitFor(openTitlePage(shell, tapped));
        built.push_back(timer.nsecsElapsed() / 1e6);
        builtCpu.push_back(threadCpuMs() - cpu);
        TitleScreen* page = topTitle(root);
        if (!page) {
            std::printf("the page did not open\n");
            return 1;
        }
        PaintWatch watch;
        page->installEventFilter(&watch);
        while (!watch.painted && timer.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        firstFrames.push_back(timer.nsecsElapsed() / 1e6);
        firstFramesCpu.push_back(threadCpuMs() - cpu);
        page->removeEventFilter(&watch);
        (void)QTest::qWaitFor([&] { return page->firstStepsDone(); }, 2000);
        if (i + 1 < opens) {
            root.navigator()->pop();
            (void)QTest::qWaitFor([&] { return root.navigator()->depth() == 1 && !root.navigator()->isTransitioning(); },
                                  2000);
        }
    }

    const Stats first = statsOf(firstFrames, 100);
    std::printf("tap to first frame, each opening:");
    for (double ms : firstFrames)
        std::printf(" %.0f", ms);
    std::printf(" ms\n");
    print("tap to first frame", first, 100);
    print("tap to first frame, CPU", statsOf(firstFramesCpu, 100), 100);
    print("  of it, the page built", statsOf(built, 100), 100);
    print("  the page built, CPU", statsOf(builtCpu, 100), 100);
    std::printf("first frame: median %.0f ms against the target of 100 ms: %s; every opening within it: %s "
                "(the first, cold one %.0f ms; the slowest %.0f ms)\n",
                first.median, first.median <= 100 ? "met" : "NOT met", first.max <= 100 ? "yes" : "no",
                firstFrames.empty() ? 0.0 : firstFrames.front(), first.max);
    std::fflush(stdout);
    if (!scroll)
        return 0;

    // 2. Scrolling the open page.
    TitleScreen* page = topTitle(root);
    (void)QTest::qWaitFor([&] { return !root.navigator()->isTransitioning(); }, 2000);
    QTest::qWait(800); // entrances and pictures
    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    const int end = bar->maximum();
    std::vector<double> frames;
    std::vector<double> cpuFrames;
    int mostBuilt = 0;
    QElapsedTimer timer;
    const auto frame = [&](int offset) {
        timer.start();
        const double cpu = threadCpuMs();
        bar->setValue(offset);
        root.repaint();
        QCoreApplication::processEvents(); // the flush to the window, rows built as they come
        frames.push_back(timer.nsecsElapsed() / 1e6);
        cpuFrames.push_back(threadCpuMs() - cpu);
        if (page->showsEpisodes())
            mostBuilt = std::max(mostBuilt, page->episodes()->list()->builtRowCount());
    };
    for (int y = 0; y <= 400; y += 6) // warm-up
        frame(y);
    frames.clear();
    cpuFrames.clear();
    for (int y = 0; y <= end; y += 6)
        frame(y);
    for (int y = end; y >= 0; y -= 6)
        frame(y);
    const int rows = page->showsEpisodes() ? int(page->episodes()->list()->items().size()) : 0;

    std::printf("window %d x %d, platform %s, %s, %d episode rows (at most %d built at once), page %d px\n", width,
                height, qPrintable(QGuiApplication::platformName()),
                origin.isEmpty() ? "built series, placeholder pictures" : "service series t22 with pictures", rows,
                mostBuilt, end + height);
    const Stats scrollStats = statsOf(frames, 16);
    print("scroll frames", scrollStats, 16);
    print("scroll frames, CPU", statsOf(cpuFrames, 16), 16);
    std::printf("scroll p95 at most 16 ms: %s\n", scrollStats.p95 <= 16 ? "met" : "NOT met");
    return 0;
}
