#pragma once
// The rows a browse page shows, as the home feed composition describes them:
// one value type per row view, each with its heading, titles, style and
// see-all query. The home rows draw them; a see-all query opens a collection
// page of that query.
#include "catalogue/search/filter_map.h"
#include "catalogue/rows/section_style.h"
#include "core/models/progress_entry.h"
#include "core/models/title.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>

// The picture of wide cards and backgrounds: the backdrop when its address is
// usable, else the poster, else "".
QString wideImageUrl(const Title& title);

// The query of a row's see-all page ("sort", and "kind" and "genre" when
// they apply), or none when the row has no see-all control.
using SeeAllQuery = std::optional<FilterMap>;

// Continue watching, drawn by a TitledScrollRow: one continue-watching card
// per entry (keyed by the title's id, `cardWidth` wide) in a row `height`
// tall; removing a card removes the title's progress.
struct ContinueWatchingRowData
{
    QString title;
    SectionStyle style;
    QList<ProgressEntry> entries;
    qreal cardWidth = 0;
    qreal height = 0;
};

struct StandardRowData
{
    QString title;
    QList<Title> titles;
    SectionStyle style;
    std::optional<QString> subtitle;
    std::optional<QString> badgeText; // cards show the "new" badge when set
    SeeAllQuery seeAll;
};

struct TrendRowData
{
    QString title;
    QList<Title> titles;
    SectionStyle style;
    SeeAllQuery seeAll;
};

struct HotCarouselData
{
    QString title;
    QList<Title> titles;
    SectionStyle style;
    SeeAllQuery seeAll;
};

struct TopTenRowData
{
    QString title;
    QList<Title> titles;
    SectionStyle style;
    SeeAllQuery seeAll;
};

struct SpotlightRowData
{
    QString title;
    QList<Title> titles;
    SectionStyle style;
    QString subtitle;
    SeeAllQuery seeAll;
};

// One genre section inside the genres-world row.
struct GenreWorldEntry
{
    QString title;
    QList<Title> titles;
    SeeAllQuery seeAll;
};

struct GenresWorldRowData
{
    QList<GenreWorldEntry> entries;
};

using HomeRow = std::variant<ContinueWatchingRowData, StandardRowData, TrendRowData, HotCarouselData, TopTenRowData,
                             SpotlightRowData, GenresWorldRowData>;

// The name of the view that draws the row: "TitledScrollRow", "StandardRow",
// "TrendRow", "HotCarousel", "TopTenRow", "SpotlightRow" or "GenresWorldRow".
QString homeRowView(const HomeRow& row);
