#pragma once
// The service's own routing table. httplib sends every request to one
// catch-all handler (see main.cpp), which logs it, serves a queued script when
// one matches and otherwise asks this router. Handlers throw HttpError for
// failures; the router turns it (and any other exception) into the envelope.
#include "common.h"

#include <functional>
#include <regex>
#include <string>
#include <vector>

class ServiceState;

struct Ctx
{
    const httplib::Request& req;
    httplib::Response& res;
    ServiceState& st;
    std::smatch match;

    // The n-th capture of the path pattern.
    std::string arg(size_t n) const { return match[n].str(); }
};

using RouteHandler = std::function<void(Ctx&)>;

class Router
{
public:
    // pattern: a regular expression matched against the whole path.
    void add(const std::string& method, const std::string& pattern, RouteHandler handler);
    // Answers the request; unknown paths answer 404, known paths with another
    // method 405.
    void dispatch(const httplib::Request& req, httplib::Response& res, ServiceState& st) const;

private:
    struct Route
    {
        std::string method;
        std::regex pattern;
        RouteHandler handler;
    };
    std::vector<Route> m_routes;
};

void registerAuthRoutes(Router& r);
void registerCatalogueRoutes(Router& r);
void registerMeRoutes(Router& r);
void registerCommunityRoutes(Router& r);
// The viewer's notifications (routes_notifications.cpp).
void registerNotificationRoutes(Router& r);
void registerTicketRoutes(Router& r);
void registerMediaRoutes(Router& r);
void registerAdminRoutes(Router& r);
// The staff's title, link, episode and genre endpoints (routes_admin_titles.cpp).
void registerAdminTitleRoutes(Router& r);
// The crawler's sources, runs, domains, jobs, sealing and the audit log.
void registerSourceRoutes(Router& r);
// The staff's user accounts and broadcasts (routes_admin_users.cpp).
void registerAdminUserRoutes(Router& r);
// The moderation queues: comments, reports and playlists (routes_admin_moderation.cpp).
void registerAdminModerationRoutes(Router& r);
// The staff's home sections and banners, genres and blog (routes_admin_home.cpp).
void registerAdminHomeRoutes(Router& r);
// The subtitle search and its files (routes_subtitles.cpp).
void registerSubtitleRoutes(Router& r);
// Watch parties and their event streams (routes_parties.cpp).
void registerPartyRoutes(Router& r);
// After a staff write under /api/v1/admin that succeeded: its audit entry.
void auditStaffWrite(const httplib::Request& req, const httplib::Response& res, ServiceState& st);
// Last: every other path under /api/v1/admin answers 401/403 to non-staff
// users before it answers 404.
void registerStaffFallback(Router& r);

// The SHA-256 (hex) of a generated media file by its name under /media/
// ("bytes/1000.bin"); "" for a name the host does not generate.
std::string mediaFileSha256(const std::string& name);
