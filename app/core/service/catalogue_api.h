#pragma once
// The catalogue area of the service: the home feed, the genre list, the
// viewer's recommendations, a title's details and its view count; and the
// home feed's fetch with its stored-answer hook.
#include "core/base/json.h"
#include "core/models/home_feed.h"
#include "core/service/api_client.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class ApiClient;

namespace CatalogueRequests {
ServiceRequest home();
ServiceRequest genres();
ServiceRequest forYou();
ServiceRequest titleDetails(const QString& id);
ServiceRequest titleView(const QString& id);
} // namespace CatalogueRequests

class CatalogueApi
{
public:
    explicit CatalogueApi(ApiClient& client) : m_client(&client) {}

    // GET /home: never from the client's GET cache.
    QCoro::Task<Json> home() const;
    // GET /genres: from the client's GET cache.
    QCoro::Task<Json> genres() const;
    // GET /me/for-you: a page of titles.
    QCoro::Task<Json> forYou() const;
    // GET /titles/<id>.
    QCoro::Task<Json> titleDetails(QString id) const;
    // POST /titles/<id>/view without a body: counts one view of the title.
    QCoro::Task<Json> recordView(QString id) const;

private:
    ApiClient* m_client;
};

// The text of an earlier home answer kept by the client, or none. This client
// keeps none, so it always yields none.
QCoro::Task<std::optional<QString>> readStoredHomeFeed();

using StoredHomeFeedReader = std::function<QCoro::Task<std::optional<QString>>()>;

// The home feed: read from a stored answer when one is kept and parses to
// {"ok": true, "data": {...}}, else from GET /home. A stored text of another
// shape is ignored; the request's ApiError and any failure of the stored
// reader pass to the caller.
QCoro::Task<HomeFeed> fetchHomeFeed(ApiClient& client, StoredHomeFeedReader stored = readStoredHomeFeed);

// GET /genres, its "items" read as genres. Its ApiError passes to the caller.
QCoro::Task<QList<Genre>> fetchGenres(ApiClient& client);

// GET /titles/<id>, read as a detailed title.
QCoro::Task<Title> requestTitleDetails(ApiClient& client, QString id);

// Titles of a list come 24 at a time.
inline constexpr int kTitlePageSize = 24;

// The paging query of a title list: `query` with "limit" set to "24" and
// "offset" to `offset` (entries of those names replaced in place, the others
// kept in their order).
QueryMap titlePageQuery(const QueryMap& query, int offset);

// One page of titles from a list endpoint (by default "/titles"): GET of the
// path with titlePageQuery, read as a TitlePage. Its ApiError passes to the caller.
QCoro::Task<TitlePage> fetchTitlePage(ApiClient& client, QString path = QStringLiteral("/titles"),
                                      QueryMap query = {}, int offset = 0);

// A page of one of the service's feeds ("latest", "trending", "top", "coming",
// "airing"), asked by its key.
QCoro::Task<TitlePage> fetchFeedTitlePage(ApiClient& client, QString feedKey, int offset);

// A page of the catalogue's titles filtered and sorted by `query` (the query
// of a row's see-all page, or the admin picker's).
QCoro::Task<TitlePage> fetchCatalogueTitlePage(ApiClient& client, QueryMap query, int offset);

// The first page of the catalogue's search: "/search" with "q" when the
// query is not empty.
QCoro::Task<TitlePage> fetchSearchTitlePage(ApiClient& client, QString query);

// GET /suggest with the query (the search's sort and filters, never "q"): one
// title the service picks, read as a title summary. Never from the GET cache.
QCoro::Task<Title> fetchSuggestedTitle(ApiClient& client, QueryMap query);

// The count a count probe's answer gives: its "total" as a whole number (a
// fraction cut off), none when the member is absent, null or not a number.
std::optional<int> probeTotal(const Json& data);
// GET /search with the query as given (the filters sheet's count probe),
// read with probeTotal. Its ApiError passes to the caller.
QCoro::Task<std::optional<int>> fetchSearchCount(ApiClient& client, QueryMap query);

// A page of the catalogue's search: "/search" with the search's query map
// (its text, sort and filters in their order) and the paging of title lists.
QCoro::Task<TitlePage> fetchSearchResultsPage(ApiClient& client, QueryMap query, int offset);
