#include "catalogue/title/poster_frame.h"
#include "core/base/origin.h"
#include "kit/paint/blur.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"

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
    setFixedSize(int(std::ceil(m_width)) + 2 * m_margin, int(std::ceil(1.5 * m_width)) + 2 * m_margin);
    if (spec) {
        m_hero = new HeroPoster(*spec, this, [this] { return frameRect(); });
        connect(m_hero, &HeroPoster::hiddenChanged, this, qOverload<>(&QWidget::update));
    }
    m_image = new AppNetworkImage(imageSpec(m_url), this, this);
    connect(m_image, &PaintLayer::changed, this, qOverload<>(&QWidget::update));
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
    const bool newPicture = url != m_url || int(width) != int(m_width);
    m_url = url;
    m_width = width;
    setFixedSize(int(std::ceil(m_width)) + 2 * m_margin, int(std::ceil(1.5 * m_width)) + 2 * m_margin);
    if (newPicture)
        m_image->setSpec(imageSpec(m_url));
    update();
}

QRectF PosterFrame::frameRect() const
{
    return QRectF(m_margin, m_margin, m_width, 1.5 * m_width);
}

void PosterFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = frameRect();
    paintBoxShadow(painter, frame, kRadius, blackAt(0.6), QPointF(0, kShadowDrop), kShadowBlur);
    if (m_hero && m_hero->isHiddenForFlight())
        return;
    painter.setClipPath(roundedPath(frame, kRadius));
    m_image->paint(painter, frame);
}
