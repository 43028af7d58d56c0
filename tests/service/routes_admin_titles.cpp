// The staff's title endpoints: a title's admin record and its writes (fields,
// genres, visibility, locks, merges, delete), new titles, links with their
// check history, episodes and the genre list. Writes change the catalogue,
// so the public endpoints show them at once.
#include "catalogue.h"
#include "router.h"
#include "service_state.h"

#include <algorithm>

namespace {
const std::string kApi = "/api/v1";

// Keys of a title that PATCH may change, and that a new title may carry.
const std::vector<std::string> kEditable = {"title_en", "title_fa", "overview", "year", "director", "writers", "cast",
                                            "tagline", "trailer_url", "imdb_votes", "imdb_id", "poster_url",
                                            "duration_minutes", "is_active"};
// The three key lists below tell checkValue which kind a key must hold. They name more keys than
// PATCH allows: "genres", "qualities" and "countries" are missing from kEditable, so of the
// handlers here only createTitle gets as far as checking them.
const std::vector<std::string> kTextKeys = {"title_en", "title_fa", "overview", "director", "tagline",
                                            "trailer_url", "imdb_id", "poster_url"};
const std::vector<std::string> kListKeys = {"writers", "cast", "genres", "qualities", "countries"};
const std::vector<std::string> kNumberKeys = {"year", "imdb_votes", "duration_minutes"};

bool among(const std::vector<std::string>& keys, const std::string& key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Rebuilds the map from title id to position in st.titles. An insert or erase shifts the titles
// behind it, so each handler that adds or removes one calls this before it answers. Erasing
// position 2 of five titles, for instance, moves those at 3 and 4 to 2 and 3, and the old map
// would point one too far.
void reindex(ServiceState& st)
{
    st.titleIndex.clear();
    for (size_t i = 0; i < st.titles.size(); ++i)
        st.titleIndex[st.titles[i].value("id", "")] = i;
}

// The reference points into st.titles, so callers may write through it, but must not use it after
// a title was inserted or erased.
Json& titleOr404(ServiceState& st, const std::string& id)
{
    Json* t = st.findTitle(id);
    if (!t)
        throw HttpError(404, "not_found", "عنوان پیدا نشد.");
    return *t;
}

// A value of the body checked against the kind its key holds; 422 when it does not fit.
void checkValue(const std::string& key, const Json& value)
{
    // Starts as true, so a key outside the groups below passes whatever its value. A caller that
    // accepts only certain keys must test that first, as patchTitle does. An empty array passes as
    // a list; for a number key 2024 passes, while 2024.5 and "2024" do not.
    bool ok = true;
    if (among(kTextKeys, key))
        ok = value.is_string();
    else if (among(kListKeys, key))
        ok = value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_string(); });
    else if (among(kNumberKeys, key))
        ok = value.is_number_integer();
    else if (key == "is_active" || key == "has_dubbed" || key == "has_subtitle")
        ok = value.is_boolean();
    if (!ok)
        throw HttpError(422, "invalid", "مقدار «" + key + "» معتبر نیست.");
}

// Adds keys to the title's locks without duplicates: ["year"] plus year and cast gives ["year",
// "cast"], and repeating the same PATCH adds nothing.
void addLocks(Json& t, const std::vector<std::string>& keys)
{
    // operator[] creates a null entry when the title has no locks yet, which the array test then
    // turns into an empty list.
    Json& locked = t["admin_locked"];
    if (!locked.is_array())
        locked = Json::array();
    for (const std::string& k : keys)
        if (std::find(locked.begin(), locked.end(), Json(k)) == locked.end())
            locked.push_back(k);
}

// Builds the record as a new object and leaves the stored title alone, so the defaults filled in
// below exist only in the answer.
Json adminRecord(const ServiceState& st, const Json& t)
{
    Json r = Json::object();
    // Keys starting with '_' are internal, such as the "_merges" history, which has its own
    // endpoint. Genres are skipped here because the title stores slugs, and the answer carries
    // genre objects instead.
    for (const auto& [key, value] : t.items())
        if (!key.empty() && key[0] != '_' && key != "episodes" && key != "links" && key != "genres")
            r[key] = value;
    r["genres"] = catalogue::genreObjects(st, t.value("genres", Json::array()));
    if (!r.contains("is_active"))
        r["is_active"] = true;
    if (!r.contains("admin_locked"))
        r["admin_locked"] = Json::array();
    if (!r.contains("sources"))
        r["sources"] = Json::array({Json{{"source", "demo-archive"},
                                         {"url", "https://archive.example/titles/" + t.value("id", "")},
                                         {"has_error", false}}});
    return r;
}

// As in the other handlers, the mutex is taken before the staff check and held until the answer is
// written, so the title cannot change or move in between. A thrown HttpError releases it.
void getTitle(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    svc::sendData(c.res, adminRecord(c.st, titleOr404(c.st, c.arg(1))));
}

void patchTitle(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    Json& t = titleOr404(c.st, c.arg(1));
    const Json body = svc::bodyObject(c.req);
    std::vector<std::string> changed;
    // The whole body is checked before anything is written. With a single loop, a bad third key
    // would answer 422 after the first two had already changed the title.
    for (const auto& [key, value] : body.items()) {
        if (!among(kEditable, key))
            throw HttpError(422, "invalid", "فیلد «" + key + "» قابل ویرایش نیست.");
        checkValue(key, value);
    }
    for (const auto& [key, value] : body.items()) {
        t[key] = value;
        // A visibility change is stored but not locked; every other edited key goes on the title's
        // lock list.
        if (key != "is_active")
            changed.push_back(key);
    }
    addLocks(t, changed);
    svc::sendData(c.res, Json{{"id", t.value("id", "")}});
}

// Finds the title's position through titleIndex, erases it there and rebuilds the index.
void deleteTitle(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    // Called only for its 404. For an unknown id, operator[] on the index would add an entry with
    // position 0, and the first title would be erased.
    titleOr404(c.st, c.arg(1));
    const size_t at = c.st.titleIndex[c.arg(1)];
    c.st.titles.erase(c.st.titles.begin() + static_cast<long>(at));
    reindex(c.st);
    svc::sendData(c.res, Json{{"id", c.arg(1)}});
}

// Checks the required fields, collects the body into a draft, lets catalogue::buildTitle make the
// stored form, and puts that at the front of the list. Nothing reaches the catalogue before all
// checks have passed.
void createTitle(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    if (svc::textField(body, "title_en").empty() && svc::textField(body, "title_fa").empty())
        throw HttpError(422, "invalid", "عنوان انگلیسی یا فارسی لازم است.");
    const std::string kind = svc::textField(body, "kind");
    if (kind != "movie" && kind != "series")
        throw HttpError(422, "invalid", "نوع عنوان معتبر نیست.");
    Json t = Json::object();
    std::vector<std::string> filled;
    for (const auto& [key, value] : body.items()) {
        // These two are not copied as fields: kind is set from the checked value below, and lock
        // only decides whether the filled fields get locked.
        if (key == "kind" || key == "lock")
            continue;
        checkValue(key, value);
        if (key == "genres") {
            // Names or slugs of known genres become slugs; others are kept as typed.
            Json slugs = Json::array();
            for (const Json& name : value) {
                std::string slug = name.get<std::string>();
                // The comparison is exact. If a genre has the name "Drama" and the slug "drama",
                // both spellings are stored as "drama", but "DRAMA" matches neither and stays as
                // it is.
                for (const Json& g : c.st.genres)
                    if (g.value("name", "") == slug || g.value("slug", "") == slug)
                        slug = g.value("slug", slug);
                slugs.push_back(slug);
            }
            t["genres"] = slugs;
        } else if (key == "countries") {
            // A title stores one country, so only the first of the list is kept: ["A", "B"] gives
            // "A", and an empty list gives an empty text.
            t["country"] = value.empty() ? Json("") : value[0];
        } else {
            t[key] = value;
        }
        // Collects the keys to lock if the body asks for it. The dubbed and subtitle flags are
        // never among them.
        if (key != "has_dubbed" && key != "has_subtitle")
            filled.push_back(key);
    }
    // The counter is shared by all requests and guarded by the mutex held here. It restarts with
    // the process, so the loop skips ids that are already taken: with n1 and n2 present, the first
    // new title becomes n3.
    static int seq = 0;
    std::string id;
    do
        id = "n" + std::to_string(++seq);
    while (c.st.findTitle(id));
    // Set after the body was copied, so keys of the same name in the body cannot replace the id,
    // the empty episode and link lists or the time of adding.
    t["id"] = id;
    t["kind"] = kind;
    t["episodes"] = Json::array();
    t["links"] = Json::array();
    t["added_at"] = svc::nowIso();
    Json built = catalogue::buildTitle(t);
    // The draft has no links yet, so the two flags are copied from the body once more after
    // buildTitle; the values given by staff then win over what it returned.
    for (const char* key : {"has_dubbed", "has_subtitle"})
        if (body.contains(key))
            built[key] = body[key];
    // The locks go on the built title, since that is the one stored.
    if (body.value("lock", false))
        addLocks(built, filled);
    // Inserting at the front moves every other title back by one, so the whole index has to be
    // rebuilt.
    c.st.titles.insert(c.st.titles.begin(), built);
    reindex(c.st);
    svc::sendData(c.res, Json{{"id", id}}, 201);
}

// Replaces the title's whole genre list. The body names genres by id, while the title keeps their
// slugs; an empty list clears them.
void setGenres(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    Json& t = titleOr404(c.st, c.arg(1));
    const Json body = svc::bodyObject(c.req);
    // A missing key gives null, which fails the array test like any other wrong type.
    const Json ids = body.value("genre_ids", Json());
    if (!ids.is_array())
        throw HttpError(422, "invalid", "فهرست ژانرها معتبر نیست.");
    Json slugs = Json::array();
    for (const Json& id : ids) {
        const Json* found = nullptr;
        for (const Json& g : c.st.genres)
            if (g.value("id", Json()) == id)
                found = &g;
        // Thrown before the title is touched, so one unknown id leaves the old genres in place.
        if (!found)
            throw HttpError(422, "invalid", "ژانر " + id.dump() + " وجود ندارد.");
        slugs.push_back(found->value("slug", ""));
    }
    t["genres"] = slugs;
    svc::sendData(c.res, Json{{"genre_ids", ids}});
}

// Removes the named locks, or all of them when "fields" is missing or empty. With year and cast
// locked, ["year"] keeps cast, and [] keeps nothing.
void unlock(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    Json& t = titleOr404(c.st, c.arg(1));
    const Json fields = svc::bodyObject(c.req).value("fields", Json::array());
    if (!fields.is_array())
        throw HttpError(422, "invalid", "فهرست فیلد‌ها معتبر نیست.");
    Json kept = Json::array();
    // An empty request skips the copying, so kept stays empty and clears every lock. Names that
    // were not locked are ignored.
    if (!fields.empty() && t.value("admin_locked", Json()).is_array())
        for (const Json& k : t["admin_locked"])
            if (std::find(fields.begin(), fields.end(), k) == fields.end())
                kept.push_back(k);
    t["admin_locked"] = kept;
    svc::sendData(c.res, Json{{"admin_locked", kept}});
}

void merges(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const Json& t = titleOr404(c.st, c.arg(1));
    svc::sendData(c.res, Json{{"items", t.value("_merges", Json::array())}});
}

// Removes the title in the path and records it in the target's history. Of the removed title only
// the id, English title and merge time are carried over; the target's own fields stay as they
// were.
void mergeInto(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const std::string id = c.arg(1);
    const Json source = titleOr404(c.st, id);
    const std::string target = svc::textField(svc::bodyObject(c.req), "target_id");
    // Must come before the erase: a title merged into itself would vanish together with the
    // history just written.
    if (target == id)
        throw HttpError(422, "invalid", "یک عنوان را نمی‌توان در خودش ادغام کرد.");
    // The target is looked up before any change, so an unknown target answers 404 and leaves both
    // titles as they were.
    Json& into = titleOr404(c.st, target);
    Json& history = into["_merges"];
    if (!history.is_array())
        history = Json::array();
    history.push_back(Json{{"merged_id", id}, {"title_en", source.value("title_en", "")}, {"merged_at", svc::nowIso()}});
    // The position is read just before the erase. From the erase on, into and history may refer to
    // a moved title and must not be used, which is why the answer takes the target's id from the
    // request.
    const size_t at = c.st.titleIndex[id];
    c.st.titles.erase(c.st.titles.begin() + static_cast<long>(at));
    reindex(c.st);
    svc::sendData(c.res, Json{{"target_id", target}});
}

void addLink(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    Json& t = titleOr404(c.st, c.arg(1));
    const Json body = svc::bodyObject(c.req);
    const std::string url = svc::textField(body, "url");
    if (url.empty())
        throw HttpError(422, "invalid", "نشانی لینک لازم است.");
    // One counter serves the links of all titles, so the number goes on from title to title: n1-l1
    // may be followed by n2-l2.
    static int seq = 0;
    Json link{{"id", t.value("id", "") + "-l" + std::to_string(++seq)},
              {"kind", svc::textField(body, "kind").empty() ? "softsub" : svc::textField(body, "kind")},
              {"resolution", svc::textField(body, "resolution")},
              {"quality", svc::textField(body, "quality")},
              {"size", ""},
              {"play_url", url},
              {"url", url},
              {"status", "active"},
              {"source", "manual"},
              {"season", 0},
              {"episode", 0}};
    t["links"].push_back(link);
    svc::sendData(c.res, Json{{"id", link["id"]}}, 201);
}

// The title and the index of the link with this id, or 404.
std::pair<Json*, size_t> findLink(ServiceState& st, const std::string& id)
{
    // Link ids come without their title, so all titles are searched. The position is returned with
    // the title because deleteLink erases by index. A title without links gets a null entry from
    // operator[], whose size is 0, so it is passed over.
    for (Json& t : st.titles)
        for (size_t i = 0; i < t["links"].size(); ++i)
            if (t["links"][i].value("id", "") == id)
                return {&t, i};
    throw HttpError(404, "not_found", "لینک پیدا نشد.");
}

void linkChecks(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    auto [t, i] = findLink(c.st, c.arg(1));
    const Json& link = (*t)["links"][i];
    // No request is made to the link. The history is one fixed entry whose outcome depends on the
    // address alone: with "/media/missing/" in it the link is dead with 404, otherwise active with
    // 200.
    const bool dead = link.value("play_url", "").find("/media/missing/") != std::string::npos;
    svc::sendData(c.res, Json{{"items", Json::array({Json{{"checked_at", "2026-01-02T08:00:00Z"},
                                                          {"status", dead ? "dead" : "active"},
                                                          {"http_status", dead ? 404 : 200}}})}});
}

void deleteLink(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    auto [t, i] = findLink(c.st, c.arg(1));
    (*t)["links"].erase(i);
    svc::sendData(c.res, Json{{"id", c.arg(1)}});
}

// Checks an episode body: season and episode whole numbers, the rest texts.
void checkEpisode(const Json& body, bool complete)
{
    // complete is true for a new episode, which needs both numbers, and false for PATCH, where a
    // missing one stays as it was. Zero is accepted, -1 is not.
    for (const char* key : {"season", "episode"}) {
        if (!body.contains(key)) {
            if (complete)
                throw HttpError(422, "invalid", std::string("«") + key + "» لازم است.");
            continue;
        }
        if (!body[key].is_number_integer() || body[key].get<long>() < 0)
            throw HttpError(422, "invalid", std::string("«") + key + "» معتبر نیست.");
    }
    for (const char* key : {"title_fa", "poster_url", "released_at"})
        if (body.contains(key) && !body[key].is_string())
            throw HttpError(422, "invalid", std::string("«") + key + "» معتبر نیست.");
    // A negative result from parseIsoMs counts as an unreadable date. The loop above has already
    // made sure that the value is a text.
    if (body.contains("released_at") && svc::parseIsoMs(body["released_at"].get<std::string>()) < 0)
        throw HttpError(422, "invalid", "تاریخ انتشار باید در قالب RFC 3339 باشد.");
}

// Copies only the keys present in the body and ignores unknown ones. The title arrives as
// "title_fa" but is stored as "title". The types must have been checked by checkEpisode before.
void applyEpisode(Json& e, const Json& body)
{
    for (const char* key : {"season", "episode", "poster_url", "released_at"})
        if (body.contains(key))
            e[key] = body[key];
    if (body.contains("title_fa"))
        e["title"] = body["title_fa"];
}

void addEpisode(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    Json& t = titleOr404(c.st, c.arg(1));
    const Json body = svc::bodyObject(c.req);
    checkEpisode(body, true);
    // An episode is identified within its title by season and number together: a second season 1,
    // episode 3 answers 409, while season 2, episode 3 is accepted.
    for (const Json& e : t["episodes"])
        if (e.value("season", 0) == body["season"].get<int>() && e.value("episode", 0) == body["episode"].get<int>())
            throw HttpError(409, "conflict", "این قسمت از قبل ثبت شده است.");
    Json e = Json::object();
    applyEpisode(e, body);
    // The id is made after the fields are filled in, because episodeId is given the episode
    // itself.
    e["id"] = catalogue::episodeId(t, e);
    t["episodes"].push_back(e);
    svc::sendData(c.res, Json{{"id", e["id"]}}, 201);
}

// Compares the path's id with what episodeId gives for each episode, instead of reading a stored
// "id" directly. Like findLink, it searches all titles and returns the position for the erase.
std::pair<Json*, size_t> findEpisode(ServiceState& st, const std::string& id)
{
    for (Json& t : st.titles)
        for (size_t i = 0; i < t["episodes"].size(); ++i)
            if (catalogue::episodeId(t, t["episodes"][i]) == id)
                return {&t, i};
    throw HttpError(404, "not_found", "قسمت پیدا نشد.");
}

void patchEpisode(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    checkEpisode(body, false);
    auto [t, i] = findEpisode(c.st, c.arg(1));
    Json& e = (*t)["episodes"][i];
    // Stores the id before the new season and number are applied. At this point it equals the id
    // in the path, so the answer names the episode the way the client asked for it.
    e["id"] = catalogue::episodeId(*t, e);
    applyEpisode(e, body);
    svc::sendData(c.res, Json{{"id", e["id"]}});
}

void deleteEpisode(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    auto [t, i] = findEpisode(c.st, c.arg(1));
    (*t)["episodes"].erase(i);
    svc::sendData(c.res, Json{{"id", c.arg(1)}});
}

void genres(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    svc::sendData(c.res, Json{{"items", catalogue::genreList(c.st)}});
}
} // namespace

void registerAdminTitleRoutes(Router& r)
{
    // The group matches one path segment and becomes c.arg(1) in the handlers. Existing links and
    // episodes have routes of their own without a title id, which is why their handlers search all
    // titles.
    const std::string title = kApi + "/admin/titles/([^/]+)";
    r.add("GET", title, getTitle);
    r.add("PATCH", title, patchTitle);
    r.add("DELETE", title, deleteTitle);
    r.add("POST", kApi + "/admin/titles", createTitle);
    r.add("PUT", title + "/genres", setGenres);
    r.add("POST", title + "/unlock", unlock);
    r.add("GET", title + "/merges", merges);
    r.add("POST", title + "/merge-into", mergeInto);
    r.add("POST", title + "/links", addLink);
    r.add("POST", title + "/episodes", addEpisode);
    r.add("GET", kApi + "/admin/links/([^/]+)/checks", linkChecks);
    r.add("DELETE", kApi + "/admin/links/([^/]+)", deleteLink);
    r.add("PATCH", kApi + "/admin/episodes/([^/]+)", patchEpisode);
    r.add("DELETE", kApi + "/admin/episodes/([^/]+)", deleteEpisode);
    r.add("GET", kApi + "/admin/genres", genres);
}
