// What viewers add to the catalogue: a title's comments with their reactions,
// the new-episode alerts of series, reports of titles, links and comments,
// and the user's playlists as the title page uses them.
#include "catalogue.h"
#include "router.h"
#include "service_state.h"

#include <algorithm>

namespace {

const std::string kApi = "/api/v1";
const char* const kTitleNotFound = "عنوان پیدا نشد.";
const char* const kCommentNotFound = "نظر پیدا نشد.";
const char* const kPlaylistNotFound = "لیست پخش پیدا نشد.";
const char* const kCommentPending = "نظر شما ثبت شد و پس از تأیید نمایش داده می‌شود.";
const char* const kReportThanks = "گزارش شما ثبت شد. ممنون از همراهی‌تان.";

const Json& requireTitle(const ServiceState& st, const std::string& id)
{
    const Json* t = st.findTitle(id);
    if (!t)
        throw HttpError(404, "not_found", kTitleNotFound);
    return *t;
}

// ---- Comments ---------------------------------------------------------------

Json* findComment(ServiceState& st, const std::string& id)
{
    for (auto& [title, list] : st.comments)
        for (Json& comment : list)
            if (comment.value("id", "") == id)
                return &comment;
    return nullptr;
}

// What a viewer sees of a comment: the stored keys without the author's id,
// and the viewer's own reaction.
Json shownComment(const ServiceState& st, const Json& stored, const User* viewer)
{
    Json shown = stored;
    shown.erase("user_id");
    Json mine;
    if (viewer) {
        const auto reactions = st.commentReactions.find(stored.value("id", ""));
        if (reactions != st.commentReactions.end()) {
            const auto it = reactions->second.find(viewer->id);
            if (it != reactions->second.end())
                mine = it->second;
        }
    }
    shown["my_reaction"] = mine;
    return shown;
}

// Approved comments for everyone; pending and rejected ones only for their author.
bool visibleTo(const Json& comment, const User* viewer)
{
    const Json status = comment.value("status", Json());
    if (status.is_null() || status == "approved")
        return true;
    return viewer && comment.value("user_id", "") == viewer->id;
}

void listComments(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User* viewer = c.st.optionalUser(c.req);
    const std::string id = c.arg(1);
    requireTitle(c.st, id);
    Json all = Json::array();
    for (const Json& comment : c.st.comments[id])
        if (visibleTo(comment, viewer))
            all.push_back(shownComment(c.st, comment, viewer));
    Json page = svc::page(all, svc::paging(c.req, 20, 100));
    if (c.st.commentsWithoutTotal.count(id))
        page.erase("total");
    svc::sendData(c.res, page);
}

void postComment(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const std::string id = c.arg(1);
    requireTitle(c.st, id);
    const Json body = svc::bodyObject(c.req);
    const std::string text = svc::textField(body, "body");
    if (text.empty())
        throw HttpError(422, "empty_body", "متن نظر خالی است.");
    Json parent;
    if (body.contains("parent_id") && !body["parent_id"].is_null()) {
        const std::string parentId = svc::textField(body, "parent_id");
        const Json* found = findComment(c.st, parentId);
        if (parentId.empty() || !found)
            throw HttpError(404, "not_found", kCommentNotFound);
        parent = parentId;
    }
    const bool staff = user.isStaff();
    Json comment{{"id", "c" + std::to_string(++c.st.commentSeq + 900)},
                 {"parent_id", parent},
                 {"user", user.displayName.empty() ? user.username : user.displayName},
                 {"user_id", user.id},
                 {"body", text},
                 {"status", staff ? "approved" : "pending"},
                 {"created_at", svc::nowIso()},
                 {"spoiler", body.value("spoiler", Json()) == Json(true)},
                 {"likes", 0},
                 {"dislikes", 0}};
    auto& list = c.st.comments[id];
    list.insert(list.begin(), comment);
    Json answer = shownComment(c.st, comment, &user);
    if (!staff)
        answer["message"] = kCommentPending;
    svc::sendData(c.res, answer, 201);
}

void reactToComment(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const std::string id = c.arg(1);
    const std::string kind = c.arg(2);
    if (kind != "like" && kind != "dislike")
        throw HttpError(404, "not_found", msg::routeNotFound);
    Json* comment = findComment(c.st, id);
    if (!comment || !visibleTo(*comment, &user))
        throw HttpError(404, "not_found", kCommentNotFound);
    auto& mine = c.st.commentReactions[id];
    auto count = [&](const std::string& k, int delta) {
        const char* key = k == "like" ? "likes" : "dislikes";
        const Json value = comment->value(key, Json());
        const int now = value.is_number() ? value.get<int>() : 0;
        (*comment)[key] = std::max(0, now + delta);
    };
    const auto it = mine.find(user.id);
    const std::string before = it == mine.end() ? "" : it->second;
    if (!before.empty())
        count(before, -1);
    if (before == kind) {
        mine.erase(user.id);
    } else {
        mine[user.id] = kind;
        count(kind, 1);
    }
    const auto after = mine.find(user.id);
    svc::sendData(c.res, Json{{"id", id},
                              {"likes", comment->value("likes", 0)},
                              {"dislikes", comment->value("dislikes", 0)},
                              {"my_reaction", after == mine.end() ? Json() : Json(after->second)}});
}

// ---- Release alerts -----------------------------------------------------------

void getAlert(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const std::string id = c.arg(1);
    requireTitle(c.st, id);
    svc::sendData(c.res, Json{{"title_id", id}, {"subscribed", c.st.alerts[user.id].count(id) > 0}});
}

void toggleAlert(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const std::string id = c.arg(1);
    const Json& title = requireTitle(c.st, id);
    if (title.value("kind", "") != "series")
        throw HttpError(422, "not_series", "خبر قسمت تازه فقط برای سریال‌هاست.");
    auto& subscribed = c.st.alerts[user.id];
    const bool now = !subscribed.count(id);
    if (now)
        subscribed.insert(id);
    else
        subscribed.erase(id);
    svc::sendData(c.res, Json{{"title_id", id}, {"subscribed", now}});
}

// ---- Reports ------------------------------------------------------------------

void postReport(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const Json body = svc::bodyObject(c.req);
    const std::string type = svc::textField(body, "entity_type");
    const std::string entity = svc::textField(body, "entity_id");
    if ((type != "title" && type != "link" && type != "comment") || entity.empty())
        throw HttpError(422, "invalid_report", msg::badRequest);
    static const std::vector<std::string> reasons{"broken_link", "wrong_info", "copyright", "abuse", "other"};
    const std::string reason = svc::textField(body, "reason");
    if (!reason.empty() && std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
        throw HttpError(422, "invalid_reason", msg::badRequest);
    Json report = body;
    report["id"] = "r" + std::to_string(++c.st.reportSeq);
    report["user_id"] = user.id;
    report["created_at"] = svc::nowIso();
    c.st.reports.push_back(report);
    svc::sendData(c.res, Json{{"id", report["id"]}, {"message", kReportThanks}}, 201);
}

// ---- Playlists ----------------------------------------------------------------

Json playlistSummary(const ServiceState& st, const Json& playlist, const std::string& owner)
{
    Json summary{{"id", playlist["id"]},
                 {"title", playlist["title"]},
                 {"description", playlist.value("description", "")},
                 {"owner", owner},
                 {"user_id", playlist["user_id"]},
                 {"is_public", playlist.value("is_public", false)},
                 {"status", playlist.value("status", "pending")},
                 {"item_count", playlist["items"].size()},
                 {"followers", playlist.value("followers", 0)},
                 {"updated_at", playlist.value("updated_at", "")}};
    Json covers = Json::array();
    for (const Json& id : playlist["items"])
        if (const Json* t = st.findTitle(id.get<std::string>()); t && covers.size() < 3)
            covers.push_back(catalogue::summary(st, *t).value("poster_url", ""));
    summary["covers"] = covers;
    return summary;
}

Json* findPlaylist(ServiceState& st, const std::string& userId, const std::string& id)
{
    for (Json& p : st.playlists[userId])
        if (p.value("id", "") == id)
            return &p;
    return nullptr;
}

void listMyPlaylists(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const std::string owner = user.displayName.empty() ? user.username : user.displayName;
    Json all = Json::array();
    for (const Json& p : c.st.playlists[user.id])
        all.push_back(playlistSummary(c.st, p, owner));
    svc::sendData(c.res, svc::page(all, svc::paging(c.req, 30, 100)));
}

void createPlaylist(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const Json body = svc::bodyObject(c.req);
    const std::string title = svc::textField(body, "title");
    if (title.empty())
        throw HttpError(422, "title_required", "عنوان لیست پخش را بنویسید.");
    Json playlist{{"id", "pl" + std::to_string(++c.st.playlistSeq)},
                  {"user_id", user.id},
                  {"title", title},
                  {"description", svc::textField(body, "description")},
                  {"is_public", body.value("is_public", Json()) == Json(true)},
                  {"status", "pending"},
                  {"followers", 0},
                  {"updated_at", svc::nowIso()},
                  {"items", Json::array()}};
    auto& list = c.st.playlists[user.id];
    list.insert(list.begin(), playlist);
    const std::string owner = user.displayName.empty() ? user.username : user.displayName;
    Json answer = playlistSummary(c.st, playlist, owner);
    answer["message"] = "لیست پخش ساخته شد.";
    svc::sendData(c.res, answer, 201);
}

void addPlaylistItem(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    Json* playlist = findPlaylist(c.st, user.id, c.arg(1));
    if (!playlist)
        throw HttpError(404, "not_found", kPlaylistNotFound);
    const Json body = svc::bodyObject(c.req);
    const std::string titleId = svc::textField(body, "title_id");
    requireTitle(c.st, titleId);
    Json& items = (*playlist)["items"];
    const bool present = std::find(items.begin(), items.end(), Json(titleId)) != items.end();
    if (!present) {
        items.push_back(titleId);
        (*playlist)["updated_at"] = svc::nowIso();
    }
    svc::sendData(c.res, Json{{"playlist_id", (*playlist)["id"]},
                              {"title_id", titleId},
                              {"message", present ? "این عنوان از قبل در این لیست بود." : "به لیست پخش اضافه شد"}});
}

} // namespace

void seedCommunity(ServiceState& st, const Json& data)
{
    st.comments.clear();
    st.commentsWithoutTotal.clear();
    st.commentReactions.clear();
    st.alerts.clear();
    st.reports = Json::array();
    st.playlists.clear();
    st.commentSeq = 0;
    st.reportSeq = 0;
    st.playlistSeq = 0;
    const Json comments = data.value("comments", Json::object());
    for (const auto& [titleId, list] : comments.items())
        for (const Json& comment : list)
            if (comment.is_object())
                st.comments[titleId].push_back(comment);
    for (const Json& id : data.value("comments_without_total", Json::array()))
        if (id.is_string())
            st.commentsWithoutTotal.insert(id.get<std::string>());
    for (const Json& p : data.value("playlists", Json::array())) {
        if (!p.is_object() || !p.contains("user_id"))
            continue;
        Json playlist = p;
        if (!playlist.contains("id"))
            playlist["id"] = "pl" + std::to_string(++st.playlistSeq);
        if (!playlist.contains("items") || !playlist["items"].is_array())
            playlist["items"] = Json::array();
        st.playlists[playlist.value("user_id", "")].push_back(playlist);
    }
    for (const Json& a : data.value("alerts", Json::array()))
        if (a.is_object())
            st.alerts[a.value("user_id", "")].insert(a.value("title_id", ""));
}

void registerCommunityRoutes(Router& r)
{
    r.add("GET", kApi + "/titles/([^/]+)/comments", listComments);
    r.add("POST", kApi + "/titles/([^/]+)/comments", postComment);
    r.add("POST", kApi + "/comments/([^/]+)/reactions/([^/]+)", reactToComment);
    r.add("GET", kApi + "/me/alerts/([^/]+)", getAlert);
    r.add("POST", kApi + "/me/alerts/([^/]+)", toggleAlert);
    r.add("POST", kApi + "/reports", postReport);
    r.add("GET", kApi + "/me/playlists", listMyPlaylists);
    r.add("POST", kApi + "/me/playlists", createPlaylist);
    r.add("POST", kApi + "/me/playlists/([^/]+)/items", addPlaylistItem);
}
