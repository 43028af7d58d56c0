// The staff's moderation queues: every title's comments, the viewers'
// reports and every user's playlists, each filtered by status where the
// queue has one and paged, with their status changes and deletions.
#include "router.h"
#include "service_state.h"

#include <algorithm>
#include <set>

namespace {
const std::string kApi = "/api/v1";
const char* const kCommentNotFound = "نظر پیدا نشد.";
const char* const kReportNotFound = "گزارش پیدا نشد.";
const char* const kPlaylistNotFound = "لیست پخش پیدا نشد.";
const char* const kBadStatus = "وضعیت نامعتبر است.";

// A missing and an empty status both give "", which the lists take as no filter. An unknown status
// is not refused here; it just fails to match.
std::string statusFilter(const httplib::Request& req)
{
    const auto query = svc::queryMap(req);
    const auto it = query.find("status");
    return it == query.end() ? std::string() : it->second;
}

// Milliseconds of a created_at that is either seconds since the epoch or an ISO text.
std::int64_t createdMs(const Json& record)
{
    // Seconds may have a fraction: 1700000000.5 becomes 1700000000500.
    const Json v = record.value("created_at", Json());
    if (v.is_number())
        return static_cast<std::int64_t>(v.get<double>() * 1000);
    if (v.is_string())
        return svc::parseIsoMs(v.get<std::string>());
    // Earlier than any time since the epoch, so newestFirst puts records without a date last.
    return -1;
}

// Stable, so records with the same time stay in the order they were collected.
void newestFirst(std::vector<Json>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const Json& a, const Json& b) { return createdMs(a) > createdMs(b); });
}

// Accepts only an exact match with one of the allowed words. It throws otherwise, so callers run
// it before they change the record.
std::string requireStatus(const Json& body, std::initializer_list<const char*> allowed)
{
    const std::string status = svc::textField(body, "status");
    for (const char* s : allowed)
        if (status == s)
            return status;
    throw HttpError(422, "invalid_status", kBadStatus);
}

// ---- Comments -------------------------------------------------------------------

std::string titleName(const ServiceState& st, const std::string& titleId)
{
    // Prefers the Persian name, then the English one, then the bare id, so a comment whose title
    // is gone can still be listed.
    const Json* t = st.findTitle(titleId);
    if (!t)
        return titleId;
    const std::string fa = t->value("title_fa", "");
    return fa.empty() ? t->value("title_en", titleId) : fa;
}

void listComments(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const std::string status = statusFilter(c.req);
    // Comments are stored per title; they are gathered into one list so that sorting and paging
    // run across all titles.
    std::vector<Json> all;
    for (const auto& [titleId, list] : c.st.comments)
        for (const Json& stored : list) {
            // A comment without a status counts as approved, for the filter as well as in the
            // answer.
            const std::string s = stored.value("status", "approved");
            if (!status.empty() && s != status)
                continue;
            // The title id comes from the key the list is stored under, not from the comment.
            Json shown{{"id", stored.value("id", "")},
                       {"user", stored.value("user", Json())},
                       {"user_id", stored.value("user_id", Json())},
                       {"title_id", titleId},
                       {"title", titleName(c.st, titleId)},
                       {"body", stored.value("body", "")},
                       {"status", s},
                       {"spoiler", stored.value("spoiler", false)},
                       {"parent_id", stored.value("parent_id", Json())},
                       {"created_at", stored.value("created_at", Json())}};
            all.push_back(shown);
        }
    newestFirst(all);
    svc::sendData(c.res, svc::page(Json(all), svc::paging(c.req, 30, 100)));
}

// Searches every title, as the path names only the comment. The pointer leads into the stored
// list, so it is good only while the mutex is held and that list is not changed.
Json* findComment(ServiceState& st, const std::string& id)
{
    for (auto& [title, list] : st.comments)
        for (Json& comment : list)
            if (comment.value("id", "") == id)
                return &comment;
    return nullptr;
}

void updateComment(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    Json* comment = findComment(c.st, c.arg(1));
    if (!comment)
        throw HttpError(404, "not_found", kCommentNotFound);
    // Read after the lookup, so an unknown comment answers 404 whatever the body says.
    const std::string status = requireStatus(svc::bodyObject(c.req), {"pending", "approved", "rejected"});
    (*comment)["status"] = status;
    svc::sendData(c.res, Json{{"id", c.arg(1)}, {"status", status}});
}

// Deletes the comment and every reply below it.
void deleteComment(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const std::string id = c.arg(1);
    if (!findComment(c.st, id))
        throw HttpError(404, "not_found", kCommentNotFound);
    std::set<std::string> gone{id};
    // Repeats until a pass adds nothing, because a reply may be stored before its parent. With c
    // replying to b and b to a, stored as c, b, a, deleting a adds b in the first pass, c in the
    // second, and the third ends the loop. Only a newly inserted id counts as growth, so it ends
    // even if replies point at each other.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [title, list] : c.st.comments)
            for (const Json& comment : list) {
                // A parent that is not a string marks a top-level comment.
                const Json parent = comment.value("parent_id", Json());
                if (parent.is_string() && gone.count(parent.get<std::string>())
                    && gone.insert(comment.value("id", "")).second)
                    grew = true;
            }
    }
    // Removal waits until the set is complete, since finding deeper replies needs their parents
    // still in the lists.
    for (auto& [title, list] : c.st.comments)
        std::erase_if(list, [&](const Json& comment) { return gone.count(comment.value("id", "")) > 0; });
    // Reactions are kept apart under the comment's id and would otherwise outlast it.
    for (const std::string& g : gone)
        c.st.commentReactions.erase(g);
    // The count includes the comment itself: one with two replies below it reports 3.
    svc::sendData(c.res, Json{{"id", id}, {"deleted", gone.size()}});
}

// ---- Reports --------------------------------------------------------------------

void listReports(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const std::string status = statusFilter(c.req);
    std::vector<Json> all;
    for (const Json& stored : c.st.reports) {
        // Works on a copy, so the default "open" is shown and filtered on but not written to the
        // stored report.
        Json shown = stored;
        if (!shown.contains("status"))
            shown["status"] = "open";
        if (!status.empty() && shown["status"] != status)
            continue;
        all.push_back(shown);
    }
    newestFirst(all);
    svc::sendData(c.res, svc::page(Json(all), svc::paging(c.req, 30, 100)));
}

void updateReport(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    for (Json& report : c.st.reports) {
        if (report.value("id", "") != c.arg(1))
            continue;
        // Checked only once the report is found, so an unknown id answers 404 even with a bad
        // status. A refused status throws before the report or its note changes.
        report["status"] = requireStatus(body, {"open", "resolved", "rejected"});
        // A note that is missing or not a string is ignored, and an earlier one stays.
        if (body.contains("note") && body["note"].is_string())
            report["resolution_note"] = body["note"];
        svc::sendData(c.res, report);
        return;
    }
    throw HttpError(404, "not_found", kReportNotFound);
}

// ---- Playlists ------------------------------------------------------------------

void listPlaylists(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    std::vector<Json> all;
    for (const auto& [userId, list] : c.st.playlists) {
        const User* owner = c.st.findUserById(userId);
        // The display name, or the username if that is empty; when the user is not found, the bare
        // id.
        const std::string name = !owner ? userId : owner->displayName.empty() ? owner->username : owner->displayName;
        for (const Json& p : list) {
            // A playlist without a status is shown as pending, unlike a comment, which counts as
            // approved.
            Json shown{{"id", p.value("id", "")},
                       {"title", p.value("title", "")},
                       {"owner", name},
                       {"user_id", userId},
                       {"item_count", p.value("items", Json::array()).size()},
                       {"is_public", p.value("is_public", false)},
                       {"status", p.value("status", "pending")},
                       {"updated_at", p.value("updated_at", "")}};
            // The key is left out when there is no text, rather than sent empty.
            if (p.contains("description") && p["description"].is_string() && !p["description"].get<std::string>().empty())
                shown["description"] = p["description"];
            all.push_back(shown);
        }
    }
    // Sorted by the last change, which newestFirst does not look at.
    std::stable_sort(all.begin(), all.end(), [](const Json& a, const Json& b) {
        return svc::parseIsoMs(a.value("updated_at", "")) > svc::parseIsoMs(b.value("updated_at", ""));
    });
    svc::sendData(c.res, svc::page(Json(all), svc::paging(c.req, 30, 100)));
}

// Playlists are stored per user while the path has only the playlist's id, so all users are
// searched. The owner is written only on success; otherwise the caller's string keeps its value.
Json* findAnyPlaylist(ServiceState& st, const std::string& id, std::string* ownerId = nullptr)
{
    for (auto& [userId, list] : st.playlists)
        for (Json& p : list)
            if (p.value("id", "") == id) {
                if (ownerId)
                    *ownerId = userId;
                return &p;
            }
    return nullptr;
}

void updatePlaylist(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    Json* playlist = findAnyPlaylist(c.st, c.arg(1));
    if (!playlist)
        throw HttpError(404, "not_found", kPlaylistNotFound);
    const std::string status = requireStatus(svc::bodyObject(c.req), {"pending", "approved", "rejected"});
    (*playlist)["status"] = status;
    svc::sendData(c.res, Json{{"id", c.arg(1)}, {"status", status}});
}

void deletePlaylist(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    std::string owner;
    // Throwing here also keeps the lookup below from running with an empty owner, where the index
    // operator could add a list for a user who does not exist.
    if (!findAnyPlaylist(c.st, c.arg(1), &owner))
        throw HttpError(404, "not_found", kPlaylistNotFound);
    std::erase_if(c.st.playlists[owner], [&](const Json& p) { return p.value("id", "") == c.arg(1); });
    svc::sendData(c.res, Json{{"id", c.arg(1)}, {"message", "لیست پخش حذف شد."}});
}
} // namespace

// Appends to the reports and takes no lock itself, unlike the handlers. Entries without an id are
// left out, as updateReport could not address them; without a "reports" list nothing is added.
void seedModeration(ServiceState& st, const Json& data)
{
    for (const Json& r : data.value("reports", Json::array()))
        if (r.is_object() && r.contains("id"))
            st.reports.push_back(r);
}

// The id group stops at a slash and becomes arg(1) in the handlers. These routes must be added
// before the staff fallback, which matches the same paths.
void registerAdminModerationRoutes(Router& r)
{
    r.add("GET", kApi + "/admin/comments", listComments);
    r.add("PATCH", kApi + "/admin/comments/([^/]+)", updateComment);
    r.add("DELETE", kApi + "/admin/comments/([^/]+)", deleteComment);
    r.add("GET", kApi + "/admin/reports", listReports);
    r.add("PATCH", kApi + "/admin/reports/([^/]+)", updateReport);
    r.add("GET", kApi + "/admin/playlists", listPlaylists);
    r.add("PATCH", kApi + "/admin/playlists/([^/]+)", updatePlaylist);
    r.add("DELETE", kApi + "/admin/playlists/([^/]+)", deletePlaylist);
}
