// The staff's administration endpoints. Every /admin path answers 401 without
// a token and 403 to a user who is not staff (the fallback in router.cpp
// covers the paths not listed here).
#include "router.h"
#include "service_state.h"

namespace {
const std::string kApi = "/api/v1";

// GET /admin/stats: the figures of the data file's "admin_stats", in its order.
void stats(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    svc::sendData(c.res, c.st.adminStats);
}
} // namespace

void registerAdminRoutes(Router& r)
{
    r.add("GET", kApi + "/admin/stats", stats);
}
