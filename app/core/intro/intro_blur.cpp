#include "core/intro/intro_blur.h"

#include <QPaintDevice>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// The box passes are plain loops over bytes; let GCC vectorise them even at -O2.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize")
#endif

namespace {

// Radii of three box passes that together approximate a Gaussian of sigma.
std::array<int, 3> boxRadii(qreal sigma)
{
    std::array<int, 3> radii{0, 0, 0};
    if (sigma < 0.35)
        return radii;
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

// Multiplier and shift that divide a window sum by the window's size.
struct Divider
{
    quint32 factor;
    explicit Divider(int window) : factor(quint32((65536 + window / 2) / window)) {}
    quint32 operator()(quint32 sum) const { return (sum * factor + 32768) >> 16; }
};

// One horizontal box pass over a row of n pixels (four 8-bit channels
// each); the row is read from `in` (padded with r transparent pixels on
// both sides) and written to `out`.
void rowPass(const quint8* __restrict in, quint8* __restrict out, int n, int r)
{
    const quint32 factor = Divider(2 * r + 1).factor;
    quint32 s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    // The window of pixel 0 is padded pixels -r..r; all but the entering one are summed first.
    for (int j = 0; j < 2 * r; ++j) {
        s0 += in[4 * j];
        s1 += in[4 * j + 1];
        s2 += in[4 * j + 2];
        s3 += in[4 * j + 3];
    }
    const quint8* __restrict enter = in + 4 * (2 * r);   // pixel r of the row, in padded coordinates
    const quint8* __restrict leave = in;                 // pixel -r of the row
    for (int i = 0; i < n; ++i) {
        s0 += enter[0];
        s1 += enter[1];
        s2 += enter[2];
        s3 += enter[3];
        out[0] = quint8((s0 * factor + 32768) >> 16);
        out[1] = quint8((s1 * factor + 32768) >> 16);
        out[2] = quint8((s2 * factor + 32768) >> 16);
        out[3] = quint8((s3 * factor + 32768) >> 16);
        s0 -= leave[0];
        s1 -= leave[1];
        s2 -= leave[2];
        s3 -= leave[3];
        enter += 4;
        leave += 4;
        out += 4;
    }
}

// One vertical box pass from `in` to `out` (same size), keeping one running
// sum per column so memory is read row after row.
void columnPass(const QImage& in, QImage& out, int r, std::vector<quint32>& sums)
{
    const int w = in.width();
    const int h = in.height();
    const int rowLength = 4 * w;
    const Divider divide(2 * r + 1);
    sums.assign(size_t(rowLength), 0);
    quint32* __restrict sum = sums.data();
    for (int y = 0; y < std::min(r, h); ++y) {
        const quint8* __restrict row = in.constScanLine(y);
        for (int k = 0; k < rowLength; ++k)
            sum[k] += row[k];
    }
    for (int y = 0; y < h; ++y) {
        quint8* __restrict target = out.scanLine(y);
        const quint8* __restrict entering = y + r < h ? in.constScanLine(y + r) : nullptr;
        const quint8* __restrict leaving = y - r >= 0 ? in.constScanLine(y - r) : nullptr;
        if (entering)
            for (int k = 0; k < rowLength; ++k)
                sum[k] += entering[k];
        for (int k = 0; k < rowLength; ++k)
            target[k] = quint8(divide(sum[k]));
        if (leaving)
            for (int k = 0; k < rowLength; ++k)
                sum[k] -= leaving[k];
    }
}
} // namespace

void introBoxBlur(QImage& image, qreal sigmaX, qreal sigmaY)
{
    if (image.isNull())
        return;
    const std::array<int, 3> rx = boxRadii(sigmaX);
    const std::array<int, 3> ry = boxRadii(sigmaY);
    const bool horizontal = rx[0] || rx[1] || rx[2];
    const bool vertical = ry[0] || ry[1] || ry[2];
    if (!horizontal && !vertical)
        return;
    // Premultiplied channels blur independently, so the four bytes of a
    // pixel are treated alike whatever their order.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    if (horizontal) {
        // Two row buffers with room for the widest padding on both sides.
        const int pad = std::max({rx[0], rx[1], rx[2]});
        std::vector<quint8> a(size_t(w + 2 * pad) * 4, 0), b(size_t(w + 2 * pad) * 4, 0);
        quint8* rowA = a.data() + 4 * pad;
        quint8* rowB = b.data() + 4 * pad;
        for (int y = 0; y < h; ++y) {
            quint8* row = image.scanLine(y);
            std::copy(row, row + 4 * w, rowA);
            quint8* from = rowA;
            quint8* to = rowB;
            for (int r : rx) {
                if (r <= 0)
                    continue;
                rowPass(from - 4 * r, to, w, r);
                std::swap(from, to);
            }
            std::copy(from, from + 4 * w, row);
        }
    }
    if (vertical) {
        QImage other(image.size(), image.format());
        std::vector<quint32> sums;
        QImage* from = &image;
        QImage* to = &other;
        for (int r : ry) {
            if (r <= 0)
                continue;
            columnPass(*from, *to, r, sums);
            std::swap(from, to);
        }
        if (from != &image)
            image = *from;
    }
}

qreal introDeviceScale(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    const qreal s = std::sqrt(std::abs(t.determinant()));
    return s > 0 ? s : 1;
}

QImage introBlurredLayer(const QRectF& bounds, qreal sigmaX, qreal sigmaY, qreal deviceScale,
                         const std::function<void(QPainter&)>& draw, QRectF* area, qreal maxLayerSigma)
{
    sigmaX = std::max<qreal>(sigmaX, 0);
    sigmaY = std::max<qreal>(sigmaY, 0);
    const QRectF grown = bounds.adjusted(-3 * sigmaX, -3 * sigmaY, 3 * sigmaX, 3 * sigmaY);
    const auto layerScale = [deviceScale, maxLayerSigma](qreal sigma) {
        return sigma * deviceScale > maxLayerSigma ? maxLayerSigma / sigma : deviceScale;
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
    if (area)
        *area = QRectF(grown.topLeft(), QSizeF(pixels.width() / kx, pixels.height() / ky));
    return layer;
}

void paintIntroBlurred(QPainter& painter, const QRectF& bounds, qreal sigmaX, qreal sigmaY,
                       const std::function<void(QPainter&)>& draw, QPainter::CompositionMode mode, qreal opacity,
                       qreal maxLayerSigma)
{
    if (opacity <= 0 || bounds.isEmpty())
        return;
    painter.save();
    painter.setCompositionMode(mode);
    painter.setOpacity(painter.opacity() * opacity);
    if (sigmaX <= 0 && sigmaY <= 0) {
        draw(painter);
        painter.restore();
        return;
    }
    QRectF area;
    const QImage layer = introBlurredLayer(bounds, sigmaX, sigmaY, introDeviceScale(painter), draw, &area, maxLayerSigma);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, layer);
    painter.restore();
}
