#include "kit/paint/paint_helpers.h"
#include "kit/paint/picture_cache.h"

#include <QGradient>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

QPainterPath roundedPath(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal r = std::max<qreal>(0, std::min({radius, rect.width() / 2, rect.height() / 2}));
    path.addRoundedRect(rect, r, r);
    return path;
}

namespace {
// Smooth-edged shapes go through Qt's span blending, which hands any shape of
// more than a few dozen lines to its thread pool; widgets in front of moving
// content (the sign-in wall, the glowing backdrops) repaint them on every
// frame. So a shape is drawn once into a picture, kept by what it looks like
// and where it falls within a device pixel, and copied from then on: a plain
// blend, the same pixels.
constexpr int kSubpixel = 64;                       // positions and sizes in 1/64 device pixel
constexpr qint64 kLargestShapePixels = 480 * 480;   // larger shapes are drawn directly
constexpr qint64 kShapeCacheBytes = 6 * 1024 * 1024;

struct ShapeKey
{
    bool ring = false;
    qint32 width = 0, height = 0, radius = 0, stroke = 0;
    qint32 dx = 0, dy = 0;  // where the shape starts within its first device pixel
    size_t brush = 0;       // what fills it
    bool operator==(const ShapeKey&) const = default;
};

size_t qHash(const ShapeKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.ring, k.width, k.height, k.radius, k.stroke, k.dx, k.dy, k.brush);
}

qint32 sub(qreal v) { return qint32(std::lround(v * kSubpixel)); }

PictureCache<ShapeKey>& shapeCache()
{
    static PictureCache<ShapeKey> cache(QStringLiteral("shapes"), kShapeCacheBytes);
    return cache;
}

// What the brush paints, as a hash, for the brushes whose look does not
// depend on where the shape lies (solid colours and gradients relative to the
// shape's box); nothing for others.
std::optional<size_t> brushKey(const QBrush& brush)
{
    if (!brush.transform().isIdentity())
        return std::nullopt;
    if (brush.style() == Qt::SolidPattern)
        return qHashMulti(0, brush.color().rgba64().toArgb32(), brush.color().rgba64().alpha());
    if (brush.style() != Qt::LinearGradientPattern || !brush.gradient())
        return std::nullopt;
    const auto* g = static_cast<const QLinearGradient*>(brush.gradient());
    if (g->coordinateMode() != QGradient::ObjectBoundingMode && g->coordinateMode() != QGradient::ObjectMode)
        return std::nullopt;
    size_t h = qHashMulti(1, int(g->coordinateMode()), int(g->spread()), int(g->interpolationMode()),
                          sub(g->start().x()), sub(g->start().y()), sub(g->finalStop().x()), sub(g->finalStop().y()));
    for (const QGradientStop& stop : g->stops())
        h = qHashMulti(h, sub(stop.first * 1000), stop.second.rgba64().toArgb32(), stop.second.rgba64().alpha());
    return h;
}

// Draws the shape from the cache when a copy looks the same as drawing it:
// plain source-over painting with no more than a translation. False when the
// caller must draw it itself.
bool drawCachedShape(QPainter& painter, const QRectF& rect, ShapeKey key,
                     const std::function<void(QPainter&, const QRectF&)>& draw)
{
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || !painter.device())
        return false;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate)
        return false;
    const QRectF device = rect.translated(t.dx(), t.dy());
    if (qint64(std::ceil(device.width()) + 2) * qint64(std::ceil(device.height()) + 2) > kLargestShapePixels)
        return false;
    const qreal left = std::floor(device.x());
    const qreal top = std::floor(device.y());
    key.width = sub(device.width());
    key.height = sub(device.height());
    key.dx = sub(device.x() - left);
    key.dy = sub(device.y() - top);
    const QPixmap* picture = shapeCache().find(key);
    if (!picture) {
        const QRectF local(qreal(key.dx) / kSubpixel, qreal(key.dy) / kSubpixel, qreal(key.width) / kSubpixel,
                           qreal(key.height) / kSubpixel);
        QImage image(int(std::ceil(local.right())) + 1, int(std::ceil(local.bottom())) + 1,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            draw(p, local);
        }
        picture = shapeCache().insert(key, QPixmap::fromImage(std::move(image)));
        if (!picture)
            return false; // too large for the cache after all: drawn directly
    }
    const QPointF at(left - t.dx(), top - t.dy());
    // Under a clip of several rectangles (parts covered by opaque children)
    // Qt blends a picture span by span; rectangle by rectangle it copies it.
    const QRegion system = painter.paintEngine() ? painter.paintEngine()->systemClip() : QRegion();
    const QRect area(int(left), int(top), picture->width(), picture->height());
    if (system.rectCount() > 1 && !painter.hasClipping()) {
        const QTransform toLogical = t.inverted();
        for (const QRect& part : system.intersected(area)) {
            painter.save();
            painter.setClipRect(toLogical.mapRect(QRectF(part)));
            painter.drawPixmap(at, *picture);
            painter.restore();
        }
        return true;
    }
    painter.drawPixmap(at, *picture);
    return true;
}

void drawFilled(QPainter& painter, const QRectF& rect, qreal radius, const QBrush& brush)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(roundedPath(rect, radius));
    painter.restore();
}

void drawRing(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour, qreal width)
{
    // Filling the ring between two rounded rectangles is much cheaper than stroking a path.
    QPainterPath ring = roundedPath(rect, radius);
    ring.addPath(roundedPath(rect.adjusted(width, width, -width, -width), std::max<qreal>(0, radius - width)));
    ring.setFillRule(Qt::OddEvenFill);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ring, colour);
    painter.restore();
}
} // namespace

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QBrush& brush)
{
    if (rect.isEmpty() || brush.style() == Qt::NoBrush)
        return;
    if (const std::optional<size_t> look = brushKey(brush)) {
        ShapeKey key;
        key.radius = sub(std::max<qreal>(0, std::min({radius, rect.width() / 2, rect.height() / 2})));
        key.brush = *look;
        const auto draw = [&](QPainter& p, const QRectF& r) { drawFilled(p, r, radius, brush); };
        if (drawCachedShape(painter, rect, key, draw))
            return;
    }
    drawFilled(painter, rect, radius, brush);
}

void strokeRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour, qreal width)
{
    if (rect.isEmpty() || width <= 0 || colour.alpha() == 0)
        return;
    ShapeKey key;
    key.ring = true;
    key.radius = sub(std::max<qreal>(0, std::min({radius, rect.width() / 2, rect.height() / 2})));
    key.stroke = sub(width);
    key.brush = *brushKey(QBrush(colour));
    const auto draw = [&](QPainter& p, const QRectF& r) { drawRing(p, r, radius, colour, width); };
    if (!drawCachedShape(painter, rect, key, draw))
        drawRing(painter, rect, radius, colour, width);
}

void clearShapeCache()
{
    shapeCache().clear();
}
