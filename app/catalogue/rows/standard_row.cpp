/*
 * Builds the poster, top-ten and continue-watching rows on top of TitledScrollRow, which lays out
 * the heading and the strip. The strip gets its cards from a builder that captures the row and
 * reads its members by index, so the stored data must be in place before the builder runs. Each
 * constructor therefore starts the base with an empty builder and calls setItems with the real one
 * once its own members exist. setData keeps the same order: store the data, update the heading in
 * place, then replace the items.
 */
#include "catalogue/rows/standard_row.h"

#include "catalogue/rows/rank_numeral.h"
#include "catalogue/rows/row_actions.h"
#include "catalogue/rows/row_entrance.h"
#include "catalogue/rows/row_geometry.h"
#include "catalogue/rows/row_heading.h"
#include "kit/media/continue_watching_card.h"
#include "kit/media/tilt_card.h"

#include <QPainter>
#include <QPointer>

namespace {
const QString kTopTenSubtitle = QStringLiteral("ده عنوان برتر به انتخاب بینندگان");

SectionStyle topTenStyle()
{
    return SectionStyle{QStringLiteral("emoji_events"), Palette::gold, QStringLiteral("IMDb")};
}

SectionStyle continueStyle()
{
    return SectionStyle{QStringLiteral("play_circle_filled"), Palette::brandRed, std::nullopt};
}

// A poster card that opens its title's page with the poster flying to it.
TiltCard* posterCard(const Title& title, qreal width, std::optional<QString> badge)
{
    auto* card = new TiltCard(title, width, std::move(badge), true, false);
    // The callback is stored in the card and needs the card as the flight's starting point. The
    // QPointer turns null when the card is destroyed, so a late call does nothing.
    QPointer<TiltCard> guard(card);
    card->setOnOpen([guard](const Title& t, const PosterHeroSpec& hero) {
        if (guard)
            openTitleFrom(guard, t, hero);
    });
    return card;
}
} // namespace

// ---- StandardRow ----

StandardRow::StandardRow(const StandardRowData& data, qreal posterWidth, QWidget* parent)
    : TitledScrollRow(new RowHeading(data.title, data.style, data.subtitle, seeAllAction(data.seeAll, data.title, this)),
                      int(data.titles.size()), posterWidth, {}, captionedRowHeight(posterWidth), parent)
    , m_data(data)
    , m_posterWidth(posterWidth)
{
    // The base constructor ran before m_data and m_posterWidth were set, so only here can the
    // strip be given a builder that reads them.
    setItems(int(m_data.titles.size()), posterWidth, builder(), captionedRowHeight(posterWidth));
}

RowHeading* StandardRow::heading() const
{
    // The unchecked cast holds because the constructor passes a RowHeading as the header.
    return static_cast<RowHeading*>(header());
}

RowStrip::ItemBuilder StandardRow::builder()
{
    // Index i must stay below the count last given to setItems, since it goes into m_data.titles
    // without a check.
    return [this](int i, bool first) -> QWidget* {
        // Every card of a badged row shows the "تازه" badge, whatever the row's badge text.
        const std::optional<QString> badge = m_data.badgeText ? std::optional<QString>(kNewBadgeText) : std::nullopt;
        return rowEntrance(i, posterCard(m_data.titles[i], m_posterWidth, badge), first);
    };
}

void StandardRow::setData(const StandardRowData& data, qreal posterWidth)
{
    // The data and the strip's count have to change together. After a change from 20 titles to 5,
    // the old count would still admit index 12, which the new list does not have.
    m_data = data;
    m_posterWidth = posterWidth;
    heading()->update(data.title, data.style, data.subtitle, seeAllAction(data.seeAll, data.title, this));
    setItems(int(m_data.titles.size()), posterWidth, builder(), captionedRowHeight(posterWidth));
}

// ---- TopTenRow ----

TopTenRow::TopTenRow(const TopTenRowData& data, qreal posterWidth, QWidget* parent)
    : TitledScrollRow(new RowHeading(data.title, topTenStyle(), kTopTenSubtitle, seeAllAction(data.seeAll, data.title, this)), 0,
                      topTenSlot(posterWidth).width, {}, captionedRowHeight(posterWidth), parent)
    , m_titles(data.titles.mid(0, kTopTenMost))
    , m_posterWidth(posterWidth)
{
    // The count comes from the shortened m_titles, not from data.titles, so 14 incoming titles
    // give 10 slots. The item width is that of the whole slot, which the numeral and the poster
    // share.
    setItems(int(m_titles.size()), topTenSlot(posterWidth).width, builder(), captionedRowHeight(posterWidth));
}

RowHeading* TopTenRow::heading() const
{
    return static_cast<RowHeading*>(header());
}

RowStrip::ItemBuilder TopTenRow::builder()
{
    return [this](int i, bool first) -> QWidget* {
        // Ranks start at 1: index 0 shows the number 1.
        return rowEntrance(i, new TopTenSlotView(m_titles[i], i + 1, m_posterWidth), first);
    };
}

void TopTenRow::setData(const TopTenRowData& data, qreal posterWidth)
{
    m_titles = data.titles.mid(0, kTopTenMost);
    m_posterWidth = posterWidth;
    heading()->update(data.title, topTenStyle(), kTopTenSubtitle, seeAllAction(data.seeAll, data.title, this));
    setItems(int(m_titles.size()), topTenSlot(posterWidth).width, builder(), captionedRowHeight(posterWidth));
}

TopTenSlotView::TopTenSlotView(const Title& title, int rank, qreal posterWidth, QWidget* parent)
    : QWidget(parent)
    , m_rank(rank)
    , m_posterWidth(posterWidth)
    , m_card(posterCard(title, posterWidth, std::nullopt))
{
    // posterCard returns a card without a parent, so this gives it an owner. As a child widget it
    // is also painted after the slot, which is what puts the poster over the numeral.
    m_card->setParent(this);
}

void TopTenSlotView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The card keeps its preferred size instead of filling the slot. With a slot 200 wide and a
    // card 150 wide, x is 50 in left-to-right text and 0 in right-to-left.
    const QSize card = m_card->sizeHint();
    // The card sits in the slot's top-end corner (the left in right-to-left text).
    const int x = layoutDirection() == Qt::RightToLeft ? 0 : width() - card.width();
    m_card->setGeometry(x, 0, card.width(), card.height());
}

void TopTenSlotView::paintEvent(QPaintEvent*)
{
    // Uses the same topTenSlot result as the row's item width, so the numeral's size and position
    // follow the poster width.
    const TopTenSlot slot = topTenSlot(m_posterWidth);
    const RankNumeralPainter numeral(m_rank, slot.numeralSize, Palette::gold);
    const QSizeF size = numeral.size();
    // The number at the slot's start edge, under the card.
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - size.width() : 0;
    QPainter p(this);
    numeral.paint(p, QPointF(x, slot.numeralTop), devicePixelRatioF());
}

// ---- ContinueWatchingRow ----

ContinueWatchingRow::ContinueWatchingRow(const ContinueWatchingRowData& data, QWidget* parent)
    : TitledScrollRow(new RowHeading(data.title, continueStyle()), 0, data.cardWidth, {}, data.height, parent)
    , m_data(data)
{
    setItems(int(m_data.entries.size()), m_data.cardWidth, builder(), m_data.height);
}

RowStrip::ItemBuilder ContinueWatchingRow::builder()
{
    // The second argument goes unused: these cards are returned directly, without the rowEntrance
    // wrapper of the other rows.
    return [this](int i, bool) -> QWidget* {
        const ProgressEntry& e = m_data.entries[i];
        auto* card = new ContinueWatchingCard(e.media, m_data.cardWidth, e.season, e.episode, e.fraction, {});
        card->setObjectName(e.media.id); // keyed by the title id
        // The row outlives its cards, which are dropped as they scroll away.
        QPointer<QWidget> guard(this);
        // The actions keep their own copy of the title. The reference e points into m_data, which
        // setData replaces, so it must not be held beyond this call.
        const Title title = e.media;
        ContinueCardActions actions;
        actions.play = [guard, title] {
            if (guard)
                playTitleFrom(guard, title);
        };
        actions.details = [guard, title] {
            if (guard)
                openTitleFrom(guard, title);
        };
        // The composition's remove action: the title's progress goes.
        actions.remove = [guard, title] {
            if (guard)
                removeProgressFrom(guard, title);
        };
        card->setActions(std::move(actions));
        return card;
    };
}

void ContinueWatchingRow::setData(const ContinueWatchingRowData& data)
{
    m_data = data;
    // This heading has neither a subtitle nor a see-all action, so both are passed empty, as in
    // the constructor.
    static_cast<RowHeading*>(header())->update(data.title, continueStyle(), std::nullopt, {});
    // The width and height come from the data itself here, and the builder reads the same
    // m_data.cardWidth, so the slots and the cards agree.
    setItems(int(m_data.entries.size()), m_data.cardWidth, builder(), m_data.height);
}
