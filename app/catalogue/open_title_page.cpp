/*
 * Opening a title looks up the navigator from the context, pushes a FadeScaleRoute that builds the
 * page, and then starts the poster flight on the pushed route. The page is a scaffold around a
 * PosterFrame, which paints its image layer itself instead of holding a child widget. Given a hero
 * spec, the frame also makes a HeroPoster that reports the frame's rectangle and tells it when to
 * leave the poster out.
 */
#include "catalogue/open_title_page.h"
#include "core/service/api_client.h"
#include "kit/layers/navigator.h"
#include "kit/paint/blur.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/media/page_scaffold.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kFrameWidth = 220;
constexpr qreal kFrameRadius = kHeroFrameRadius;
constexpr qreal kShadowBlur = 40;
const QPointF kShadowOffset{0, 18};

// The page's poster frame: a 2:3 box with a deep shadow showing the full-size
// poster, with the card's poster in its place until that arrives; the card's
// poster flies into it.
class PosterFrame : public QWidget
{
public:
    PosterFrame(const Title& title, const std::optional<PosterHeroSpec>& spec, QWidget* parent = nullptr)
        : QWidget(parent)
    {
        // A widget cannot paint outside its own rectangle, so the margin has to hold the blur's
        // reach plus the 18 px drop. It is equal on all sides, which keeps the 220 by 330 frame
        // centred in the widget.
        const int margin = shadowExtent(kShadowBlur) + int(kShadowOffset.y());
        m_margin = margin;
        setFixedSize(int(kFrameWidth) + 2 * margin, int(1.5 * kFrameWidth) + 2 * margin);
        AppNetworkImageSpec image;
        image.url = fullImageUrl(title.posterUrl.value_or(QString()));
        image.placeholderColor = Palette::imagePlaceholder;
        image.width = kFrameWidth;
        if (spec) {
            // The spec is copied into the closure because the constructor's reference need not
            // outlive this call, while the loading view is built later.
            const PosterHeroSpec cardSpec = *spec;
            image.loadingView = [cardSpec](QWidget* context) -> PaintLayer* {
                return new AppNetworkImage(posterImageFromSpec(cardSpec), context);
            };
            m_hero = new HeroPoster(*spec, this, [this] { return frameRect(); });
            connect(m_hero, &HeroPoster::hiddenChanged, this, qOverload<>(&QWidget::update));
        }
        m_image = new AppNetworkImage(std::move(image), this, this);
        connect(m_image, &PaintLayer::changed, this, qOverload<>(&QWidget::update));
    }

    QRectF frameRect() const { return QRectF(m_margin, m_margin, kFrameWidth, 1.5 * kFrameWidth); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = frameRect();
        paintBoxShadow(painter, frame, kFrameRadius, blackAt(0.6), kShadowOffset, kShadowBlur);
        // During the flight the shadow stays and only the poster is left out.
        if (m_hero && m_hero->isHiddenForFlight())
            return;
        // The clip follows the shadow, which lies mostly outside the frame and would otherwise be
        // cut away.
        painter.setClipPath(roundedPath(frame, kFrameRadius));
        m_image->paint(painter, frame);
    }

private:
    int m_margin = 0;
    HeroPoster* m_hero = nullptr;
    AppNetworkImage* m_image = nullptr;
};

QWidget* plainTitlePage(const Title& title, const std::optional<PosterHeroSpec>& spec)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 0);
    column->addWidget(new PosterFrame(title, spec), 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addStretch(1);
    PageScaffoldSpec page;
    page.title = title.titleEn;
    page.body = body;
    page.backdropImageUrl = title.backdropUrl.value_or(QString());
    page.maxContentWidth = 860;
    return new PageScaffold(std::move(page));
}
} // namespace

QCoro::Task<> openTitlePage(QWidget* context, Title title, std::optional<PosterHeroSpec> heroSpec)
{
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return;
    // The closure holds its own copies, so building the page does not depend on this coroutine's
    // frame.
    auto route = std::make_unique<FadeScaleRoute>([title, heroSpec]() -> QWidget* {
        return plainTitlePage(title, heroSpec);
    });
    Route* pushed = navigator->pushRoute(std::move(route));
    // The flight needs the pushed route, so it can only start after the push succeeded.
    if (pushed && heroSpec)
        startHeroFlights(pushed, *heroSpec);
    co_return;
}
