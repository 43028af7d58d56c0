// The intro's drawing: the stage geometry, the easing windows, the particle
// generator and the timed phases of the painters (what each draws, and that
// it draws nothing outside its window).
#include "core/intro/intro_curves.h"
#include "core/intro/intro_layout.h"
#include "core/intro/intro_painters.h"
#include "core/intro/intro_particles.h"
#include "core/intro/intro_stage.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <QtTest>
#include <cmath>
#include <functional>
#include <numbers>

namespace {
constexpr qreal kPi = std::numbers::pi;

using Phase = std::function<void(QPainter&, const IntroLayout&, qreal)>;

// Runs one phase alone on a transparent image, with the layout taken from the same size. No
// background is painted, so any alpha left in the image came from the phase itself; isBlank and
// boundsOf depend on that. The default 1280x720 has the capped layout: wordmark 600 wide, mascot
// 260.
QImage paintedPhase(const Phase& phase, qreal t, QSize size = QSize(1280, 720))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    phase(p, IntroLayout::of(size), t);
    return image;
}

// Looks at alpha alone, so a faint antialiased edge already counts as drawn. The rows are read as
// QRgb, which needs a 32-bit format such as the one paintedPhase creates.
bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                return false;
    }
    return true;
}

// The smallest rectangle holding every pixel that `keep` accepts.
QRect boundsOf(const QImage& image, const std::function<bool(QRgb)>& keep)
{
    // A null rectangle united with a pixel is that pixel, so the first hit sets the bounds and
    // later ones widen them. With no hit it stays null, and callers read isEmpty() as nothing
    // found.
    QRect out;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (keep(line[x]))
                out |= QRect(x, y, 1, 1);
    }
    return out;
}

// A cubic curve through (0,0), (x1,y1), (x2,y2), (1,1) solved by bisection.
qreal exactCubic(qreal x1, qreal y1, qreal x2, qreal y2, qreal x)
{
    // One coordinate of the curve at parameter s; the end points 0 and 1 are built in, so just the
    // two inner controls are passed. For the ease-out controls at s = 0.5, x is 0.375 * 0.58 +
    // 0.125 = 0.3425 and y is 0.5.
    const auto at = [](qreal a, qreal b, qreal s) { return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s; };
    qreal lo = 0, hi = 1;
    // Looks for the s whose x equals the asked one. Halving works because x rises with s as long
    // as x1 and x2 lie in 0..1, as they do in curveWindows_data. Sixty halvings take the error far
    // below the 2e-3 tolerance used there.
    for (int i = 0; i < 60; ++i) {
        const qreal mid = (lo + hi) / 2;
        (at(x1, x2, mid) < x ? lo : hi) = mid;
    }
    return at(y1, y2, (lo + hi) / 2);
}

// Gives the painters one signature so that a data row can pick one by name. The keys must match
// the names in phaseWindows_data: value() on an unknown key returns an empty function, and calling
// that throws.
const QMap<QString, Phase>& phases()
{
    static const QMap<QString, Phase> map = {
        {"flash", [](QPainter& p, const IntroLayout& l, qreal t) { paintIntroFlash(p, l, t); }},
        {"orbit", [](QPainter& p, const IntroLayout& l, qreal t) { paintIntroOrbit(p, l, t); }},
        {"particles", [](QPainter& p, const IntroLayout& l, qreal t) { paintIntroParticles(p, l, t, buildIntroParticles()); }},
        {"play", [](QPainter& p, const IntroLayout& l, qreal t) { paintIntroPlayMark(p, l, t); }},
        {"streaks", [](QPainter& p, const IntroLayout& l, qreal t) { paintIntroStreaks(p, l, t); }},
        {"trail", [](QPainter& p, const IntroLayout& l, qreal t) { paintIntroLeafTrail(p, l, t); }},
        {"sparkle", [](QPainter& p, const IntroLayout& l, qreal t) { paintIntroSparkle(p, l, t); }},
        {"bar", [](QPainter& p, const IntroLayout& l, qreal t) { paintIntroLoadingBar(p, l, t); }},
    };
    return map;
}
} // namespace

// Checks the intro's drawing without a running animation: the tests pass t straight to the
// geometry, curve and painter functions and compare the numbers or the painted pixels. t is the
// stage's own timeline, from the empty frame at 0.0 to the cleared one at 3.5.
class TestIntroStage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Expected sizes by window. At 400x800 the wordmark is 0.74 * 400 = 296 wide and so 79.8 high;
    // a fifth of that is 16, below the smallest gap, so 22 applies. The bar would be 0.3 * 296 =
    // 88.8 wide and is raised to 92.
    void layout_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<qreal>("d");
        QTest::addColumn<qreal>("m");
        QTest::addColumn<qreal>("barWidth");
        QTest::addColumn<qreal>("barGap");    // from the bottom of the wordmark to the bar's centre
        // The wordmark width, the mascot and the bar are capped on a large window.
        QTest::newRow("1280x720") << QSizeF(1280, 720) << 600.0 << 260.0 << 150.0 << 0.2 * 221 * 600 / 820;
        // A narrow window: the bar and its gap are raised to their minimums.
        QTest::newRow("400x800") << QSizeF(400, 800) << 296.0 << 176.0 << 92.0 << 22.0;
        // Between the limits everything follows the window.
        QTest::newRow("500x600") << QSizeF(500, 600) << 370.0 << 220.0 << 111.0 << 22.0;
        // With no area the wordmark and the mascot shrink to 0 while the bar keeps its minimum
        // width and gap, so the layout must yield finite numbers here too.
        QTest::newRow("empty") << QSizeF(0, 0) << 0.0 << 0.0 << 92.0 << 22.0;
    }
    void layout()
    {
        QFETCH(QSizeF, window);
        QFETCH(qreal, d);
        QFETCH(qreal, m);
        QFETCH(qreal, barWidth);
        QFETCH(qreal, barGap);
        const IntroLayout l = IntroLayout::of(window);
        // The wordmark measures 820 by 221 units; the letters, the mark and the leaf are placed in
        // those units and multiplied by this one scale. At 1280x720 it is 600 / 820 = 0.73, which
        // makes the letters 161.7 high.
        const qreal scale = d / 820;
        QCOMPARE(l.center, QPointF(window.width() / 2, window.height() / 2));
        QCOMPARE(l.wordmarkWidth, d);
        QCOMPARE(l.scale, scale);
        QCOMPARE(l.mascotSize, m);
        QCOMPARE(l.lettersRect.size(), QSizeF(d, 221 * scale));
        QCOMPARE(l.lettersRect.center(), l.center);
        QCOMPARE(l.markSide, 190.6 * scale);
        QCOMPARE(l.markCenter, l.lettersRect.topLeft() + QPointF(87.85, 111.8) * scale);
        QCOMPARE(l.leafRect, QRectF(l.lettersRect.topLeft() + QPointF(630, 16) * scale, QSizeF(42, 42) * scale));
        QCOMPARE(l.barWidth, barWidth);
        QVERIFY(qAbs(l.barCenter.y() - l.lettersRect.bottom() - barGap) < 1e-9);
        QCOMPARE(l.barCenter.x(), l.center.x());
        // The burst starts a little left of and below the centre: with m = 260 the offset is (-13,
        // 26), so at 1280x720 the anchor is (627, 386).
        QCOMPARE(burstAnchor(l), l.center + QPointF(-0.05 * m, 0.1 * m));
    }

    void leafFlight()
    {
        const IntroLayout l = IntroLayout::of(QSizeF(1280, 720));
        const qreal d = l.wordmarkWidth;
        const qreal H = l.lettersRect.height();
        // The leaf starts up and to the left of its resting place: with d = 600 and H = 161.7, by
        // 120 and about 89.
        QCOMPARE(introBezierPoint(l, 0), l.leafRect.center() + QPointF(-0.2 * d, -0.55 * H));
        QCOMPARE(introBezierPoint(l, 0), l.flightStart);
        QCOMPARE(introBezierPoint(l, 1), l.leafRect.center());
        // Halfway: a quarter of each end and half of the control point.
        QCOMPARE(introBezierPoint(l, 0.5), 0.25 * l.flightStart + 0.5 * l.flightControl + 0.25 * l.leafRect.center());
        // The path rises above the wordmark before it lands.
        QVERIFY(introBezierPoint(l, 0.5).y() < l.lettersRect.top());
    }

    void curveWindows_data()
    {
        // The controls are x1, y1, x2, y2, as exactCubic takes them. An empty list marks the
        // linear curve, whose expected value is x itself.
        QTest::addColumn<int>("curve");
        QTest::addColumn<QList<qreal>>("controls");
        QTest::newRow("linear") << int(IntroCurve::linear) << QList<qreal>{};
        QTest::newRow("ease-out") << int(IntroCurve::easeOut) << QList<qreal>{0, 0, 0.58, 1};
        QTest::newRow("ease-out cubic") << int(IntroCurve::easeOutCubic) << QList<qreal>{0.215, 0.61, 0.355, 1};
        QTest::newRow("ease-in-out cubic") << int(IntroCurve::easeInOutCubic) << QList<qreal>{0.645, 0.045, 0.355, 1};
        QTest::newRow("ease-in cubic") << int(IntroCurve::easeInCubic) << QList<qreal>{0.55, 0.055, 0.675, 0.19};
        QTest::newRow("back-out") << int(IntroCurve::backOut) << QList<qreal>{0.175, 0.885, 0.32, 1.275};
    }
    void curveWindows()
    {
        QFETCH(int, curve);
        QFETCH(QList<qreal>, controls);
        const auto c = IntroCurve(curve);
        // Exactly 0 up to the window and exactly 1 from its end.
        QCOMPARE(intervalCurve(0.1, 0.45, 1.0, c), 0.0);
        // QCOMPARE is relative for floating-point numbers, so against 0.0 just a true zero passes;
        // a curve that is merely near 0 at the window's start would fail.
        QCOMPARE(intervalCurve(0.45, 0.45, 1.0, c), 0.0);
        QCOMPARE(intervalCurve(1.0, 0.45, 1.0, c), 1.0);
        QCOMPARE(intervalCurve(3.5, 0.45, 1.0, c), 1.0);
        // Inside, the curve of its control points.
        for (qreal x : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            // Maps x onto the window: x = 0.5 becomes t = 0.725, which intervalCurve has to turn
            // back into 0.5 before it applies the curve. The tolerance leaves room for an
            // approximate solver.
            const qreal t = 0.45 + 0.55 * x;
            const qreal expected = controls.isEmpty() ? x : exactCubic(controls[0], controls[1], controls[2], controls[3], x);
            QVERIFY2(qAbs(intervalCurve(t, 0.45, 1.0, c) - expected) < 2e-3, qPrintable(QString::number(x)));
        }
    }

    void backOutOvershoots()
    {
        // The second control point lies above 1 (1.275), so the curve rises past its target, to
        // about 1.09, and settles back. The check at 1 makes sure that it still lands on the
        // target.
        qreal peak = 0;
        for (int i = 0; i <= 100; ++i)
            peak = std::max(peak, introCurveValue(IntroCurve::backOut, i / 100.0));
        QVERIFY(peak > 1.05);
        QCOMPARE(introCurveValue(IntroCurve::backOut, 1), 1.0);
    }

    void particles()
    {
        const QList<IntroParticle> list = buildIntroParticles();
        QCOMPARE(list.size(), 62);
        QCOMPARE(buildIntroParticles().size(), 62);
        for (int i = 0; i < list.size(); ++i) {
            const IntroParticle& p = list[i];
            const bool ring = i >= 44;
            QCOMPARE(p.fromRing, ring);
            // The third argument is the width of the range, not its upper end, and the upper end
            // is excluded: (0.05, 0.25) means 0.05 up to but not including 0.30.
            const auto within = [](qreal v, qreal lo, qreal span) { return v >= lo && v < lo + span; };
            if (!ring) {
                QVERIFY(within(p.delay, 0.05, 0.25));
                QVERIFY(within(p.speed, 0.9, 1.3));
                QVERIFY(within(p.life, 0.35, 0.4));
                QVERIFY(within(p.width, 1.2, 1.4));
            } else {
                // These ranges bound the whole phase: the delay stays below 0.8 and the life below
                // 0.55, so no ring particle outlives t = 1.35, and burst particles end sooner.
                // phaseWindows_data therefore expects nothing at 1.36.
                QVERIFY(within(p.delay, 0.55, 0.25));
                QVERIFY(within(p.speed, 0.5, 0.6));
                QVERIFY(within(p.life, 0.3, 0.25));
                QVERIFY(within(p.width, 1.0, 0.8));
            }
            QVERIFY(within(p.angle, 0, 2 * kPi));
            // The same list at every call.
            const IntroParticle again = buildIntroParticles()[i];
            QCOMPARE(again.delay, p.delay);
            QCOMPARE(again.angle, p.angle);
            QCOMPARE(again.width, p.width);
        }
        // The generator is the standard 32-bit Mersenne Twister seeded with 22,
        // so these numbers hold on every platform: the first draws of the
        // first burst particle and of the first ring particle.
        QVERIFY(qAbs(list[0].delay - 0.1021151342545636) < 1e-12);
        QVERIFY(qAbs(list[0].angle - 4.410563473192244) < 1e-12);
        QVERIFY(qAbs(list[0].width - 1.7887532440945506) < 1e-12);
        // The values at index 44 depend on how many numbers the burst particles drew before it.
        // Adding, removing or reordering a draw in the generator shifts them even if the ranges
        // still hold.
        QVERIFY(qAbs(list[44].delay - 0.6489842960843817) < 1e-12);
        QVERIFY(qAbs(list[44].life - 0.4634117932990193) < 1e-12);
    }

    void particleLifetime()
    {
        const IntroLayout l = IntroLayout::of(QSizeF(1280, 720));
        IntroParticle p;
        p.delay = 0.2;
        p.life = 0.5;
        p.angle = 0.7;
        p.speed = 1.5;
        p.width = 2;
        const Phase one = [&](QPainter& painter, const IntroLayout& layout, qreal t) {
            paintIntroParticles(painter, layout, t, {p});
        };
        // The particle shows from 0.2 to 0.2 + 0.5 = 0.7, with both ends excluded: the checks sit
        // on each end and 0.01 inside it.
        QVERIFY(isBlank(paintedPhase(one, 0.2)));
        QVERIFY(!isBlank(paintedPhase(one, 0.21)));
        QVERIFY(!isBlank(paintedPhase(one, 0.69)));
        QVERIFY(isBlank(paintedPhase(one, 0.7)));
        // Starts at the burst anchor; at the end of its life its speed along
        // its direction is 0 (only the fall remains).
        QCOMPARE(introParticlePosition(l, p, 0), burstAnchor(l));
        const qreal h = 1e-5;
        // introParticlePosition takes the particle's age, not t. The velocity at the end of its
        // life is estimated from two positions 1e-5 apart.
        const QPointF v = (introParticlePosition(l, p, p.life) - introParticlePosition(l, p, p.life - h)) / h;
        const QPointF dir(std::cos(p.angle), std::sin(p.angle));
        // The fall is 0.35 * m * age squared, so its speed is 2 * 0.35 * 260 * 0.5 = 91 downwards
        // at the end. Taking it out leaves the motion along `dir`, which must have stopped.
        const QPointF fall(0, 2 * 0.35 * l.mascotSize * p.life);
        QVERIFY(qAbs(QPointF::dotProduct(v - fall, dir)) < 1e-2);
        // A ring particle starts on the ring around the centre.
        p.fromRing = true;
        QVERIFY(qAbs(QLineF(l.center, introParticlePosition(l, p, 0)).length() - 0.45 * l.mascotSize) < 1e-9);
    }

    // Each phase draws only inside its window of t.
    void phaseWindows_data()
    {
        // The rows sit on the ends of each window, where nothing may be drawn, and once inside it.
        // The bar has no closing row: its painter still draws at 3.5, so the empty frame that
        // stageEnds expects then does not come from this painter.
        QTest::addColumn<QString>("phase");
        QTest::addColumn<qreal>("t");
        QTest::addColumn<bool>("draws");
        QTest::newRow("flash at 0.06") << "flash" << 0.06 << false;
        QTest::newRow("flash at 0.24") << "flash" << 0.24 << true;
        QTest::newRow("flash at 0.42") << "flash" << 0.42 << false;
        QTest::newRow("orbit at 0.42") << "orbit" << 0.42 << false;
        QTest::newRow("orbit at 0.8") << "orbit" << 0.8 << true;
        QTest::newRow("orbit at 1.18") << "orbit" << 1.18 << false;
        QTest::newRow("particles at 0.05") << "particles" << 0.05 << false;
        QTest::newRow("particles at 0.5") << "particles" << 0.5 << true;
        QTest::newRow("particles at 1.36") << "particles" << 1.36 << false;
        QTest::newRow("play at 0.55") << "play" << 0.55 << false;
        QTest::newRow("play at 0.9") << "play" << 0.9 << true;
        QTest::newRow("play at 1.15") << "play" << 1.15 << false;
        QTest::newRow("streaks at 1.45") << "streaks" << 1.45 << false;
        QTest::newRow("streaks at 1.8") << "streaks" << 1.8 << true;
        QTest::newRow("streaks at 2.15") << "streaks" << 2.15 << false;
        QTest::newRow("trail at 1.98") << "trail" << 1.98 << false;
        QTest::newRow("trail at 2.3") << "trail" << 2.3 << true;
        QTest::newRow("trail at 2.75") << "trail" << 2.75 << false;
        QTest::newRow("sparkle at 2.4") << "sparkle" << 2.4 << false;
        QTest::newRow("sparkle at 2.75") << "sparkle" << 2.75 << true;
        QTest::newRow("sparkle at 2.85") << "sparkle" << 2.85 << false;
        QTest::newRow("bar at 2.45") << "bar" << 2.45 << false;
        QTest::newRow("bar at 2.6") << "bar" << 2.6 << true;
        QTest::newRow("bar at 3.5") << "bar" << 3.5 << true;
    }
    void phaseWindows()
    {
        QFETCH(QString, phase);
        QFETCH(qreal, t);
        QFETCH(bool, draws);
        QCOMPARE(!isBlank(paintedPhase(phases().value(phase), t)), draws);
    }

    void flashAtFullStrength()
    {
        const IntroLayout l = IntroLayout::of(QSizeF(1280, 720));
        const QImage image = paintedPhase(phases().value("flash"), 0.24);
        // A disc of radius 0.325 m about the burst anchor.
        const QRect drawn = boundsOf(image, [](QRgb c) { return qAlpha(c) > 0; });
        // 0.325 * 260 = 84.5. The bounds are in whole pixels, hence the slack of 1 for the centre
        // and 2 for the radius.
        const qreal radius = 0.325 * l.mascotSize;
        QVERIFY(qAbs(drawn.center().x() - burstAnchor(l).x()) <= 1);
        QVERIFY(qAbs(drawn.width() / 2.0 - radius) <= 2);
        // Pale gold at nearly full strength in the middle.
        const QColor middle = image.pixelColor(burstAnchor(l).toPoint());
        QVERIFY(middle.alpha() > 200);
        QVERIFY(middle.red() > 240 && middle.green() > 200);
    }

    // Where a later start begins: the trail has gone, the sparkle is still
    // out and the loading bar is at full strength.
    void laterStartFrame()
    {
        const IntroLayout l = IntroLayout::of(QSizeF(1280, 720));
        QVERIFY(isBlank(paintedPhase(phases().value("trail"), 2.75)));
        QVERIFY(!isBlank(paintedPhase(phases().value("sparkle"), 2.75)));
        const QImage bar = paintedPhase(phases().value("bar"), 2.75);
        // The bar is 150 wide about x = 640, so it begins at 565. The sample is taken 3 pixels
        // further in, past the edge.
        const qreal x0 = l.barCenter.x() - l.barWidth / 2;
        const QColor start = bar.pixelColor(QPoint(int(x0 + 3), int(l.barCenter.y())));
        QCOMPARE(start.alpha(), 255);
        QVERIFY(qAbs(start.red() - Palette::brandRed.red()) <= 2 && qAbs(start.green() - Palette::brandRed.green()) <= 2);
    }

    // The mascot painted with its prepared soft parts is the picture painted
    // from scratch, at every glow.
    void mascotPartsMatch()
    {
        const qreal side = 300;
        const IntroMascotParts parts = IntroMascotParts::build(side, 1);
        for (qreal glow : {0.0, 0.4, 1.0}) {
            QImage direct(320, 320, QImage::Format_ARGB32_Premultiplied), prepared(direct.size(), direct.format());
            direct.fill(Qt::transparent);
            prepared.fill(Qt::transparent);
            {
                QPainter p(&direct);
                IntroGlowPainter(glow).paint(p, side);
            }
            {
                QPainter p(&prepared);
                IntroGlowPainter(glow).paint(p, side, &parts);
            }
            int worst = 0;
            for (int y = 0; y < direct.height(); ++y)
                for (int x = 0; x < direct.width(); ++x) {
                    const QRgb a = direct.pixel(x, y), b = prepared.pixel(x, y);
                    // Keeps the largest difference over the four channels of all pixels. Up to 3
                    // of 255 is accepted, which leaves room for rounding when ready-made parts are
                    // blended.
                    worst = std::max({worst, qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)),
                                      qAbs(qBlue(a) - qBlue(b)), qAbs(qAlpha(a) - qAlpha(b))});
                }
            QVERIFY2(worst <= 3, qPrintable(QStringLiteral("glow %1: %2").arg(glow).arg(worst)));
        }
        // Without its cap and stem at full glow: nothing green is left.
        QImage full(320, 320, QImage::Format_ARGB32_Premultiplied);
        full.fill(Qt::transparent);
        QPainter p(&full);
        IntroGlowPainter(1).paint(p, side, &parts);
        p.end();
        // A pixel counts when its green is strictly above its red, so white, grey and transparent
        // ones do not.
        QVERIFY(boundsOf(full, [](QRgb c) { return qGreen(c) > qRed(c); }).isEmpty());
    }

    void markFlight()
    {
        const IntroLayout l = IntroLayout::of(QSizeF(1280, 720));
        // At 0.85 the mark is centred and 1.2 * 260 = 312 wide. By 2.0 it has shrunk to about
        // 139.5 and reached its place in the wordmark, where it stays: 3.0 must give the same
        // rectangle.
        const QRectF begin = introMarkRect(l, 0.85);
        QCOMPARE(begin.center(), l.center);
        QCOMPARE(begin.width(), 1.2 * l.mascotSize);
        const QRectF placed = introMarkRect(l, 2.0);
        QCOMPARE(placed.center(), l.markCenter);
        QVERIFY(qAbs(placed.width() - l.markSide) < 1e-9);
        QCOMPARE(introMarkRect(l, 3.0), placed);
    }

    void stageEnds()
    {
        const QList<IntroParticle> particles = buildIntroParticles();
        IntroStageCache cache;
        for (qreal t : {0.0, 3.5}) {
            QImage image(640, 360, QImage::Format_ARGB32_Premultiplied);
            // White first, so that a pixel the stage leaves unpainted differs from the background
            // and shows up in the bounds.
            image.fill(Qt::white);
            QPainter p(&image);
            paintIntroStage(p, image.size(), t, particles, IntroImages::brand(), cache);
            p.end();
            // Only the dark background: nothing yet, and everything gone.
            QVERIFY2(boundsOf(image, [](QRgb c) { return c != Palette::background.rgb(); }).isEmpty(),
                     qPrintable(QString::number(t)));
        }
        // A window with no area paints nothing at any moment (and does not fail).
        QImage tiny(4, 4, QImage::Format_ARGB32_Premultiplied);
        tiny.fill(Qt::white);
        QPainter p(&tiny);
        for (qreal t : {0.5, 1.0, 2.0, 3.3})
            paintIntroStage(p, QSizeF(0, 0), t, particles, IntroImages::brand(), cache);
        p.end();
        QCOMPARE(tiny.pixel(0, 0), qRgb(255, 255, 255));
    }

    // The stage is laid out from the size it is painted at: after a resize the
    // wordmark sits in the new layout's place.
    void stageFollowsTheSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("500x700") << QSize(500, 700);
    }
    void stageFollowsTheSize()
    {
        QFETCH(QSize, size);
        const IntroImages& images = IntroImages::brand();
        if (images.letters.isNull() || images.mark.isNull())
            QSKIP("the brand images are not built in");
        IntroStageCache cache;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        // At 3.0 the mark has landed (by 2.0) and the stage is not yet cleared (3.5), so the
        // wordmark stands in place.
        paintIntroStage(p, size, 3.0, buildIntroParticles(), images, cache);
        p.end();
        const IntroLayout l = IntroLayout::of(QSizeF(size));
        // The light letters.
        const QRect letters = boundsOf(image, [](QRgb c) { return qGray(c) > 200; });
        QVERIFY(!letters.isEmpty());
        QVERIFY2(QRectF(l.lettersRect).adjusted(-2, -2, 2, 2).contains(QRectF(letters)),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(letters.x()).arg(letters.y()).arg(letters.width()).arg(letters.height())));
        // A few bright pixels would also lie inside the rectangle; the width shows that the
        // letters really span it.
        QVERIFY(letters.width() > 0.6 * l.lettersRect.width());
    }
};

QTEST_MAIN(TestIntroStage)
#include "tst_intro_stage.moc"
