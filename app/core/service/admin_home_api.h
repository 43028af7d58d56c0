#pragma once
// The administration area of the viewers' home page and the catalogue's
// side records: home sections and the titles each holds, home banners,
// genres and blog posts. Every id becomes one encoded path segment (its text
// form: "7" for the number 7).
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QString>

class ApiClient;

namespace HomeRequests {
ServiceRequest sections();                                         // GET /admin/home/sections
ServiceRequest createSection(const Json& values);                  // POST /admin/home/sections
ServiceRequest editSection(const Json& id, const Json& values);    // PATCH /admin/home/sections/<id>
ServiceRequest deleteSection(const Json& id);                      // DELETE /admin/home/sections/<id>
ServiceRequest sectionItems(const Json& id);                       // GET /admin/home/sections/<id>/items
// PUT /admin/home/sections/<id>/items with {"title_ids": ids in the order given}
ServiceRequest saveSectionItems(const Json& id, const QStringList& titleIds);

ServiceRequest banners();                                          // GET /admin/home/banners
ServiceRequest createBanner(const Json& values);                   // POST /admin/home/banners
ServiceRequest editBanner(const Json& id, const Json& values);     // PATCH /admin/home/banners/<id>
ServiceRequest deleteBanner(const Json& id);                       // DELETE /admin/home/banners/<id>
} // namespace HomeRequests

namespace GenreRequests {
ServiceRequest list();                                             // GET /admin/genres
ServiceRequest create(const Json& values);                         // POST /admin/genres
ServiceRequest rename(const Json& id, const Json& values);         // PATCH /admin/genres/<id>
ServiceRequest remove(const Json& id);                             // DELETE /admin/genres/<id>
} // namespace GenreRequests

namespace BlogRequests {
ServiceRequest list(int offset, int limit);                        // GET /admin/blog?offset=&limit=
// POST /admin/blog: creates the post, or updates the one with the body's slug.
ServiceRequest save(const Json& values);
ServiceRequest remove(const Json& id);                             // DELETE /admin/blog/<id>
} // namespace BlogRequests

class AdminHomeApi
{
public:
    explicit AdminHomeApi(ApiClient& client) : m_client(&client) {}

    // Sends one of the requests above; the reply as the service gave it.
    QCoro::Task<Json> send(ServiceRequest request) const;

private:
    ApiClient* m_client;
};
