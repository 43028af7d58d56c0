// Paint time of the intro stage at 20 points of its timeline, 1280 x 720,
// offscreen into an image like the window's backing store. Each point is
// painted five times a frame apart (so per-frame pictures such as the mascot
// at its current glow are made afresh, as while the animation runs); the
// median and the slowest are reported. Target: under 8 ms per paint.
#include "core/intro/intro_layout.h"
#include "core/intro/intro_painters.h"
#include "core/intro/intro_particles.h"
#include "core/intro/intro_stage.h"
#include "kit/tokens/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

// Walks the intro's timeline in even steps, times whole-stage paints into one reused image and
// prints a row per point, then how many points ran over the target. The particles, images and
// prepared cache are built once before any timing, so their setup cost stays out of the figures.
// With --layers a second walk calls the painters one by one with the same image and cache, to show
// where a point's time goes. The exit code is 0 whether or not the target is met.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QSize size(1280, 720);
    constexpr int points = 20;
    constexpr int repeats = 5;
    // The duration divided by 16 is the number of frames in the animation; dividing the timeline's
    // end by that gives how far t moves per frame.
    constexpr qreal frame = kIntroTimelineEnd / (kIntroDurationMs / 16.0);   // one 16 ms frame in t
    constexpr double targetMs = 8;

    const QList<IntroParticle> particles = buildIntroParticles();
    const IntroImages& images = IntroImages::brand();
    IntroStageCache cache;
    cache.prepare(images);
    QImage target(size, QImage::Format_ARGB32_Premultiplied);

    std::printf("%-8s %-8s %10s %10s\n", "ms", "t", "median_ms", "max_ms");
    int over = 0;
    for (int i = 0; i < points; ++i) {
        // Dividing by points - 1 puts both ends in the walk: i = 0 gives 0, i = 19 gives
        // kIntroTimelineEnd itself.
        const qreal t = kIntroTimelineEnd * i / (points - 1);
        std::vector<double> times;
        for (int r = 0; r < repeats; ++r) {
            // The clamp keeps the repeats inside the timeline; at the last point all five
            // therefore paint the same instant.
            const qreal at = std::min(kIntroTimelineEnd, t + r * frame);
            QElapsedTimer timer;
            timer.start();
            {
                // The inner block destroys the painter before the clock is read, so its setup and
                // its end count towards the paint.
                QPainter p(&target);
                p.setRenderHint(QPainter::Antialiasing);
                paintIntroStage(p, size, at, particles, images, cache);
            }
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        // With five sorted samples this is index 2, the third fastest.
        const double median = times[times.size() / 2];
        const double slowest = times.back();
        // Only the median decides: one slow repeat shows in max_ms but does not count, and a
        // median of exactly 8 ms passes.
        if (median > targetMs)
            ++over;
        std::printf("%-8.0f %-8.3f %10.2f %10.2f%s\n", t / kIntroTimelineEnd * kIntroDurationMs, t, median, slowest,
                    median > targetMs ? "  over target" : "");
    }
    std::printf("%d of %d points over %.0f ms\n", over, points, targetMs);

    // With --layers: the share of every layer and painter phase at each point.
    if (!QCoreApplication::arguments().contains(QStringLiteral("--layers")))
        return 0;
    const IntroLayout layout = IntroLayout::of(size);
    using Step = std::function<void(QPainter&, qreal)>;
    // The lambdas capture by reference, so the layout, particles, images and cache must outlive
    // this list.
    const std::vector<std::pair<const char*, Step>> steps = {
        {"glow", [&](QPainter& p, qreal t) { paintIntroBackdropGlow(p, layout, t, cache); }},
        {"mascot", [&](QPainter& p, qreal t) { paintIntroMascotLayer(p, layout, t, cache); }},
        {"flash", [&](QPainter& p, qreal t) { paintIntroFlash(p, layout, t); }},
        {"orbit", [&](QPainter& p, qreal t) { paintIntroOrbit(p, layout, t); }},
        {"sparks", [&](QPainter& p, qreal t) { paintIntroParticles(p, layout, t, particles); }},
        {"play", [&](QPainter& p, qreal t) { paintIntroPlayMark(p, layout, t); }},
        {"streaks", [&](QPainter& p, qreal t) { paintIntroStreaks(p, layout, t); }},
        {"trail", [&](QPainter& p, qreal t) { paintIntroLeafTrail(p, layout, t); }},
        {"sparkle", [&](QPainter& p, qreal t) { paintIntroSparkle(p, layout, t); }},
        {"bar", [&](QPainter& p, qreal t) { paintIntroLoadingBar(p, layout, t); }},
        {"letters", [&](QPainter& p, qreal t) { paintIntroLettersLayer(p, layout, t, images.letters, cache); }},
        {"mark", [&](QPainter& p, qreal t) { paintIntroMarkLayer(p, layout, t, images.mark, cache); }},
        {"leaf", [&](QPainter& p, qreal t) { paintIntroLeafLayer(p, layout, t, images.leaf, cache); }},
    };
    std::printf("%-8s", "t");
    for (const auto& step : steps)
        std::printf(" %8s", step.first);
    std::printf("\n");
    for (int i = 0; i < points; ++i) {
        const qreal t = kIntroTimelineEnd * i / (points - 1) + frame;
        std::printf("%-8.3f", t);
        for (const auto& step : steps) {
            QPainter p(&target);
            p.setRenderHint(QPainter::Antialiasing);
            // The clock starts after the painter is set up and is read before it ends, so these
            // figures cover the layer's call alone, once per point, without a median.
            QElapsedTimer timer;
            timer.start();
            step.second(p, t);
            std::printf(" %8.2f", timer.nsecsElapsed() / 1e6);
        }
        std::printf("\n");
    }
    return 0;
}
