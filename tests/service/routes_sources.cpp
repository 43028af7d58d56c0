// The staff's crawler endpoints: sources and every write on them, the
// synchronisation runs, domains and redirects, the crawler's health, jobs
// and duplicates, link sealing and the audit log. The data file's "crawler"
// object holds the lists; every staff write that succeeds under /admin adds
// an entry to the audit log (auditStaffWrite, called after each request).
#include "router.h"
#include "service_state.h"

#include <algorithm>
#include <regex>

namespace {
// Answers the staff routes from the JSON lists under st.crawler; no source is contacted and no
// crawl runs, the writes only edit those records. STAFF opens each handler with the lock and the
// staff check, list() and findIn() lead to the records, and sendData or message() answers.
// Deleting and moving a source are previews unless the body asks to apply. After the handler,
// auditStaffWrite takes the same lock again and works out from method, path and body what was
// done, so auditAction has to keep step with the routes.
const std::string kApi = "/api/v1";
const std::string kAdmin = kApi + "/admin";

// Whatever isn't an array, a missing key included, is replaced in the state by an empty one, so
// callers can loop and append without checks.
Json& list(ServiceState& st, const char* key)
{
    Json& v = st.crawler[key];
    if (!v.is_array())
        v = Json::array();
    return v;
}

// The text form of an id as the path carries it.
std::string idText(const Json& id)
{
    if (id.is_string())
        return id.get<std::string>();
    // A stored 7 and a stored "7" both become 7, so the path matches either.
    if (id.is_number_integer())
        return std::to_string(id.get<long long>());
    return id.dump();
}

// Throws instead of returning nothing, so callers can use the result at once. Items that aren't
// objects are passed over.
Json& findIn(Json& items, const std::string& id)
{
    for (Json& item : items)
        if (item.is_object() && idText(item.value("id", Json())) == id)
            return item;
    throw HttpError(404, "not_found", msg::notFound);
}

// Only a JSON true applies; a missing value, 1 or "true" stays a preview. auditAction asks the
// same question, so previews aren't logged.
bool applyAsked(const Json& body)
{
    const auto it = body.find("apply");
    return it != body.end() && it->is_boolean() && it->get<bool>();
}

std::string required(const Json& body, const char* key)
{
    const std::string v = svc::textField(body, key);
    if (v.empty())
        throw HttpError(422, "validation", std::string("«") + key + "» الزامی است.");
    return v;
}

// The origin of an address: scheme and host ("https://a.example").
std::string originOf(const std::string& url)
{
    // A port stays and the path goes. Text without a scheme doesn't match and comes back whole.
    static const std::regex re(R"(^([a-zA-Z][a-zA-Z0-9+.-]*://[^/?#]+))");
    std::smatch m;
    return std::regex_search(url, m, re) ? m[1].str() : url;
}

int limitOf(const httplib::Request& req, int fallback)
{
    const auto q = svc::queryMap(req);
    const auto it = q.find("limit");
    if (it == q.end())
        return fallback;
    // Numbers are clamped, so 0 gives 1 and 9999 gives 500; text that stoi can't read, or that
    // overflows an int, gives 400.
    try {
        return std::clamp(std::stoi(it->second), 1, 500);
    } catch (...) {
        throw HttpError(400, "bad_request", msg::badRequest);
    }
}

Json firstOf(const Json& items, int limit)
{
    Json out = Json::array();
    for (const Json& item : items) {
        if (int(out.size()) >= limit)
            break;
        out.push_back(item);
    }
    return out;
}

void message(Ctx& c, const std::string& text, Json extra = Json::object())
{
    extra["message"] = text;
    svc::sendData(c.res, extra);
}

// The lock has to land in the handler's own scope to last until it returns, so this goes first in
// the body and never under an if, which would take only the first of the two statements. It
// expects the context to be named c.
#define STAFF std::lock_guard lock(c.st.mutex); c.st.requireStaff(c.req)

void listSources(Ctx& c)
{
    STAFF;
    svc::sendData(c.res, Json{{"items", list(c.st, "sources")}});
}

void createSource(Ctx& c)
{
    STAFF;
    const Json body = svc::bodyObject(c.req);
    const std::string slug = required(body, "slug");
    const std::string base = required(body, "base_url");
    Json& sources = list(c.st, "sources");
    // One above the highest integer id: ids 1 and 4 give 5, and an empty list gives 1. Text ids
    // are not counted.
    long long next = 1;
    for (const Json& s : sources)
        if (s.value("id", Json()).is_number_integer())
            next = std::max(next, s["id"].get<long long>() + 1);
    Json source = {{"id", next}, {"slug", slug}, {"name", body.value("name", slug)}, {"base_url", base},
                   {"kind", body.value("kind", "wordpress")}, {"fetch_strategy", body.value("fetch_strategy", "plain")},
                   {"enabled", body.value("enabled", true)}, {"consecutive_failures", 0},
                   {"sync_interval_min", body.value("sync_interval_min", 60)}, {"items", 0}};
    if (body.contains("detail_concurrency"))
        source["detail_concurrency"] = body["detail_concurrency"];
    sources.push_back(source);
    message(c, "منبع ساخته شد.", Json{{"item", source}});
}

void updateSource(Ctx& c)
{
    STAFF;
    const Json body = svc::bodyObject(c.req);
    Json& source = findIn(list(c.st, "sources"), c.arg(1));
    // Only these two fields can be changed; other keys in the body are ignored. A key given as
    // null is refused, not taken as absent.
    if (body.contains("enabled")) {
        if (!body["enabled"].is_boolean())
            throw HttpError(422, "validation", msg::badRequest);
        source["enabled"] = body["enabled"];
    }
    if (body.contains("sync_interval_min")) {
        if (!body["sync_interval_min"].is_number_integer())
            throw HttpError(422, "validation", msg::badRequest);
        source["sync_interval_min"] = body["sync_interval_min"];
    }
    message(c, "منبع به‌روز شد.", Json{{"item", source}});
}

void deleteSource(Ctx& c)
{
    STAFF;
    const Json body = svc::bodyObject(c.req);
    Json& sources = list(c.st, "sources");
    Json& source = findIn(sources, c.arg(1));
    // The lookup above comes first, so an unknown id is a 404 in a preview as well.
    if (!applyAsked(body)) {
        svc::sendData(c.res, Json{{"dry_run", true}, {"items", source.value("items", 0)}});
        return;
    }
    // source refers into the array that the erase shifts, so it isn't used from here on.
    const std::string id = c.arg(1);
    sources.erase(std::remove_if(sources.begin(), sources.end(),
                                 [&id](const Json& s) { return idText(s.value("id", Json())) == id; }),
                  sources.end());
    message(c, "منبع حذف شد.");
}

void syncSource(Ctx& c)
{
    STAFF;
    const Json body = svc::bodyObject(c.req);
    if (!body.contains("source_id"))
        throw HttpError(422, "validation", msg::badRequest);
    Json& source = findIn(list(c.st, "sources"), idText(body["source_id"]));
    const bool full = body.value("full", false);
    Json& runs = list(c.st, "sync_runs");
    // Newest first, as syncRuns cuts from the front. source_id is taken from the source, not the
    // body, because syncRuns compares the two as JSON, where 7 and "7" differ.
    runs.insert(runs.begin(), Json{{"id", "run-" + svc::randomToken(4)}, {"source_id", source["id"]},
                                   {"status", "running"}, {"trigger", "manual"}, {"full", full}, {"items_seen", 0},
                                   {"items_created", 0}, {"items_updated", 0}, {"links_created", 0},
                                   {"started_at", svc::nowIso()}});
    message(c, full ? "همگام‌سازی کامل آغاز شد." : "همگام‌سازی آغاز شد.");
}

void checkAllOrigins(Ctx& c)
{
    STAFF;
    Json items = Json::array();
    // reachable is read from the stored failure count; 0 or no count means reachable.
    for (const Json& s : list(c.st, "sources"))
        items.push_back({{"source", s.value("slug", "")}, {"origin", originOf(s.value("base_url", ""))},
                         {"reachable", s.value("consecutive_failures", 0) == 0}});
    svc::sendData(c.res, Json{{"checked_at", svc::nowIso()}, {"items", items}});
}

void checkOrigin(Ctx& c)
{
    STAFF;
    const Json& source = findIn(list(c.st, "sources"), c.arg(1));
    const std::string origin = originOf(source.value("base_url", ""));
    svc::sendData(c.res, Json{{"source", source.value("slug", "")}, {"origin", origin},
                              {"reachable", source.value("consecutive_failures", 0) == 0}, {"redirected_to", nullptr}});
}

void addRedirect(Ctx& c)
{
    STAFF;
    const Json body = svc::bodyObject(c.req);
    const Json& source = findIn(list(c.st, "sources"), c.arg(1));
    // Both ends are reduced to origins, so a full address may be sent.
    Json redirect = {{"id", "rd-" + svc::randomToken(4)}, {"from", originOf(required(body, "from_origin"))},
                     {"to", originOf(required(body, "to_origin"))}, {"source", source.value("slug", "")},
                     {"hits", 0}, {"proven", false}};
    list(c.st, "redirects").push_back(redirect);
    message(c, "تغییر مسیر ثبت شد.", Json{{"item", redirect}});
}

void moveSource(Ctx& c)
{
    STAFF;
    const Json body = svc::bodyObject(c.req);
    Json& source = findIn(list(c.st, "sources"), c.arg(1));
    const std::string to = originOf(required(body, "new_origin"));
    const std::string from = originOf(source.value("base_url", ""));
    const bool rewrite = body.value("rewrite_items", true);
    // This is 0 when rewrite_items is false; the preview and the final answer report the same
    // number.
    const int count = rewrite ? source.value("items", 0) : 0;
    if (!applyAsked(body)) {
        svc::sendData(c.res, Json{{"dry_run", true}, {"from", from}, {"to", to}, {"items_to_rewrite", count}});
        return;
    }
    // from is the leading part of base_url, so what follows it is carried over: a path of /films
    // on the old origin is /films on the new one. Without a scheme, from is the whole text and
    // just the new origin is left.
    source["base_url"] = to + source.value("base_url", "").substr(from.size());
    Json& domains = c.st.crawler["domains"];
    if (!domains.is_object())
        domains = Json::object();
    Json& origins = domains["items"];
    if (!origins.is_array())
        origins = Json::array();
    // Runs before the new origin is added, so that a move to the same origin still leaves the new
    // entry current.
    for (Json& o : origins)
        if (o.value("origin", "") == from)
            o["is_current"] = false;
    origins.push_back({{"origin", to}, {"is_current", true}, {"items_seen", 0}, {"reason", "renamed"}});
    // Items that aren't rewritten are counted as left behind: 10 before and 25 on this source make
    // 35. backfill sets the count to 0.
    if (!rewrite)
        domains["items_on_old_origins"] = domains.value("items_on_old_origins", 0) + source.value("items", 0);
    message(c, "منبع منتقل شد.", Json{{"dry_run", false}, {"from", from}, {"to", to}, {"items_rewritten", count}});
}

void syncRuns(Ctx& c)
{
    STAFF;
    // Each run names its source by slug, as the real service does where it knows it.
    Json runs = firstOf(list(c.st, "sync_runs"), limitOf(c.req, 60));
    // runs is a copy, so the slug shows in the answer and isn't stored. A run whose source is gone
    // has none added.
    for (Json& run : runs) {
        if (!run.is_object() || !run.contains("source_id"))
            continue;
        for (const Json& s : list(c.st, "sources"))
            if (s.is_object() && s.value("id", Json()) == run["source_id"])
                run["source"] = s.value("slug", Json(""));
    }
    svc::sendData(c.res, Json{{"items", runs}});
}

void domains(Ctx& c)
{
    STAFF;
    const Json& d = c.st.crawler["domains"];
    svc::sendData(c.res, d.is_object() ? d : Json{{"items_on_old_origins", 0}, {"items", Json::array()}});
}

void redirects(Ctx& c)
{
    STAFF;
    svc::sendData(c.res, Json{{"items", list(c.st, "redirects")}});
}

void backfill(Ctx& c)
{
    STAFF;
    Json& d = c.st.crawler["domains"];
    const int count = d.is_object() ? d.value("items_on_old_origins", 0) : 0;
    if (d.is_object())
        d["items_on_old_origins"] = 0;
    message(c, "سابقهٔ " + std::to_string(count) + " مورد تکمیل شد.");
}

void deleteRedirect(Ctx& c)
{
    STAFF;
    Json& items = list(c.st, "redirects");
    // Called for its 404 only; the erase below wouldn't show that nothing matched.
    findIn(items, c.arg(1));
    const std::string id = c.arg(1);
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&id](const Json& r) { return idText(r.value("id", Json())) == id; }),
                items.end());
    message(c, "تغییر مسیر حذف شد.");
}

void health(Ctx& c)
{
    STAFF;
    const Json& h = c.st.crawler["health"];
    svc::sendData(c.res, h.is_object() ? h : Json::object());
}

void jobs(Ctx& c)
{
    STAFF;
    svc::sendData(c.res, Json{{"items", list(c.st, "jobs")}});
}

void job(Ctx& c)
{
    STAFF;
    for (const Json& j : list(c.st, "jobs"))
        if (j.value("name", "") == c.arg(1)) {
            Json out = j;
            out["recent"] = Json::array({j});
            svc::sendData(c.res, out);
            return;
        }
    throw HttpError(404, "not_found", msg::notFound);
}

void duplicates(Ctx& c)
{
    STAFF;
    svc::sendData(c.res, Json{{"groups", list(c.st, "duplicates")}});
}

void runJob(Ctx& c)
{
    STAFF;
    const Json body = svc::bodyObject(c.req);
    const std::string name = c.arg(1);
    const bool dryRun = body.value("dry_run", false);
    const int limit = body.contains("limit") && body["limit"].is_number_integer() ? body["limit"].get<int>() : 100;
    Json& all = list(c.st, "jobs");
    Json record = {{"name", name}, {"status", "succeeded"}, {"started_at", svc::nowIso()}, {"error", nullptr}};
    // The old record of this name goes and the new one comes first, so the list keeps one per job.
    // A dry run is recorded too.
    all.erase(std::remove_if(all.begin(), all.end(), [&name](const Json& j) { return j.value("name", "") == name; }),
              all.end());
    all.insert(all.begin(), record);
    // processed is worked out from the limit alone: 5 gives 5 and 100 gives 12.
    Json reply = {{"job", name}, {"dry_run", dryRun}, {"limit", limit}, {"processed", std::min(limit, 12)}};
    if (body.contains("source"))
        reply["source"] = body["source"];
    svc::sendData(c.res, reply);
}

void seal(Ctx& c)
{
    STAFF;
    const Json body = svc::bodyObject(c.req);
    const int limit = body.contains("limit") && body["limit"].is_number_integer() ? body["limit"].get<int>() : 1000;
    // As in runJob, a number is reported and no work is done: a limit of 10 gives 10, the default
    // gives 42.
    svc::sendData(c.res, Json{{"sealed", std::min(limit, 42)}, {"remaining", 0}});
}

void auditLogs(Ctx& c)
{
    STAFF;
    svc::sendData(c.res, Json{{"items", firstOf(list(c.st, "audit_logs"), limitOf(c.req, 50))}});
}

// The audit action and entity type of a staff write, or "" for a preview.
std::pair<std::string, std::string> auditAction(const std::string& method, const std::string& path, const Json& body)
{
    // Expects a path that starts with kAdmin and a slash, which auditStaffWrite checks.
    const std::string rest = path.substr(kAdmin.size());
    std::vector<std::string> parts;
    // Starts at 1 to skip the leading slash: /sources/7/move gives sources, 7 and move. A trailing
    // slash adds an empty last part.
    for (size_t from = 1; from <= rest.size();) {
        const size_t slash = rest.find('/', from);
        const size_t end = slash == std::string::npos ? rest.size() : slash;
        parts.push_back(rest.substr(from, end - from));
        from = end + 1;
    }
    if (parts.empty())
        return {};
    const std::string& area = parts[0];
    if (area == "sources") {
        if (parts.size() == 1)
            return {"admin.source_create", "source"};
        if (parts.size() == 2 && method == "PATCH")
            return {"admin.source_update", "source"};
        // An empty action tells auditStaffWrite to write no entry.
        if (parts.size() == 2 && method == "DELETE")
            return applyAsked(body) ? std::make_pair(std::string("admin.source_delete"), std::string("source"))
                                    : std::make_pair(std::string(), std::string());
        if (parts.size() == 3 && parts[2] == "move")
            return applyAsked(body) ? std::make_pair(std::string("admin.source_move"), std::string("source"))
                                    : std::make_pair(std::string(), std::string());
        // The position of redirects tells the two cases apart: third when one is added to a
        // source, second when one is deleted by its own id.
        if (parts.size() == 3 && parts[2] == "redirects")
            return {"admin.source_redirect_add", "source"};
        if (parts.size() == 3 && parts[1] == "redirects")
            return {"admin.source_redirect_delete", "source"};
        if (parts.size() == 3 && parts[2] == "origin-check")
            return {"admin.source_origin_check", "source"};
        if (parts.size() == 3 && parts[2] == "backfill")
            return {"admin.source_domains_backfill", "source"};
    }
    if (area == "sync")
        return {"admin.sync_trigger", "source"};
    // The job's name becomes part of the action, as in admin.crawl_probe.
    if (area == "crawl" && parts.size() == 2)
        return {"admin.crawl_" + parts[1], ""};
    if (area == "links" && parts.size() == 2 && parts[1] == "seal")
        return {"admin.links_seal", "link"};
    // Covers areas without a case of their own: a POST to /admin/users would give
    // admin.user_create and user. Methods other than POST and DELETE count as an update.
    const std::string verb = method == "POST" ? "create" : method == "DELETE" ? "delete" : "update";
    std::string entity = area;
    if (!entity.empty() && entity.back() == 's')
        entity.pop_back();
    return {"admin." + entity + "_" + verb, entity};
}
} // namespace

void registerSourceRoutes(Router& r)
{
    const std::string id = "([^/]+)";
    r.add("GET", kAdmin + "/sources", listSources);
    r.add("POST", kAdmin + "/sources", createSource);
    r.add("GET", kAdmin + "/sources/origins", checkAllOrigins);
    r.add("GET", kAdmin + "/sources/domains", domains);
    r.add("POST", kAdmin + "/sources/domains/backfill", backfill);
    r.add("GET", kAdmin + "/sources/redirects", redirects);
    r.add("DELETE", kAdmin + "/sources/redirects/" + id, deleteRedirect);
    r.add("PATCH", kAdmin + "/sources/" + id, updateSource);
    r.add("DELETE", kAdmin + "/sources/" + id, deleteSource);
    r.add("POST", kAdmin + "/sources/" + id + "/origin-check", checkOrigin);
    r.add("POST", kAdmin + "/sources/" + id + "/redirects", addRedirect);
    r.add("POST", kAdmin + "/sources/" + id + "/move", moveSource);
    r.add("POST", kAdmin + "/sync", syncSource);
    r.add("GET", kAdmin + "/sync-runs", syncRuns);
    r.add("GET", kAdmin + "/crawl/health", health);
    r.add("GET", kAdmin + "/crawl/jobs", jobs);
    r.add("GET", kAdmin + "/crawl/jobs/" + id, job);
    r.add("GET", kAdmin + "/crawl/duplicates", duplicates);
    // The group both limits the names and is the capture that runJob reads as c.arg(1).
    r.add("POST", kAdmin + "/crawl/(probe|repair|reprocess)", runJob);
    r.add("POST", kAdmin + "/links/seal", seal);
    r.add("GET", kAdmin + "/audit-logs", auditLogs);
}

void auditStaffWrite(const httplib::Request& req, const httplib::Response& res, ServiceState& st)
{
    if (req.method == "GET" || req.method == "HEAD" || req.method == "OPTIONS")
        return;
    // Writes that were refused leave no entry. The slash keeps out paths that merely begin with
    // the same letters.
    if (res.status < 200 || res.status >= 300 || !svc::startsWith(req.path, kAdmin + "/"))
        return;
    // With exceptions off, a body that isn't JSON becomes a discarded value and is treated as an
    // empty object.
    const Json body = Json::parse(req.body.empty() ? std::string("{}") : req.body, nullptr, false);
    const auto [action, entity] = auditAction(req.method, req.path, body.is_object() ? body : Json::object());
    if (action.empty())
        return;
    // The handler's own lock must be released by now, since the mutex isn't recursive.
    std::lock_guard lock(st.mutex);
    std::string username;
    // With no user the entry has a blank name; if the lookup throws, no entry is written.
    try {
        if (User* user = st.optionalUser(req))
            username = user->username;
    } catch (...) {
        return;
    }
    Json& entries = list(st, "audit_logs");
    entries.insert(entries.begin(), Json{{"id", "al-" + svc::randomToken(4)}, {"action", action},
                                         {"username", username}, {"entity_type", entity},
                                         {"created_at", svc::nowIso()}});
}
