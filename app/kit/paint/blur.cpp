#include "kit/paint/blur.h"
#include "kit/paint/picture_cache.h"

#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>
#include <QPixmap>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Box sizes whose three passes approximate a Gaussian of sigma.
std::array<int, 3> boxesForGauss(qreal sigma)
{
    constexpr int n = 3;
    const qreal wIdeal = std::sqrt(12 * sigma * sigma / n + 1);
    int wl = int(std::floor(wIdeal));
    if (wl % 2 == 0)
        --wl;
    const int wu = wl + 2;
    const qreal mIdeal = (12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4.0 * wl - 4);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> sizes{};
    for (int i = 0; i < n; ++i)
        sizes[i] = i < m ? wl : wu;
    return sizes;
}

// The four 8-bit channels of a pixel, widened to 32 bits for the running
// sums (in memory order; every channel gets the same arithmetic).
using Channels = quint32 __attribute__((vector_size(16)));
using PixelBytes = quint8 __attribute__((vector_size(4)));

inline Channels widen(quint32 pixel)
{
    PixelBytes bytes;
    std::memcpy(&bytes, &pixel, sizeof pixel);
    return __builtin_convertvector(bytes, Channels);
}

// The window's average of `sums`: the fixed-point reciprocal `inv` of the
// window, clamped to 255 per channel.
inline quint32 average(Channels sums, quint32 inv)
{
    Channels v = (sums * inv) >> 16;
    v = v > 255 ? Channels{255, 255, 255, 255} : v;
    const PixelBytes bytes = __builtin_convertvector(v, PixelBytes);
    quint32 pixel;
    std::memcpy(&pixel, &bytes, sizeof pixel);
    return pixel;
}

// One box pass along a line of `count` pixels `stride` apart, clamped at the ends.
inline void boxLine(const quint32* src, quint32* dst, int count, int stride, int r)
{
    if (r <= 0 || count <= 0) {
        for (int i = 0; i < count; ++i)
            dst[i * stride] = src[i * stride];
        return;
    }
    const int window = 2 * r + 1;
    const quint32 first = src[0];
    const quint32 last = src[(count - 1) * stride];
    auto at = [&](int i) { return i < 0 ? first : i >= count ? last : src[i * stride]; };
    Channels sums = widen(first) * quint32(r + 1);
    for (int i = 1; i <= r; ++i)
        sums += widen(at(i));
    // Fixed-point reciprocal of the window for the division.
    const quint32 inv = (1u << 16) / quint32(window) + 1;
    int i = 0;
    // Near the ends the window reaches past the line and takes the end pixels;
    // in between it reads the line directly.
    const int inner = std::min(r, count);
    for (; i < inner; ++i) {
        dst[i * stride] = average(sums, inv);
        sums += widen(at(i + r + 1));
        sums -= widen(at(i - r));
    }
    for (; i < count - r - 1; ++i) {
        dst[i * stride] = average(sums, inv);
        sums += widen(src[(i + r + 1) * stride]);
        sums -= widen(src[(i - r) * stride]);
    }
    for (; i < count; ++i) {
        dst[i * stride] = average(sums, inv);
        sums += widen(at(i + r + 1));
        sums -= widen(at(i - r));
    }
}

// The vertical box pass of boxLine over every column of a `w` x `h` image
// (`stride` pixels a row), row by row; the arithmetic is boxLine's.
void boxColumns(quint32* bits, int w, int h, int stride, int r)
{
    if (r <= 0 || w <= 0 || h <= 0)
        return;
    const quint32 inv = (1u << 16) / quint32(2 * r + 1) + 1;
    // Per column: the four channel sums.
    std::vector<Channels> sums(size_t(w), Channels{0, 0, 0, 0});
    // The rows still needed as they were: a pass writes row i before it
    // subtracts row i - r, so the last r + 1 source rows are kept.
    const int keep = r + 1;
    std::vector<quint32> ring(size_t(w) * size_t(keep));
    // The edge rows as they were: the ends are clamped to them.
    const std::vector<quint32> firstRow(bits, bits + w);
    const std::vector<quint32> lastRow(bits + (h - 1) * stride, bits + (h - 1) * stride + w);
    const quint32* first = firstRow.data();
    const quint32* last = lastRow.data();
    auto add = [&](const quint32* row, quint32 k) {
        Channels* s = sums.data();
        for (int x = 0; x < w; ++x)
            s[x] += widen(row[x]) * k;
    };
    auto sub = [&](const quint32* row) {
        Channels* s = sums.data();
        for (int x = 0; x < w; ++x)
            s[x] -= widen(row[x]);
    };
    add(first, quint32(r + 1));
    for (int i = 1; i <= r; ++i)
        add(i < h ? bits + i * stride : last, 1);
    for (int i = 0; i < h; ++i) {
        quint32* row = bits + i * stride;
        // Keep the source row before it is overwritten.
        quint32* saved = ring.data() + size_t(i % keep) * size_t(w);
        std::copy(row, row + w, saved);
        const Channels* s = sums.data();
        for (int x = 0; x < w; ++x)
            row[x] = average(s[x], inv);
        const int in = i + r + 1;
        add(in < h ? bits + in * stride : last, 1);
        const int out = i - r;
        sub(out < 0 ? first : ring.data() + size_t(out % keep) * size_t(w));
    }
}

void boxBlurPass(QImage& image, std::vector<quint32>& scratch, int r)
{
    const int w = image.width();
    const int h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto* bits = reinterpret_cast<quint32*>(image.bits());
    // Horizontal.
    scratch.resize(size_t(std::max(w, h)));
    for (int y = 0; y < h; ++y) {
        quint32* row = bits + y * stride;
        boxLine(row, scratch.data(), w, 1, r);
        std::copy(scratch.begin(), scratch.begin() + w, row);
    }
    // Vertical: the same sums as a line down each column, kept for all
    // columns at once and moved a row at a time, so the image is read and
    // written row by row (a column walk touches one cache line per pixel).
    boxColumns(bits, w, h, stride, r);
}

} // namespace

void gaussianBlurInPlace(QImage& image, qreal sigma)
{
    if (image.isNull() || sigma < 0.3)
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<quint32> scratch;
    for (int size : boxesForGauss(sigma))
        boxBlurPass(image, scratch, (size - 1) / 2);
}

int blurReduction(qreal sigma)
{
    return std::max(1, int(sigma / 3));
}

QImage blurredImage(const QImage& source, qreal sigma)
{
    if (source.isNull() || sigma < 0.3)
        return source;
    const int f = blurReduction(sigma);
    if (f == 1) {
        QImage out = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        gaussianBlurInPlace(out, sigma);
        return out;
    }
    QImage small = source.scaled(std::max(1, source.width() / f), std::max(1, source.height() / f), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    gaussianBlurInPlace(small, sigma / f);
    return small.scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// ---- shadows ----------------------------------------------------------------

int shadowExtent(qreal blurRadius)
{
    return int(std::ceil(3 * blurRadiusToSigma(blurRadius)));
}

namespace {
constexpr qint64 kShadowCacheBytes = 12 * 1024 * 1024;
constexpr qint64 kWholeShadowCacheBytes = 16 * 1024 * 1024;

PictureCache<QString>& shadowCache()
{
    static PictureCache<QString> cache(QStringLiteral("shadows"), kShadowCacheBytes);
    return cache;
}

// The blurred picture of a rounded rectangle of `size` (device pixels) padded by `extent`.
QPixmap shadowPicture(QSize size, qreal radius, const QColor& color, qreal sigma, int extent, qreal dpr)
{
    const QString key = QStringLiteral("%1x%2/%3/%4/%5/%6/%7")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radius, 0, 'f', 2)
                            .arg(sigma, 0, 'f', 2)
                            .arg(extent)
                            .arg(color.rgba(), 0, 16)
                            .arg(dpr, 0, 'f', 2);
    if (const QPixmap* hit = shadowCache().find(key))
        return *hit;
    const QSize full = size + QSize(2 * extent, 2 * extent);
    // A shadow is smooth: large blurs are made at reduced resolution and scaled up.
    const int f = blurReduction(sigma);
    QImage image(QSize(std::max(1, (full.width() + f - 1) / f), std::max(1, (full.height() + f - 1) / f)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.scale(1.0 / f, 1.0 / f);
        p.drawRoundedRect(QRectF(extent, extent, size.width(), size.height()), radius, radius);
    }
    gaussianBlurInPlace(image, sigma / f);
    if (f > 1)
        image = image.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap picture = QPixmap::fromImage(std::move(image));
    picture.setDevicePixelRatio(dpr);
    shadowCache().insert(key, picture);
    return picture;
}
// Nine pieces of `picture` over `d`: corners as they are, edges stretched
// along, and the middle (fully inside the blurred shape, so the plain colour)
// filled flat, which is far cheaper than stretching its one pixel.
void drawNinePatch(QPainter& painter, const QRect& d, const QPixmap& picture, int mLogical, const QColor& opaque)
{
    const qreal sm = mLogical * picture.devicePixelRatio();
    const qreal xs[4] = {qreal(d.left()), qreal(d.left() + mLogical), qreal(d.right() + 1 - mLogical), qreal(d.right() + 1)};
    const qreal ys[4] = {qreal(d.top()), qreal(d.top() + mLogical), qreal(d.bottom() + 1 - mLogical), qreal(d.bottom() + 1)};
    const qreal sx[4] = {0, sm, picture.width() - sm, qreal(picture.width())};
    const qreal sy[4] = {0, sm, picture.height() - sm, qreal(picture.height())};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const QRectF piece(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
            if (piece.isEmpty())
                continue;
            if (i == 1 && j == 1)
                painter.fillRect(piece, opaque);
            else
                painter.drawPixmap(piece, picture, QRectF(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]));
        }
    }
}

// Whole shadows up to about a large card's size are kept as one picture.
constexpr qint64 kWholeShadowMaxPixels = 800 * 800;

PictureCache<QString>& wholeShadowCache()
{
    static PictureCache<QString> cache(QStringLiteral("whole shadows"), kWholeShadowCacheBytes);
    return cache;
}

// The whole shadows asked for once: the second time, they are kept.
class SeenShadowSizes
{
public:
    // Notes `key`; true when it had been seen already.
    bool seenBefore(const QString& key)
    {
        if (m_keys.contains(key))
            return true;
        if (m_keys.size() >= 512)
            m_keys.clear();
        m_keys.insert(key);
        return false;
    }
    void clear() { m_keys.clear(); }

private:
    QSet<QString> m_keys;
};

SeenShadowSizes& seenShadowSizes()
{
    static SeenShadowSizes seen;
    return seen;
}
} // namespace

void clearShadowCache()
{
    shadowCache().clear();
    wholeShadowCache().clear();
    seenShadowSizes().clear();
}

void paintBoxShadow(QPainter& painter, const QRectF& box, qreal radius, const QColor& color, QPointF offset,
                    qreal blurRadius)
{
    if (color.alpha() == 0 || box.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF shifted = box.translated(offset);
    const qreal r = std::min({radius, box.width() / 2, box.height() / 2});
    // Animated glows change their blur and alpha on every frame: whole-pixel blurs and
    // an opaque picture drawn at the colour's alpha keep them in the cache.
    const qreal sigma = blurRadiusToSigma(std::round(blurRadius));
    const qreal alpha = color.alphaF();
    const QColor opaque(color.red(), color.green(), color.blue());
    if (sigma < 0.3) {
        QPainterPath path;
        path.addRoundedRect(shifted, r, r);
        painter.fillPath(path, color);
        return;
    }
    painter.save();
    painter.setOpacity(painter.opacity() * alpha);
    const int extent = int(std::ceil(3 * sigma * dpr));
    const qreal rDev = r * dpr;
    const qreal sigmaDev = sigma * dpr;
    const QSize target(int(std::lround(shifted.width() * dpr)), int(std::lround(shifted.height() * dpr)));
    // Nine patches need a straight middle that the blur does not reach.
    const int corner = int(std::ceil(rDev)) + extent;
    const int smallSide = 2 * corner + 1;
    const bool ninePatch = target.width() > smallSide && target.height() > smallSide;
    const QSize pictureBox = ninePatch ? QSize(smallSide, smallSide) : target;
    const QPixmap picture = shadowPicture(pictureBox, rDev, opaque, sigmaDev, extent, dpr);
    const qreal e = extent / dpr;
    const QRectF dest = shifted.adjusted(-e, -e, e, e);
    if (!ninePatch) {
        painter.drawPixmap(dest, picture, QRectF(picture.rect()));
        painter.restore();
        return;
    }
    const int m = corner + extent; // device pixels from the picture's edge to its straight middle
    const int mLogical = int(std::ceil(m / dpr));
    const QRect d = dest.toAlignedRect();
    // A box drawn again at the same size (a card in a scrolling row) gets its
    // whole shadow as one picture, laid in one copy instead of nine
    // stretched pieces; a size seen once (a shape that animates) does not.
    const QSize deviceSize = d.size() * dpr;
    if (qint64(deviceSize.width()) * deviceSize.height() <= kWholeShadowMaxPixels) {
        const QString key = QStringLiteral("%1/%2x%3/%4/%5")
                                .arg(picture.cacheKey())
                                .arg(d.width())
                                .arg(d.height())
                                .arg(mLogical)
                                .arg(opaque.rgba(), 0, 16);
        const QPixmap* whole = wholeShadowCache().find(key);
        if (!whole && seenShadowSizes().seenBefore(key)) {
            QPixmap made(deviceSize);
            made.setDevicePixelRatio(dpr);
            made.fill(Qt::transparent);
            {
                QPainter p(&made);
                drawNinePatch(p, QRect(QPoint(), d.size()), picture, mLogical, opaque);
            }
            painter.drawPixmap(d.topLeft(), made);
            wholeShadowCache().insert(key, std::move(made));
            painter.restore();
            return;
        }
        if (whole) {
            painter.drawPixmap(d.topLeft(), *whole);
            painter.restore();
            return;
        }
    }
    drawNinePatch(painter, d, picture, mLogical, opaque);
    painter.restore();
}
