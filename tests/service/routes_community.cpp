// What viewers add to the catalogue: a title's comments with their reactions,
// the new-episode alerts of series, reports of titles, links and comments,
// and playlists: the public ones, the user's own with their titles, follows.
#include "catalogue.h"
#include "router.h"
#include "service_state.h"

#include <algorithm>

namespace {

// Handlers lock the shared state, identify the user where needed, check the input, change or read
// JSON records in place and answer with a copy made for display. The small find and require
// helpers return pointers or references into that state and take no lock themselves, so they may
// be used only while the handler holds the mutex. Refusals are thrown as HttpError. Comments,
// reactions, alerts, playlists and follows live in separate containers tied together by ids, so a
// change to one may need a matching change in another. seedCommunity resets these containers and
// their id counters before filling them from test data.
const std::string kApi = "/api/v1";
const char* const kTitleNotFound = "عنوان پیدا نشد.";
const char* const kCommentNotFound = "نظر پیدا نشد.";
const char* const kPlaylistNotFound = "لیست پخش پیدا نشد.";
const char* const kCommentPending = "نظر شما ثبت شد و پس از تأیید نمایش داده می‌شود.";
const char* const kReportThanks = "گزارش شما ثبت شد. ممنون از همراهی‌تان.";

// Turns a missing title into a 404, so callers can use the result without a null check. Several
// call it just for that check and ignore the returned reference.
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
    // Works on a copy: erasing user_id from the stored comment would break visibleTo, which needs
    // it to recognise the author.
    Json shown = stored;
    shown.erase("user_id");
    // Stays JSON null for an anonymous viewer or one who has not reacted, so my_reaction is
    // present in the answer either way.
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
    // The Json default lets a missing or null status be read without a type error. Both count as
    // approved, so seeded comments need no status.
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
    // Hidden comments are filtered out before paging, so they neither leave gaps in a page nor
    // count towards its total.
    Json all = Json::array();
    for (const Json& comment : c.st.comments[id])
        if (visibleTo(comment, viewer))
            all.push_back(shownComment(c.st, comment, viewer));
    Json page = svc::page(all, svc::paging(c.req, 20, 100));
    // For titles marked in the seed data the page goes out without its total, so a client can be
    // tested against an answer that lacks it.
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
    // Null marks a top-level comment. Leaving parent_id out and sending it as null mean the same;
    // anything else must name a stored comment or the request ends in a 404.
    Json parent;
    if (body.contains("parent_id") && !body["parent_id"].is_null()) {
        const std::string parentId = svc::textField(body, "parent_id");
        const Json* found = findComment(c.st, parentId);
        if (parentId.empty() || !found)
            throw HttpError(404, "not_found", kCommentNotFound);
        parent = parentId;
    }
    const bool staff = user.isStaff();
    // The counter is raised before 900 is added, so after seeding has set it to 0 the first new
    // comment is "c901" and the next "c902".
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
    // New comments go to the front, and listComments keeps the stored order, so the newest come
    // first.
    list.insert(list.begin(), comment);
    Json answer = shownComment(c.st, comment, &user);
    // A comment by non-staff is stored as pending, which visibleTo hides from others, so its
    // author is told that it awaits approval.
    if (!staff)
        answer["message"] = kCommentPending;
    svc::sendData(c.res, answer, 201);
}

// Keeps at most one reaction per user and comment, and moves the stored counters along with it.
// With 3 likes, 1 dislike and an earlier "dislike" from this user, sending "like" gives 4 likes
// and 0 dislikes. Sending "like" again takes it back: 3 likes, and my_reaction is null.
void reactToComment(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const std::string id = c.arg(1);
    const std::string kind = c.arg(2);
    if (kind != "like" && kind != "dislike")
        throw HttpError(404, "not_found", msg::routeNotFound);
    Json* comment = findComment(c.st, id);
    // Someone else's pending comment gives the same 404 as an unknown id, so the answer does not
    // reveal that it exists.
    if (!comment || !visibleTo(*comment, &user))
        throw HttpError(404, "not_found", kCommentNotFound);
    auto& mine = c.st.commentReactions[id];
    auto count = [&](const std::string& k, int delta) {
        const char* key = k == "like" ? "likes" : "dislikes";
        const Json value = comment->value(key, Json());
        // A missing or non-numeric counter is read as 0, and the result is kept from falling below
        // 0.
        const int now = value.is_number() ? value.get<int>() : 0;
        (*comment)[key] = std::max(0, now + delta);
    };
    const auto it = mine.find(user.id);
    // A copy of the old reaction is needed, because the map entry is erased or overwritten further
    // down.
    const std::string before = it == mine.end() ? "" : it->second;
    if (!before.empty())
        count(before, -1);
    // The old reaction has already been subtracted, so repeating it only needs the entry removed,
    // while a different one is stored and counted.
    if (before == kind) {
        mine.erase(user.id);
    } else {
        mine[user.id] = kind;
        count(kind, 1);
    }
    // Looked up afresh, since the earlier iterator is invalid if the entry was erased and was the
    // end position if the entry is new.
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
    // An alert is on simply when the title id is in the user's set; a user without alerts gets an
    // empty set and the answer false.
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
    // This is the state after the toggle, which is also what the answer reports: an id not yet in
    // the set gives true and is inserted.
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
    // Both the kind of thing reported and its id are required. The id is stored as sent, without a
    // lookup.
    if ((type != "title" && type != "link" && type != "comment") || entity.empty())
        throw HttpError(422, "invalid_report", msg::badRequest);
    static const std::vector<std::string> reasons{"broken_link", "wrong_info", "copyright", "abuse", "other"};
    const std::string reason = svc::textField(body, "reason");
    // The reason is optional, but one that is given has to be in the list.
    if (!reason.empty() && std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
        throw HttpError(422, "invalid_reason", msg::badRequest);
    // The body is copied first and the server's keys are written over it. In the other order, a
    // client could set its own id, user_id or created_at. Further keys in the body are kept in the
    // report.
    Json report = body;
    report["id"] = "r" + std::to_string(++c.st.reportSeq);
    report["user_id"] = user.id;
    report["created_at"] = svc::nowIso();
    c.st.reports.push_back(report);
    svc::sendData(c.res, Json{{"id", report["id"]}, {"message", kReportThanks}}, 201);
}

// ---- Playlists ----------------------------------------------------------------
// A stored playlist: id, user_id, title, description, is_public, status,
// followers, updated_at, items (title ids in order) and notes (title id →
// the owner's note on that title).

std::string ownerName(ServiceState& st, const std::string& userId)
{
    const User* u = st.findUserById(userId);
    if (!u)
        return "";
    return u->displayName.empty() ? u->username : u->displayName;
}

// id, title, user_id and items are read with operator[] on a const value, so they have to be
// present in the playlist. The other keys have defaults.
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
    // Takes the posters of the first three titles that are found; unknown ids are passed over
    // without using up a place.
    for (const Json& id : playlist["items"])
        if (const Json* t = st.findTitle(id.get<std::string>()); t && covers.size() < 3)
            covers.push_back(catalogue::summary(st, *t).value("poster_url", ""));
    summary["covers"] = covers;
    return summary;
}

// The summary with the titles themselves, each with its title_id and note.
Json playlistDetail(const ServiceState& st, const Json& playlist, const std::string& owner)
{
    Json detail = playlistSummary(st, playlist, owner);
    const Json notes = playlist.value("notes", Json::object());
    Json items = Json::array();
    for (const Json& id : playlist["items"]) {
        const std::string titleId = id.get<std::string>();
        const Json* t = st.findTitle(titleId);
        if (!t)
            continue;
        Json item = catalogue::summary(st, *t);
        // The id as stored in the playlist, which is the value removePlaylistItem compares
        // against.
        item["title_id"] = titleId;
        // Notes are optional and may have any shape in the seed data, so a note is added only when
        // it is text under this title's id.
        if (notes.is_object() && notes.contains(titleId) && notes[titleId].is_string())
            item["note"] = notes[titleId];
        items.push_back(item);
    }
    detail["items"] = items;
    return detail;
}

// Looks only in the given user's own list. Another user's playlist therefore gives null, just like
// an unknown id, and this is how the editing handlers check ownership.
Json* findPlaylist(ServiceState& st, const std::string& userId, const std::string& id)
{
    for (Json& p : st.playlists[userId])
        if (p.value("id", "") == id)
            return &p;
    return nullptr;
}

// Any user's playlist by its id.
Json* findAnyPlaylist(ServiceState& st, const std::string& id)
{
    // Ownership and is_public are not considered here; callers have to check them before showing
    // or changing the result.
    for (auto& [user, list] : st.playlists)
        for (Json& p : list)
            if (p.value("id", "") == id)
                return &p;
    return nullptr;
}

Json& requireOwnPlaylist(ServiceState& st, const std::string& userId, const std::string& id)
{
    Json* playlist = findPlaylist(st, userId, id);
    if (!playlist)
        throw HttpError(404, "not_found", kPlaylistNotFound);
    return *playlist;
}

void listMyPlaylists(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    // The owner is the same for the whole list, so the name is worked out once from the signed-in
    // user.
    const std::string owner = user.displayName.empty() ? user.username : user.displayName;
    Json all = Json::array();
    for (const Json& p : c.st.playlists[user.id])
        all.push_back(playlistSummary(c.st, p, owner));
    svc::sendData(c.res, svc::page(all, svc::paging(c.req, 30, 100)));
}

// Public playlists of every user, most recently updated first; "q" matches
// the title or the description.
void listPublicPlaylists(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    // The query and the playlist text go through the same folding, so they are compared in the
    // same form. Without "q" the text stays empty and no playlist is filtered out.
    const std::string q = c.req.has_param("q") ? svc::searchFold(c.req.get_param_value("q")) : "";
    // Pointers avoid copying playlists just to sort them. They stay valid because the lists are
    // not changed while the lock is held.
    std::vector<const Json*> found;
    for (const auto& [user, list] : c.st.playlists)
        for (const Json& p : list) {
            if (p.value("is_public", Json()) != Json(true))
                continue;
            const std::string text = svc::searchFold(p.value("title", "") + " " + p.value("description", ""));
            if (!q.empty() && text.find(q) == std::string::npos)
                continue;
            found.push_back(&p);
        }
    // Times are compared as text, which gives time order as long as they share one ISO format.
    // Playlists with equal times keep the order in which they were found.
    std::stable_sort(found.begin(), found.end(), [](const Json* a, const Json* b) {
        return a->value("updated_at", "") > b->value("updated_at", "");
    });
    Json all = Json::array();
    for (const Json* p : found)
        all.push_back(playlistSummary(c.st, *p, ownerName(c.st, p->value("user_id", ""))));
    svc::sendData(c.res, svc::page(all, svc::paging(c.req, 30, 100)));
}

// A public playlist for everyone, a private one only for its owner.
void getPlaylist(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User* viewer = c.st.optionalUser(c.req);
    const Json* playlist = findAnyPlaylist(c.st, c.arg(1));
    const bool own = playlist && viewer && playlist->value("user_id", "") == viewer->id;
    // Staff may open a private playlist too. Anyone else gets the same 404 as for an unknown id.
    if (!playlist || (!own && playlist->value("is_public", Json()) != Json(true) && !(viewer && viewer->isStaff())))
        throw HttpError(404, "not_found", kPlaylistNotFound);
    svc::sendData(c.res, playlistDetail(c.st, *playlist, ownerName(c.st, playlist->value("user_id", ""))));
}

void createPlaylist(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const Json body = svc::bodyObject(c.req);
    const std::string title = svc::textField(body, "title");
    if (title.empty())
        throw HttpError(422, "title_required", "عنوان لیست پخش را بنویسید.");
    // The first playlist after seeding is "pl1", unless seeding itself had to number some. items
    // starts as an array so that adding and counting titles work at once.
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
    // Placed first, so the user's own list shows the newest playlist at the top.
    list.insert(list.begin(), playlist);
    const std::string owner = user.displayName.empty() ? user.username : user.displayName;
    Json answer = playlistSummary(c.st, playlist, owner);
    answer["message"] = "لیست پخش ساخته شد.";
    svc::sendData(c.res, answer, 201);
}

// title, description and is_public; a playlist made public again waits for review.
void updatePlaylist(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    Json& playlist = requireOwnPlaylist(c.st, user.id, c.arg(1));
    const Json body = svc::bodyObject(c.req);
    // Only keys present in the body are changed. The title is checked before anything is written,
    // so an empty one leaves the playlist as it was.
    if (body.contains("title")) {
        const std::string title = svc::textField(body, "title");
        if (title.empty())
            throw HttpError(422, "title_required", "عنوان لیست پخش را بنویسید.");
        playlist["title"] = title;
    }
    if (body.contains("description"))
        playlist["description"] = svc::textField(body, "description");
    if (body.contains("is_public")) {
        // The old value has to be read before it is overwritten, because only the step from
        // private to public resets the status. Sending true for a playlist that is already public
        // keeps its status.
        const bool wasPublic = playlist.value("is_public", Json()) == Json(true);
        const bool isPublic = body["is_public"] == Json(true);
        playlist["is_public"] = isPublic;
        if (isPublic && !wasPublic)
            playlist["status"] = "pending";
    }
    // Set even when the body held none of the known keys, and this moves a public playlist up in
    // the public listing.
    playlist["updated_at"] = svc::nowIso();
    Json answer = playlistSummary(c.st, playlist, ownerName(c.st, user.id));
    answer["message"] = "لیست پخش به‌روز شد.";
    svc::sendData(c.res, answer);
}

void deletePlaylist(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    auto& list = c.st.playlists[user.id];
    const std::string id = c.arg(1);
    const auto it = std::find_if(list.begin(), list.end(), [&](const Json& p) { return p.value("id", "") == id; });
    if (it == list.end())
        throw HttpError(404, "not_found", kPlaylistNotFound);
    list.erase(it);
    // Follows hold only playlist ids, so the deleted id is taken out of every user's list;
    // otherwise it would stay there pointing at nothing.
    for (auto& [follower, ids] : c.st.playlistFollows)
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    svc::sendData(c.res, Json{{"id", id}, {"message", "لیست پخش حذف شد."}});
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
    // A title appears at most once in a playlist. Adding it again is not an error: order and
    // updated_at stay as they are, and only the message differs.
    const bool present = std::find(items.begin(), items.end(), Json(titleId)) != items.end();
    if (!present) {
        items.push_back(titleId);
        (*playlist)["updated_at"] = svc::nowIso();
    }
    svc::sendData(c.res, Json{{"playlist_id", (*playlist)["id"]},
                              {"title_id", titleId},
                              {"message", present ? "این عنوان از قبل در این لیست بود." : "به لیست پخش اضافه شد"}});
}

void removePlaylistItem(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    Json& playlist = requireOwnPlaylist(c.st, user.id, c.arg(1));
    const std::string titleId = c.arg(2);
    Json& items = playlist["items"];
    // Searches the stored ids without asking the catalogue, so a title that can no longer be found
    // there can still be removed.
    const auto it = std::find(items.begin(), items.end(), Json(titleId));
    if (it == items.end())
        throw HttpError(404, "not_found", "این عنوان در لیست پخش نیست.");
    items.erase(it);
    // The note goes with the title; otherwise it would reappear if the title were added again
    // later.
    if (playlist.contains("notes") && playlist["notes"].is_object())
        playlist["notes"].erase(titleId);
    playlist["updated_at"] = svc::nowIso();
    svc::sendData(c.res, Json{{"playlist_id", playlist["id"]}, {"title_id", titleId},
                              {"message", "از لیست پخش حذف شد."}});
}

// Toggles following another user's public playlist.
void toggleFollow(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const std::string id = c.arg(1);
    Json* playlist = findAnyPlaylist(c.st, id);
    if (!playlist || playlist->value("is_public", Json()) != Json(true))
        throw HttpError(404, "not_found", kPlaylistNotFound);
    if (playlist->value("user_id", "") == user.id)
        throw HttpError(422, "own_playlist", "لیست پخش خودتان را نمی‌توانید دنبال کنید.");
    auto& ids = c.st.playlistFollows[user.id];
    const auto it = std::find(ids.begin(), ids.end(), id);
    // True when the playlist was not followed before, so it names the state after this request.
    const bool following = it == ids.end();
    const int followers = playlist->value("followers", 0);
    if (following) {
        // The newest follow goes first, which is the order listFollows shows.
        ids.insert(ids.begin(), id);
        (*playlist)["followers"] = followers + 1;
    } else {
        ids.erase(it);
        (*playlist)["followers"] = std::max(0, followers - 1);
    }
    svc::sendData(c.res, Json{{"id", id}, {"following", following}, {"followers", (*playlist)["followers"]}});
}

void listFollows(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    Json all = Json::array();
    // A followed playlist that has become private is left out, but its id stays stored, so it
    // shows up again once it is public.
    for (const std::string& id : c.st.playlistFollows[user.id])
        if (const Json* p = findAnyPlaylist(c.st, id); p && p->value("is_public", Json()) == Json(true))
            all.push_back(playlistSummary(c.st, *p, ownerName(c.st, p->value("user_id", ""))));
    svc::sendData(c.res, svc::page(all, svc::paging(c.req, 30, 100)));
}

} // namespace

void seedCommunity(ServiceState& st, const Json& data)
{
    // Everything is emptied and the counters go back to 0 first, so seeding again gives the same
    // state and the same new ids instead of adding to what earlier requests left.
    st.comments.clear();
    st.commentsWithoutTotal.clear();
    st.commentReactions.clear();
    st.alerts.clear();
    st.reports = Json::array();
    st.playlists.clear();
    st.commentSeq = 0;
    st.reportSeq = 0;
    st.playlistSeq = 0;
    // Kept in a named variable because items() refers to the object it is called on; called
    // directly on the temporary from value(), it would outlive that object in the loop.
    const Json comments = data.value("comments", Json::object());
    for (const auto& [titleId, list] : comments.items())
        for (const Json& comment : list)
            if (comment.is_object())
                st.comments[titleId].push_back(comment);
    for (const Json& id : data.value("comments_without_total", Json::array()))
        if (id.is_string())
            st.commentsWithoutTotal.insert(id.get<std::string>());
    for (const Json& p : data.value("playlists", Json::array())) {
        // The user_id decides whose list the playlist goes into, so an entry without one is
        // skipped.
        if (!p.is_object() || !p.contains("user_id"))
            continue;
        Json playlist = p;
        // Only playlists without an id use up a number. Two of them become "pl1" and "pl2", and
        // the first one created by a request is then "pl3".
        if (!playlist.contains("id"))
            playlist["id"] = "pl" + std::to_string(++st.playlistSeq);
        // The handlers loop over items and append to it, so anything missing or not an array is
        // replaced by an empty array.
        if (!playlist.contains("items") || !playlist["items"].is_array())
            playlist["items"] = Json::array();
        st.playlists[playlist.value("user_id", "")].push_back(playlist);
    }
    st.playlistFollows.clear();
    const Json follows = data.value("playlist_follows", Json::object());
    for (const auto& [userId, ids] : follows.items())
        for (const Json& id : ids)
            if (id.is_string())
                st.playlistFollows[userId].push_back(id.get<std::string>());
    st.titleAliases.clear();
    const Json aliases = data.value("title_aliases", Json::object());
    for (const auto& [alias, id] : aliases.items())
        if (id.is_string())
            st.titleAliases[alias] = id.get<std::string>();
    // Each entry pairs one user with one title; several entries for the same user gather in one
    // set.
    for (const Json& a : data.value("alerts", Json::array()))
        if (a.is_object())
            st.alerts[a.value("user_id", "")].insert(a.value("title_id", ""));
}

void registerCommunityRoutes(Router& r)
{
    // Each bracketed group takes a single path segment and reaches the handler by position:
    // c.arg(1) is the first, and c.arg(2) the reaction kind or the playlist item's title id.
    r.add("GET", kApi + "/titles/([^/]+)/comments", listComments);
    r.add("POST", kApi + "/titles/([^/]+)/comments", postComment);
    r.add("POST", kApi + "/comments/([^/]+)/reactions/([^/]+)", reactToComment);
    r.add("GET", kApi + "/me/alerts/([^/]+)", getAlert);
    r.add("POST", kApi + "/me/alerts/([^/]+)", toggleAlert);
    r.add("POST", kApi + "/reports", postReport);
    r.add("GET", kApi + "/me/playlists", listMyPlaylists);
    r.add("POST", kApi + "/me/playlists", createPlaylist);
    r.add("POST", kApi + "/me/playlists/([^/]+)/items", addPlaylistItem);
    r.add("GET", kApi + "/playlists", listPublicPlaylists);
    r.add("GET", kApi + "/playlists/([^/]+)", getPlaylist);
    r.add("PATCH", kApi + "/me/playlists/([^/]+)", updatePlaylist);
    r.add("DELETE", kApi + "/me/playlists/([^/]+)", deletePlaylist);
    r.add("DELETE", kApi + "/me/playlists/([^/]+)/items/([^/]+)", removePlaylistItem);
    // Although the path lies under /me/playlists, the id here is that of another user's playlist,
    // so toggleFollow searches all lists.
    r.add("POST", kApi + "/me/playlists/([^/]+)/follow", toggleFollow);
    r.add("GET", kApi + "/me/follows", listFollows);
}
