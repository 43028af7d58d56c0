/*
 * Describes the catalogue requests, sends them and reads the answers into models. Fixed reads such
 * as home, genres and title details go from a CatalogueRequests function through CatalogueApi and
 * sendRequest; paged lists, suggestions and counts call the client's apiGet directly because they
 * carry a query. The free fetch functions wait for the JSON and pass it to a reader. They hold the
 * client by reference across the wait, so it must outlive their tasks, while paths and queries are
 * taken by value and stay valid.
 */
#include "core/service/catalogue_api.h"
#include "core/base/request_path.h"
#include "core/models/models_json.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
ServiceRequest getRequest(QString path)
{
    ServiceRequest request;
    request.method = QStringLiteral("GET");
    request.path = std::move(path);
    return request;
}
} // namespace

namespace CatalogueRequests {
ServiceRequest home()
{
    return getRequest(QStringLiteral("/home"));
}

ServiceRequest genres()
{
    return getRequest(QStringLiteral("/genres"));
}

ServiceRequest forYou()
{
    return getRequest(QStringLiteral("/me/for-you"));
}

ServiceRequest titleDetails(const QString& id)
{
    return getRequest(joinPath({QStringLiteral("titles"), id}));
}

// Built by hand because getRequest is for GET; this POST sets neither body nor query.
ServiceRequest titleView(const QString& id)
{
    ServiceRequest request;
    request.method = QStringLiteral("POST");
    request.path = joinPath({QStringLiteral("titles"), id, QStringLiteral("view")});
    return request;
}
} // namespace CatalogueRequests

QCoro::Task<Json> CatalogueApi::home() const
{
    return sendRequest(m_client, CatalogueRequests::home());
}

QCoro::Task<Json> CatalogueApi::genres() const
{
    return sendRequest(m_client, CatalogueRequests::genres());
}

QCoro::Task<Json> CatalogueApi::forYou() const
{
    return sendRequest(m_client, CatalogueRequests::forYou());
}

QCoro::Task<Json> CatalogueApi::titleDetails(QString id) const
{
    return sendRequest(m_client, CatalogueRequests::titleDetails(id));
}

QCoro::Task<Json> CatalogueApi::recordView(QString id) const
{
    return sendRequest(m_client, CatalogueRequests::titleView(id));
}

// Ends with no text, so fetchHomeFeed given this reader goes on to ask the service.
QCoro::Task<std::optional<QString>> readStoredHomeFeed()
{
    co_return std::nullopt;
}

// Tries the stored text first and returns without a request when it is usable. An empty reader, no
// text or an unsuitable answer falls through to the service. The reader is taken by value so that
// it stays alive while its task is awaited.
QCoro::Task<HomeFeed> fetchHomeFeed(ApiClient& client, StoredHomeFeedReader stored)
{
    if (stored) {
        const std::optional<QString> text = co_await stored();
        if (text) {
            const Json answer = parseJsonBytes(text->toUtf8());
            if (answer.is_object()) {
                const Json& ok = memberOf(answer, "ok");
                const Json& data = memberOf(answer, "data");
                // The stored text is a whole answer with its envelope: {"ok": true, "data": {}} is
                // used, {"ok": false} is not. The type is checked before get, which throws when
                // the value is not a boolean.
                if (ok.is_boolean() && ok.get<bool>() && data.is_object()) {
                    HomeFeed feed = readHomeFeed(data);
                    co_return feed;
                }
            }
        }
    }
    // Here the envelope is already off, so the answer goes straight to the reader.
    const Json data = co_await CatalogueApi(client).home();
    HomeFeed feed = readHomeFeed(data);
    co_return feed;
}

QCoro::Task<QList<Genre>> fetchGenres(ApiClient& client)
{
    const Json data = co_await CatalogueApi(client).genres();
    QList<Genre> genres = readGenres(memberOf(data, "items"));
    co_return genres;
}

QCoro::Task<Title> requestTitleDetails(ApiClient& client, QString id)
{
    const Json data = co_await CatalogueApi(client).titleDetails(id);
    Title title = readTitle(data, true);
    co_return title;
}

// Works on a copy and leaves each of the two paging fields in it exactly once. With offset 40,
// limit=5, q=a, limit=9 becomes limit=kTitlePageSize, q=a, offset=40.
QueryMap titlePageQuery(const QueryMap& query, int offset)
{
    QueryMap out = query;
    auto set = [&out](const QString& name, const QString& value) {
        bool found = false;
        for (auto it = out.begin(); it != out.end();) {
            if (it->first != name) {
                ++it;
            } else if (!found) {
                // The first match keeps its place in the order and only its value changes.
                it->second = value;
                found = true;
                ++it;
            } else {
                // Later duplicates go. The iterator that erase returns already points at the next
                // pair, so it is not advanced again.
                it = out.erase(it);
            }
        }
        if (!found)
            out.emplace_back(name, value);
    };
    set(QStringLiteral("limit"), QString::number(kTitlePageSize));
    set(QStringLiteral("offset"), QString::number(offset));
    return out;
}

// The common path of the feed, catalogue and search pages; a limit or offset in the caller's query
// is overridden here.
QCoro::Task<TitlePage> fetchTitlePage(ApiClient& client, QString path, QueryMap query, int offset)
{
    const Json data = co_await client.apiGet(path, titlePageQuery(query, offset));
    TitlePage page = readTitlePage(data);
    co_return page;
}

QCoro::Task<TitlePage> fetchFeedTitlePage(ApiClient& client, QString feedKey, int offset)
{
    TitlePage page = co_await fetchTitlePage(client, joinPath({QStringLiteral("feeds"), feedKey}), {}, offset);
    co_return page;
}

QCoro::Task<TitlePage> fetchCatalogueTitlePage(ApiClient& client, QueryMap query, int offset)
{
    TitlePage page = co_await fetchTitlePage(client, QStringLiteral("/titles"), std::move(query), offset);
    co_return page;
}

QCoro::Task<TitlePage> fetchSearchTitlePage(ApiClient& client, QString query)
{
    QueryMap map;
    // An empty search leaves q out altogether, and the request carries just the paging fields.
    if (!query.isEmpty())
        map.emplace_back(QStringLiteral("q"), query);
    TitlePage page = co_await fetchTitlePage(client, QStringLiteral("/search"), map, 0);
    co_return page;
}

// The query goes out as given, without paging fields, since the answer is read as a single title.
QCoro::Task<Title> fetchSuggestedTitle(ApiClient& client, QueryMap query)
{
    const Json data = co_await client.apiGet(QStringLiteral("/suggest"), std::move(query));
    Title title = readTitle(data);
    co_return title;
}

// Reads the total as an int, or gives nothing when it is not a number: the text "12" counts as no
// total, which differs from a total of 0.
std::optional<int> probeTotal(const Json& data)
{
    const Json& total = memberOf(data, "total");
    // Clamped while still a long long, so 3000000000 becomes 2147483647 instead of wrapping when
    // narrowed.
    if (total.is_number_integer())
        return int(std::clamp<long long>(total.get<long long>(), INT_MIN, INT_MAX));
    if (total.is_number()) {
        const double value = total.get<double>();
        // Clamping does not remove NaN, and converting that to int is undefined, so it has to be
        // caught first.
        if (!std::isfinite(value))
            return std::nullopt;
        // The fraction is cut towards zero: 12.9 gives 12.
        return int(std::clamp<double>(std::trunc(value), INT_MIN, INT_MAX));
    }
    return std::nullopt;
}

// Asks the same path as the search pages but reads just the total; any limit is up to the caller's
// query.
QCoro::Task<std::optional<int>> fetchSearchCount(ApiClient& client, QueryMap query)
{
    const Json data = co_await client.apiGet(QStringLiteral("/search"), std::move(query));
    const std::optional<int> total = probeTotal(data);
    co_return total;
}

QCoro::Task<TitlePage> fetchSearchResultsPage(ApiClient& client, QueryMap query, int offset)
{
    TitlePage page = co_await fetchTitlePage(client, QStringLiteral("/search"), std::move(query), offset);
    co_return page;
}
