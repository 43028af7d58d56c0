/*
 * Names the view that draws a row and picks the picture address for wide cards. Both functions
 * depend on nothing but their argument.
 */
#include "catalogue/rows/home_rows.h"
#include "core/base/origin.h"

namespace {
// One overload for each alternative of HomeRow and no generic fallback, so std::visit stops
// compiling when an alternative is added without a name here.
struct ViewName
{
    QString operator()(const ContinueWatchingRowData&) const { return QStringLiteral("TitledScrollRow"); }
    QString operator()(const StandardRowData&) const { return QStringLiteral("StandardRow"); }
    QString operator()(const TrendRowData&) const { return QStringLiteral("TrendRow"); }
    QString operator()(const HotCarouselData&) const { return QStringLiteral("HotCarousel"); }
    QString operator()(const TopTenRowData&) const { return QStringLiteral("TopTenRow"); }
    QString operator()(const SpotlightRowData&) const { return QStringLiteral("SpotlightRow"); }
    QString operator()(const GenresWorldRowData&) const { return QStringLiteral("GenresWorldRow"); }
};
} // namespace

QString homeRowView(const HomeRow& row)
{
    return std::visit(ViewName(), row);
}

QString wideImageUrl(const Title& title)
{
    if (isUsableImageUrl(title.backdropUrl))
        return *title.backdropUrl;
    return title.posterUrl.value_or(QString());
}
