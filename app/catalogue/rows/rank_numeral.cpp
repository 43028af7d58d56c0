/*
 * Turns a rank into a glyph outline, renders it once with its glow into an image and from then on
 * only copies that image. A painter holds just the rank, size and colour; the images sit in one
 * static cache that all painters share, so equal numerals use one picture. The image is larger
 * than the numeral's box by the shadow extent on each side, and painting shifts back by the same
 * extent so that the box lands on the requested corner.
 */
#include "catalogue/rows/rank_numeral.h"

#include "core/base/digits.h"
#include "kit/paint/blur.h"
#include "kit/tokens/type_styles.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kShadowBlur = 28;

struct Shape
{
    QPainterPath path;
    QSizeF box;
};

Shape shapeOf(const QString& text, qreal size)
{
    const TextStyle style = displayFontStyle(size);
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    Shape s;
    const qreal width = metrics.horizontalAdvance(text);
    // Line height 1.0: the glyphs' ascent and descent centred in a box `size` high.
    const qreal baseline = (size - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    s.path.addText(QPointF(0, baseline), font, text);
    s.box = QSizeF(width, size);
    return s;
}

QString keyOf(int rank, qreal size, const QColor& color, qreal dpr)
{
    // The pixel ratio belongs in the key because the image is made in device pixels: the same
    // numeral on a screen of another ratio needs its own picture.
    return QStringLiteral("%1|%2|%3|%4").arg(rank).arg(size).arg(color.rgba()).arg(dpr);
}
} // namespace

RankNumeralPainter::RankNumeralPainter(int rank, qreal size, const QColor& color)
    : m_rank(rank)
    , m_size(size)
    , m_color(color)
{
}

QString RankNumeralPainter::text() const
{
    return formatPersianDigits(m_rank);
}

QSizeF RankNumeralPainter::size() const
{
    return shapeOf(text(), m_size).box;
}

qreal RankNumeralPainter::shadowExtent() const
{
    // The second term is the stroke width used in picture() and must change with it. Size 100
    // gives a stroke of 6; size 40 would give 2.4 and takes the floor of 3.
    return ::shadowExtent(kShadowBlur) + std::max(3.0, 0.06 * m_size);
}

// The reference points into the cache and holds only until a later insert evicts the entry, so use
// it at once and don't keep it.
const QImage& RankNumeralPainter::picture(qreal dpr) const
{
    static QCache<QString, QImage> cache(64);
    const QString key = keyOf(m_rank, m_size, m_color, dpr);
    if (QImage* hit = cache.object(key))
        return *hit;

    const Shape shape = shapeOf(text(), m_size);
    const qreal extent = shadowExtent();
    const QSizeF logical = shape.box + QSizeF(2 * extent, 2 * extent);
    auto* image = new QImage((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image->setDevicePixelRatio(dpr);
    image->fill(Qt::transparent);
    const qreal stroke = std::max(3.0, 0.06 * m_size);
    {
        // The shadow: the outline in the colour, blurred.
        QImage shadow(image->size(), QImage::Format_ARGB32_Premultiplied);
        shadow.setDevicePixelRatio(dpr);
        shadow.fill(Qt::transparent);
        QPainter sp(&shadow);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.translate(extent, extent);
        sp.setPen(QPen(withAlpha(m_color, 0.55), stroke));
        sp.setBrush(withAlpha(m_color, 0.55));
        sp.drawPath(shape.path);
        sp.end();
        // The blur runs on device pixels, so the logical sigma is scaled by the ratio. The painter
        // on the shadow has ended before its pixels are changed.
        gaussianBlurInPlace(shadow, blurRadiusToSigma(kShadowBlur) * dpr);
        QPainter p(image);
        p.drawImage(QPointF(0, 0), shadow);
    }
    QPainter p(image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(extent, extent);
    // The outline pass.
    p.setPen(QPen(blackAt(0.75), stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape.path);
    // The fill pass through the vertical gradient.
    QLinearGradient fill(0, 0, 0, shape.box.height());
    fill.setColorAt(0, lerpColor(m_color, Palette::white, 0.7));
    fill.setColorAt(0.5, m_color);
    fill.setColorAt(1, lerpColor(m_color, Palette::black, 0.35));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // Filling after the outline covers the inner half of the stroke, so only its outer half stays
    // visible around the glyphs.
    p.drawPath(shape.path);
    p.end();
    // The cache takes ownership. An entry costs 1 of the 64 allowed, so the insert can't reject
    // and delete the image that is returned next.
    cache.insert(key, image);
    return *image;
}

void RankNumeralPainter::paint(QPainter& painter, const QPointF& topLeft, qreal dpr) const
{
    const qreal extent = shadowExtent();
    painter.drawImage(topLeft - QPointF(extent, extent), picture(dpr));
}

RankNumeral::RankNumeral(int rank, qreal size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_numeral(rank, size, color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize RankNumeral::sizeHint() const
{
    const QMargins m = contentsMargins();
    return m_numeral.size().toSize() + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void RankNumeral::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_numeral.paint(p, contentsRect().topLeft(), devicePixelRatioF());
}
