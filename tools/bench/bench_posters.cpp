// qv-bench-posters: scrolls a grid of poster cards whose pictures are already
// decoded, offscreen, and reports the time per frame and the decoded-image
// cache against its limits.
//
//   qv-bench-posters [--cards 200] [--frames 400] [--step 24] [--size 1280x720]
//                    [--max-images 1500] [--max-mib 200] [--out last-frame.png]
#include "core/service/api_client.h"
#include "core/models/title.h"
#include "kit/media/app_network_image.h"
#include "kit/tokens/fonts.h"
#include "kit/images/network_image_cache.h"
#include "kit/media/staggered_grid.h"
#include "kit/media/tilt_card.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// The first match wins, and a flag that comes last with no value after it falls back. Values are
// returned as text, so the callers' toInt() turns anything that is not a number into 0.
QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = args.indexOf(QStringLiteral("--") + name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

// Draws a 2:3 gradient, so width 180 gives height 270. The hue moves 37 degrees per index, which
// keeps neighbouring cards apart: index 10 starts at 370 % 360 = 10.
QPixmap posterPicture(int index, int width)
{
    const int height = width * 3 / 2;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient fill(0, 0, width, height);
    fill.setColorAt(0, QColor::fromHsv((index * 37) % 360, 160, 200));
    fill.setColorAt(1, QColor::fromHsv((index * 37 + 60) % 360, 200, 80));
    p.fillRect(image.rect(), fill);
    p.end();
    return QPixmap::fromImage(image);
}

// Takes its own copy because it sorts, so the caller's times stay in frame order.
double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank: with 400 samples, q 0.95 gives 0.95 * 399 + 0.5 = 379.55, so index 379; q 1.0
    // gives 399, the slowest frame.
    const size_t i = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
    return v[i];
}
} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, which picks the platform plugin. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    registerAppFonts();
    const QStringList args = QCoreApplication::arguments();
    const int cards = option(args, "cards", "200").toInt();
    const int frames = option(args, "frames", "400").toInt();
    const int step = option(args, "step", "24").toInt();
    const QStringList size = option(args, "size", "1280x720").split('x');
    // A missing, non-numeric or non-positive part takes its own default: "800" alone gives
    // 800x720.
    const int winW = size.value(0).toInt() > 0 ? size.value(0).toInt() : 1280;
    const int winH = size.value(1).toInt() > 0 ? size.value(1).toInt() : 720;
    const int maxImages = option(args, "max-images", "1500").toInt();
    // The product is 64-bit, since 2048 MiB and more would not fit an int.
    const qint64 maxBytes = option(args, "max-mib", "200").toLongLong() * 1024 * 1024;

    // The .invalid domain is reserved and names no host, so no poster can arrive over the network
    // during the run.
    setServiceOrigin(QStringLiteral("http://bench.invalid"));
    DecodedImageCache& cache = DecodedImageCache::shared();
    cache.setLimits(maxBytes, maxImages);

    QList<Title> titles;
    for (int i = 0; i < cards; ++i) {
        Title t = titleStub(QStringLiteral("bench-%1").arg(i));
        t.titleEn = QStringLiteral("Poster number %1").arg(i + 1);
        t.posterUrl = QStringLiteral("/api/v1/image?ref=poster-bench-%1").arg(i);
        t.imdbRating = 5 + (i % 40) / 10.0;
        titles << t;
    }

    QScrollArea area;
    area.resize(winW, winH);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.setFrameShape(QFrame::NoFrame);
    auto* grid = new StaggeredGrid(titles, 180, 14, true);
    // The bar is always on, so its width can be taken off once. The grid is sized by hand because
    // a QScrollArea does not resize its widget by default.
    const int gridW = winW - area.verticalScrollBar()->sizeHint().width();
    grid->resize(gridW, grid->heightForWidth(gridW));
    area.setWidget(grid);

    // Every poster is decoded already, at the size its card asks for.
    const qreal dpr = area.devicePixelRatioF();
    const qreal cellW = grid->cellWidthFor(gridW);
    for (int i = 0; i < cards; ++i) {
        // The width is part of the key, so the plan must use the same cell width, pixel ratio and
        // window width as the card; another decode width would give another key and a miss.
        const NetworkImagePlan plan = planNetworkImage(*titles[i].posterUrl, cellW, false, dpr, winW);
        cache.insert(DecodedImageCache::keyFor(plan.address, plan.decodeWidth), posterPicture(i, *plan.decodeWidth));
    }

    area.show();
    // Runs the events queued by show() before any frame is timed.
    QCoreApplication::processEvents();
    std::vector<double> times;
    times.reserve(size_t(frames));
    QScrollBar* bar = area.verticalScrollBar();
    int direction = 1;
    int maxBuilt = 0;
    for (int f = 0; f < frames; ++f) {
        QElapsedTimer timer;
        timer.start();
        int next = bar->value() + direction * step;
        // Turns round at either end: at 990 of 1000 with step 24, 1014 is clamped to 1000 and the
        // next frame goes to 976. If everything fits, the maximum is 0 and the value stays there.
        if (next >= bar->maximum() || next <= 0) {
            direction = -direction;
            next = std::clamp(next, 0, bar->maximum());
        }
        bar->setValue(next);
        QCoreApplication::processEvents();
        // repaint() paints before it returns, so the full viewport paint falls inside the measured
        // time.
        area.viewport()->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Read after the timer, so the count adds nothing to the frame.
        maxBuilt = std::max(maxBuilt, grid->builtCellCount());
    }

    // What the last frame showed: cards with their picture, and a snapshot when asked.
    int built = 0, showing = 0;
    for (auto* card : grid->findChildren<TiltCard*>()) {
        ++built;
        if (card->poster()->isShowingPicture())
            ++showing;
    }
    const QString out = option(args, "out", QString());
    if (!out.isEmpty())
        area.grab().save(out);

    double sum = 0;
    for (double t : times)
        sum += t;
    const double mean = times.empty() ? 0 : sum / double(times.size());
    // The peaks are checked too, so an overrun that was evicted again still counts.
    const bool withinLimits = cache.peakCount() <= cache.maxCount() && cache.peakBytes() <= cache.maxBytes()
        && cache.count() <= cache.maxCount() && cache.bytes() <= cache.maxBytes();
    std::printf("cards %d, frames %d, step %d px, window %dx%d, device pixel ratio %.2f, cell %.1f px\n", cards,
                int(times.size()), step, winW, winH, dpr, cellW);
    std::printf("time per frame: mean %.2f ms, median %.2f ms, p95 %.2f ms, max %.2f ms (target under 8 ms): %s\n",
                mean, percentile(times, 0.5), percentile(times, 0.95), percentile(times, 1.0),
                mean < 8 ? "met" : "missed");
    std::printf("cells built at most at once: %d of %d; at the end %d built, %d showing their decoded picture\n",
                maxBuilt, cards, built, showing);
    std::printf("decoded cache: %d pictures, %.1f MiB now; peak %d pictures, %.1f MiB; limits %d pictures, %.1f MiB: %s\n",
                cache.count(), cache.bytes() / 1048576.0, cache.peakCount(), cache.peakBytes() / 1048576.0,
                cache.maxCount(), cache.maxBytes() / 1048576.0, withinLimits ? "within" : "EXCEEDED");
    // Only the cache limits decide the exit code; a missed frame time is just printed.
    return withinLimits ? 0 : 1;
}
