/*
 * Paints a poster with rounded corners and a deep shadow into one cached pixmap, then copies only
 * the exposed parts of it to the widget on each paint. The cache, m_picture, is what the methods
 * share: a change in the network image, in the hero's hidden state, or in the poster's URL or
 * width empties it, and the next paintEvent() fills it again. The widget is larger than the poster
 * by m_margin on each side, so frameRect(), not rect(), says where the poster lies. Size and spec
 * must be set before the image is created, because imageSpec() reads them.
 */
#include "catalogue/title/poster_frame.h"
#include "core/base/origin.h"
#include "kit/paint/blur.h"
#include "kit/paint/hidden_release.h"
#include "kit/paint/row_bands.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {
// A plain box of one colour.
class ColourLayer : public PaintLayer
{
public:
    ColourLayer(const QColor& colour, QObject* parent) : PaintLayer(parent), m_colour(colour) {}
    void paint(QPainter& painter, const QRectF& rect) override { painter.fillRect(rect, m_colour); }

private:
    QColor m_colour;
};
} // namespace

PosterFrame::PosterFrame(const Title& title, qreal width, const std::optional<PosterHeroSpec>& spec, QWidget* parent)
    : QWidget(parent)
    , m_width(width)
    , m_margin(shadowExtent(kShadowBlur) + int(kShadowDrop))
    , m_url(fullPosterUrl(title))
    , m_spec(spec)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Rounding up keeps a fractional poster inside the widget: a width of 240.5 gives 241 by 361
    // (from 360.75), plus the margin on both sides.
    setFixedSize(int(std::ceil(m_width)) + 2 * m_margin, int(std::ceil(1.5 * m_width)) + 2 * m_margin);
    if (spec) {
        // The frame is passed as a callback, so the hero gets the current rectangle even after
        // setPoster() has changed the width.
        m_hero = new HeroPoster(*spec, this, [this] { return frameRect(); });
        connect(m_hero, &HeroPoster::hiddenChanged, this, &PosterFrame::pictureChanged);
    }
    m_image = new AppNetworkImage(imageSpec(m_url), this, this);
    connect(m_image, &PaintLayer::changed, this, &PosterFrame::pictureChanged);
    // Emptying the cache is enough: a null pixmap has size 0x0, which never equals the 1x1 minimum
    // in paintEvent(), so the next paint rebuilds it.
    m_release = std::make_unique<HiddenRelease>(this, [this] { m_picture = QPixmap(); });
}

PosterFrame::~PosterFrame() = default;

void PosterFrame::pictureChanged()
{
    m_picture = QPixmap();
    update();
}

AppNetworkImageSpec PosterFrame::imageSpec(const QString& url) const
{
    AppNetworkImageSpec image;
    image.url = url;
    image.placeholderColor = Palette::imagePlaceholder;
    image.width = m_width;
    if (m_spec) {
        const PosterHeroSpec cardSpec = *m_spec;
        image.loadingView = [cardSpec](QWidget* context) -> PaintLayer* {
            return new AppNetworkImage(posterImageFromSpec(cardSpec), context);
        };
    } else {
        // Without a card to stand in, a plain box of the title's colour does.
        image.loadingView = [](QWidget* context) -> PaintLayer* {
            return new ColourLayer(Palette::imagePlaceholder, context);
        };
    }
    return image;
}

void PosterFrame::setPoster(const Title& title, qreal width)
{
    const QString url = fullPosterUrl(title);
    if (url == m_url && qFuzzyCompare(width, m_width))
        return;
    // The image gets a new spec only for another URL or another whole-pixel width: 240.2 to 240.4
    // keeps it, 240.8 to 241.1 replaces it.
    const bool newPicture = url != m_url || int(width) != int(m_width);
    m_url = url;
    m_width = width;
    setFixedSize(int(std::ceil(m_width)) + 2 * m_margin, int(std::ceil(1.5 * m_width)) + 2 * m_margin);
    if (newPicture)
        m_image->setSpec(imageSpec(m_url));
    // Needed even when the widget's size stays equal: 240.2 and 240.4 both round up to 241 by 361,
    // so paintEvent() would not notice the moved edges.
    pictureChanged();
}

QRectF PosterFrame::frameRect() const
{
    return QRectF(m_margin, m_margin, m_width, 1.5 * m_width);
}

void PosterFrame::paintEvent(QPaintEvent* event)
{
    // The shadow and the rounded poster are put together once and laid in
    // bands: the frame stands over the home hero's zooming picture and is
    // drawn again with every step of it.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1));
    if (m_picture.size() != pixels || m_picture.devicePixelRatioF() != dpr) {
        m_picture = QPixmap(pixels);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter painter(&m_picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = frameRect();
        RowBands::paintInBands(painter, rect(), dpr, [&] {
            paintBoxShadow(painter, frame, kRadius, blackAt(0.6), QPointF(0, kShadowDrop), kShadowBlur);
        });
        if (!m_hero || !m_hero->isHiddenForFlight()) {
            // The poster on its own picture, its corners cut, then laid over the shadow.
            const QRect box(QPoint(0, 0), frame.size().toSize());
            QPixmap poster((QSizeF(box.size()) * dpr).toSize().expandedTo(QSize(1, 1)));
            poster.setDevicePixelRatio(dpr);
            poster.fill(Qt::transparent);
            {
                // This painter ends with the block, so the poster is finished before it serves as
                // a source below.
                QPainter p(&poster);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                RowBands::paintInBands(p, box, dpr, [&] { m_image->paint(p, QRectF(box)); });
                RowBands::cutCorners(p, box, kRadius, dpr);
            }
            RowBands::drawPixmap(painter, QRect(frame.topLeft().toPoint(), box.size()), poster,
                                 QRectF(QPointF(0, 0), QSizeF(poster.size())));
        }
    }
    QPainter painter(this);
    // The source is in device pixels: at a ratio of 2, a part at (10, 20) sized 100x50 reads (20,
    // 40) sized 200x100.
    for (const QRect& part : event->region())
        RowBands::drawPixmap(painter, part, m_picture, QRectF(QPointF(part.topLeft()) * dpr, QSizeF(part.size()) * dpr));
}
