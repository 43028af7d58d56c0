/*
 * Shows one title of a row large, with its backdrop and details, next to a strip of all the row's
 * posters. Hovering a card, or scrolling the strip on compact windows, leads to selectSpotlight(),
 * which replaces the backdrop and the details and keeps the previous ones for a crossfade.
 * relayout() fixes the height from sizeHint() and places the children, so both must use the same
 * distances. paintEvent() draws the panel live while something moves and from a kept picture once
 * it is still.
 */
#include "catalogue/rows/spotlight_row.h"

#include "catalogue/rows/home_rows.h"
#include "catalogue/rows/fade_start_effect.h"
#include "catalogue/rows/info_pill.h"
#include "catalogue/rows/row_actions.h"
#include "catalogue/rows/row_entrance.h"
#include "catalogue/rows/row_geometry.h"
#include "catalogue/rows/row_heading.h"
#include "catalogue/rows/row_strip.h"
#include "catalogue/rows/titled_scroll_row.h"
#include "core/base/digits.h"
#include "kit/controls/rating_chip.h"
#include "kit/media/app_network_image.h"
#include "kit/media/poster_width.h"
#include "kit/media/rating_text.h"
#include "kit/media/tilt_card.h"
#include "kit/paint/blur.h"
#include "kit/paint/decoration_effect.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kPanelRadius = 28;
constexpr qreal kZoomFrom = 1.14;
constexpr int kBackdropFadeMs = 800;
constexpr int kDetailsSwapMs = 520;
constexpr qreal kChipGap = 6;
// relayout() gives the strip the same 36 as its start inset on wide windows; change the two
// together.
constexpr qreal kStripFade = 36;
constexpr qreal kGlowRoom = 24; // around the panel for its glow

QEasingCurve zoomCurve()
{
    return Motion::cubic(0.215, 0.61, 0.355, 1);
}
} // namespace

// ---- SpotlightBackdrop ----

SpotlightBackdrop::SpotlightBackdrop(const Title& title, const QColor& color, QWidget* context)
    : QObject(context)
    , m_id(title.id)
    , m_zoom(new AnimationClock(this, kZoomMs))
{
    AppNetworkImageSpec spec;
    spec.url = wideImageUrl(title);
    spec.placeholderColor = color;
    // The requested width follows the screen but stops at 1280.
    spec.width = std::min(ScreenMetrics::of(context).width, 1280.0);
    m_image = new AppNetworkImage(spec, context, this);
    // Image changes and zoom ticks leave through one signal, which the row uses to mark its kept
    // panel picture as outdated.
    connect(m_image, &PaintLayer::changed, this, &SpotlightBackdrop::changed);
    m_zoom->setCurve(zoomCurve());
    connect(m_zoom, &AnimationClock::valueChanged, this, &SpotlightBackdrop::changed);
}

qreal SpotlightBackdrop::zoom() const
{
    return lerpValue(kZoomFrom, 1.0, m_zoom->curvedValue());
}

bool SpotlightBackdrop::isZooming() const
{
    return m_zoom->isRunning();
}

void SpotlightBackdrop::startZoom()
{
    // Starts from 0 each time, so the picture begins at 1.14 times its size and settles at 1.
    m_zoom->forward(0);
}

void SpotlightBackdrop::paint(QPainter& painter, const QRectF& rect) const
{
    // Scales around the centre: a panel of 1000 x 400 at 1.14 gives 1140 x 456, which is 70 too
    // wide on each side and 28 too high above and below. The caller must have set a clip.
    const qreal z = zoom();
    const QPointF c = rect.center();
    m_image->paint(painter, QRectF(c.x() - rect.width() * z / 2, c.y() - rect.height() * z / 2, rect.width() * z,
                                   rect.height() * z));
}

// ---- SpotlightWatchButton ----

SpotlightWatchButton::SpotlightWatchButton(const QColor& color, std::function<void()> onTap, QWidget* parent)
    : Pressable(parent)
    , m_color(color)
    , m_label(QStringLiteral("تماشا"), textStyle(14, 800).withHeight(1.3))
{
    setHoverScale(1.04);
    setPressScale(0.96);
    setRingRadius(Radius::pill);
    setAccessibleName(m_label.text());
    setOnTap(std::move(onTap));
    setFixedSize(sizeHint());
}

QSize SpotlightWatchButton::sizeHint() const
{
    // 18 and 22 are the side paddings around the icon of 20, a gap of 4 and the label. A label 40
    // wide makes the button 104 wide.
    return QSize(int(std::ceil(18 + 20 + 4 + m_label.naturalWidth() + 22)), 44);
}

void SpotlightWatchButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(rect());
    fillRounded(p, pill, pill.height() / 2, panelGradient(m_color, layoutDirection()));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal labelW = std::ceil(m_label.naturalWidth()) + 1;
    const qreal contentW = 20 + 4 + labelW;
    // The content is centred, so the two paddings of sizeHint() count only as a sum: with width
    // 104 and contentW 65, each side gets 19.5.
    const qreal startX = rtl ? (width() + contentW) / 2 : (width() - contentW) / 2; // the content's start edge
    const QRectF icon(rtl ? startX - 20 : startX, (height() - 20) / 2, 20, 20);
    paintIcon(p, icon, Icon("play_arrow"), 20, Palette::white, layoutDirection());
    const qreal labelX = rtl ? startX - 24 - labelW : startX + 24;
    m_label.paint(p, QRectF(labelX, (height() - m_label.lineHeight()) / 2, labelW, m_label.lineHeight()));
}

// ---- SpotlightDetails ----

SpotlightDetails::SpotlightDetails(const Title& title, const QColor& color, bool compact, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_compact(compact)
{
    m_name.setText(title.titleFa.isEmpty() ? title.titleEn : title.titleFa);
    m_name.setStyle(displayFontStyle(compact ? 24 : 32));
    m_name.setMaxLines(2);
    m_name.setAlign(startAlignFor(QGuiApplication::layoutDirection()));
    m_overview.setText(title.overview);
    m_overview.setStyle(textStyle(13, 400, Palette::textSecondary).withHeight(1.75));
    m_overview.setMaxLines(compact ? 2 : 4);
    m_rating = ratingText(title);
    // A year of 0 or less gets no chip.
    if (title.year > 0)
        m_chips << formatPersianDigits(title.year);
    m_chips << (title.isSeries() ? QStringLiteral("سریال") : QStringLiteral("فیلم"));
    // At most two genres, so there are no more than four pills besides the rating.
    m_chips << localizedGenreNames(title.genres).mid(0, 2);
    if (!m_rating.isEmpty())
        m_ratingPainter.emplace_back(m_rating);
    // Runs after m_chips is complete, as each painter is built from one entry.
    for (const QString& chip : m_chips)
        m_pillPainters.emplace_back(chip);
    if (!compact) {
        // The details are replaced at each change of title, so the tap handler checks that they
        // still exist before using them.
        QPointer<SpotlightDetails> self(this);
        m_watch = new SpotlightWatchButton(color, [self] {
            if (self)
                openTitleFrom(self, self->m_title);
        }, this);
    }
}

qreal SpotlightDetails::chipsHeight() const
{
    // Measured once from a sample pill and used for every chip row, the one with the rating chip
    // included.
    static const qreal height = InfoPillPainter(QStringLiteral("۰")).size().height();
    return height;
}

// Follows paintEvent() step by step: the same distances, chip order and wrap rule. A change in one
// needs the same change in the other, or text is cut off and the watch button lands in the wrong
// place.
int SpotlightDetails::heightFor(int width) const
{
    qreal h = m_name.sizeFor(width).height() + 8;
    // The chips wrap: count their rows for the width.
    qreal x = 0;
    int rows = 1;
    QList<QSizeF> sizes;
    for (const RatingChipPainter& chip : m_ratingPainter)
        sizes << chip.size();
    for (const InfoPillPainter& pill : m_pillPainters)
        sizes << pill.size();
    for (const QSizeF& s : sizes) {
        // With width 250 and chips of 90, 60 and 100, x goes 0, 96, 162; 162 + 100 exceeds 250, so
        // the third starts row 2. The test x > 0 keeps a chip wider than the whole line from
        // leaving an empty row before it.
        if (x > 0 && x + s.width() > width) {
            ++rows;
            x = 0;
        }
        x += s.width() + kChipGap;
    }
    h += rows * chipsHeight() + (rows - 1) * kChipGap;
    if (showsOverview())
        h += 10 + m_overview.sizeFor(width).height();
    if (m_watch)
        h += 16 + m_watch->height();
    return int(std::ceil(h));
}

void SpotlightDetails::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_watch) {
        // The button is the last part heightFor() counts, so its top is that height less its own.
        const int y = heightFor(width()) - m_watch->height();
        const int x = layoutDirection() == Qt::RightToLeft ? width() - m_watch->width() : 0;
        m_watch->move(x, y);
    }
}

void SpotlightDetails::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal w = width();
    qreal y = 0;
    const qreal nameH = m_name.sizeFor(w).height();
    m_name.paint(p, QRectF(0, y, w, nameH));
    y += nameH + 8;
    qreal x = 0;
    const qreal rowH = chipsHeight();
    // Returns the place of the next chip and then moves on, so it must be called once per chip, in
    // the order heightFor() counts them. x runs from the reading start and is mirrored only in the
    // returned point.
    auto place = [&](qreal cw) {
        if (x > 0 && x + cw > w) {
            x = 0;
            y += rowH + kChipGap;
        }
        const qreal px = rtl ? w - x - cw : x;
        x += cw + kChipGap;
        return QPointF(px, y);
    };
    for (const RatingChipPainter& chip : m_ratingPainter)
        chip.paint(p, place(chip.size().width()), layoutDirection());
    for (const InfoPillPainter& pill : m_pillPainters)
        pill.paint(p, place(pill.size().width()));
    // y is still the top of the last chip row, so that row's height is added before the overview.
    y += rowH;
    if (showsOverview()) {
        y += 10;
        const qreal oh = m_overview.sizeFor(w).height();
        m_overview.paint(p, QRectF(0, y, w, oh));
    }
}

// ---- SpotlightRow ----

SpotlightRow::SpotlightRow(const SpotlightRowData& data, QWidget* parent)
    : QWidget(parent)
    , m_data(data)
    , m_heading(new RowHeading(data.title, data.style, data.subtitle, seeAllAction(data.seeAll, data.title, this), this))
    , m_strip(new RowStrip(this))
    , m_backdropFade(this, 1.0, [this] { update(); })
    , m_detailsSwap(this, 1.0, [this] { exchange(); })
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_strip->setSpill(TitledScrollRow::kSpill);
    connect(m_strip, &RowStrip::offsetChanged, this, [this](qreal offset) {
        updateStripFade();
        // On compact windows the strip's scroll position picks the title.
        if (m_compact)
            selectSpotlight(int(std::lround(offset / m_stride)));
    });
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    m_compact = metrics.isCompact();
    m_posterWidth = posterWidthFor(metrics);
    rebuildStrip();
    // -1 makes the next selection count as the first: it isn't dropped as unchanged, and it
    // appears without a crossfade.
    m_current = -1;
    selectSpotlight(0);
}

void SpotlightRow::setData(const SpotlightRowData& data)
{
    // Read before m_data is replaced, because m_current is an index into the old list. value()
    // gives a default Title when the index is out of range.
    const QString currentId = m_data.titles.value(m_current).id;
    m_data = data;
    // No layout has width -1, so the compact height is measured again for the new titles.
    m_tallestDetails = {-1, 0};
    m_heading->update(data.title, data.style, data.subtitle, seeAllAction(data.seeAll, data.title, this));
    rebuildStrip();
    // Keep the current title where it still is in the row.
    int index = 0;
    // If the title is gone, index stays 0 and the row starts from its first title.
    for (int i = 0; i < m_data.titles.size(); ++i)
        if (m_data.titles[i].id == currentId)
            index = i;
    // A title found at its old index is left showing, so nothing fades again.
    if (m_data.titles.value(index).id != currentId || m_current != index) {
        m_current = -1;
        selectSpotlight(index);
    }
    relayout();
}

void SpotlightRow::rebuildStrip()
{
    // Must equal the poster width plus the gap that relayout() sets (8 or 12), as the offset is
    // divided by it to find the title on compact windows.
    m_stride = m_posterWidth + (m_compact ? 8 : 12);
    m_strip->setItemHeight(captionedRowHeight(m_posterWidth));
    m_strip->setItems(int(m_data.titles.size()), m_posterWidth, [this](int i, bool first) -> QWidget* {
        auto* card = new TiltCard(m_data.titles[i], m_posterWidth, std::nullopt, true, false);
        // The handlers hold guarded pointers because the strip deletes cards when they scroll out
        // of view or the data changes.
        QPointer<TiltCard> guard(card);
        card->setOnOpen([guard](const Title& t, const PosterHeroSpec& hero) {
            if (guard)
                openTitleFrom(guard, t, hero);
        });
        QPointer<SpotlightRow> self(this);
        card->setOnHover([self, i](bool hovered) {
            if (self && hovered)
                self->cardHovered(i);
        });
        return rowEntrance(i, card, first);
    });
}

void SpotlightRow::updateStripFade()
{
    // Only a scrolled strip has cards under its faded start: at rest the
    // start inset is as wide as the fade, and the effect is left off.
    const bool fade = !m_compact && m_strip->offset() > 0;
    // This runs at every scroll step, so an effect is installed only if there is none. Setting
    // nullptr deletes the installed effect, as the widget owns it.
    if (fade && !m_strip->graphicsEffect())
        m_strip->setGraphicsEffect(new FadeStartEffect(kStripFade, layoutDirection(), m_strip));
    else if (!fade && m_strip->graphicsEffect())
        m_strip->setGraphicsEffect(nullptr);
}

void SpotlightRow::cardHovered(int index)
{
    // On compact windows the scroll position alone picks the title; a hover would compete with it.
    if (!m_compact)
        selectSpotlight(index);
}

void SpotlightRow::selectSpotlight(int index)
{
    const int count = int(m_data.titles.size());
    if (count < 1)
        return;
    index = std::clamp(index, 0, count - 1);
    // Repeated hovers and scroll steps over the same poster end here and don't restart the
    // animations.
    if (index == m_current)
        return;
    const bool first = m_current < 0 || !m_backdrop;
    m_current = index;
    const Title& title = m_data.titles[index];

    // Only one previous backdrop is kept. When the title changes in the middle of a fade, the
    // older one goes at once and the current one takes its place. After the fade it stays,
    // unpainted, until the next selection.
    delete m_oldBackdrop;
    m_oldBackdrop = first ? nullptr : m_backdrop;
    if (first)
        delete m_backdrop;
    m_backdrop = new SpotlightBackdrop(title, m_data.style.color, this);
    connect(m_backdrop, &SpotlightBackdrop::changed, this, [this] {
        m_panelDirty = true;
        update();
    });
    m_panelDirty = true;
    m_backdrop->startZoom();
    // The fade starts from 0 for each new title; the first selection uses a duration of 0, since
    // there is nothing to fade from.
    m_backdropFade.jumpTo(0.0);
    m_backdropFade.animateTo(1.0, first ? 0 : kBackdropFadeMs);

    if (m_oldDetails)
        delete m_oldDetails;
    m_oldDetails = first ? nullptr : m_details;
    if (first && m_details)
        delete m_details;
    m_details = new SpotlightDetails(title, m_data.style.color, m_compact, this);
    m_details->show();
    m_detailsSwap.jumpTo(0.0);
    m_detailsSwap.animateTo(1.0, first ? 0 : kDetailsSwapMs);
    // The layout comes before exchange(), which takes the shift of the new details from their
    // height.
    relayout();
    exchange();
    update();
}

// Runs at each step of the details animation, and once directly from selectSpotlight(), so the new
// details have their starting opacity before they are first painted.
void SpotlightRow::exchange()
{
    const qreal t = m_detailsSwap.value();
    if (t >= 1) {
        // Deletion is left to the event loop, as this can run inside an animation step.
        if (m_oldDetails)
            m_oldDetails->deleteLater();
        m_oldDetails = nullptr;
        if (m_details) {
            // Resets only an effect that is already there, then lets it be dropped if it has
            // nothing left to do.
            if (auto* e = qobject_cast<DecorationEffect*>(m_details->graphicsEffect())) {
                e->setOpacity(1);
                e->setShift({});
                dropDecorationIfIdle(m_details);
            }
        }
        return;
    }
    // The new details are eased while the old ones fade in a straight line. New details 200 high
    // start 24 pixels low; when in is 0.75 they are still 6 pixels low.
    const qreal in = Motion::emphasizedDecelerate().valueForProgress(t);
    if (m_details) {
        DecorationEffect* e = decorationOf(m_details);
        e->setOpacity(in);
        e->setShift(QPointF(0, 0.12 * m_details->height() * (1 - in)));
    }
    if (m_oldDetails)
        decorationOf(m_oldDetails)->setOpacity(1 - t);
}

int SpotlightRow::detailsHeight(int width) const
{
    if (!m_details)
        return 0;
    if (!m_compact)
        return m_details->heightFor(width);
    // On compact windows the tallest title sets the height for all, so the row doesn't change
    // height as the strip scrolls: heights of 150, 180 and 165 give 180. Measuring builds a
    // temporary widget per title, so the result is kept until the width or the data changes.
    if (m_tallestDetails.first != width) {
        int tallest = 0;
        for (const Title& title : m_data.titles) {
            const SpotlightDetails measure(title, m_data.style.color, true);
            tallest = std::max(tallest, measure.heightFor(width));
        }
        m_tallestDetails = {width, tallest};
    }
    return m_tallestDetails.second;
}

qreal SpotlightRow::inset() const
{
    return m_compact ? 16 : 28;
}

QRectF SpotlightRow::panelRect() const
{
    const qreal g = pageGutter(ScreenMetrics::of(this));
    // Takes off the room that sizeHint() adds: a widget 474 high holds a panel 426 high, starting
    // at 24.
    return QRectF(g, kGlowRoom, width() - 2 * g, height() - 2 * kGlowRoom);
}

QSize SpotlightRow::sizeHint() const
{
    const qreal L = inset();
    const qreal stripH = captionedRowHeight(m_posterWidth);
    const qreal g = pageGutter(ScreenMetrics::of(this));
    // The lower bound keeps the text measures usable while the widget has little or no width.
    const qreal panelW = std::max(200.0, width() - 2 * g);
    qreal body;
    if (m_compact) {
        const int dw = int(panelW - 2 * L);
        body = detailsHeight(dw) + 16 + stripH;
    } else {
        // The same 1100 limit and the same widths stand in relayout(); if they differed, the
        // height would be measured for another text width than the one shown.
        const qreal dw = ScreenMetrics::of(this).width >= 1100 ? 320 : 250;
        body = std::max(stripH, m_details ? qreal(m_details->heightFor(int(dw))) : 0.0);
    }
    // On a wide window with a heading of 48 and a body of 300 this is 28 + 48 + 22 + 300 + 28 =
    // 426, and 474 with the glow room.
    const qreal h = L + m_heading->sizeHint().height() + (m_compact ? 14 : 22) + body + L;
    return QSize(400, int(std::ceil(h + 2 * kGlowRoom)));
}

void SpotlightRow::relayout()
{
    // First, because the heading's height is read below and can change with the window's width
    // class.
    m_heading->syncMetrics();
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    const bool compact = metrics.isCompact();
    const qreal posterW = posterWidthFor(metrics);
    // Cards are built for one poster width, so a new width or class needs a new strip.
    if (compact != m_compact || posterW != m_posterWidth) {
        const bool classChanged = compact != m_compact;
        m_compact = compact;
        m_posterWidth = posterW;
        rebuildStrip();
        if (classChanged && m_details) {
            // The details of the other window class (overview lines, the watch button).
            delete m_oldDetails;
            delete m_details;
            m_details = new SpotlightDetails(m_data.titles.value(m_current), m_data.style.color, m_compact, this);
            m_details->show();
            // The old details are gone, so the swap is set to its end rather than played.
            m_detailsSwap.jumpTo(1.0);
        }
    }
    // Must come before panelRect(), which reads height(). A changed height can bring resizeEvent()
    // and so relayout() again inside this call; sizeHint() doesn't depend on the height, so the
    // inner pass sets the same value and it ends there.
    setFixedHeight(sizeHint().height());
    const QRectF panel = panelRect();
    const qreal L = inset();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int headerH = m_heading->sizeHint().height();
    m_heading->setGeometry(int(panel.left() + L), int(panel.top() + L), std::max(0, int(panel.width() - 2 * L)),
                           headerH);
    qreal y = panel.top() + L + headerH + (compact ? 14 : 22);
    const qreal stripH = captionedRowHeight(m_posterWidth);
    const qreal spill = TitledScrollRow::kSpill;
    auto placeDetails = [&](QWidget* d, const QRectF& box) {
        if (d)
            d->setGeometry(box.toRect());
    };
    if (compact) {
        const qreal dw = panel.width() - 2 * L;
        const int dh = detailsHeight(int(dw));
        const QRectF box(panel.left() + L, y, dw, dh);
        placeDetails(m_details, box);
        // The outgoing details keep the top-left corner and their own height, so their text
        // doesn't move while fading.
        placeDetails(m_oldDetails, QRectF(box.topLeft(), QSizeF(dw, m_oldDetails ? m_oldDetails->heightFor(int(dw)) : 0)));
        y += dh + 16;
        m_strip->setInsets(16, 16);
        m_strip->setGap(8);
        // The strip is larger than its cards by the spill above and below, so it starts that much
        // higher to put the cards at y.
        m_strip->setGeometry(int(panel.left()), int(y - spill), int(panel.width()), int(std::ceil(stripH + 2 * spill)));
        m_strip->setGraphicsEffect(nullptr);
    } else {
        const qreal dw = metrics.width >= 1100 ? 320 : 250;
        const qreal dx = rtl ? panel.right() - L - dw : panel.left() + L;
        const QRectF box(dx, y, dw, m_details ? m_details->heightFor(int(dw)) : 0);
        placeDetails(m_details, box);
        placeDetails(m_oldDetails, QRectF(box.topLeft(), QSizeF(dw, m_oldDetails ? m_oldDetails->heightFor(int(dw)) : 0)));
        // A panel of 1000 with details of 320 leaves 1000 - 28 - 320 - 28 = 624. The strip reaches
        // the panel's end edge, and its end inset of 28 gives the margin there.
        const qreal stripW = panel.width() - L - dw - 28;
        const qreal sx = rtl ? panel.left() : panel.left() + L + dw + 28;
        m_strip->setInsets(36, 28);
        m_strip->setGap(12);
        m_strip->setGeometry(int(sx), int(y - spill), int(stripW), int(std::ceil(stripH + 2 * spill)));
        updateStripFade();
    }
    // The strip's spill room extends upward from the cards; raising the heading keeps it above
    // that area for painting and for the pointer.
    m_heading->raise();
}

void SpotlightRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void SpotlightRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = panelRect();
    const QColor K = m_data.style.color;
    // Painted on every pass, outside the kept picture, because the glow reaches beyond the panel
    // that the picture covers.
    paintBoxShadow(p, panel.adjusted(10, 10, -10, -10), kPanelRadius - 10, withAlpha(K, 0.16), QPointF(0, 0), 50);
    // While the backdrop fades or zooms, each frame differs and a kept picture would be rebuilt
    // every time, so the panel is painted directly.
    const bool still = m_backdropFade.value() >= 1 && (!m_backdrop || !m_backdrop->isZooming());
    if (!still) {
        p.save();
        p.setClipPath(roundedPath(panel, kPanelRadius));
        paintPanel(p, panel);
        p.restore();
    } else {
        // The kept picture has the panel's corners cut already: a plain copy.
        const qreal dpr = devicePixelRatioF();
        const QSize size = (panel.size() * dpr).toSize();
        // The size is in device pixels: 1000 x 400 at a ratio of 1.5 is 1500 x 600. A resize that
        // alters it therefore renews the picture even when nothing marked it as outdated.
        if (m_panelDirty || m_panelPicture.size() != size) {
            m_panelPicture = QPixmap(size);
            m_panelPicture.setDevicePixelRatio(dpr);
            m_panelPicture.fill(Qt::transparent);
            QPainter cp(&m_panelPicture);
            cp.setRenderHint(QPainter::Antialiasing);
            // The picture's origin is the panel's corner, so paintPanel() gets the rectangle moved
            // to 0, 0.
            const QRectF local(QPointF(0, 0), panel.size());
            cp.setClipPath(roundedPath(local, kPanelRadius));
            paintPanel(cp, local);
            m_panelDirty = false;
        }
        p.drawPixmap(panel.topLeft(), m_panelPicture);
    }
    strokeRounded(p, panel.adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius, withAlpha(K, 0.28), Stroke::hairline);
}

void SpotlightRow::paintPanel(QPainter& painter, const QRectF& panel)
{
    const QColor K = m_data.style.color;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    painter.fillRect(panel, Palette::background);
    const qreal t = m_backdropFade.value();
    // The old backdrop stays fully opaque under the new one. At t = 0.25 the result is 75% old and
    // 25% new; fading both would let about 19% of the background through.
    if (m_oldBackdrop && t < 1)
        m_oldBackdrop->paint(painter, panel);
    if (m_backdrop) {
        painter.setOpacity(t);
        m_backdrop->paint(painter, panel);
        // Without the reset, the scrim and the glow would fade in with the backdrop.
        painter.setOpacity(1);
    }
    // Strongest at the reading start, where wide windows have the details text, and weakest at the
    // far edge.
    QLinearGradient scrim(rtl ? panel.topRight() : panel.topLeft(), rtl ? panel.topLeft() : panel.topRight());
    scrim.setColorAt(0, withAlpha(Palette::background, 0.95));
    scrim.setColorAt(0.5, withAlpha(Palette::background, 0.72));
    scrim.setColorAt(1, withAlpha(Palette::background, 0.30));
    painter.fillRect(panel, scrim);
    // A glow of the colour near the top-start corner.
    const qreal shortest = std::min(panel.width(), panel.height());
    // For a panel of 1000 x 400 the centre lies on the top edge, 50 pixels from the start side,
    // and the radius is 1.1 * 400 = 440.
    const QPointF centre(rtl ? panel.right() - 0.05 * panel.width() : panel.left() + 0.05 * panel.width(), panel.top());
    QRadialGradient glow(centre, 1.1 * shortest);
    glow.setColorAt(0, withAlpha(K, 0.30));
    glow.setColorAt(1, withAlpha(K, 0));
    painter.fillRect(panel, glow);
}
