/*
 * Turns the search page's text, sort key and filters into one query, and names the sort keys for
 * display. searchQueryOf builds the ordered map; toQueryMap converts such a map for the service
 * and queryMapText turns one into text. randomPickQuery chains searchQueryOf and toQueryMap with
 * an empty text.
 */
#include "catalogue/search/search_query.h"

#include "core/base/json.h"

const QList<SortOption>& sortOptions()
{
    // Built on the first call and kept for the program's run, so callers may hold the returned
    // reference.
    static const QList<SortOption> options = {
        {QString(), QStringLiteral("مرتبط‌ترین")},
        {QStringLiteral("latest"), QStringLiteral("تازه به‌روزشده")},
        {QStringLiteral("rating"), QStringLiteral("امتیاز")},
        {QStringLiteral("views"), QStringLiteral("پربازدیدترین")},
        {QStringLiteral("year"), QStringLiteral("سال انتشار")},
        {QStringLiteral("title"), QStringLiteral("عنوان")},
        {QStringLiteral("oldest"), QStringLiteral("قدیمی‌ترین")},
    };
    return options;
}

QString sortLabel(const QString& key, const QString& query)
{
    if (key.isEmpty() && query.isEmpty())
        return QStringLiteral("پیش‌فرض");
    for (const SortOption& option : sortOptions())
        if (option.key == key)
            return option.label;
    // A key that is not in the list serves as its own label.
    return key;
}

FilterMap searchQueryOf(const QString& query, const QString& sort, const FilterMap& filters)
{
    FilterMap out;
    if (!query.isEmpty())
        out.set(QStringLiteral("q"), query);
    if (!sort.isEmpty())
        out.set(QStringLiteral("sort"), sort);
    for (const FilterMap::Entry& e : filters.entries())
        out.set(e.first, e.second);
    return out;
}

bool hasSearchInput(const QString& query, const QString& sort, const FilterMap& filters)
{
    return !query.isEmpty() || !sort.isEmpty() || !filters.isEmpty();
}

QueryMap toQueryMap(const FilterMap& map)
{
    QueryMap out;
    for (const FilterMap::Entry& e : map.entries())
        out.emplace_back(e.first, e.second);
    return out;
}

QString queryMapText(const FilterMap& map)
{
    // A JSON object keeps the entries apart whatever characters they hold.
    Json object = Json::object();
    for (const FilterMap::Entry& e : map.entries())
        object[e.first.toStdString()] = e.second.toStdString();
    return QString::fromStdString(object.dump());
}

QueryMap randomPickQuery(const QString& sort, const FilterMap& filters)
{
    return toQueryMap(searchQueryOf(QString(), sort, filters));
}
