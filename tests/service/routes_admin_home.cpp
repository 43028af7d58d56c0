// The staff's home-page, genre and blog endpoints: home sections with their
// pinned titles, home banners, genres (create, rename, delete) and blog
// posts (paged list, create-or-update by slug, delete). The home feed at
// /home follows the sections and banners (catalogue::homeAnswer).
#include "catalogue.h"
#include "router.h"
#include "service_state.h"

#include <algorithm>

namespace {
const std::string kApi = "/api/v1";
const std::string kHome = kApi + "/admin/home";

// Turns an id into the text form used in paths, so that the number 7 and the string "7" both match
// "/7". Any other type becomes its JSON text.
std::string idText(const Json& id)
{
    if (id.is_string())
        return id.get<std::string>();
    if (id.is_number_integer())
        return std::to_string(id.get<long long>());
    return id.dump();
}

// Hands out a reference into the shared state, not a copy. A missing key or a value that is not an
// array is replaced by an empty array first, so even the listing handlers may write here and need
// the mutex.
Json& listIn(Json& holder, const char* key)
{
    Json& v = holder[key];
    if (!v.is_array())
        v = Json::array();
    return v;
}

// A section's id: its own, else its key (the data file's sections have none).
std::string sectionId(const Json& s) { return idText(s.value("id", s.value("key", Json("")))); }

// Returns the place in the stored array, counting entries that are not objects, so callers can
// index or erase with it directly. It throws the 404 itself and never returns an end value.
size_t indexOf(const Json& items, const std::string& id, std::string (*idOf)(const Json&))
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].is_object() && idOf(items[i]) == id)
            return i;
    throw HttpError(404, "not_found", msg::notFound);
}

// A record without an id gives "", which no path can name, because the route patterns ask for at
// least one character.
std::string plainId(const Json& record) { return idText(record.value("id", Json(""))); }

// Finds an id that no present item uses. Counting starts one above the number of items: with three
// sections the first try is "hs4", and if that is taken, "hs5". The loop ends because only
// finitely many ids can be in use.
std::string freshId(const Json& items, const std::string& prefix, std::string (*idOf)(const Json&))
{
    for (size_t n = items.size() + 1;; ++n) {
        const std::string id = prefix + std::to_string(n);
        if (std::none_of(items.begin(), items.end(), [&](const Json& i) { return i.is_object() && idOf(i) == id; }))
            return id;
    }
}

// An absent key passes unless it is required. A key that is present must hold a string, so null
// gets 422 even for an optional field. Blank text is refused only when the field is required;
// otherwise "" is a way to clear it.
void requireText(const Json& body, const char* key, bool required)
{
    const auto it = body.find(key);
    if (it == body.end()) {
        if (required)
            throw HttpError(422, "invalid", std::string("«") + key + "» الزامی است.");
        return;
    }
    if (!it->is_string() || (required && svc::trim(it->get<std::string>()).empty()))
        throw HttpError(422, "invalid", std::string("مقدار «") + key + "» معتبر نیست.");
}

// Takes one of Json's type tests as a member pointer. An absent key passes. With
// is_number_integer, 12 passes while "12" and 12.5 get 422.
void requireKind(const Json& body, const char* key, bool (Json::*is)() const noexcept)
{
    const auto it = body.find(key);
    if (it != body.end() && !((*it).*is)())
        throw HttpError(422, "invalid", std::string("مقدار «") + key + "» معتبر نیست.");
}

// ---- sections ----------------------------------------------------------------

const std::vector<std::string> kSectionTexts = {"key", "title", "kind", "layout", "kind_filter", "genre_slug"};

// How the feed picks the titles of a section kind.
std::string sortOfKind(const std::string& kind)
{
    if (kind == "trending" || kind == "popular")
        return "views";
    if (kind == "top_rated")
        return "rating";
    // Unknown kinds and an empty one end up here too, so a section always has a sort.
    return "latest";
}

// Builds the complete form of a section from a record that may hold only part of it. The field's
// own name wins, then its counterpart in "query" or the older "genre", then a default. A record
// with only a key and the query {"kind": "movie", "limit": 20} shows kind_filter "movie",
// item_limit 20, layout "poster" and its index as position.
Json adminSection(const Json& s, size_t index)
{
    Json out = Json::object();
    const Json query = s.value("query", Json::object());
    out["id"] = sectionId(s);
    out["key"] = s.value("key", Json(""));
    out["title"] = s.value("title", Json(""));
    out["kind"] = s.value("kind", Json(""));
    out["layout"] = s.value("layout", Json("poster"));
    out["kind_filter"] = s.value("kind_filter", query.value("kind", Json("")));
    out["genre_slug"] = s.value("genre_slug", s.value("genre", Json("")));
    out["item_limit"] = s.value("item_limit", query.value("limit", Json(12)));
    out["position"] = s.value("position", Json(index));
    out["is_active"] = s.value("is_active", Json(true));
    return out;
}

// Checks types before values, because the get calls below would throw a JSON type error, answered
// as 500, on a wrong type. Nothing is stored here, so a refused body leaves the section as it was.
void checkSection(const Json& body, bool creating)
{
    for (const std::string& key : kSectionTexts)
        requireText(body, key.c_str(), creating && (key == "key" || key == "title"));
    requireKind(body, "item_limit", &Json::is_number_integer);
    requireKind(body, "position", &Json::is_number_integer);
    requireKind(body, "is_active", &Json::is_boolean);
    // Both bounds are allowed: 1 and 40 pass, 0 and 41 get 422.
    if (body.contains("item_limit")) {
        const int limit = body["item_limit"].get<int>();
        if (limit < 1 || limit > 40)
            throw HttpError(422, "invalid", "تعداد عنوان‌ها باید بین ۱ و ۴۰ باشد.");
    }
    // This matters for a patch, which may leave the title out but may not blank it.
    if (body.contains("title") && svc::trim(body["title"].get<std::string>()).empty())
        throw HttpError(422, "invalid", "«title» الزامی است.");
}

// Applies the form's values and makes the feed's query follow them.
void applySection(Json& s, const Json& body, size_t index)
{
    // Taken before the first write, because the old values may still sit in "genre" and "query",
    // which are dropped or rebuilt below. For a new section it supplies the defaults.
    const Json current = adminSection(s, index);
    for (const char* key : {"key", "title", "kind", "layout", "kind_filter", "genre_slug", "item_limit", "position",
                            "is_active"})
        s[key] = body.contains(key) ? body[key] : current[key];
    // Its value now lives in "genre_slug"; keeping both would leave a stale copy after the next
    // change.
    s.erase("genre");
    // Rebuilt from nothing, so that clearing a filter also removes its key. Kind "top_rated", no
    // kind filter, genre "drama" and limit 10 give {"sort": "rating", "genre": "drama", "limit":
    // 10}.
    Json query = Json::object();
    query["sort"] = sortOfKind(s["kind"].get<std::string>());
    if (!s["kind_filter"].get<std::string>().empty())
        query["kind"] = s["kind_filter"];
    if (!s["genre_slug"].get<std::string>().empty())
        query["genre"] = s["genre_slug"];
    query["limit"] = s["item_limit"];
    s["query"] = query;
}

void listSections(Ctx& c)
{
    // The handlers here hold the mutex from the staff check to the answer, so what they check,
    // change and send belongs to one state.
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    Json items = Json::array();
    const Json& sections = listIn(c.st.home, "sections");
    // The index passed on is the place in the stored array; it serves as position for sections
    // that have none.
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i].is_object())
            items.push_back(adminSection(sections[i], i));
    // Stable, so equal positions keep their stored order: stored positions 0, 1, 0 are listed as
    // first, third, second.
    std::stable_sort(items.begin(), items.end(),
                     [](const Json& a, const Json& b) { return a["position"].get<long long>() < b["position"].get<long long>(); });
    svc::sendData(c.res, Json{{"items", items}});
}

void createSection(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    checkSection(body, true);
    Json& sections = listIn(c.st.home, "sections");
    Json s = Json::object();
    // applySection copies only the form's own fields, so an "id" in the body cannot replace this
    // one.
    s["id"] = freshId(sections, "hs", sectionId);
    applySection(s, body, sections.size());
    // applySection has filled in the index as position; a new section gets 0 instead. After stored
    // positions 0, 1, 2 it is listed second, behind the older section that also has 0.
    if (!body.contains("position"))
        s["position"] = 0;
    sections.push_back(s);
    svc::sendData(c.res, adminSection(s, sections.size() - 1), 201);
}

void patchSection(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    checkSection(body, false);
    Json& sections = listIn(c.st.home, "sections");
    const size_t i = indexOf(sections, c.arg(1), sectionId);
    // Even a body with one field makes the record complete, as the defaults are stored with it. A
    // section without an id of its own is addressed by its key, so changing the key changes its
    // address; the answer carries the new one.
    applySection(sections[i], body, i);
    svc::sendData(c.res, adminSection(sections[i], i));
}

void deleteSection(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    Json& sections = listIn(c.st.home, "sections");
    // indexOf throws before erase runs, so an unknown id removes nothing. Later sections without a
    // stored position move up by one.
    sections.erase(indexOf(sections, c.arg(1), sectionId));
    svc::sendData(c.res, Json{{"message", "بخش حذف شد."}});
}

void sectionItems(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    Json& sections = listIn(c.st.home, "sections");
    const Json& s = sections[indexOf(sections, c.arg(1), sectionId)];
    Json items = Json::array();
    // Ids whose title is no longer found are skipped, so the answer can be shorter than the stored
    // list. A title without one of the names shows null for it.
    for (const Json& id : s.value("items", Json::array()))
        if (id.is_string())
            if (const Json* t = c.st.findTitle(id.get<std::string>()))
                items.push_back(Json{{"id", id}, {"title_en", t->value("title_en", Json())},
                                     {"title_fa", t->value("title_fa", Json())}});
    svc::sendData(c.res, Json{{"items", items}});
}

void saveSectionItems(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    const Json ids = body.value("title_ids", Json());
    if (!ids.is_array())
        throw HttpError(422, "invalid", "«title_ids» باید فهرست باشد.");
    // All ids are checked before the write, so a single unknown title leaves the old list
    // untouched.
    for (const Json& id : ids)
        if (!id.is_string() || !c.st.findTitle(id.get<std::string>()))
            throw HttpError(422, "invalid", "عنوان «" + idText(id) + "» پیدا نشد.");
    Json& sections = listIn(c.st.home, "sections");
    // Replaces the whole list and keeps the order sent; an empty array clears it.
    sections[indexOf(sections, c.arg(1), sectionId)]["items"] = ids;
    svc::sendData(c.res, Json{{"message", "ترتیب عنوان‌ها ذخیره شد."}});
}

// ---- banners -----------------------------------------------------------------

const std::vector<std::string> kBannerTexts = {"headline", "subtext", "image_url", "mobile_image_url", "title_id",
                                               "cta_label", "cta_href", "starts_at", "ends_at"};

// Unlike adminSection this starts from a copy, so fields it does not know stay in the answer. The
// headline falls back to the title's English name, then its Persian one; if the title is not found
// either, it stays missing or empty.
Json adminBanner(const ServiceState& st, const Json& b, size_t index)
{
    Json out = b;
    if (!out.contains("headline") || out["headline"] == Json("")) {
        // The data file's banners name only their title: its name stands in.
        if (const Json* t = st.findTitle(b.value("title_id", "")))
            out["headline"] = t->value("title_en", Json("")) == Json("") ? t->value("title_fa", Json(""))
                                                                          : t->value("title_en", Json(""));
    }
    if (!out.contains("position"))
        out["position"] = index;
    if (!out.contains("is_active"))
        out["is_active"] = true;
    return out;
}

// The text checks come first because the later lines read these fields as strings.
void checkBanner(const ServiceState& st, const Json& body, bool creating)
{
    for (const std::string& key : kBannerTexts)
        requireText(body, key.c_str(), creating && (key == "headline" || key == "image_url"));
    requireKind(body, "position", &Json::is_number_integer);
    requireKind(body, "is_active", &Json::is_boolean);
    // An empty date passes and so can clear a stored one. A negative result from the parser counts
    // as invalid.
    for (const char* key : {"starts_at", "ends_at"})
        if (body.contains(key) && !body[key].get<std::string>().empty() && svc::parseIsoMs(body[key].get<std::string>()) < 0)
            throw HttpError(422, "invalid", std::string("تاریخ «") + key + "» معتبر نیست.");
    // A banner may do without a title, but a title it names must exist.
    const std::string titleId = body.value("title_id", "");
    if (!titleId.empty() && !st.findTitle(titleId))
        throw HttpError(422, "invalid", "عنوان «" + titleId + "» پیدا نشد.");
}

void listBanners(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    Json items = Json::array();
    const Json& banners = listIn(c.st.home, "banners");
    for (size_t i = 0; i < banners.size(); ++i)
        if (banners[i].is_object())
            items.push_back(adminBanner(c.st, banners[i], i));
    std::stable_sort(items.begin(), items.end(),
                     [](const Json& a, const Json& b) { return a["position"].get<long long>() < b["position"].get<long long>(); });
    svc::sendData(c.res, Json{{"items", items}});
}

void createBanner(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    checkBanner(c.st, body, true);
    Json& banners = listIn(c.st.home, "banners");
    // The body is stored as sent, with its unchecked fields; only the id is always overwritten.
    Json b = body;
    b["id"] = freshId(banners, "b", plainId);
    if (!b.contains("position"))
        b["position"] = 0;
    if (!b.contains("is_active"))
        b["is_active"] = true;
    banners.push_back(b);
    svc::sendData(c.res, adminBanner(c.st, b, banners.size() - 1), 201);
}

void patchBanner(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    checkBanner(c.st, body, false);
    Json& banners = listIn(c.st.home, "banners");
    const size_t i = indexOf(banners, c.arg(1), plainId);
    // Starts from the completed form, so a headline borrowed from the title becomes the banner's
    // own and no longer follows the title's name.
    Json b = adminBanner(c.st, banners[i], i);
    // The id is skipped because the banner is addressed by it; other fields replace the old value
    // or are added.
    for (const auto& [key, value] : body.items())
        if (key != "id")
            b[key] = value;
    banners[i] = b;
    svc::sendData(c.res, b);
}

void deleteBanner(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    Json& banners = listIn(c.st.home, "banners");
    banners.erase(indexOf(banners, c.arg(1), plainId));
    svc::sendData(c.res, Json{{"message", "بنر حذف شد."}});
}

// ---- genres ------------------------------------------------------------------

std::string slugOf(const std::string& name)
{
    // Letters and digits stay, a run of spaces, hyphens and underscores becomes one hyphen, and
    // other ASCII signs are dropped: "Sci-Fi & Fantasy" gives "sci-fi-fantasy". One character
    // outside ASCII, as in a Persian name, makes the result empty, which tells the caller to
    // choose another slug.
    std::string slug;
    for (char ch : svc::toLowerAscii(svc::trim(name))) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))
            slug += ch;
        else if ((ch == ' ' || ch == '-' || ch == '_') && !slug.empty() && slug.back() != '-')
            slug += '-';
        else if (static_cast<unsigned char>(ch) >= 0x80)
            return std::string();
    }
    // A separator at the end leaves a hyphen behind: "Drama !" is "drama-" up to here and "drama"
    // after it.
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug;
}

void createGenre(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    requireText(body, "name", true);
    requireText(body, "slug", false);
    const std::string name = svc::trim(body["name"].get<std::string>());
    // One above the highest whole-number id: 2 and 7 give 8, an empty list gives 1. Ids of other
    // types are ignored.
    long long next = 1;
    for (const Json& g : c.st.genres)
        if (g.value("id", Json()).is_number_integer())
            next = std::max(next, g["id"].get<long long>() + 1);
    // The slug sent wins, then one made from the name, then "genre-" with the new id, such as
    // "genre-8", so it is never empty.
    std::string slug = svc::trim(body.value("slug", ""));
    if (slug.empty())
        slug = slugOf(name);
    if (slug.empty())
        slug = "genre-" + std::to_string(next);
    // Either match alone is a conflict. It is tested after the slug is settled, so a derived slug
    // is covered too.
    for (const Json& g : c.st.genres)
        if (g.value("slug", "") == slug || g.value("name", "") == name)
            throw HttpError(409, "exists", "ژانری با این نام یا نامک هست.");
    const Json genre{{"id", next}, {"slug", slug}, {"name", name}};
    c.st.genres.push_back(genre);
    svc::sendData(c.res, genre, 201);
}

// Compares ids as text because the path delivers text: the number 8 is found by "8" but not by
// "08". Throws the 404 itself.
size_t genreIndex(const ServiceState& st, const std::string& id)
{
    for (size_t i = 0; i < st.genres.size(); ++i)
        if (idText(st.genres[i].value("id", Json())) == id)
            return i;
    throw HttpError(404, "not_found", msg::notFound);
}

void renameGenre(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    requireText(body, "name", true);
    // Only the name changes. Titles list their genres by slug, so the slug has to stay for them to
    // keep their genre.
    Json& genre = c.st.genres[genreIndex(c.st, c.arg(1))];
    genre["name"] = svc::trim(body["name"].get<std::string>());
    svc::sendData(c.res, genre);
}

void deleteGenre(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const size_t i = genreIndex(c.st, c.arg(1));
    // Copied before the erase, since the cleanup of the titles still needs it.
    const std::string slug = c.st.genres[i].value("slug", "");
    c.st.genres.erase(i);
    // Titles hold genre slugs in a list; without this step they would go on naming a genre that is
    // gone.
    for (Json& t : c.st.titles) {
        Json& slugs = t["genres"];
        if (slugs.is_array())
            slugs.erase(std::remove(slugs.begin(), slugs.end(), Json(slug)), slugs.end());
    }
    svc::sendData(c.res, Json{{"message", "ژانر حذف شد."}});
}

// ---- blog --------------------------------------------------------------------

void listPosts(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    // No sorting here: savePost puts new posts at the front, and an edited post keeps its place.
    svc::sendData(c.res, svc::page(c.st.blog, svc::paging(c.req)));
}

// The slug decides between the two cases: a known one updates that post with 200, a new one
// creates a post with 201.
void savePost(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    requireText(body, "slug", true);
    for (const char* key : {"title", "excerpt", "body", "cover_url"})
        requireText(body, key, false);
    requireKind(body, "publish", &Json::is_boolean);
    const auto tags = body.find("tags");
    // An empty list passes and clears the tags; one entry that is not a string refuses the whole
    // body.
    if (tags != body.end() && !(tags->is_array() && std::all_of(tags->begin(), tags->end(),
                                                                [](const Json& t) { return t.is_string(); })))
        throw HttpError(422, "invalid", "مقدار «tags» معتبر نیست.");
    const std::string slug = svc::trim(body["slug"].get<std::string>());
    auto it = std::find_if(c.st.blog.begin(), c.st.blog.end(), [&](const Json& p) { return p.value("slug", "") == slug; });
    const bool creating = it == c.st.blog.end();
    if (creating) {
        // Needed only for a new post; an update may send just the fields that change.
        requireText(body, "title", true);
        requireText(body, "body", true);
    }
    // A new post starts unpublished. An update works on a copy, which is written back once all
    // changes are in.
    Json post = creating ? Json{{"id", freshId(c.st.blog, "p", plainId)}, {"slug", slug}, {"excerpt", ""},
                                {"cover_url", ""}, {"tags", Json::array()}, {"is_published", false}}
                         : *it;
    for (const char* key : {"title", "excerpt", "body", "cover_url", "tags"})
        if (body.contains(key))
            post[key] = body[key];
    // The form's "publish" is stored as "is_published"; left out, the state stays as it is.
    if (body.contains("publish"))
        post["is_published"] = body["publish"];
    post["updated_at"] = svc::nowIso();
    // Inserting invalidates the iterator, so it is used only in the other branch.
    if (creating)
        c.st.blog.insert(c.st.blog.begin(), post);
    else
        *it = post;
    svc::sendData(c.res, post, creating ? 201 : 200);
}

void deletePost(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    // Deletion goes by id, although saving goes by slug.
    c.st.blog.erase(indexOf(c.st.blog, c.arg(1), plainId));
    svc::sendData(c.res, Json{{"message", "مقاله حذف شد."}});
}
} // namespace

// Each pattern must fit the whole path and "([^/]+)" stops at a slash, so "/sections/hs1/items"
// cannot reach the handlers of "/sections/hs1". The group is what the handlers read as arg(1).
// These routes have to be added before registerStaffFallback.
void registerAdminHomeRoutes(Router& r)
{
    r.add("GET", kHome + "/sections", listSections);
    r.add("POST", kHome + "/sections", createSection);
    r.add("PATCH", kHome + "/sections/([^/]+)", patchSection);
    r.add("DELETE", kHome + "/sections/([^/]+)", deleteSection);
    r.add("GET", kHome + "/sections/([^/]+)/items", sectionItems);
    r.add("PUT", kHome + "/sections/([^/]+)/items", saveSectionItems);
    r.add("GET", kHome + "/banners", listBanners);
    r.add("POST", kHome + "/banners", createBanner);
    r.add("PATCH", kHome + "/banners/([^/]+)", patchBanner);
    r.add("DELETE", kHome + "/banners/([^/]+)", deleteBanner);
    r.add("POST", kApi + "/admin/genres", createGenre);
    r.add("PATCH", kApi + "/admin/genres/([^/]+)", renameGenre);
    r.add("DELETE", kApi + "/admin/genres/([^/]+)", deleteGenre);
    r.add("GET", kApi + "/admin/blog", listPosts);
    r.add("POST", kApi + "/admin/blog", savePost);
    r.add("DELETE", kApi + "/admin/blog/([^/]+)", deletePost);
}
