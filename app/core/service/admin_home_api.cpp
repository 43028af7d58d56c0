/*
 * Turns reads and edits of home sections, banners, genres and blog posts into request values. A
 * caller builds one with a function of the three namespaces and passes it to AdminHomeApi::send,
 * which moves it on to the client. Ids arrive as JSON and go through idText before they enter a
 * path, while bodies are taken as given, with no check of their fields.
 */
#include "core/service/admin_home_api.h"

#include "core/base/digits.h"
#include "core/base/request_path.h"

namespace {
const QString kAdmin = QStringLiteral("admin");
const QString kHome = QStringLiteral("home");
const QString kSections = QStringLiteral("sections");
const QString kBanners = QStringLiteral("banners");
const QString kGenres = QStringLiteral("genres");
const QString kBlog = QStringLiteral("blog");

// Null is caught before valueText, so a missing id becomes an empty text instead of whatever a
// JSON null would be written as.
QString idText(const Json& id) { return id.is_null() ? QString() : valueText(id); }
} // namespace

namespace HomeRequests {
ServiceRequest sections() { return makeRequest("GET", joinPath({kAdmin, kHome, kSections})); }

ServiceRequest createSection(const Json& values)
{
    return makeRequest("POST", joinPath({kAdmin, kHome, kSections}), values);
}

ServiceRequest editSection(const Json& id, const Json& values)
{
    return makeRequest("PATCH", joinPath({kAdmin, kHome, kSections, idText(id)}), values);
}

ServiceRequest deleteSection(const Json& id)
{
    return makeRequest("DELETE", joinPath({kAdmin, kHome, kSections, idText(id)}));
}

ServiceRequest sectionItems(const Json& id)
{
    return makeRequest("GET", joinPath({kAdmin, kHome, kSections, idText(id), QStringLiteral("items")}));
}

ServiceRequest saveSectionItems(const Json& id, const QStringList& titleIds)
{
    // Starts as an array so that an empty list is sent as {"title_ids": []}; a default Json would
    // stay null when nothing is pushed. Repeated ids are kept.
    Json ids = Json::array();
    for (const QString& t : titleIds)
        ids.push_back(toStd(t));
    return makeRequest("PUT", joinPath({kAdmin, kHome, kSections, idText(id), QStringLiteral("items")}),
                       Json{{"title_ids", ids}});
}

ServiceRequest banners() { return makeRequest("GET", joinPath({kAdmin, kHome, kBanners})); }

ServiceRequest createBanner(const Json& values) { return makeRequest("POST", joinPath({kAdmin, kHome, kBanners}), values); }

ServiceRequest editBanner(const Json& id, const Json& values)
{
    return makeRequest("PATCH", joinPath({kAdmin, kHome, kBanners, idText(id)}), values);
}

ServiceRequest deleteBanner(const Json& id) { return makeRequest("DELETE", joinPath({kAdmin, kHome, kBanners, idText(id)})); }
} // namespace HomeRequests

namespace GenreRequests {
ServiceRequest list() { return makeRequest("GET", joinPath({kAdmin, kGenres})); }
ServiceRequest create(const Json& values) { return makeRequest("POST", joinPath({kAdmin, kGenres}), values); }
ServiceRequest rename(const Json& id, const Json& values)
{
    return makeRequest("PATCH", joinPath({kAdmin, kGenres, idText(id)}), values);
}
ServiceRequest remove(const Json& id) { return makeRequest("DELETE", joinPath({kAdmin, kGenres, idText(id)})); }
} // namespace GenreRequests

namespace BlogRequests {
ServiceRequest list(int offset, int limit)
{
    ServiceRequest request = makeRequest("GET", joinPath({kAdmin, kBlog}));
    // Offset and limit go on as the caller gave them, without a range check here.
    request.query = pageQuery(offset, limit);
    return request;
}
ServiceRequest save(const Json& values) { return makeRequest("POST", joinPath({kAdmin, kBlog}), values); }
ServiceRequest remove(const Json& id) { return makeRequest("DELETE", joinPath({kAdmin, kBlog, idText(id)})); }
} // namespace BlogRequests

// A plain function, not a coroutine: it returns sendRequest's task and adds no handling of errors
// or of the reply.
QCoro::Task<Json> AdminHomeApi::send(ServiceRequest request) const { return sendRequest(m_client, std::move(request)); }
