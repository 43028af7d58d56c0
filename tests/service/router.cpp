/*
 * Tries the routes in the order they were added and runs the first whose pattern fits the whole
 * path and whose method matches. The handler fills the response through its Ctx, and an exception
 * it throws becomes an error answer. Since the first match wins, the staff fallback has to be
 * added after every specific admin route, or it would answer in their place.
 */
#include "router.h"

#include "service_state.h"

#include <cstdio>

namespace {

// Data-file addresses may start with "{origin}" (plain image and media
// addresses must be absolute); answers carry the origin the request was sent to.
void expandOrigin(const httplib::Request& req, httplib::Response& res)
{
    static const std::string marker = "{origin}";
    if (res.body.find(marker) == std::string::npos)
        return;
    const std::string origin = "http://" + req.get_header_value("Host");
    std::string out;
    out.reserve(res.body.size());
    size_t from = 0;
    for (size_t at; (at = res.body.find(marker, from)) != std::string::npos; from = at + marker.size())
        out.append(res.body, from, at - from).append(origin);
    out.append(res.body, from, std::string::npos);
    res.body = std::move(out);
}

} // namespace

void Router::add(const std::string& method, const std::string& pattern, RouteHandler handler)
{
    m_routes.push_back(Route{method, std::regex(pattern), std::move(handler)});
}

void Router::dispatch(const httplib::Request& req, httplib::Response& res, ServiceState& st) const
{
    // HEAD has no routes of its own and runs the GET handler.
    const std::string method = req.method == "HEAD" ? "GET" : req.method;
    bool pathKnown = false;
    for (const Route& route : m_routes) {
        Ctx ctx{req, res, st, {}};
        if (!std::regex_match(req.path, ctx.match, route.pattern))
            continue;
        // Keep looking after a method mismatch: a later route may share the path, so 405 is
        // decided after the loop.
        pathKnown = true;
        if (route.method != method)
            continue;
        try {
            route.handler(ctx);
            expandOrigin(req, res);
        } catch (const HttpError& e) {
            res.set_header("Cache-Control", "no-store");
            svc::sendError(res, e.status, e.code, e.message);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "qv-service: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
            svc::sendError(res, 500, "internal", msg::internal);
        }
        return;
    }
    if (pathKnown)
        svc::sendError(res, 405, "method_not_allowed", msg::badRequest);
    else
        svc::sendError(res, 404, "not_found", msg::routeNotFound);
}

void registerStaffFallback(Router& r)
{
    // A staff path asked with a method it lacks also lands here, so staff get 404, not 405.
    for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
        r.add(method, "/api/v1/admin(/.*)?", [](Ctx& c) {
            {
                // The inner block releases the mutex before the throw.
                std::lock_guard lock(c.st.mutex);
                c.st.requireStaff(c.req);
            }
            throw HttpError(404, "not_found", msg::routeNotFound);
        });
}
