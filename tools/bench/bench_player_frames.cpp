// The cost of playing: the player screen playing the local service's 720p
// clip (1280 x 720, 25 fps) in a 1280 x 720 window against the mpv program
// (`mpv --vo=gpu --gpu-sw=yes`) playing the same clip on the same display, in
// interleaved rounds (mpv first in even rounds, the player first in odd
// ones). Each round opens the player afresh (openPlayer on a film whose one
// link is that clip) and measures a stretch of playback with the overlay
// hidden, then one with it shown; mpv's stretch is measured the same way,
// from /proc. Reported per round and as medians: processor time per second
// of playback, the player's frames per second, the frames each dropped as
// late, and the ratios to mpv's within the round. Targets: at most 1.3 x mpv with the overlay hidden, 1.5 x
// with it shown. And the rule that the position repaints only the seek bar:
// the overlay's paints and the seek bar's while the overlay is shown (the
// overlay: none), and the overlay's own paint time, rendered with its
// children into an image.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" qv-bench-player-frames --origin URL [--rounds N] [--seconds S]
#include "bench_player_rig.h"
#include "playback/mpv/mpv_factory.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/screen/player_overlay.h"
#include "playback/player/screen/seek_bar.h"

#include <QApplication>
#include <QPainter>

namespace {
// A stretch of playback: processor time per second, and (for the player)
// the frames shown and the overlay's and seek bar's paints.
struct Stretch
{
    double cpuPerSecond = 0;
    double framesPerSecond = 0;
    int frames = 0;
    int rendered = 0; // frames converted into the view's image (some may never reach the screen)
    int dropped = 0;  // frames libmpv dropped as late
    int overlayPaints = 0;
    int seekBarPaints = 0;
};

// Measures `pid` over `ms` of playback; `tick` runs on every turn of the loop.
Stretch measure(qint64 pid, int ms, const std::function<void()>& tick = {})
{
    Stretch s;
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = processCpuMs(pid);
    while (wall.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        if (tick)
            tick();
    }
    s.cpuPerSecond = (processCpuMs(pid) - cpu0) * 1000.0 / double(wall.elapsed());
    return s;
}

Stretch measurePlayer(PlayerScreenPage* page, int ms, bool keepShown)
{
    PlayerOverlay* overlay = page->overlay();
    const int overlay0 = overlay->paintCount();
    const int bar0 = overlay->seekBar()->paintCount();
    int frames = 0;
    QObject watcher;
    QObject::connect(page->videoView(), &MpvVideoView::frameShown, &watcher, [&] { ++frames; });
    MediaPlayer* media = page->engine()->mediaPlayer();
    const int dropped0 = mpvPropertyText(media, "frame-drop-count").toInt();
    const int rendered0 = page->videoView()->framesDrawn();
    QElapsedTimer shown;
    shown.start();
    Stretch s = measure(thisProcess(), ms, [&] {
        if (keepShown && shown.elapsed() > 1000) {
            page->showControls(); // as pointer movement would
            shown.restart();
        }
    });
    s.frames = frames;
    s.framesPerSecond = frames * 1000.0 / ms;
    s.dropped = mpvPropertyText(media, "frame-drop-count").toInt() - dropped0;
    s.rendered = page->videoView()->framesDrawn() - rendered0;
    s.overlayPaints = overlay->paintCount() - overlay0;
    s.seekBarPaints = overlay->seekBar()->paintCount() - bar0;
    return s;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    const int rounds = std::max(1, benchOption(QStringLiteral("rounds"), QStringLiteral("5")).toInt());
    const int seconds = std::clamp(benchOption(QStringLiteral("seconds"), QStringLiteral("5")).toInt(), 2, 7);
    const std::unique_ptr<PlayerBenchRig> rig = PlayerBenchRig::start(
        "qv-bench-player-frames",
        "xvfb-run -a -s \"-screen 0 1920x1080x24\" qv-bench-player-frames --origin URL [--rounds N] [--seconds S]");
    if (!rig)
        return 2;

    QString clipSize;
    double overlayPaintMedian = 0;
    auto playerRound = [&]() -> std::pair<Stretch, Stretch> {
        PlayerScreenPage* page = rig->openPlayer(10);
        if (!page)
            return {};
        clipSize = mpvPropertyText(page->engine()->mediaPlayer(), "video-params/w") + QLatin1Char('x') +
                   mpvPropertyText(page->engine()->mediaPlayer(), "video-params/h");
        if (page->controlsVisible())
            page->toggleControls();
        benchSpin(700); // the overlay's fade
        const Stretch hidden = measurePlayer(page, seconds * 1000, false);
        page->showControls();
        benchSpin(700);
        const Stretch shown = measurePlayer(page, seconds * 1000, true);

        // The overlay alone, rendered with its children.
        PlayerOverlay* overlay = page->overlay();
        QImage target(overlay->size() * overlay->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(overlay->devicePixelRatioF());
        std::vector<double> paints;
        for (int i = 0; i < 30; ++i) {
            target.fill(Qt::transparent);
            QElapsedTimer t;
            t.start();
            {
                QPainter p(&target);
                overlay->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
            }
            paints.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        overlayPaintMedian = benchMedian(paints);
        rig->closePlayer(page);
        return {hidden, shown};
    };
    auto mpvRound = [&]() -> Stretch {
        MpvProgram mpv(rig->clipUrl());
        if (!mpv.waitPlaying())
            return {};
        benchSpin(1000); // as the player's first frames and fade
        const int dropped0 = mpv.property(QStringLiteral("frame-drop-count")).toInt();
        Stretch s = measure(mpv.pid(), seconds * 1000);
        s.dropped = mpv.property(QStringLiteral("frame-drop-count")).toInt() - dropped0;
        return s;
    };

    std::vector<double> mpvCpu, hiddenCpu, shownCpu, hiddenRatio, shownRatio, hiddenFps, shownFps;
    int shownFrames = 0, shownOverlayPaints = 0, shownBarPaints = 0, hiddenOverlayPaints = 0;
    int mpvDropped = 0, hiddenDropped = 0, shownDropped = 0;
    Json perRound = Json::array();
    for (int round = 0; round < rounds; ++round) {
        Stretch m;
        std::pair<Stretch, Stretch> p;
        if (round % 2 == 0) {
            m = mpvRound();
            p = playerRound();
        } else {
            p = playerRound();
            m = mpvRound();
        }
        if (m.cpuPerSecond <= 0 || p.first.frames == 0) {
            std::fprintf(stderr, "qv-bench-player-frames: round %d did not play (mpv %.0f ms/s, player %d frames)\n",
                         round, m.cpuPerSecond, p.first.frames);
            return 1;
        }
        mpvCpu.push_back(m.cpuPerSecond);
        hiddenCpu.push_back(p.first.cpuPerSecond);
        shownCpu.push_back(p.second.cpuPerSecond);
        hiddenRatio.push_back(p.first.cpuPerSecond / m.cpuPerSecond);
        shownRatio.push_back(p.second.cpuPerSecond / m.cpuPerSecond);
        hiddenFps.push_back(p.first.framesPerSecond);
        shownFps.push_back(p.second.framesPerSecond);
        shownFrames += p.second.frames;
        shownOverlayPaints += p.second.overlayPaints;
        shownBarPaints += p.second.seekBarPaints;
        hiddenOverlayPaints += p.first.overlayPaints;
        mpvDropped += m.dropped;
        hiddenDropped += p.first.dropped;
        shownDropped += p.second.dropped;
        perRound.push_back(Json{{"mpv_cpu_ms_per_s", benchRound(m.cpuPerSecond, 1)},
                                {"hidden_cpu_ms_per_s", benchRound(p.first.cpuPerSecond, 1)},
                                {"shown_cpu_ms_per_s", benchRound(p.second.cpuPerSecond, 1)},
                                {"hidden_ratio", benchRound(hiddenRatio.back(), 0.001)},
                                {"shown_ratio", benchRound(shownRatio.back(), 0.001)},
                                {"hidden_fps", benchRound(p.first.framesPerSecond, 0.1)},
                                {"shown_fps", benchRound(p.second.framesPerSecond, 0.1)},
                                {"dropped_frames", {{"mpv", m.dropped}, {"hidden", p.first.dropped}, {"shown", p.second.dropped}}},
                                {"rendered_frames", {{"hidden", p.first.rendered}, {"shown", p.second.rendered}}}});
    }
    const double hiddenMedian = benchMedian(hiddenRatio);
    const double shownMedian = benchMedian(shownRatio);
    Json out{{"clip", clipSize.toStdString()},
             {"window", "1280x720"},
             {"rounds", rounds},
             {"seconds_per_stretch", seconds},
             {"cpu_ms_per_s", {{"mpv", benchRound(benchMedian(mpvCpu), 1)},
                               {"player_overlay_hidden", benchRound(benchMedian(hiddenCpu), 1)},
                               {"player_overlay_shown", benchRound(benchMedian(shownCpu), 1)}}},
             {"ratio_to_mpv", {{"overlay_hidden", benchRound(hiddenMedian, 0.001)},
                               {"overlay_hidden_target", 1.3},
                               {"overlay_hidden_met", hiddenMedian <= 1.3},
                               {"overlay_shown", benchRound(shownMedian, 0.001)},
                               {"overlay_shown_target", 1.5},
                               {"overlay_shown_met", shownMedian <= 1.5}}},
             {"player_fps", {{"overlay_hidden", benchRound(benchMedian(hiddenFps), 0.1)},
                             {"overlay_shown", benchRound(benchMedian(shownFps), 0.1)}}},
             {"dropped_frames", {{"mpv", mpvDropped}, {"overlay_hidden", hiddenDropped}, {"overlay_shown", shownDropped}}},
             {"while_shown", {{"frames", shownFrames},
                              {"overlay_paints", shownOverlayPaints},
                              {"overlay_paints_per_frame", shownFrames ? benchRound(double(shownOverlayPaints) / shownFrames, 0.001) : 0},
                              {"seek_bar_paints", shownBarPaints}}},
             {"while_hidden", {{"overlay_paints", hiddenOverlayPaints}}},
             {"overlay_paint_ms", benchRound(overlayPaintMedian, 0.001)},
             {"per_round", perRound}};
    std::printf("%s\n", out.dump().c_str());
    return 0;
}
