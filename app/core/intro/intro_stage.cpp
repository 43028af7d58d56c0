/*
 * Paints one frame of the intro for a given t, back to front: background, red glow, mascot,
 * painted effects, letters, mark and leaf. Each layer works out its own progress from t and
 * returns early while it has nothing to show, so a frame needs no earlier frame. What is costly to
 * make (blurred pictures, reduced copies, the gradient) lives in the IntroStageCache passed along,
 * which rebuilds an entry when its key no longer matches. Filling the cache ahead with prepare()
 * only moves that work out of the first animated frames. Near the end the stack is drawn into a
 * layer first and faded as one.
 */
#include "core/intro/intro_stage.h"
#include "core/intro/intro_blur.h"
#include "core/intro/intro_curves.h"
#include "core/intro/intro_painters.h"
#include "kit/tokens/tokens.h"

#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initAssetResources() { Q_INIT_RESOURCE(assets); }

namespace {
constexpr qreal kPi = std::numbers::pi;
constexpr qreal kMascotLayerSigma = 0.8;

QPointF lerp(QPointF a, QPointF b, qreal x) { return a + (b - a) * x; }
qreal lerp(qreal a, qreal b, qreal x) { return a + (b - a) * x; }

// `image` fitted inside `box` keeping its proportions, centred.
QRectF containRect(const QImage& image, const QRectF& box)
{
    // Without pixels there are no proportions to keep, so the box itself is the answer. Otherwise
    // a 200x100 picture in a 100x100 box becomes 100x50, placed 25 below the top.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return box;
    QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

QImage loadBrandImage(const char* name)
{
    // The assets live in the application library; a program that has not
    // touched them yet (a tool, a test) gets them registered here.
    static const bool registered = [] {
        // The presence of one file stands for the whole resource set; the static makes this test
        // run once per program.
        if (!QFile::exists(QStringLiteral(":/brand/quorvane_mark.png")))
            initAssetResources();
        return true;
    }();
    Q_UNUSED(registered);
    // Named as PNG: a reader left to find the format itself would load every
    // image plugin to ask each.
    QImage image(QStringLiteral(":/brand/") + QLatin1String(name), "PNG");
    // A picture that cannot be read stays null, and the layers skip null pictures instead of
    // failing.
    if (image.isNull())
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

// Decodes anew at each call. The new images carry new cache keys, so a cache filled from an
// earlier load does not recognise them; copies of one loaded image do share their key.
IntroImages IntroImages::load()
{
    return IntroImages{loadBrandImage("quorvane_mark.png"), loadBrandImage("splash_letters.png"),
                       loadBrandImage("splash_leaf.png")};
}

const IntroImages& IntroImages::brand()
{
    static const IntroImages images = load();
    return images;
}

// Two movements that do not overlap: the square shrinks from 1.2 to 1.0 mascot sizes by t = 1.25,
// rests, then travels from 1.45 to 2.0 to its final place and size. As the first is over before
// the second starts, the journey begins from exactly one mascot size.
QRectF introMarkRect(const IntroLayout& layout, qreal t)
{
    const qreal a = intervalCurve(t, 0.85, 1.25, IntroCurve::easeOutCubic);
    const qreal x = intervalCurve(t, 1.45, 2.0, IntroCurve::easeInOutCubic);
    const qreal side = lerp(layout.mascotSize * (1.2 - 0.2 * a), layout.markSide, x);
    const QPointF c = lerp(layout.center, layout.markCenter, x);
    return QRectF(c.x() - side / 2, c.y() - side / 2, side, side);
}

// The key is the exact glow, side and scale. While the glow rests at 0 one picture serves all
// frames; once it rises, each new value costs a redraw. `area` receives where the picture lies in
// the mascot's own coordinates, and the returned reference is overwritten by the next rebuild.
const QImage& IntroStageCache::mascot(qreal glow, qreal side, qreal deviceScale, QRectF* area)
{
    if (m_mascot.image.isNull() || m_mascot.glow != glow || m_mascot.side != side
        || m_mascot.deviceScale != deviceScale) {
        // Both directions test the horizontal value, so the blur starts in both at once, just
        // above glow 0.0055. At glow 0.5 the sigmas are 4.5 and 2.7.
        const qreal sigmaX = 9 * glow > 0.05 ? 9 * glow : 0;
        const qreal sigmaY = 9 * glow > 0.05 ? 5.4 * glow : 0;
        // The canvas with room for the body's own glow, which reaches past it.
        const QRectF canvas(-0.1 * side, -0.1 * side, 1.2 * side, 1.2 * side);
        // The soft parts do not depend on the glow, so they survive the redraws above and are
        // rebuilt only for another side or scale.
        if (m_mascotParts.side != side || m_mascotParts.deviceScale != deviceScale)
            m_mascotParts = IntroMascotParts::build(side, deviceScale);
        const IntroGlowPainter painter(glow);
        // The squeezed mascot is soft anyway: its blur runs on a coarser layer.
        m_mascot.image = introBlurredLayer(canvas, sigmaX, sigmaY, deviceScale,
                                           [&](QPainter& p) { painter.paint(p, side, &m_mascotParts); },
                                           &m_mascot.area, kMascotLayerSigma);
        m_mascot.glow = glow;
        m_mascot.side = side;
        m_mascot.deviceScale = deviceScale;
    }
    *area = m_mascot.area;
    return m_mascot.image;
}

// The area is returned in units of the mark's side with the mark's centre as origin, so one halo
// picture fits the mark while it shrinks and travels.
const QImage& IntroStageCache::markHalo(const QImage& mark, QRectF* area)
{
    if (m_halo.key != mark.cacheKey() || m_halo.image.isNull()) {
        // Drawn for a square of 128 units; the blur is soft enough for any size.
        constexpr qreal side = 128;
        const QRectF square(-side / 2, -side / 2, side, side);
        QRectF layerArea;
        m_halo.image = introBlurredLayer(
            square, 0.07 * side, 0.07 * side, 1,
            [&](QPainter& p) {
                p.drawImage(containRect(mark, square), mark);
                // SourceIn keeps the alpha of the mark just drawn and replaces its colours, which
                // leaves a flat red silhouette to blur. The mark has to be drawn first.
                p.setCompositionMode(QPainter::CompositionMode_SourceIn);
                p.fillRect(square, Palette::brandRedLight);
            },
            &layerArea);
        // Dividing by 128 makes the area independent of size: an edge at -96 becomes -0.75.
        m_halo.area = QRectF(layerArea.topLeft() / side, layerArea.size() / side);
        m_halo.key = mark.cacheKey();
    }
    *area = m_halo.area;
    return m_halo.image;
}

// Optional for correctness, since the same entries are made on first use. A null picture is
// harmless here: its width of 0 ends the halving at once.
void IntroStageCache::prepare(const IntroImages& images, bool halo)
{
    for (const QImage* image : {&images.mark, &images.letters, &images.leaf})
        levelsOf(*image);
    if (halo && !images.mark.isNull()) {
        QRectF area;
        markHalo(images.mark, &area);
    }
}

// Keeps a picture with its successive halves, largest first, until a side is 16 or less: 100x40
// gives 50x20 and 25x10, then stops. Use the returned reference before asking for another picture,
// because adding an entry can move the stored ones.
const QList<QImage>& IntroStageCache::levelsOf(const QImage& image)
{
    auto it = std::find_if(m_levels.begin(), m_levels.end(), [&](const Levels& l) { return l.key == image.cacheKey(); });
    if (it != m_levels.end())
        return it->levels;
    Levels levels;
    levels.key = image.cacheKey();
    levels.levels.append(image);
    while (levels.levels.constLast().width() > 16 && levels.levels.constLast().height() > 16) {
        const QImage& last = levels.levels.constLast();
        levels.levels.append(
            last.scaled(last.width() / 2, last.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    m_levels.append(levels);
    return m_levels.constLast().levels;
}

// The buffer is kept between frames and cleared at each call, so the last frame does not shine
// through. `pixels` counts device pixels; the ratio lets a painter on it work in logical units.
QImage& IntroStageCache::exitLayer(QSize pixels, qreal deviceScale)
{
    if (m_exitLayer.size() != pixels)
        m_exitLayer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_exitLayer.setDevicePixelRatio(deviceScale);
    m_exitLayer.fill(Qt::transparent);
    return m_exitLayer;
}

// Picks the smallest copy that still covers the target in device pixels, as smooth scaling from a
// much larger picture would skip pixels and shimmer. With widths 800, 400, 200 and 100 and 150
// needed, 200 is taken; if even the original is too small, it is used.
void IntroStageCache::drawImage(QPainter& painter, const QRectF& target, const QImage& image)
{
    if (image.isNull() || target.isEmpty())
        return;
    const QList<QImage>& levels = levelsOf(image);
    const QTransform device = painter.deviceTransform();
    const QRectF mapped = device.mapRect(target);
    const qreal scale = introDeviceScale(painter);
    // Taking the larger of the two estimates errs towards the sharper copy.
    const qreal neededWidth = std::max(mapped.width(), target.width() * scale);
    const qreal neededHeight = std::max(mapped.height(), target.height() * scale);
    const QImage* chosen = &levels.constFirst();
    for (const QImage& level : levels) {
        if (level.width() < neededWidth || level.height() < neededHeight)
            break;
        chosen = &level;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *chosen);
    painter.restore();
}

// Holds only the part of the glow disc that lies on the stage. On a 1000x600 stage the radius is
// 390, so the picture covers 780x600, starting at x = 110.
const QImage& IntroStageCache::backdrop(const QSizeF& size, qreal deviceScale, QRectF* area)
{
    if (m_backdrop.image.isNull() || m_backdrop.size != size || m_backdrop.deviceScale != deviceScale) {
        const QPointF centre(size.width() / 2, size.height() / 2);
        const qreal radius = 0.65 * std::min(size.width(), size.height());
        const QRectF disc(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
        const QRectF visible = QRectF(QPointF(0, 0), size) & disc;
        m_backdrop.size = size;
        m_backdrop.deviceScale = deviceScale;
        m_backdrop.area = visible;
        // Dropped before the new size is tried, so a stage too small for one pixel yields a null
        // image, which the caller checks, and not the previous glow.
        m_backdrop.image = QImage();
        const QSize pixels = (visible.size() * deviceScale).toSize();
        if (!pixels.isEmpty() && radius > 0) {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.scale(deviceScale, deviceScale);
            // With the visible corner moved to pixel 0, the gradient can be given in stage
            // coordinates.
            p.translate(-visible.topLeft());
            QRadialGradient glow(centre, radius);
            glow.setStops({{0, Palette::brandRed}, {1, withAlpha(Palette::brandRed, 0)}});
            p.fillRect(visible, glow);
            p.end();
            m_backdrop.image = image;
        }
    }
    *area = m_backdrop.area;
    return m_backdrop.image;
}

void paintIntroBackdropGlow(QPainter& painter, const IntroLayout& layout, qreal t, IntroStageCache& cache)
{
    const qreal A = intervalCurve(t, 0, 0.3);
    const qreal B = intervalCurve(t, 1.4, 2.2);
    const qreal C = intervalCurve(t, 2.0, 2.6);
    // The strength climbs to 0.26 by t = 0.3, holds until 1.4, and ends at 0.26 * 0.25 + 0.08 =
    // 0.145 from 2.6 on.
    const qreal g = 0.26 * A * (1 - 0.75 * B) + 0.08 * C;
    if (g <= 0)
        return;
    // The gradient is the same every frame but for its strength: drawn once
    // at full strength and laid down at opacity g.
    QRectF area;
    const QImage& glow = cache.backdrop(layout.size, introDeviceScale(painter), &area);
    if (glow.isNull())
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * g);
    painter.drawImage(area, glow);
    painter.restore();
}

// The mascot pops in, bobs, then spins and narrows away. The opacity is already 0 at t = 1, so the
// cut at 1.05 is not visible.
void paintIntroMascotLayer(QPainter& painter, const IntroLayout& layout, qreal t, IntroStageCache& cache)
{
    if (t >= 1.05)
        return;
    const qreal a = intervalCurve(t, 0, 0.38, IntroCurve::backOut);
    const qreal e = intervalCurve(t, 0.45, 1, IntroCurve::easeInCubic);
    const qreal f = intervalCurve(t, 0.78, 1);
    const qreal opacity = intervalCurve(t, 0, 0.12) * (1 - f);
    if (opacity <= 0)
        return;
    const qreal m = layout.mascotSize;
    const qreal side = 1.25 * m;
    // The bob reaches 1.2% of the mascot size either way and dies out as e nears 1.
    const QPointF centre = layout.center + QPointF(0, std::sin(9 * t) * 0.012 * m * (1 - e));
    // The size goes from 0.25 to 1 with the pop, then to 1.2 with the exit; the turn goes from
    // -0.1 through 0.05 to 1.35 radians.
    const qreal k = (0.75 * a + 0.25) * (0.2 * e + 1);
    const qreal turn = 0.15 * a - 0.1 + 1.3 * e;

    // The picture is made at the stage's own resolution, not at the animated
    // scale, so it is reused for as long as the glow stays the same.
    QRectF area;
    const QImage& picture = cache.mascot(e, side, introDeviceScale(painter), &area);
    painter.save();
    // Applied to the picture in reverse: centred on the origin, squeezed, turned, then placed.
    // Squeezing before turning keeps the narrowing along the mascot's own width.
    painter.translate(centre);
    painter.rotate(turn * 180 / kPi);
    painter.scale((1 - 0.8 * e) * k, k);
    painter.translate(-side / 2, -side / 2);
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, picture);
    painter.restore();
}

void paintIntroLettersLayer(QPainter& painter, const IntroLayout& layout, qreal t, const QImage& letters,
                            IntroStageCache& cache)
{
    if (t <= 1.6 || letters.isNull())
        return;
    const qreal x = intervalCurve(t, 1.62, 2.12, IntroCurve::easeOutCubic);
    if (x <= 0)
        return;
    const QRectF& rect = layout.lettersRect;
    if (x >= 1) {
        // Fully revealed: no blur, the wipe has passed the right edge.
        cache.drawImage(painter, rect, letters);
        return;
    }
    // The wipe edge r runs from 0.17 to 1.1. It must pass 1 by the width of its soft edge, 0.1, so
    // that the last masked frame matches the plain drawing used from x = 1. At x = 0.5 sigma is 6
    // and the letters fade out between 0.535 and 0.635 of the width.
    const qreal sigma = 12 * (1 - x);
    const qreal r = 0.93 * x + 0.17;
    QRectF area;
    const bool blurred = sigma > 0.05;
    QImage layer = introBlurredLayer(rect, blurred ? sigma : 0, blurred ? 0.01 : 0, introDeviceScale(painter),
                                     [&](QPainter& p) { cache.drawImage(p, rect, letters); }, &area);
    {
        // Scaled so that stage units land on the layer's pixels. The inner block ends this painter
        // before the layer is drawn.
        QPainter mask(&layer);
        mask.scale(layer.width() / area.width(), layer.height() / area.height());
        mask.translate(-area.topLeft());
        QLinearGradient wipe(QPointF(rect.left(), 0), QPointF(rect.right(), 0));
        wipe.setStops({{0, Palette::white},
                       {std::clamp<qreal>(r - 0.1, 0, 1), Palette::white},
                       {std::clamp<qreal>(r, 0, 1), withAlpha(Palette::white, 0)},
                       {1, withAlpha(Palette::white, 0)}});
        // DestinationIn multiplies the layer by the wipe's alpha; the wipe's colour has no effect.
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.fillRect(area, wipe);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The letters start 5% of their width to the left and slide into place as x reaches 1.
    painter.drawImage(area.translated(-0.05 * rect.width() * (1 - x), 0), layer);
    painter.restore();
}

void paintIntroMarkLayer(QPainter& painter, const IntroLayout& layout, qreal t, const QImage& mark,
                         IntroStageCache& cache)
{
    if (t <= 0.85 || mark.isNull())
        return;
    const QRectF square = introMarkRect(layout, t);
    const qreal a = intervalCurve(t, 0.85, 1.2, IntroCurve::easeOutCubic);
    const qreal e = intervalCurve(t, 0.9, 1.15);
    const qreal f = intervalCurve(t, 1.15, 1.45);
    const qreal x = intervalCurve(t, 1.6, 2.1);
    if (a <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The halo rises until 1.15, sinks to 0.4 by 1.45 and is gone at 2.1.
    const qreal halo = e * (1 - 0.6 * f) * (1 - x);
    if (halo > 0.01) {
        QRectF area;
        const QImage& image = cache.markHalo(mark, &area);
        const qreal side = square.width();
        // Turns the halo's unit area back into stage units around the mark's current centre.
        const QRectF target(square.center() + area.topLeft() * side, area.size() * side);
        painter.setOpacity(halo * a);
        painter.drawImage(target, image);
    }
    const QRectF fitted = containRect(mark, square);
    const qreal sigma = (1 - a) * 10;
    painter.setOpacity(a);
    // Blurred only while a is below 0.995; after that the plain drawing is cheaper and looks the
    // same.
    if (sigma > 0.05)
        paintIntroBlurred(painter, fitted, sigma, sigma, [&](QPainter& p) { cache.drawImage(p, fitted, mark); });
    else
        cache.drawImage(painter, fitted, mark);
    painter.restore();
}

void paintIntroLeafLayer(QPainter& painter, const IntroLayout& layout, qreal t, const QImage& leaf,
                         IntroStageCache& cache)
{
    if (t <= 1.98 || leaf.isNull())
        return;
    const qreal a = intervalCurve(t, 1.98, 2.42, IntroCurve::easeInOutCubic);
    // Half a sine wave, so the squash starts and ends at 0 without a jump. At t = 2.53 the leaf is
    // 1.2 times as wide and 0.8 times as high.
    const qreal s = std::sin(kPi * intervalCurve(t, 2.42, 2.64));
    const qreal opacity = intervalCurve(t, 1.98, 2.1);
    if (opacity <= 0)
        return;
    const QSizeF size = layout.leafRect.size() * (1.8 - 0.8 * a);
    const QPointF centre = introBezierPoint(layout, a);
    const QRectF rect(centre - QPointF(size.width() / 2, size.height() / 2), size);
    // Turning and squashing about the middle of the bottom edge keeps the leaf's foot on the spot
    // while it lands.
    const QPointF pivot(rect.center().x(), rect.bottom());

    painter.save();
    painter.translate(pivot);
    painter.rotate((1 - a) * -1.6 * 180 / kPi);
    painter.scale(1 + 0.2 * s, 1 - 0.2 * s);
    painter.translate(-pivot);
    painter.setOpacity(painter.opacity() * opacity);
    cache.drawImage(painter, rect, leaf);
    painter.restore();
}

namespace {
void paintIntroStack(QPainter& painter, const IntroLayout& layout, qreal t, const QList<IntroParticle>& particles,
                     const IntroImages& images, IntroStageCache& cache)
{
    paintIntroBackdropGlow(painter, layout, t, cache);
    if (t < 1.05)
        paintIntroMascotLayer(painter, layout, t, cache);
    IntroPainter(layout, t, particles).paint(painter);
    if (t > 1.6)
        paintIntroLettersLayer(painter, layout, t, images.letters, cache);
    if (t > 0.85)
        paintIntroMarkLayer(painter, layout, t, images.mark, cache);
    if (t > 1.98)
        paintIntroLeafLayer(painter, layout, t, images.leaf, cache);
}
} // namespace

// Once the exit reaches 1, only the background remains. The clip keeps enlarged or blurred
// pictures inside the window.
void paintIntroStage(QPainter& painter, const QSizeF& size, qreal t, const QList<IntroParticle>& particles,
                     const IntroImages& images, IntroStageCache& cache)
{
    if (size.isEmpty())
        return;
    const IntroLayout layout = IntroLayout::of(size);
    const QRectF window(QPointF(0, 0), size);
    painter.save();
    painter.setClipRect(window);
    painter.fillRect(window, Palette::background);
    const qreal exit = intervalCurve(t, 3.2, 3.5, IntroCurve::easeInCubic);
    if (exit <= 0) {
        paintIntroStack(painter, layout, t, particles, images, cache);
    } else if (exit < 1) {
        // The stack fades as one picture, so it goes through a layer.
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        // The layer has no background of its own, so the one already painted stays at full
        // strength. Fading the pictures one by one would instead let lower ones show through those
        // above.
        QImage& layer = cache.exitLayer((size * dpr).toSize(), dpr);
        {
            QPainter lp(&layer);
            // A new painter does not take over the hints of the outer one.
            lp.setRenderHint(QPainter::Antialiasing);
            paintIntroStack(lp, layout, t, particles, images, cache);
        }
        // At exit 0.5 the stack is 1.03 times its size, grown about the stage's centre point, and
        // half transparent.
        const qreal grow = 1 + 0.06 * exit;
        painter.translate(layout.center);
        painter.scale(grow, grow);
        painter.translate(-layout.center);
        painter.setOpacity(painter.opacity() * (1 - exit));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(window, layer);
    }
    painter.restore();
}
