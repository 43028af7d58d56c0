#pragma once
// The search page's query: the trimmed text, the sort key and the filter map
// turned into one ordered query map, and the sort keys with their labels.
#include "catalogue/search/filter_map.h"
#include "core/service/api_client.h"

#include <QList>
#include <QString>

struct SortOption
{
    QString key; // "" leaves the order to the service
    QString label;
};

// The sort menu's keys and labels, in the menu's order.
const QList<SortOption>& sortOptions();
// The key's label; the empty key with an empty query reads "پیش‌فرض".
QString sortLabel(const QString& key, const QString& query);

// "q" (when the query is not empty), "sort" (when the sort is not empty),
// then every filter in its order.
FilterMap searchQueryOf(const QString& query, const QString& sort, const FilterMap& filters);
// The query, the sort or the filters are not empty.
bool hasSearchInput(const QString& query, const QString& sort, const FilterMap& filters);

// The map as a service query, in its order.
QueryMap toQueryMap(const FilterMap& map);
// The map's entries in order as one text: the key of a result grid.
QString queryMapText(const FilterMap& map);
// The query of the random pick: the query map without "q".
QueryMap randomPickQuery(const QString& sort, const FilterMap& filters);
