/*
 * Row descriptions become a column of widgets that survive from one setRows call to the next. Each
 * description gets a key from its view and title and a fingerprint of its content. A kept view of
 * the same key and kind is left alone when the fingerprint matches and updated when it does not;
 * otherwise a new view is created inside a FadeSlideIn. Entries whose key is gone are then deleted
 * and the layout is refilled in the new order.
 */
#include "catalogue/rows/home_row_list.h"

#include "catalogue/rows/genres_world_row.h"
#include "catalogue/rows/hot_carousel.h"
#include "catalogue/rows/spotlight_row.h"
#include "catalogue/rows/standard_row.h"
#include "catalogue/rows/trend_row.h"
#include "kit/media/poster_width.h"
#include "kit/motion/fade_slide_in.h"

#include <QSet>
#include <QVBoxLayout>

namespace {
QString titleIds(const QList<Title>& titles)
{
    QStringList ids;
    ids.reserve(titles.size());
    // These three fields stand for a title in the fingerprints, so a further field that should
    // refresh a row when it changes has to be added here.
    for (const Title& t : titles)
        ids << t.id + QLatin1Char(':') + t.titleEn + QLatin1Char(':') + t.posterUrl.value_or(QString());
    return ids.join(QLatin1Char(','));
}

QString queryText(const SeeAllQuery& q)
{
    // The dash keeps a missing query apart from one with no entries, which gives an empty text.
    if (!q)
        return QStringLiteral("-");
    QStringList parts;
    for (const FilterMap::Entry& e : q->entries())
        parts << e.first + QLatin1Char('=') + e.second;
    return parts.join(QLatin1Char('&'));
}

QString styleText(const SectionStyle& s)
{
    return s.icon + QLatin1Char('/') + s.color.name() + QLatin1Char('/') + s.badge.value_or(QString());
}

// Everything a row view shows of its description, and the window class it was made for.
struct Fingerprint
{
    qreal width;
    QString operator()(const ContinueWatchingRowData& d) const
    {
        QStringList parts{d.title, QString::number(d.cardWidth), QString::number(d.height)};
        for (const ProgressEntry& e : d.entries)
            parts << QStringLiteral("%1:%2:%3:%4:%5")
                         .arg(e.media.id)
                         .arg(e.season)
                         .arg(e.episode)
                         .arg(e.fraction)
                         .arg(e.media.posterUrl.value_or(QString()));
        return parts.join(QLatin1Char('|'));
    }
    QString operator()(const StandardRowData& d) const
    {
        // The poster width goes in instead of the window width, so a resize that leaves the
        // posters' size alone does not update the row.
        return QStringList{d.title, titleIds(d.titles), styleText(d.style), d.subtitle.value_or(QString()),
                           d.badgeText.value_or(QString()), queryText(d.seeAll),
                           QString::number(posterWidthFor({width, 0}))}
            .join(QLatin1Char('|'));
    }
    QString operator()(const TrendRowData& d) const
    {
        return QStringList{d.title, titleIds(d.titles), queryText(d.seeAll),
                           QString::number(trendCardSize(width).width)}
            .join(QLatin1Char('|'));
    }
    QString operator()(const HotCarouselData& d) const
    {
        return QStringList{d.title, titleIds(d.titles), queryText(d.seeAll)}.join(QLatin1Char('|'));
    }
    QString operator()(const TopTenRowData& d) const
    {
        // Only the leading titles count, so a change further down the list leaves the row
        // untouched.
        return QStringList{d.title, titleIds(d.titles.mid(0, kTopTenMost)), queryText(d.seeAll),
                           QString::number(posterWidthFor({width, 0}))}
            .join(QLatin1Char('|'));
    }
    QString operator()(const SpotlightRowData& d) const
    {
        return QStringList{d.title, titleIds(d.titles), styleText(d.style), d.subtitle, queryText(d.seeAll)}.join(
            QLatin1Char('|'));
    }
    QString operator()(const GenresWorldRowData& d) const
    {
        QStringList parts;
        // A card uses at most its first three titles: three for the fan, two for the names line
        // and one for the picture.
        for (const GenreWorldEntry& e : d.entries)
            parts << e.title + QLatin1Char('#') + titleIds(e.titles.mid(0, 3)) + queryText(e.seeAll);
        parts << QString::number(genreCardSize(width).width);
        return parts.join(QLatin1Char('|'));
    }
};

struct RowTitle
{
    // This exact overload wins over the template for the genres row, and its empty title makes
    // homeRowKey use the view's name alone.
    QString operator()(const GenresWorldRowData&) const { return QString(); }
    template <typename T>
    QString operator()(const T& d) const
    {
        return d.title;
    }
};
} // namespace

QString homeRowKey(const HomeRow& row)
{
    const QString title = std::visit(RowTitle(), row);
    return title.isEmpty() ? homeRowView(row) : homeRowView(row) + QLatin1Char(':') + title;
}

HomeRowList::HomeRowList(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kRowGap);
}

void HomeRowList::setRowGap(int gap)
{
    m_column->setSpacing(gap);
}

int HomeRowList::rowGap() const
{
    return m_column->spacing();
}

QWidget* HomeRowList::rowAt(int index) const
{
    // An index out of range gives an empty key, and a key that is not in the map gives null.
    return m_rows.value(m_order.value(index));
}

QWidget* HomeRowList::create(const HomeRow& row, qreal windowWidth)
{
    ++m_created;
    const qreal posterW = posterWidthFor({windowWidth, 0});
    // The last branch takes whatever the others leave, so a new kind of row needs its own branch
    // both here and in update.
    return std::visit(
        [&](const auto& d) -> QWidget* {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, ContinueWatchingRowData>)
                return new ContinueWatchingRow(d, this);
            else if constexpr (std::is_same_v<T, StandardRowData>)
                return new StandardRow(d, posterW, this);
            else if constexpr (std::is_same_v<T, TrendRowData>)
                return new TrendRow(d, windowWidth, this);
            else if constexpr (std::is_same_v<T, HotCarouselData>)
                return new HotCarousel(d, this);
            else if constexpr (std::is_same_v<T, TopTenRowData>)
                return new TopTenRow(d, posterW, this);
            else if constexpr (std::is_same_v<T, SpotlightRowData>)
                return new SpotlightRow(d, this);
            else
                return new GenresWorldRow(d, this);
        },
        row);
}

void HomeRowList::update(QWidget* view, const HomeRow& row, qreal windowWidth)
{
    const qreal posterW = posterWidthFor({windowWidth, 0});
    // The casts are unchecked: the view must have been created from the same alternative, which
    // setRows makes sure of by comparing the kinds first.
    std::visit(
        [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, ContinueWatchingRowData>)
                static_cast<ContinueWatchingRow*>(view)->setData(d);
            else if constexpr (std::is_same_v<T, StandardRowData>)
                static_cast<StandardRow*>(view)->setData(d, posterW);
            else if constexpr (std::is_same_v<T, TrendRowData>)
                static_cast<TrendRow*>(view)->setData(d, windowWidth);
            else if constexpr (std::is_same_v<T, HotCarouselData>)
                static_cast<HotCarousel*>(view)->setData(d);
            else if constexpr (std::is_same_v<T, TopTenRowData>)
                static_cast<TopTenRow*>(view)->setData(d, posterW);
            else if constexpr (std::is_same_v<T, SpotlightRowData>)
                static_cast<SpotlightRow*>(view)->setData(d);
            else
                static_cast<GenresWorldRow*>(view)->setData(d);
        },
        row);
}

void HomeRowList::setRows(const QList<HomeRow>& rows, qreal windowWidth)
{
    QStringList order;
    QSet<QString> seen;
    for (const HomeRow& row : rows) {
        QString key = homeRowKey(row);
        // Two rows of one view and title stay apart by their order.
        for (int n = 2; seen.contains(key); ++n)
            key = homeRowKey(row) + QLatin1Char('#') + QString::number(n);
        seen.insert(key);
        order << key;

        const QString fingerprint = std::visit(Fingerprint{windowWidth}, row);
        const int kind = int(row.index());
        // A new key inserts an empty record here, whose null view leads to the creating branch.
        Kept& kept = m_kept[key];
        if (kept.view && kept.kind == kind) {
            if (kept.fingerprint != fingerprint)
                update(kept.view, row, windowWidth);
        } else {
            // This also handles a known key whose row kind changed; for a new key the entry is
            // null and the delete does nothing.
            delete kept.entry;
            kept.view = create(row, windowWidth);
            // The key is already in the order, so its size less one is this row's index. Rows past
            // kEntranceMaxIndex share the longest delay, so a long list does not keep its last
            // rows waiting.
            const int delay = std::min(int(order.size()) - 1, kEntranceMaxIndex) * kEntranceStepMs;
            kept.entry = new FadeSlideIn(kept.view, delay, kEntranceRise, kEntranceMs, true, this);
            kept.kind = kind;
        }
        // Stored on all paths, so the next call compares with what the view shows now.
        kept.fingerprint = fingerprint;
    }
    // Rows that are gone go; the rest take their new order.
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        // Erasing returns the next iterator, so only the other branch steps forward.
        if (!seen.contains(it.key())) {
            delete it->entry;
            it = m_kept.erase(it);
        } else {
            ++it;
        }
    }
    // Taking an item out and deleting it frees the layout's item but not its widget, so the kept
    // entries survive to be added again below.
    while (m_column->count() > 0)
        delete m_column->takeAt(0);
    m_rows.clear();
    for (const QString& key : order) {
        const Kept& kept = m_kept[key];
        m_rows.insert(key, kept.view);
        m_column->addWidget(kept.entry);
        kept.entry->show();
    }
    m_order = order;
}
