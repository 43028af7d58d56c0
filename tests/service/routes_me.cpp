// The signed-in user's library under /api/v1/me (favourites, progress,
// preferences, reaction lists, recommendations) and the title reactions that
// fill the reaction lists. Every endpoint needs a valid access token.
#include "catalogue.h"
#include "router.h"
#include "service_state.h"

#include <algorithm>
#include <set>

namespace {

// Handles each request in one pass under the state's mutex: a handler locks it, resolves the
// caller with requireUser, reads or edits that user's record from dataOf and answers through
// svc::sendData, while failures leave as HttpError. Titles are stored by id and looked up again on
// reading, so a list can hold ids whose title is gone. Progress lives in two containers, a lookup
// and an order, that have to change together. toggleReaction reaches beyond the user's record,
// since the like and dislike counts sit on the shared title.
const std::string kApi = "/api/v1";
const char* const kTitleNotFound = "عنوان پیدا نشد.";

// The reference points into the state, so it may be used only while the mutex is held. setFavorite
// and putProgress call this just for the 404.
const Json& requireTitle(const ServiceState& st, const std::string& id)
{
    const Json* t = st.findTitle(id);
    if (!t)
        throw HttpError(404, "not_found", kTitleNotFound);
    return *t;
}

// {first keys..., then the title summary's keys that are not there yet}
Json withSummary(const ServiceState& st, Json item, const Json& title)
{
    // Held in a local because items() only refers to the object it is called on; looping over the
    // call's result directly would read a destroyed temporary.
    const Json summary = catalogue::summary(st, title);
    for (const auto& [key, value] : summary.items())
        if (!item.contains(key))
            item[key] = value;
    return item;
}

bool isReactionKind(const std::string& kind)
{
    return kind == "like" || kind == "dislike" || kind == "bookmark";
}

// ---- Favourites -------------------------------------------------------------

void listFavorites(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    Json all = Json::array();
    // A favourite whose title is gone stays stored but is left out before paging, so pages are cut
    // from the titles that still exist.
    for (const auto& [id, addedAt] : c.st.dataOf(user.id).favorites)
        if (const Json* t = c.st.findTitle(id))
            all.push_back(withSummary(c.st, Json{{"title_id", id}, {"added_at", addedAt}}, *t));
    svc::sendData(c.res, svc::page(all, svc::paging(c.req)));
}

// POST passes toggle true and flips the state, so a second POST undoes the first. DELETE passes
// false and ends with the title absent however often it is sent.
void setFavorite(Ctx& c, bool toggle)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const std::string id = c.arg(1);
    requireTitle(c.st, id);
    auto& favorites = c.st.dataOf(user.id).favorites;
    auto it = std::find_if(favorites.begin(), favorites.end(), [&](const auto& f) { return f.first == id; });
    const bool was = it != favorites.end();
    const bool now = toggle ? !was : false;
    // When was and now agree, neither branch runs. New ones go to the front, which keeps the list
    // newest first.
    if (was && !now)
        favorites.erase(it);
    else if (!was && now)
        favorites.insert(favorites.begin(), {id, svc::nowIso()});
    svc::sendData(c.res, Json{{"title_id", id}, {"favorited", now}});
}

// ---- Progress ---------------------------------------------------------------

Json progressItem(const ServiceState& st, const std::string& id, const Json& entry)
{
    Json item{{"title_id", id}};
    // Missing fields come out as null, and being set before withSummary, these five win over
    // summary keys of the same name.
    for (const char* key : {"season", "episode", "fraction", "episodes", "updated_at"})
        item[key] = entry.value(key, Json());
    // Unlike a favourite, progress on a title that is gone is still listed, with its own fields
    // only.
    const Json* t = st.findTitle(id);
    return t ? withSummary(st, item, *t) : item;
}

void listProgress(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    UserData& data = c.st.dataOf(user.id);
    Json all = Json::array();
    // Relies on each ordered id having an entry: operator[] would add a null one, and value() in
    // progressItem throws on null.
    for (const std::string& id : data.progressOrder)
        all.push_back(progressItem(c.st, id, data.progress[id]));
    svc::sendData(c.res, svc::page(all, svc::paging(c.req, 200)));
}

void putProgress(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const Json body = svc::bodyObject(c.req);
    const std::string id = c.arg(1);
    requireTitle(c.st, id);
    // Numbers are cut toward zero, so 3.0 and 3.7 both give 3, and anything else gives 0. The
    // entry is replaced whole, so a field left out isn't carried over from the last one.
    auto integer = [&](const char* key) {
        auto it = body.find(key);
        return it != body.end() && it->is_number() ? static_cast<int>(it->get<double>()) : 0;
    };
    double fraction = 0;
    if (auto it = body.find("fraction"); it != body.end()) {
        // A wrong type is refused here, where season, episode and episodes fall back to defaults.
        // A number out of range is clamped: 1.2 is stored as 1.0.
        if (!it->is_number())
            throw HttpError(400, "invalid_fraction", msg::badRequest);
        fraction = std::clamp(it->get<double>(), 0.0, 1.0);
    }
    Json episodes = Json::object();
    if (auto it = body.find("episodes"); it != body.end() && it->is_object())
        for (const auto& [key, value] : it->items())
            if (value.is_number())
                episodes[key] = std::clamp(value.get<double>(), 0.0, 1.0);
    // The client's time is kept if parseIsoMs accepts it. It isn't compared with the stored one,
    // so the last write to arrive wins even when its time is older.
    std::string updatedAt = svc::textField(body, "updated_at");
    if (updatedAt.empty() || svc::parseIsoMs(updatedAt) < 0)
        updatedAt = svc::nowIso();
    UserData& data = c.st.dataOf(user.id);
    const Json entry{{"season", integer("season")},
                     {"episode", integer("episode")},
                     {"fraction", fraction},
                     {"episodes", episodes},
                     {"updated_at", updatedAt}};
    data.progress[id] = entry;
    // Erasing first keeps each id in the order once. The order follows the writes, not updated_at.
    std::erase(data.progressOrder, id);
    data.progressOrder.insert(data.progressOrder.begin(), id);
    svc::sendData(c.res, progressItem(c.st, id, entry));
}

void deleteProgress(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    UserData& data = c.st.dataOf(user.id);
    // There is no title check, so progress on a title that is gone can still be removed, and an
    // unknown id gets the same empty answer.
    const std::string id = c.arg(1);
    data.progress.erase(id);
    std::erase(data.progressOrder, id);
    svc::sendData(c.res, Json::object());
}

void clearProgress(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    UserData& data = c.st.dataOf(user.id);
    data.progress.clear();
    data.progressOrder.clear();
    svc::sendData(c.res, Json::object());
}

// ---- Preferences ------------------------------------------------------------

void getPreferences(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    svc::sendData(c.res, c.st.dataOf(user.id).preferences);
}

// Neither mode drops top-level keys that the body leaves out; PUT only replaces the values of the
// keys it names.
void putPreferences(Ctx& c, bool merge)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const Json body = svc::bodyObject(c.req);
    Json& prefs = c.st.dataOf(user.id).preferences;
    for (const auto& [key, value] : body.items()) {
        // merge_patch removes nested keys given as null. With {"a": {"x": 1, "y": 2}} stored, a
        // PATCH of {"a": {"y": null, "z": 3}} leaves {"x": 1, "z": 3} under a, while PUT stores
        // the new object as sent. A null at the top level is stored and removes nothing.
        if (merge && value.is_object() && prefs.contains(key) && prefs[key].is_object())
            prefs[key].merge_patch(value);
        else
            prefs[key] = value;
    }
    svc::sendData(c.res, prefs);
}

// ---- Reactions --------------------------------------------------------------

void listReactions(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const std::string kind = c.arg(1);
    if (!isReactionKind(kind))
        throw HttpError(404, "not_found", msg::routeNotFound);
    Json all = Json::array();
    for (const std::string& id : c.st.dataOf(user.id).reactions[kind])
        if (const Json* t = c.st.findTitle(id))
            all.push_back(catalogue::summary(c.st, *t));
    svc::sendData(c.res, svc::page(all, svc::paging(c.req)));
}

// Toggles one reaction and leaves the others alone: the client switches the
// opposite one off with a request of its own.
void toggleReaction(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const std::string id = c.arg(1);
    const std::string kind = c.arg(2);
    if (!isReactionKind(kind))
        throw HttpError(404, "not_found", msg::routeNotFound);
    Json* title = c.st.findTitle(id);
    if (!title)
        throw HttpError(404, "not_found", kTitleNotFound);
    auto& reactions = c.st.dataOf(user.id).reactions;
    // These counters belong to the title and so to all users; a bookmark has none. The floor of 0
    // matters when a listed reaction was never counted: 0 likes minus 1 stays 0.
    auto adjust = [&](const std::string& k, int delta) {
        const char* counter = k == "like" ? "likes" : k == "dislike" ? "dislikes" : nullptr;
        if (counter)
            (*title)[counter] = std::max(0, title->value(counter, 0) + delta);
    };
    auto& list = reactions[kind];
    const bool active = std::find(list.begin(), list.end(), id) == list.end();
    if (active) {
        list.insert(list.begin(), id);
        adjust(kind, 1);
    } else {
        std::erase(list, id);
        adjust(kind, -1);
    }
    svc::sendData(c.res, Json{{"title_id", id},
                              {"kind", kind},
                              {"active", active},
                              {"likes", title->value("likes", 0)},
                              {"dislikes", title->value("dislikes", 0)}});
}

// ---- Recommendations --------------------------------------------------------

void forYou(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    UserData& data = c.st.dataOf(user.id);
    // skip takes favourites and dislikes, liked the genres of favourites. A favourite whose title
    // is gone is skipped but adds no genres.
    std::set<std::string> skip;
    std::set<std::string> liked;
    for (const auto& f : data.favorites) {
        skip.insert(f.first);
        if (const Json* t = c.st.findTitle(f.first))
            for (const Json& g : (*t)["genres"])
                liked.insert(g.get<std::string>());
    }
    for (const std::string& id : data.reactions["dislike"])
        skip.insert(id);
    std::vector<std::pair<int, const Json*>> scored;
    for (const Json* t : catalogue::select(c.st, {{"sort", "rating"}})) {
        if (skip.count(t->value("id", "")))
            continue;
        int shared = 0;
        for (const Json& g : (*t)["genres"])
            shared += liked.count(g.get<std::string>()) ? 1 : 0;
        scored.emplace_back(shared, t);
    }
    // A stable sort keeps select's order among equal scores: if A, B and C share 0, 2 and 2
    // genres, the result is B, C, A. Without favourites all scores are 0 and select's order
    // stands.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<const Json*> picked;
    for (const auto& s : scored)
        picked.push_back(s.second);
    svc::sendData(c.res, catalogue::titlePage(c.st, picked, svc::paging(c.req)));
}

} // namespace

void registerMeRoutes(Router& r)
{
    const std::string me = kApi + "/me";
    r.add("GET", me + "/favorites", listFavorites);
    r.add("POST", me + "/favorites/([^/]+)", [](Ctx& c) { setFavorite(c, true); });
    r.add("DELETE", me + "/favorites/([^/]+)", [](Ctx& c) { setFavorite(c, false); });
    r.add("GET", me + "/progress", listProgress);
    r.add("DELETE", me + "/progress", clearProgress);
    r.add("PUT", me + "/progress/([^/]+)", putProgress);
    r.add("POST", me + "/progress/([^/]+)", putProgress);
    r.add("DELETE", me + "/progress/([^/]+)", deleteProgress);
    r.add("GET", me + "/preferences", getPreferences);
    r.add("PUT", me + "/preferences", [](Ctx& c) { putPreferences(c, false); });
    r.add("PATCH", me + "/preferences", [](Ctx& c) { putPreferences(c, true); });
    r.add("GET", me + "/reactions/([^/]+)", listReactions);
    r.add("GET", me + "/for-you", forYou);
    // The order of the two captures matters, since toggleReaction reads arg(1) as the title id and
    // arg(2) as the kind.
    r.add("POST", kApi + "/titles/([^/]+)/reactions/([^/]+)", toggleReaction);
}
