#pragma once
// The brand artwork, drawn with painter paths and written out as the PNG
// files of assets/brand/ (qv-probe brand-images --out assets/brand).
//
// Geometry: the wordmark is designed in a box of 820 x 221 units. The mark
// (a red "Q" ring around a play triangle) fills the square of side 190.6
// centred at (87.85, 111.8); the letters "uorvane" follow it; the leaf lands
// on the square (630, 16)-(672, 58), on a small sprout that grows from the
// "n". The letters image leaves the mark's square and the leaf empty, since
// the intro animates both into place; the wordmark image holds all three.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace BrandArt {

inline const QSizeF kBox{820, 221};
inline const QRectF kMarkRect{87.85 - 95.3, 111.8 - 95.3, 190.6, 190.6};
inline const QRectF kLeafRect{630, 16, 42, 42};

inline const QColor kRedLight{0xFF, 0x3B, 0x30};
inline const QColor kRed{0xE5, 0x1D, 0x27};
inline const QColor kRedDark{0xA8, 0x12, 0x1A};
inline const QColor kLetterTop{0xFF, 0xFF, 0xFF};
inline const QColor kLetterBottom{0xD6, 0xD6, 0xDE};
inline const QColor kLeafLight{0x6C, 0xC2, 0x57};
inline const QColor kLeafGreen{0x55, 0xA8, 0x45};
inline const QColor kLeafDark{0x3F, 0x8F, 0x35};

inline QImage blankImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The mark in a unit square mapped onto target.
inline void paintMark(QPainter& p, const QRectF& target)
{
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width(), target.height());
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient red(QPointF(0.15, 0.1), QPointF(0.85, 0.9));
    red.setColorAt(0, kRedLight);
    red.setColorAt(0.55, kRed);
    red.setColorAt(1, kRedDark);

    // Ring and tail of the "Q".
    QPainterPath ring;
    ring.addEllipse(QPointF(0.5, 0.47), 0.33, 0.33);
    QPainterPath tail;
    tail.moveTo(0.63, 0.66);
    tail.quadTo(0.72, 0.80, 0.86, 0.86);
    QPen pen(QBrush(red), 0.125, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(ring);
    p.drawPath(tail);

    // Play triangle with rounded corners.
    QPainterPath play;
    play.moveTo(0.43, 0.33);
    play.lineTo(0.65, 0.47);
    play.lineTo(0.43, 0.61);
    play.closeSubpath();
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawPath(play);
    p.restore();
}

// The leaf in a unit square mapped onto target: its stem at the bottom left.
inline void paintLeaf(QPainter& p, const QRectF& target)
{
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width(), target.height());
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath blade;
    blade.moveTo(0.16, 0.84);
    blade.cubicTo(0.10, 0.45, 0.42, 0.12, 0.92, 0.08);
    blade.cubicTo(0.90, 0.55, 0.58, 0.88, 0.16, 0.84);
    blade.closeSubpath();
    QLinearGradient green(QPointF(0.9, 0.1), QPointF(0.2, 0.85));
    green.setColorAt(0, kLeafLight);
    green.setColorAt(0.5, kLeafGreen);
    green.setColorAt(1, kLeafDark);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawPath(blade);

    QPainterPath vein;
    vein.moveTo(0.06, 0.94);
    vein.quadTo(0.42, 0.58, 0.80, 0.20);
    p.setPen(QPen(QColor(0xE8, 0xF7, 0xD8, 200), 0.045, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(vein);
    p.restore();
}

// Centre-line paths of the letters "uorvane" in wordmark units. The
// x-height runs from 80 to 170 (baseline); strokes are 26 wide.
inline QPainterPath letterPaths()
{
    constexpr qreal stroke = 26;
    constexpr qreal top = 80 + stroke / 2;
    constexpr qreal bottom = 170 - stroke / 2;
    constexpr qreal mid = (top + bottom) / 2;
    constexpr qreal gap = 11;
    QPainterPath path;
    qreal x = 184;
    auto box = [&](qreal width) {
        const qreal left = x + stroke / 2;
        const qreal right = x + width - stroke / 2;
        x += width + gap;
        return std::pair<qreal, qreal>(left, right);
    };

    { // u
        auto [l, r] = box(80);
        const qreal rad = (r - l) / 2;
        path.moveTo(l, top);
        path.lineTo(l, bottom - rad);
        path.arcTo(QRectF(l, bottom - 2 * rad, 2 * rad, 2 * rad), 180, 180);
        path.moveTo(r, top);
        path.lineTo(r, bottom);
    }
    { // o
        auto [l, r] = box(82);
        path.addEllipse(QRectF(l, top, r - l, bottom - top));
    }
    { // r
        auto [l, r] = box(58);
        path.moveTo(l, bottom);
        path.lineTo(l, top);
        path.moveTo(l, top + 30);
        path.cubicTo(l, top + 6, l + 14, top, r, top + 2);
    }
    { // v
        auto [l, r] = box(80);
        path.moveTo(l, top);
        path.lineTo((l + r) / 2, bottom);
        path.lineTo(r, top);
    }
    { // a (single-storey)
        auto [l, r] = box(82);
        path.addEllipse(QRectF(l, top, r - l, bottom - top));
        path.moveTo(r, top);
        path.lineTo(r, bottom);
    }
    { // n
        auto [l, r] = box(80);
        const qreal rad = (r - l) / 2;
        path.moveTo(l, top);
        path.lineTo(l, bottom);
        path.moveTo(l, top + rad);
        path.arcTo(QRectF(l, top, 2 * rad, 2 * rad), 180, -180);
        path.lineTo(r, bottom);
    }
    { // e
        auto [l, r] = box(82);
        path.moveTo(l, mid);
        path.lineTo(r, mid);
        path.arcTo(QRectF(l, top, r - l, bottom - top), 0, 300);
    }
    return path;
}

// The sprout under the leaf: from the top of the "n" up to the leaf's stem.
inline QPainterPath sproutPath()
{
    QPainterPath sprout;
    sprout.moveTo(661, 84);
    sprout.cubicTo(658, 70, 645, 62, 637, 54);
    return sprout;
}

inline void paintLetters(QPainter& p, const QRectF& target)
{
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / kBox.width(), target.height() / kBox.height());
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(QPointF(0, 80), QPointF(0, 170));
    fill.setColorAt(0, kLetterTop);
    fill.setColorAt(1, kLetterBottom);
    p.setPen(QPen(QBrush(fill), 26, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(letterPaths());
    p.setPen(QPen(kLeafDark, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(sproutPath());
    p.restore();
}

inline QImage markImage(int side)
{
    QImage image = blankImage(QSize(side, side));
    QPainter p(&image);
    paintMark(p, QRectF(0, 0, side, side));
    return image;
}

inline QImage leafImage(int side)
{
    QImage image = blankImage(QSize(side, side));
    QPainter p(&image);
    paintLeaf(p, QRectF(0, 0, side, side));
    return image;
}

inline QImage lettersImage(qreal scale)
{
    QImage image = blankImage((kBox * scale).toSize());
    QPainter p(&image);
    paintLetters(p, QRectF(QPointF(0, 0), kBox * scale));
    return image;
}

// Mark, letters and leaf together, cut to what they cover plus a margin.
inline QImage wordmarkImage(qreal scale)
{
    // The mark reaches past the box's left edge, so draw with room around it.
    const qreal pad = 16 * scale;
    QImage image = blankImage((kBox * scale + QSizeF(2 * pad, 2 * pad)).toSize());
    {
        QPainter p(&image);
        p.translate(pad, pad);
        paintLetters(p, QRectF(QPointF(0, 0), kBox * scale));
        auto scaled = [scale](const QRectF& r) {
            return QRectF(r.topLeft() * scale, r.size() * scale);
        };
        paintMark(p, scaled(kMarkRect));
        paintLeaf(p, scaled(kLeafRect));
    }
    int left = image.width(), right = -1, topRow = image.height(), bottomRow = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 8) {
                left = qMin(left, x);
                right = qMax(right, x);
                topRow = qMin(topRow, y);
                bottomRow = qMax(bottomRow, y);
            }
        }
    }
    if (right < 0)
        return image;
    const int margin = qRound(4 * scale);
    const QRect content = QRect(QPoint(left, topRow), QPoint(right, bottomRow)).adjusted(-margin, -margin, margin, margin);
    return image.copy(content.intersected(image.rect()));
}

// Writes the four brand files into folder; the names of those that could not be written.
inline QStringList writeBrandImages(const QString& folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    QStringList failed;
    auto save = [&](const QImage& image, const char* name) {
        if (!image.save(dir.filePath(QString::fromLatin1(name)), "PNG"))
            failed << QString::fromLatin1(name);
    };
    save(markImage(512), "quorvane_mark.png");
    save(lettersImage(2), "splash_letters.png");
    save(leafImage(192), "splash_leaf.png");
    save(wordmarkImage(0.5), "quorvane_wordmark.png");
    return failed;
}

} // namespace BrandArt
