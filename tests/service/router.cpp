#include "router.h"

#include "service_state.h"

#include <cstdio>

void Router::add(const std::string& method, const std::string& pattern, RouteHandler handler)
{
    m_routes.push_back(Route{method, std::regex(pattern), std::move(handler)});
}

void Router::dispatch(const httplib::Request& req, httplib::Response& res, ServiceState& st) const
{
    const std::string method = req.method == "HEAD" ? "GET" : req.method;
    bool pathKnown = false;
    for (const Route& route : m_routes) {
        Ctx ctx{req, res, st, {}};
        if (!std::regex_match(req.path, ctx.match, route.pattern))
            continue;
        pathKnown = true;
        if (route.method != method)
            continue;
        try {
            route.handler(ctx);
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
