// The player screen's cost while a 720p clip (1280 x 720, 25 fps, the local
// service's benchmark clip) plays at 1280 × 720: the screen with its overlay
// shown (openPlayer on a film whose one link is that clip) against a
// bare QOpenGLWidget drawing the same clip through libmpv's render API. For
// each, over a fixed stretch of playback: the frames shown, the mean time
// between them and the process's processor time per frame (decoding
// included, the same for both). Then the overlay alone: its paint time
// (rendered with its children into an image, as the window's compositor
// would ask), and how often the overlay and the seek bar painted while the
// position moved (the position must repaint only the seek bar).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" qv-bench-player-frames --origin URL [--seconds N]
#include "bench_film.h"
#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/service/secret_store.h"
#include "core/state/app_state.h"
#include "kit/layers/navigator.h"
#include "playback/mpv/mpv_factory.h"
#include "playback/mpv/mpv_load.h"
#include "playback/mpv/mpv_video_view.h"
#include "playback/player/engine/media_player.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/open_player.h"
#include "playback/player/screen/player_overlay.h"
#include "playback/player/screen/player_screen_page.h"
#include "playback/player/screen/seek_bar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <sys/resource.h>

namespace {
QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = args.indexOf(QStringLiteral("--") + name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

void waitFor(const std::function<bool()>& done, int limitMs = 30000)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

struct Stretch
{
    int frames = 0;
    double wallMs = 0;
    double cpuMs = 0;
    Json json() const
    {
        return Json{{"frames", frames},
                    {"frame_interval_ms", frames ? std::round(wallMs / frames * 100) / 100 : 0},
                    {"cpu_ms_per_frame", frames ? std::round(cpuMs / frames * 100) / 100 : 0}};
    }
};

// Counts the frames `view` shows over `ms` of playback.
Stretch measure(MpvVideoView* view, int ms, const std::function<void()>& tick = {})
{
    Stretch s;
    int frames = 0;
    auto* watcher = new QObject;
    QObject::connect(view, &MpvVideoView::frameShown, watcher, [&] { ++frames; });
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuMs();
    while (wall.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        if (tick)
            tick();
    }
    s.frames = frames;
    s.wallMs = double(wall.elapsed());
    s.cpuMs = cpuMs() - cpu0;
    delete watcher;
    return s;
}

// The bare program: libmpv's render API in a plain QOpenGLWidget (the video
// view itself, with nothing above it).
class BareVideo : public QWidget
{
public:
    BareVideo(const QString& url, QWidget* parent) : QWidget(parent)
    {
        m_player = createMpvMediaPlayer(MpvOutput::video, this);
        m_view = createMpvVideoView(m_player, this);
        m_url = url;
    }
    ~BareVideo() override
    {
        m_player->dispose();
        delete m_view;
    }
    MpvVideoView* view() const { return m_view; }
    MediaPlayer* player() const { return m_player; }
    void start() { launchDetached(m_player->open(m_url, {}), "Bench bare open"); }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        m_view->setGeometry(rect());
    }

private:
    MediaPlayer* m_player;
    MpvVideoView* m_view;
    QString m_url;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString origin = option(args, QStringLiteral("origin"), QString());
    const int seconds = std::max(2, option(args, QStringLiteral("seconds"), QStringLiteral("8")).toInt());
    if (origin.isEmpty() || !QCoro::waitFor(whenMpvLoaded())) {
        std::fprintf(stderr, "usage: xvfb-run -a qv-bench-player-frames --origin URL [--seconds N]\n");
        return 2;
    }
    setServiceOrigin(origin);
    if (!scriptBenchFilm(origin, QStringLiteral("bench720"), "720p", kClip720p)) {
        std::fprintf(stderr, "qv-bench-player-frames: the service at %s did not serve the 720p clip\n",
                     qPrintable(origin));
        return 1;
    }
    QTemporaryDir folder;
    AppState state(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder.path()),
                   std::make_shared<DownloadsFolder>(folder.filePath(QStringLiteral("downloads"))));
    QWidget window;
    window.resize(1280, 720);
    provideAppState(&window, &state);
    auto* navigator = new Navigator(&window);
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(navigator);
    auto* first = new QWidget;
    navigator->pushRoute(std::make_unique<Route>([first] { return first; }), false);
    window.show();
    QCoro::waitFor(state.restored().wait());

    // The bare view.
    auto* bare = new BareVideo(origin + QString::fromLatin1(kClip720p), first);
    bare->setGeometry(first->rect());
    bare->show();
    bare->start();
    waitFor([&] { return bare->view()->framesDrawn() >= 10; });
    // What was decoded, so that the figures name the clip they ran on.
    const QString clipSize = mpvPropertyText(bare->player(), "video-params/w") + QLatin1Char('x') +
                             mpvPropertyText(bare->player(), "video-params/h");
    const Stretch bareStretch = measure(bare->view(), seconds * 1000);
    delete bare;

    // The player screen with its overlay shown.
    launchDetached(openPlayer(first, {.title = titleStub(QStringLiteral("bench720"))}), "Bench player");
    PlayerScreenPage* page = nullptr;
    waitFor([&] {
        page = qobject_cast<PlayerScreenPage*>(navigator->topRoute()->page());
        return page && page->videoView() && page->videoView()->framesDrawn() >= 10 && page->controller() &&
               page->controller()->phase == PlayerPhase::playing;
    });
    if (!page || !page->videoView()) {
        std::fprintf(stderr, "qv-bench-player-frames: the player did not start\n");
        return 1;
    }
    page->showControls();
    waitFor([] { return false; }, 600); // the overlay's fade
    PlayerOverlay* overlay = page->overlay();
    const int overlayPaints0 = overlay->paintCount();
    const int barPaints0 = overlay->seekBar()->paintCount();
    const qint64 position0 = page->controller()->positionNotifier->value();
    QElapsedTimer keepShown;
    keepShown.start();
    const Stretch playerStretch = measure(page->videoView(), seconds * 1000, [&] {
        if (keepShown.elapsed() > 1000) {
            page->showControls(); // as pointer movement would
            keepShown.restart();
        }
    });
    const int overlayPaints = overlay->paintCount() - overlayPaints0;
    const int barPaints = overlay->seekBar()->paintCount() - barPaints0;
    const qint64 moved = page->controller()->positionNotifier->value() - position0;

    // The overlay alone, rendered with its children.
    QImage target(overlay->size() * overlay->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(overlay->devicePixelRatioF());
    std::vector<double> paints;
    for (int i = 0; i < 60; ++i) {
        target.fill(Qt::transparent);
        QElapsedTimer t;
        t.start();
        {
            QPainter p(&target);
            overlay->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        paints.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(paints.begin(), paints.end());
    closeRouteOf(page);
    waitFor([&] { return navigator->depth() == 1; }, 5000);

    Json out{{"window", "1280x720"},
             {"clip", clipSize.toStdString()},
             {"bare", bareStretch.json()},
             {"player", playerStretch.json()},
             {"cpu_ratio", bareStretch.frames && playerStretch.frames
                               ? std::round((playerStretch.cpuMs / playerStretch.frames) /
                                            (bareStretch.cpuMs / bareStretch.frames) * 1000) / 1000
                               : 0},
             {"interval_ratio", bareStretch.frames && playerStretch.frames
                                    ? std::round((playerStretch.wallMs / playerStretch.frames) /
                                                 (bareStretch.wallMs / bareStretch.frames) * 1000) / 1000
                                    : 0},
             {"overlay_paint_ms", {{"median", std::round(paints[paints.size() / 2] * 1000) / 1000},
                                   {"p90", std::round(paints[paints.size() * 9 / 10] * 1000) / 1000}}},
             {"while_playing", {{"position_moved_ms", moved}, {"overlay_paints", overlayPaints}, {"seek_bar_paints", barPaints}}}};
    std::printf("%s\n", out.dump().c_str());
    return 0;
}
