/*
 * Draws any content with a near-Gaussian blur. paintIntroBlurred measures the painter's scale and
 * passes the drawing callback to introBlurredLayer, which runs it on a transparent offscreen image
 * and blurs that with introBoxBlur. The blur is separable: three box passes along the rows, then
 * three down the columns, with radii from boxRadii. A large sigma shrinks the layer instead of
 * widening the boxes, and the result is stretched back when drawn.
 */
#include "core/intro_blur.h"

#include <QPaintDevice>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {
// Above this sigma (in layer pixels) the layer is drawn at a lower resolution.
constexpr qreal kMaxLayerSigma = 2.5;

// Radii of three box passes that together approximate a Gaussian of sigma.
std::array<int, 3> boxRadii(qreal sigma)
{
    std::array<int, 3> radii{0, 0, 0};
    if (sigma < 0.35)
        return radii;
    // A box needs an odd width to have a centre pixel, so the ideal width is bracketed by two odd
    // ones and m passes take the narrower. For sigma 2 the ideal is about 4.12, giving widths 3
    // and 5, m = 2 and radii 1, 1, 2.
    const qreal ideal = std::sqrt(4 * sigma * sigma + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal mIdeal = (12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4);
    const int m = int(std::lround(mIdeal));
    for (int i = 0; i < 3; ++i)
        radii[i] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

// One box pass over a line of n pixels (four channels each, interleaved).
void boxPass(const int* in, int* out, int n, int r)
{
    if (r <= 0) {
        std::copy(in, in + 4 * n, out);
        return;
    }
    const int window = 2 * r + 1;
    const int half = window / 2;
    int sum[4] = {0, 0, 0, 0};
    for (int j = 0; j < std::min(r, n); ++j)
        for (int c = 0; c < 4; ++c)
            sum[c] += in[4 * j + c];
    for (int i = 0; i < n; ++i) {
        const int enter = i + r;
        if (enter < n)
            for (int c = 0; c < 4; ++c)
                sum[c] += in[4 * enter + c];
        // The divisor is the full window even at the ends, so pixels beyond the line count as
        // transparent and edges fade out. All four channels round alike, so a colour that starts
        // no larger than its alpha stays so, as premultiplied pixels require.
        for (int c = 0; c < 4; ++c)
            out[4 * i + c] = (sum[c] + half) / window;
        // This reads the input after output has been written, so the two buffers must not overlap.
        const int leave = i - r;
        if (leave >= 0)
            for (int c = 0; c < 4; ++c)
                sum[c] -= in[4 * leave + c];
    }
}

void blurLines(QImage& image, bool horizontal, const std::array<int, 3>& radii)
{
    if (radii[0] == 0 && radii[1] == 0 && radii[2] == 0)
        return;
    const int n = horizontal ? image.width() : image.height();
    const int lines = horizontal ? image.height() : image.width();
    std::vector<int> a(4 * size_t(n)), b(4 * size_t(n));
    const qsizetype stride = image.bytesPerLine() / 4;
    auto* base = reinterpret_cast<quint32*>(image.bits());
    for (int line = 0; line < lines; ++line) {
        quint32* px = horizontal ? base + line * stride : base + line;
        const qsizetype step = horizontal ? 1 : stride;
        bool empty = true;
        for (int i = 0; i < n; ++i) {
            const quint32 v = px[i * step];
            empty = empty && v == 0;
            a[4 * i] = int(v >> 24);
            a[4 * i + 1] = int((v >> 16) & 0xff);
            a[4 * i + 2] = int((v >> 8) & 0xff);
            a[4 * i + 3] = int(v & 0xff);
        }
        if (empty)
            continue;
        boxPass(a.data(), b.data(), n, radii[0]);
        boxPass(b.data(), a.data(), n, radii[1]);
        // The passes swap the buffers an odd number of times, so the result ends in b.
        boxPass(a.data(), b.data(), n, radii[2]);
        for (int i = 0; i < n; ++i)
            px[i * step] = (quint32(b[4 * i]) << 24) | (quint32(b[4 * i + 1]) << 16) | (quint32(b[4 * i + 2]) << 8)
                | quint32(b[4 * i + 3]);
    }
}
} // namespace

void introBoxBlur(QImage& image, qreal sigmaX, qreal sigmaY)
{
    if (image.isNull())
        return;
    // blurLines unpacks each pixel as one 32-bit ARGB word, and averaging needs premultiplied
    // colour, or transparent pixels would tint the edges.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    blurLines(image, true, boxRadii(sigmaX));
    blurLines(image, false, boxRadii(sigmaY));
}

qreal introDeviceScale(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    // The root of the area scale: 2 for a uniform doubling, whatever the rotation or mirroring. A
    // collapsed transform falls back to 1.
    const qreal s = std::sqrt(std::abs(t.determinant()));
    return s > 0 ? s : 1;
}

QImage introBlurredLayer(const QRectF& bounds, qreal sigmaX, qreal sigmaY, qreal deviceScale,
                         const std::function<void(QPainter&)>& draw, QRectF* area)
{
    sigmaX = std::max<qreal>(sigmaX, 0);
    sigmaY = std::max<qreal>(sigmaY, 0);
    const QRectF grown = bounds.adjusted(-3 * sigmaX, -3 * sigmaY, 3 * sigmaX, 3 * sigmaY);
    const auto layerScale = [deviceScale](qreal sigma) {
        // Sigma 10 at device scale 2 would span 20 pixels, so the layer gets 0.25 pixels a unit
        // and sigma becomes 2.5 there. Sigma 0 takes the other branch and is never a divisor.
        return sigma * deviceScale > kMaxLayerSigma ? kMaxLayerSigma / sigma : deviceScale;
    };
    const qreal kx = layerScale(sigmaX);
    const qreal ky = layerScale(sigmaY);
    const QSize pixels(std::max(1, int(std::ceil(grown.width() * kx))), std::max(1, int(std::ceil(grown.height() * ky))));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.setRenderHint(QPainter::SmoothPixmapTransform);
        lp.scale(kx, ky);
        lp.translate(-grown.topLeft());
        draw(lp);
    }
    introBoxBlur(layer, sigmaX * kx, sigmaY * ky);
    // Derived from the rounded-up pixel size, not from grown, so that drawing the layer into this
    // area does not squeeze it.
    if (area)
        *area = QRectF(grown.topLeft(), QSizeF(pixels.width() / kx, pixels.height() / ky));
    return layer;
}

void paintIntroBlurred(QPainter& painter, const QRectF& bounds, qreal sigmaX, qreal sigmaY,
                       const std::function<void(QPainter&)>& draw, QPainter::CompositionMode mode, qreal opacity)
{
    if (opacity <= 0 || bounds.isEmpty())
        return;
    painter.save();
    painter.setCompositionMode(mode);
    painter.setOpacity(painter.opacity() * opacity);
    // Without blur the callback's shapes each take the mode and opacity; on the layer path these
    // apply once, to the finished picture.
    if (sigmaX <= 0 && sigmaY <= 0) {
        draw(painter);
        painter.restore();
        return;
    }
    QRectF area;
    const QImage layer = introBlurredLayer(bounds, sigmaX, sigmaY, introDeviceScale(painter), draw, &area);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, layer);
    painter.restore();
}
