// Blurring a 1280 x 120 strip as the top bar does on every scroll: the blur
// alone, and the whole frosted paint (capturing the page under the strip at
// reduced resolution, blurring it and drawing it back) over a busy page.
#include "kit/style/app_theme.h"
#include "kit/paint/backdrop.h"
#include "kit/paint/blur.h"
#include "kit/paint/blur_layer.h"
#include "kit/tokens/fonts.h"
#include "kit/paint/paint_helpers.h"
#include "kit/controls/status_chip.h"
#include "kit/text/text_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
// CPU time of this thread: steadier than the wall clock on a busy machine.
double threadCpuMs()
{
    // Only differences between two readings mean anything, and work done on other threads is not
    // counted. A reading of 2 s and 500,000 ns gives 2000.5 ms.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Stats
{
    double mean = 0, p95 = 0, max = 0;
};

// Takes the samples by value because it sorts them. An empty list gives zeros, which also keeps
// the mean from dividing by zero.
Stats statsOf(std::vector<double> ms)
{
    Stats s;
    if (ms.empty())
        return s;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    s.mean = sum / double(ms.size());
    // The index is rounded down: 300 samples give 299 * 0.95 = 284.05, so element 284 of the
    // sorted list.
    s.p95 = ms[size_t(double(ms.size() - 1) * 0.95)];
    s.max = ms.back();
    return s;
}

// A poster-like card: a coloured picture, a title and a status chip.
class Poster : public QWidget
{
public:
    explicit Poster(int i) : m_colour(colorForText(QString::number(i)))
    {
        auto* column = new QVBoxLayout(this);
        // The top margin of 150 keeps the title and chip below the painted strokes, the last of
        // which runs from y 130 to 138.
        column->setContentsMargins(8, 150, 8, 8);
        column->addWidget(new TextView(QStringLiteral("عنوان فیلم شمارهٔ %1").arg(i), textStyle(14, 700)));
        column->addWidget(new StatusChip(QStringLiteral("دوبله"), Tone::info));
        setFixedSize(160, 240);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, m_colour);
        g.setColorAt(1, Palette::surfaceRaised);
        fillRounded(p, QRectF(rect()), 14, g);
        p.setPen(QPen(whiteAt(0.4), 2));
        for (int y = 10; y < 140; y += 12)
            p.drawLine(10, y, width() - 10, y + 8);
    }

private:
    QColor m_colour;
};
} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when the application object is constructed, so the default has to be
    // set before it; a value from the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    registerAppFonts();
    applyAppTheme(app);
    const qreal sigma = 22; // the top bar's blur at full scroll
    const int rounds = 300;

    // 1. The blur alone, on a strip with detail.
    QImage strip(1280, 120, QImage::Format_ARGB32_Premultiplied);
    {
        // The inner scope ends the painter before the strip is read. The rectangles are random, so
        // the strip differs between runs, but both loops below blur the same one.
        QPainter p(&strip);
        auto* rng = QRandomGenerator::global();
        for (int i = 0; i < 400; ++i)
            p.fillRect(QRect(rng->bounded(1280), rng->bounded(120), 30, 10), QColor::fromRgb(rng->generate()));
    }
    std::vector<double> blurOnly;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const int f = blurReduction(sigma);
        // Shrinking by f lets the blur use sigma / f for the same spread once drawn back at full
        // size. With an f of 4, for instance, 1280 x 120 would become 320 x 30 and sigma 5.5.
        QImage small = strip.scaled(strip.width() / f, strip.height() / f, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        gaussianBlurInPlace(small, sigma / f);
        QImage target(strip.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&target);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(target.rect()), small);
        // Ending the painter inside the timed span counts the drawing back in full; the target's
        // allocation is counted too.
        p.end();
        blurOnly.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::vector<double> fullSigma;
    for (int i = 0; i < rounds; ++i) {
        // The copy is blurred in place, so the strip stays sharp for the next round.
        QImage copy = strip;
        QElapsedTimer t;
        t.start();
        gaussianBlurInPlace(copy, sigma);
        fullSigma.push_back(double(t.nsecsElapsed()) / 1e6);
        // Tested after the sample is stored, so the loop ends at i = 21 with 22 samples.
        if (i > 20)
            break; // slow on purpose: only a sample
    }

    // 2. The frosted strip over a scrolling page of posters.
    QWidget window;
    window.resize(1280, 720);
    auto* page = new QWidget(&window);
    auto* grid = new QGridLayout(page);
    grid->setSpacing(16);
    // 42 posters in six rows of seven: i = 9 lands in row 1, column 2.
    for (int i = 0; i < 7 * 6; ++i)
        grid->addWidget(new Poster(i), i / 7, i % 7);
    // No layout manages the page inside the window, so its full height is set by hand and reaches
    // past the 720 px window.
    page->setGeometry(0, 0, 1280, page->sizeHint().height());
    // Created after the page, the bar is stacked above it as a later sibling.
    auto* bar = new BlurLayer(sigma, nullptr, &window);
    bar->setGeometry(0, 0, 1280, 120);
    window.show();
    QApplication::processEvents();
    std::vector<double> frosted;
    std::vector<double> frostedCpu;
    std::vector<double> captureCpu;
    // Shared by all rounds, so its allocation stays out of the frosted timings.
    QImage target(1280, 120, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < rounds; ++i) {
        // Moves 7 px a round and wraps before 600: round 85 is at 595, round 86 at 2. Six rows of
        // 240 px are taller than the largest offset plus the strip, so posters stay under the bar
        // throughout.
        page->move(0, -((i * 7) % 600)); // as a scroll moves the page under the bar
        QElapsedTimer t;
        t.start();
        const double c0 = threadCpuMs();
        QPainter p(&target);
        Backdrop::paintBlurred(p, bar, bar->rect(), sigma, bar->rect());
        p.end();
        frostedCpu.push_back(threadCpuMs() - c0);
        frosted.push_back(double(t.nsecsElapsed()) / 1e6);
        const double c1 = threadCpuMs();
        // A separate capture, taken after the frosted timings are stored so that it does not add
        // to them. Widening the strip by 66 px on each side makes an area of 1412 x 252, captured
        // at the reduced scale.
        const QImage captured = Backdrop::capture(bar, bar->rect().adjusted(-66, -66, 66, 66), 1.0 / blurReduction(sigma));
        captureCpu.push_back(threadCpuMs() - c1);
    }

    const Stats a = statsOf(blurOnly);
    const Stats b = statsOf(frosted);
    const Stats c = statsOf(fullSigma);
    const Stats d = statsOf(frostedCpu);
    const Stats e = statsOf(captureCpu);
    std::printf("strip 1280x120, sigma %.0f, %d rounds\n", sigma, rounds);
    std::printf("blur at reduced resolution (shrink, 3 box passes, draw back): mean %.3f ms, p95 %.3f ms, max %.3f ms\n",
                a.mean, a.p95, a.max);
    std::printf("frosted strip over a page of posters (capture + blur + draw): mean %.3f ms, p95 %.3f ms, max %.3f ms\n",
                b.mean, b.p95, b.max);
    std::printf("the same in thread CPU time: mean %.3f ms, p95 %.3f ms, max %.3f ms (of which the capture: mean %.3f ms)\n",
                d.mean, d.p95, d.max, e.mean);
    std::printf("for comparison, blur at full resolution: mean %.3f ms\n", c.mean);
    // The verdict rests on the frosted strip's CPU time, not its wall time, and exactly 4 ms
    // misses the target. It is only printed: the exit code is 0 either way.
    std::printf("target under 4 ms per strip: %s\n", d.p95 < 4.0 ? "met (thread CPU time, p95)" : "NOT met");
    return 0;
}
