/*
 * Each genre entry becomes a fixed-size card, made by the factory that setData hands to the strip,
 * while relayout places the heading and the strip. A card has no child widgets for its content:
 * paintCard draws it all through a PaintCache, so a loaded image or a new animation value must
 * invalidate that cache before asking for a repaint. Pressable's state drives two animations, one
 * for colours and shadow and one for the fan. A resize rebuilds the cards only when their measures
 * change.
 */
#include "catalogue/rows/genres_world_row.h"

#include "catalogue/rows/home_rows.h"
#include "catalogue/rows/row_actions.h"
#include "catalogue/rows/row_entrance.h"
#include "catalogue/rows/row_heading.h"
#include "catalogue/rows/row_strip.h"
#include "catalogue/rows/titled_scroll_row.h"
#include "catalogue/rows/section_style.h"
#include "kit/media/app_network_image.h"
#include "kit/paint/blur.h"

#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/paint/shadow_underlay.h"

#include <QPainter>
#include <QPointer>

namespace {
constexpr qreal kRadius = 24;
// One less than the outer radius, because the content is clipped 1 px inside the card and the two
// curves should stay concentric.
constexpr qreal kClipRadius = 23;
constexpr qreal kPosterRadius = 10;
constexpr int kFanMs = 520;
constexpr qreal kExploreChevron = 18;
const QString kWorldTitle = QStringLiteral("دنیای ژانر‌ها");
const QString kWorldSubtitle = QStringLiteral("حال\u200Cوهوای امشب را انتخاب کنید");

SectionStyle worldStyle()
{
    return SectionStyle{QStringLiteral("auto_awesome"), Palette::brandRed, std::nullopt};
}
} // namespace

QString genreCardName(const QString& sectionTitle)
{
    QString name = sectionTitle;
    name.replace(QLatin1Char('-'), QChar(0x200C));
    return name;
}

// ---- PosterFan ----

PosterFan::PosterFan(const QList<Title>& titles, qreal posterHeight, QWidget* context)
    : m_posterHeight(posterHeight)
    , m_context(context)
{
    for (const Title& t : titles.mid(0, 3)) {
        AppNetworkImageSpec spec;
        spec.url = t.posterUrl.value_or(QString());
        spec.placeholderColor = Palette::imagePlaceholder;
        spec.width = posterHeight / 1.5;
        auto* image = new AppNetworkImage(spec, context, context);
        // Repainting alone would show the cached card without the new poster, so a card drops its
        // cache first. Any other context is just repainted. With the context as receiver, the
        // connection ends when it is destroyed.
        QObject::connect(image, &PaintLayer::changed, context, [context] {
            if (auto* card = qobject_cast<GenreWorldCard*>(context))
                card->invalidatePicture();
            context->update();
        });
        m_posters << image;
    }
}

PosterFan::~PosterFan() = default;

QList<FanPose> PosterFan::poses(qreal hover) const
{
    return posterFan(count(), hover, m_context->layoutDirection() == Qt::RightToLeft, m_posterHeight);
}

void PosterFan::paint(QPainter& painter, const QRectF& band, qreal hover) const
{
    const QList<FanPose> fan = poses(hover);
    const qreal h = m_posterHeight;
    const qreal w = h / 1.5;
    // Painting from the last to the first leaves the first poster on top. The poses are indexed by
    // poster, so posterFan has to return at least count() of them.
    for (int n = count() - 1; n >= 0; --n) {
        const FanPose& pose = fan[n];
        painter.save();
        // Moving the origin to the poster's centre before rotating makes each poster turn about
        // itself, which is why its box is centred on zero.
        painter.translate(band.center() + QPointF(pose.x, pose.y));
        painter.rotate(qRadiansToDegrees(pose.rotation));
        const QRectF box(-w / 2, -h / 2, w, h);
        paintBoxShadow(painter, box, kPosterRadius, blackAt(0.55), QPointF(0, 8), 16);
        painter.setClipPath(roundedPath(box, kPosterRadius));
        painter.fillRect(box, Palette::imagePlaceholder);
        m_posters[n]->paint(painter, box);
        painter.restore();
    }
}

// ---- GenreWorldCard ----

GenreWorldCard::GenreWorldCard(const GenreWorldEntry& entry, const GenreCardSize& size, bool compact, QWidget* parent)
    : Pressable(parent)
    , m_entry(entry)
    , m_size(size)
    , m_compact(compact)
    , m_hover(this, 0.0, [this] {
        // The shadow is set apart from the cached picture, so it needs its own update on each
        // hover step. The fan's animation does not touch it.
        updateShadow();
        m_cache.invalidate();
        update();
    })
    , m_fanValue(this, 0.0, [this] {
        m_cache.invalidate();
        update();
    })
{
    const SectionStyle style = genreSectionStyle(entry.title);
    m_color = style.color;
    m_icon = style.icon;
    AppNetworkImageSpec spec;
    // Without titles the URL is empty and the genre's colour serves as the placeholder.
    spec.url = entry.titles.isEmpty() ? QString() : wideImageUrl(entry.titles.first());
    spec.placeholderColor = m_color;
    spec.width = size.width;
    m_picture = new AppNetworkImage(spec, this, this);
    connect(m_picture, &PaintLayer::changed, this, [this] {
        m_cache.invalidate();
        update();
    });
    // The posters take 58% of the card's height at 2:3, so a card 300 high gets posters 174 high
    // and 116 wide.
    m_fan = std::make_unique<PosterFan>(entry.titles, 0.58 * size.height, this);

    m_name.setText(genreCardName(entry.title));
    m_name.setStyle(displayFontStyle(compact ? 34 : 44));
    m_name.setMaxLines(1);
    // The name must stay on one line, as nameScale shrinks it by its natural width instead of
    // wrapping it.
    m_name.setSoftWrap(false);
    m_name.setDirection(QGuiApplication::layoutDirection());
    QStringList names;
    for (const Title& t : entry.titles.mid(0, 2))
        names << (t.titleFa.isEmpty() ? t.titleEn : t.titleFa);
    m_names.setText(names.join(QStringLiteral("، ")));
    m_names.setStyle(textStyle(12, 600, Palette::textSecondary).withHeight(1.5));
    m_names.setMaxLines(1);
    m_names.setSoftWrap(false);
    m_explore.setText(QStringLiteral("کاوش"));
    m_explore.setStyle(textStyle(12.5, 800).withHeight(1.3));

    setHoverScale(1.02);
    setPressScale(0.96);
    setRingRadius(kRadius);
    setAccessibleName(m_name.text());
    QPointer<GenreWorldCard> self(this);
    const std::function<void()> seeAll = seeAllAction(entry.seeAll, entry.title, this);
    // The see-all action wins; without one the tap opens the first title, and a card with neither
    // does nothing. The guarded pointer covers a card that is gone by then.
    setOnTap([self, seeAll] {
        if (!self)
            return;
        if (seeAll)
            seeAll();
        else if (!self->m_entry.titles.isEmpty())
            openTitleFrom(self, self->m_entry.titles.first());
    });
    // The size is fixed before the shadow is set, since updateShadow derives its shape from
    // rect().
    setFixedSize(sizeHint());
    updateShadow();
}

GenreWorldCard::~GenreWorldCard() = default;

QSize GenreWorldCard::sizeHint() const
{
    return QSize(int(std::lround(m_size.width)), int(std::lround(m_size.height)));
}

qreal GenreWorldCard::nameScale() const
{
    const qreal natural = m_name.naturalWidth();
    // A name 200 wide in a text width of 150 is drawn at 0.75; a name that fits is never enlarged.
    return natural > m_size.textWidth && natural > 0 ? m_size.textWidth / natural : 1.0;
}

void GenreWorldCard::pressableStateChanged()
{
    Pressable::pressableStateChanged();
    // Highlight and hover are separate states, so a card highlighted without the pointer changes
    // its colours while the fan stays closed.
    m_hover.animateTo(isHighlighted() ? 1.0 : 0.0, Motion::hoverMs, Motion::standardCurve());
    m_fanValue.animateTo(isHovered() ? 1.0 : 0.0, kFanMs, Motion::emphasizedDecelerate());
}

void GenreWorldCard::updateShadow()
{
    const qreal h = m_hover.value();
    const QRectF shape = QRectF(rect()).adjusted(8, 8, -8, -8); // spread -8
    shadowOf(this)->setShadows(shape, kRadius - 8,
                             {BoxShadow{withAlpha(m_color, lerpValue(0.12, 0.35, h)), QPointF(0, 12),
                                        lerpValue(24, 36, h)}});
}

void GenreWorldCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_cache.paint(this, painter, m_hover.isAnimating() || m_fanValue.isAnimating(),
                  [this](QPainter& p) { paintCard(p); });
}

void GenreWorldCard::paintCard(QPainter& p)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF card(rect());
    const qreal hover = m_hover.value();

    p.save();
    p.setClipPath(roundedPath(card.adjusted(1, 1, -1, -1), kClipRadius));
    p.fillRect(card, m_color);
    m_picture->paint(p, card);
    // The scrim is densest at the reading start, under the text, and lightest at the end, under
    // the fan. Right-to-left swaps its two corners.
    QLinearGradient scrim(rtl ? card.topRight() : card.topLeft(), rtl ? card.topLeft() : card.topRight());
    scrim.setColorAt(0, withAlpha(Palette::background, 0.96));
    scrim.setColorAt(0.5, withAlpha(Palette::background, 0.82));
    scrim.setColorAt(1, withAlpha(Palette::background, 0.55));
    p.fillRect(card, scrim);
    QLinearGradient tint(card.bottomLeft(), card.topLeft());
    tint.setColorAt(0, withAlpha(m_color, 0.38));
    tint.setColorAt(0.6, withAlpha(m_color, 0));
    p.fillRect(card, tint);

    // The fan in a band at the end edge.
    const qreal bandWidth = 0.78 * card.height();
    const qreal endGap = m_compact ? 10 : 18;
    // For a compact card 300 wide and 200 high the band is 156 wide and starts at 134, or at 10 in
    // right-to-left.
    const QRectF band(rtl ? endGap : card.width() - endGap - bandWidth, 0, bandWidth, card.height());
    m_fan->paint(p, band, m_fanValue.value());

    // The content column at the start.
    const qreal inset = m_compact ? 16 : 22;
    const qreal T = m_size.textWidth;
    // Gives the left edge for a box of width w at the reading start: on a card 300 wide with inset
    // 22, the 34 px tile sits at 22, or at 244 in right-to-left.
    auto xFor = [&](qreal w) { return rtl ? card.width() - inset - w : inset; };
    const QRectF tile(xFor(34), inset, 34, 34);
    fillRounded(p, tile, 12, withAlpha(m_color, 0.18));
    strokeRounded(p, tile, 12, withAlpha(m_color, 0.45), Stroke::hairline);
    paintIcon(p, tile, Icon(m_icon), 20, m_color, layoutDirection());

    // From the bottom up: the explore pill, the names line, the name.
    const QSizeF exploreText(std::ceil(m_explore.naturalWidth()) + 1, m_explore.lineHeight());
    // The width is start padding 14, the text, gap 4, chevron 18 and end padding 10, so a text 30
    // wide makes a pill of 76.
    const QSizeF pillSize(14 + exploreText.width() + 4 + kExploreChevron + 10, std::max(exploreText.height(), 18.0) + 12);
    // From here y is the top of the item placed last, and each further item subtracts its own
    // height before it is painted.
    qreal y = card.height() - inset - pillSize.height();
    const QRectF pill(xFor(pillSize.width()), y, pillSize.width(), pillSize.height());
    fillRounded(p, pill, pill.height() / 2, lerpColor(blackAt(0.45), m_color, hover));
    strokeRounded(p, pill, pill.height() / 2, withAlpha(m_color, 0.6), Stroke::hairline);
    const qreal textX = rtl ? pill.right() - 14 - exploreText.width() : pill.left() + 14;
    m_explore.paint(p, QRectF(textX, pill.top() + (pill.height() - exploreText.height()) / 2, exploreText.width(),
                              exploreText.height()));
    const qreal chevronX = rtl ? textX - 4 - kExploreChevron : textX + exploreText.width() + 4;
    paintIcon(p, QRectF(chevronX, pill.top() + (pill.height() - kExploreChevron) / 2, kExploreChevron, kExploreChevron),
              Icon("chevron_left"), kExploreChevron, Palette::textPrimary, layoutDirection());
    y -= m_compact ? 10 : 14;
    // Without a names line no room is kept for it, and the name moves down to the gap above the
    // pill.
    if (!m_names.text().isEmpty()) {
        y -= m_names.lineHeight();
        m_names.paint(p, QRectF(xFor(T), y, T, m_names.lineHeight()));
    }
    const qreal scale = nameScale();
    const qreal nameW = std::min(T, m_name.naturalWidth() * scale);
    const qreal nameH = m_name.lineHeight() * scale;
    y -= nameH;
    p.save();
    const qreal nx = xFor(nameW);
    // The translation comes before the scale, so nx and y remain card pixels. nx uses the scaled
    // width, which keeps a shrunken name flush with the right edge in right-to-left.
    p.translate(nx, y);
    p.scale(scale, scale);
    m_name.paint(p, QRectF(0, 0, m_name.naturalWidth() + 1, m_name.lineHeight()));
    p.restore();
    p.restore();

    // Drawn once the clip is lifted, because the clip starts 1 px inside the card and would cut
    // into this outline.
    strokeRounded(p, card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, withAlpha(m_color, lerpValue(0.32, 0.7, hover)),
                  Stroke::hairline);
}

// ---- GenresWorldRow ----

GenresWorldRow::GenresWorldRow(const GenresWorldRowData& data, QWidget* parent)
    : QWidget(parent)
    , m_heading(new RowHeading(kWorldTitle, worldStyle(), kWorldSubtitle, {}, this))
    , m_strip(new RowStrip(this))
{
    m_strip->setSpill(TitledScrollRow::kSpill);
    // The strip begins kSpill above the cards and was created after the heading, so it would cover
    // the heading's lower part if the heading were not raised.
    m_heading->raise();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setData(data);
}

void GenresWorldRow::setData(const GenresWorldRowData& data)
{
    // resizeEvent passes m_data itself, so nothing may clear the member before this assignment.
    m_data = data;
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    m_compact = metrics.isCompact();
    m_size = genreCardSize(metrics.width);
    m_strip->setItemHeight(m_size.height);
    // The factory reads m_data, m_size and m_compact when it is called, so all three are set
    // before the items are.
    m_strip->setItems(int(m_data.entries.size()), m_size.width, [this](int i, bool first) -> QWidget* {
        return rowEntrance(i, new GenreWorldCard(m_data.entries[i], m_size, m_compact), first);
    });
    relayout();
}

QSize GenresWorldRow::sizeHint() const
{
    const qreal gap = m_compact ? 14 : 20;
    // One spill is counted, below the cards. The upper one reaches back over the gap and heading,
    // so the strip placed by relayout ends at this height.
    return QSize(400, int(std::ceil(m_heading->sizeHint().height() + gap + m_size.height + TitledScrollRow::kSpill)));
}

void GenresWorldRow::relayout()
{
    // The heading takes the current metrics first, as its size hint decides both the row's height
    // and the strip's top.
    m_heading->syncMetrics();
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    const qreal g = pageGutter(metrics);
    setFixedHeight(sizeHint().height());
    const int headerH = m_heading->sizeHint().height();
    m_heading->setGeometry(int(g), 0, std::max(0, int(width() - 2 * g)), headerH);
    const qreal top = headerH + (m_compact ? 14 : 20);
    m_strip->setGap(m_compact ? 12 : 18);
    m_strip->setInsets(g, g);
    m_strip->setGeometry(0, int(top - TitledScrollRow::kSpill), width(),
                         int(std::ceil(m_size.height + 2 * TitledScrollRow::kSpill)));
}

void GenresWorldRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    // Both widths come from genreCardSize, so an exact comparison is enough. When nothing changed,
    // the existing cards are kept and only moved.
    if (metrics.isCompact() != m_compact || genreCardSize(metrics.width).width != m_size.width)
        setData(m_data);
    else
        relayout();
}
