/*
 * Draws the ranked trend cards by hand and puts them in a TitledScrollRow. A card prepares its
 * texts, pictures and painters once in the constructor; paintEvent then goes through a cache that
 * calls paintCard. Anything that alters the look, such as a hover step or a changed picture, must
 * invalidate that cache before asking for an update. The shadow is kept apart from the cached
 * drawing and follows the hover value through updateShadow. The row stores its titles and card
 * size first, then has the strip build the cards from them.
 */
#include "catalogue/rows/trend_row.h"

#include "catalogue/rows/info_pill.h"
#include "catalogue/rows/row_actions.h"
#include "catalogue/rows/row_entrance.h"
#include "catalogue/rows/row_heading.h"
#include "core/base/digits.h"
#include "kit/media/blurred_picture.h"
#include "kit/media/poster_hero.h"
#include "kit/media/rating_text.h"
#include "kit/paint/blur.h"

#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/paint/shadow_underlay.h"

#include <QPainter>
#include <QPointer>

namespace {
constexpr qreal kRadius = 16;
constexpr qreal kThumbRadius = 12;
constexpr qreal kBlurSigma = 22;
constexpr qreal kBlurScale = 1.3;
constexpr qreal kTextSide = 12;
constexpr qreal kLineGap = 6;
constexpr qreal kChipGap = 5;
constexpr int kThumbZoomMs = 700;
const QString kGenreJoin = QStringLiteral(" • ");

SectionStyle trendStyle()
{
    return SectionStyle{QStringLiteral("trending_up"), Palette::danger, QStringLiteral("ترند")};
}
} // namespace

// ---- TrendCard ----

TrendCard::TrendCard(const Title& title, int rank, const TrendCardSize& size, const QColor& accent, QWidget* parent)
    : Pressable(parent)
    , m_title(title)
    , m_rank(rank)
    , m_size(size)
    , m_accent(accent)
    , m_numeral(rank, 0.62 * size.height, accent)
    , m_hover(this, 0.0, [this] {
        // The hover value drives the shadow as well as the cached drawing, so both are refreshed;
        // the thumbnail scale below touches only the drawing.
        updateShadow();
        m_cache.invalidate();
        update();
    })
    , m_thumbScale(this, 1.0, [this] {
        m_cache.invalidate();
        update();
    })
{
    AppNetworkImageSpec blurred;
    blurred.url = title.posterUrl.value_or(QString());
    blurred.placeholderColor = accent;
    blurred.width = 120;
    m_background = new BlurredPictureLayer(blurred, kBlurSigma, kBlurScale, false, this, this);
    m_background->setBoxSize(QSize(int(size.width), int(size.height)));
    // The picture can change after the card has been drawn, and without the invalidation the cache
    // would go on showing the earlier state.
    connect(m_background, &PaintLayer::changed, this, [this] {
        m_cache.invalidate();
        update();
    });
    // The thumbnail's place is passed as a function because it depends on the card's width and
    // text direction at the time of asking.
    m_hero = new PosterHero(title.id, title.posterUrl.value_or(QString()), kThumbRadius, size.thumbWidth, this,
                            [this] { return thumbnailRect(); });
    connect(m_hero->poster(), &PaintLayer::changed, this, [this] {
        m_cache.invalidate();
        update();
    });

    // Needs both a size that has room for the overview and a text to show. paintCard relies on
    // this flag for measuring as well as drawing.
    m_showOverview = size.showsOverview && !title.overview.isEmpty();
    m_name.setText(title.titleFa.isEmpty() ? title.titleEn : title.titleFa);
    m_name.setStyle(textStyle(size.titleSize, 800).withHeight(1.35));
    m_name.setMaxLines(2);
    const QStringList genres = localizedGenreNames(title.genres).mid(0, 2);
    m_genres.setText(genres.join(kGenreJoin));
    m_genres.setStyle(textStyle(11.5, 600, Palette::textSecondary));
    m_genres.setMaxLines(1);
    m_genres.setSoftWrap(false);
    m_overview.setText(m_showOverview ? title.overview : QString());
    m_overview.setStyle(textStyle(11.5, 400, Palette::textMuted).withHeight(1.6));
    m_overview.setMaxLines(2);
    const QString rating = ratingText(title);
    m_hasRating = !rating.isEmpty();
    m_rating.setText(rating);
    // A year of 0 or less leaves m_year null, and that null is what hasYearPill and paintCard
    // test.
    if (title.year > 0)
        m_year = std::make_unique<InfoPillPainter>(formatPersianDigits(title.year));

    setHoverScale(1.03);
    setPressScale(0.96);
    setRingRadius(kRadius);
    setAccessibleName(m_name.text());
    // The hero's spec is read at the moment of the tap, through a guard that is null once the card
    // is gone.
    QPointer<TrendCard> self(this);
    setOnTap([self] {
        if (self)
            openTitleFrom(self, self->m_title, self->m_hero->spec());
    });
    // Must come before updateShadow, which takes the shadow's shape from the widget's rectangle.
    setFixedSize(sizeHint());
    updateShadow();
}

TrendCard::~TrendCard() = default;

bool TrendCard::hasYearPill() const
{
    return bool(m_year);
}

QSize TrendCard::sizeHint() const
{
    return QSize(int(std::lround(m_size.width)), int(std::lround(m_size.height)));
}

QRectF TrendCard::thumbnailRect() const
{
    const qreal h = m_size.height;
    // The rank takes a strip 0.4 of the height wide at the start edge, and paintCard repeats this
    // figure, so the two must change together. With a height of 150, a width of 400 and a
    // thumbnail 80 wide, the strip is 60, and x is 60 in left-to-right text or 400 - 60 - 80 = 260
    // in right-to-left.
    const qreal rankArea = 0.4 * h;
    const qreal fromStart = rankArea;
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - fromStart - m_size.thumbWidth : fromStart;
    return QRectF(x, m_size.inset, m_size.thumbWidth, h - 2 * m_size.inset);
}

void TrendCard::pressableStateChanged()
{
    Pressable::pressableStateChanged();
    const bool hovered = isHighlighted();
    // Both animations start together but have their own durations, so the poster's zoom can still
    // be running when the border and shadow have settled.
    m_hover.animateTo(hovered ? 1.0 : 0.0, Motion::hoverMs, Motion::standardCurve());
    m_thumbScale.animateTo(hovered ? 1.07 : 1.0, kThumbZoomMs, Motion::standardCurve());
}

void TrendCard::updateShadow()
{
    // Blends the resting and hovered shadows. Halfway, at 0.5, the offset is 10 and the blur 21.
    const qreal h = m_hover.value();
    const QColor color = lerpColor(blackAt(0.35), withAlpha(m_accent, 0.45), h);
    const QPointF offset(0, lerpValue(6, 14, h));
    const qreal blur = lerpValue(12, 30, h);
    const QRectF shape = QRectF(rect()).adjusted(4, 4, -4, -4); // spread -4
    shadowOf(this)->setShadows(shape, kRadius - 4, {BoxShadow{color, offset, blur}});
}

void TrendCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The cache is told whether either animation is running and gets paintCard as the way to draw
    // the content.
    m_cache.paint(this, painter, m_hover.isAnimating() || m_thumbScale.isAnimating(),
                  [this](QPainter& p) { paintCard(p); });
}

void TrendCard::paintCard(QPainter& p)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF body(rect());
    const qreal hover = m_hover.value();
    const qreal h = m_size.height;
    const qreal d = m_size.inset;

    p.save();
    // Everything up to the matching restore is cut to the rounded card, including a numeral or
    // text that reaches past its edge.
    p.setClipPath(roundedPath(body, kRadius));
    p.fillRect(body, Palette::surface);
    m_background->paint(p, body);
    // The gradient runs from the start edge to the end edge, so the darker 0.78 end lies under the
    // text column in both directions.
    QLinearGradient scrim(rtl ? body.topRight() : body.topLeft(), rtl ? body.topLeft() : body.topRight());
    scrim.setColorAt(0, blackAt(0.35));
    scrim.setColorAt(1, blackAt(0.78));
    p.fillRect(body, scrim);

    // The rank, anchored to its area's bottom-end corner, lifting when hovered.
    const qreal rankArea = 0.4 * h;
    const QSizeF numeral = m_numeral.size();
    const qreal areaEnd = rtl ? width() - rankArea : rankArea; // the area's end edge, physically
    // x is the numeral's left side. In left-to-right text its right side must meet the area's end,
    // so its width is subtracted; in right-to-left the end edge is already the left one.
    const qreal nx = rtl ? areaEnd : areaEnd - numeral.width();
    // The numeral hangs 0.1 of the card's height below the bottom edge. At height 150 with a
    // numeral 100 high, y is 65, so 15 pixels are cut off; a full hover lifts it by 6 to 59.
    const qreal ny = h - numeral.height() + 0.1 * h - 0.06 * numeral.height() * hover;
    m_numeral.paint(p, QPointF(nx, ny), devicePixelRatioF());

    // The thumbnail with its shadow; the poster zooms in while hovered.
    const QRectF thumb = thumbnailRect();
    paintBoxShadow(p, thumb, kThumbRadius, blackAt(0.6), QPointF(0, 6), 16);
    p.save();
    p.setClipPath(roundedPath(thumb, kThumbRadius));
    const qreal zoom = m_thumbScale.value();
    const QPointF c = thumb.center();
    // Scales about the centre so the poster grows evenly on all sides, while the clip keeps the
    // thumbnail's outline fixed.
    const QRectF zoomed(c.x() - thumb.width() * zoom / 2, c.y() - thumb.height() * zoom / 2, thumb.width() * zoom,
                        thumb.height() * zoom);
    m_hero->poster()->paint(p, zoomed);
    p.restore();

    // The text column in the remaining width, vertically centred.
    const qreal textStart = rankArea + m_size.thumbWidth + kTextSide;
    // With a width of 400, a rank area of 60 and a thumbnail of 80, the text starts at 152 and has
    // 236 left. The floor of 0 guards against a negative width on a narrow card.
    const qreal textWidth = std::max(0.0, width() - textStart - kTextSide);
    // Turns a width into the left x of a box at the column's start; in right-to-left text the box
    // is measured back from the right edge.
    auto xFor = [&](qreal w) { return rtl ? width() - textStart - w : textStart; };
    const qreal nameH = m_name.sizeFor(textWidth).height();
    const bool hasChips = m_hasRating || m_year;
    const qreal chipsH = hasChips ? std::max(m_hasRating ? m_rating.size().height() : 0.0,
                                             m_year ? m_year->size().height() : 0.0)
                                  : 0;
    // This sum has to mirror the steps of y below, gaps included, or the column is no longer
    // centred. The gap after the name counts even without chips, because y moves by it in that
    // case too.
    qreal total = nameH + kLineGap + chipsH;
    const bool hasGenres = !m_genres.text().isEmpty();
    if (hasGenres)
        total += kLineGap + m_genres.lineHeight();
    const qreal overviewH = m_showOverview ? m_overview.sizeFor(textWidth).height() : 0;
    if (m_showOverview)
        total += kLineGap + overviewH;
    // A column taller than the card starts at the inset instead of above the top edge, so any
    // excess falls off the bottom.
    qreal y = std::max(d, (h - total) / 2);
    m_name.paint(p, QRectF(xFor(textWidth), y, textWidth, nameH));
    y += nameH + kLineGap;
    qreal along = 0; // from the column's start
    if (m_hasRating) {
        const QSizeF s = m_rating.size();
        // The chips advance away from the start edge, so the running distance is subtracted in
        // right-to-left text.
        m_rating.paint(p, QPointF(xFor(s.width()) + (rtl ? -along : along), y), layoutDirection());
        along += s.width() + kChipGap;
    }
    if (m_year) {
        const QSizeF s = m_year->size();
        m_year->paint(p, QPointF(xFor(s.width()) + (rtl ? -along : along), y));
    }
    // Moves past the taller of the two chips, as both are drawn from the same top.
    y += chipsH;
    if (hasGenres) {
        y += kLineGap;
        m_genres.paint(p, QRectF(xFor(textWidth), y, textWidth, m_genres.lineHeight()));
        y += m_genres.lineHeight();
    }
    if (m_showOverview) {
        y += kLineGap;
        m_overview.paint(p, QRectF(xFor(textWidth), y, textWidth, overviewH));
    }
    p.restore();

    // The border over everything.
    const QColor border = lerpColor(whiteAt(0.08), withAlpha(m_accent, 0.8), hover);
    // Drawn after the clip is lifted. The inset of 0.7 is half the 1.4 stroke, which keeps the
    // whole line inside the card.
    strokeRounded(p, body.adjusted(0.7, 0.7, -0.7, -0.7), kRadius, border, 1.4);
}

// ---- TrendRow ----

TrendRow::TrendRow(const TrendRowData& data, qreal windowWidth, QWidget* parent)
    : TitledScrollRow(new RowHeading(data.title, trendStyle(), std::nullopt, seeAllAction(data.seeAll, data.title, this)), 0,
                      trendCardSize(windowWidth).width, {}, trendCardSize(windowWidth).height, parent)
{
    // The base was started with no items, so setData does the first fill along the same path as
    // later changes.
    setData(data, windowWidth);
}

RowHeading* TrendRow::heading() const
{
    return static_cast<RowHeading*>(header());
}

RowStrip::ItemBuilder TrendRow::builder()
{
    return [this](int i, bool first) -> QWidget* {
        return rowEntrance(i, new TrendCard(m_titles[i], i + 1, m_size, Palette::danger), first);
    };
}

void TrendRow::setData(const TrendRowData& data, qreal windowWidth)
{
    // Titles and size are stored before setItems because the builder reads both, and the strip's
    // item width must match the fixed size the cards take from m_size.
    m_titles = data.titles;
    m_size = trendCardSize(windowWidth);
    heading()->update(data.title, trendStyle(), std::nullopt, seeAllAction(data.seeAll, data.title, this));
    setItems(int(m_titles.size()), m_size.width, builder(), m_size.height);
}
