/*
 * Turns short JSON descriptions into full title records and answers catalogue reads from them:
 * filtered lists, pages, details, genres and the home screen. buildTitle has to run on a title
 * first, because the readers index fields such as "genres", "links" and "episodes" without
 * checking that they exist. A listing goes from select, which filters and sorts, to summary, which
 * shapes each title for the answer. select returns pointers into the titles of ServiceState, so
 * they must be used before that list changes. The readers take the state as const and build their
 * answers as new JSON.
 */
#include "catalogue.h"

#include "service_state.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace catalogue {
namespace {

// Works on the decimal text digit by digit, so 12 becomes "۱۲" and a minus sign is kept. The
// digits are strings because each takes more than one byte in UTF-8.
std::string persianDigits(long n)
{
    static const char* const digits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
    std::string out;
    for (char c : std::to_string(n))
        out += (c >= '0' && c <= '9') ? digits[c - '0'] : std::string(1, c);
    return out;
}

// Higher is better. An unknown quality gets 0 and so sorts after 480p.
int qualityRank(const std::string& q)
{
    if (q == "2160p")
        return 4;
    if (q == "1080p")
        return 3;
    if (q == "720p")
        return 2;
    if (q == "480p")
        return 1;
    return 0;
}

// The size is a fixed text per resolution and is not measured from any file. An unknown resolution
// gives "350 MB" for an episode and "700 MB" for a film.
std::string sizeText(const std::string& resolution, bool episode)
{
    static const std::map<std::string, std::pair<const char*, const char*>> sizes{
        {"2160p", {"4.2 GB", "1.9 GB"}},
        {"1080p", {"1.6 GB", "780 MB"}},
        {"720p", {"850 MB", "420 MB"}},
        {"480p", {"420 MB", "210 MB"}},
    };
    auto it = sizes.find(resolution);
    if (it == sizes.end())
        return episode ? "350 MB" : "700 MB";
    return episode ? it->second.second : it->second.first;
}

// Pads to at least two digits and does not cut longer numbers: 3 gives "03", 120 gives "120".
std::string two(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// A missing key, a null and a value of another type all read as empty, so callers need no type
// check and get() cannot throw here.
std::string str(const Json& t, const char* key)
{
    auto it = t.find(key);
    return it != t.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing or non-numeric value reads as 0, the same as a stored 0. Callers build on that: season
// 0 means the link belongs to no episode.
double num(const Json& t, const char* key)
{
    auto it = t.find(key);
    return it != t.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Only a JSON true counts. The text "true" or the number 1 reads as false.
bool flag(const Json& t, const char* key)
{
    auto it = t.find(key);
    return it != t.end() && it->is_boolean() && it->get<bool>();
}

// Parts are trimmed, empty ones dropped and repeats removed in order of first appearance: "drama,
// crime,,drama" gives drama and crime. An empty value gives an empty list, which select treats as
// no filter.
std::vector<std::string> csv(const std::string& value)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos)
            comma = value.size();
        std::string part = svc::trim(value.substr(start, comma - start));
        if (!part.empty() && std::find(out.begin(), out.end(), part) == out.end())
            out.push_back(part);
        start = comma + 1;
    }
    return out;
}

// The return value decides, not out, which may be written even on failure: "2010abc" stores 2010
// and returns false because text is left over. An empty text makes stod throw and ends in false
// too, and "inf" or "nan" is refused.
bool readNumber(const std::string& text, double& out)
{
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// An unknown rating gives an empty group. csv never yields an empty part, so such a title fails
// any age filter that is set.
std::string ageGroupOf(const std::string& rating)
{
    static const std::set<std::string> family{"G", "PG", "TV-Y", "TV-Y7", "TV-G", "TV-PG"};
    static const std::set<std::string> teen{"PG-13", "TV-14", "+13", "13+"};
    static const std::set<std::string> adult{"R", "NC-17", "TV-MA", "+18", "18+"};
    if (family.count(rating))
        return "family";
    if (teen.count(rating))
        return "teen";
    if (adult.count(rating))
        return "adult";
    return {};
}

// A link of one plan entry. The entry may name what its media host does
// ("host": "missing", "unavailable", "slow-<ms>" or "cut-<bytes>", see
// routes_media.cpp; "broken": true is "missing"), another origin for its
// address ("origin", e.g. a port nobody listens on), a clip ("clip": "short")
// and a query the address carries ("query").
Json makeLink(const std::string& titleId, const std::string& kind, const std::string& resolution, int season, int episode,
              const Json& plan)
{
    // The season alone decides between episode and film, so films must pass season 0.
    const bool isEpisode = season > 0;
    std::string name = isEpisode ? "s" + two(season) + "e" + two(episode) + "-" : std::string();
    name += resolution + "-" + kind;
    if (str(plan, "clip") == "short")
        name += "-short";
    name += ".mp4";
    // "broken" takes precedence over a "host" named in the same entry.
    std::string host = flag(plan, "broken") ? "missing" : str(plan, "host");
    // The host becomes a folder of the path: title t09 with host "slow-500" gives
    // "/media/slow-500/t09/", without a host "/media/t09/". An "origin" goes in front and makes
    // the address absolute.
    const std::string folder = str(plan, "origin") + (host.empty() ? "/media/" : "/media/" + host + "/") + titleId + "/";
    const std::string query = str(plan, "query");
    Json link;
    // The id puts the kind before the resolution, the file name the other way round:
    // "t09-s01e02-softsub-1080p" against "s01e02-1080p-softsub.mp4". Clip, host and query do not
    // enter the id.
    link["id"] = titleId + "-" + (isEpisode ? "s" + two(season) + "e" + two(episode) + "-" : std::string()) + kind + "-" +
                 resolution;
    link["kind"] = kind;
    link["resolution"] = resolution;
    link["quality"] = "WEB-DL";
    link["size"] = sizeText(resolution, isEpisode);
    link["encoder"] = "Quorvane";
    link["play_url"] = folder + name + (query.empty() ? std::string() : "?" + query);
    link["season"] = season;
    link["episode"] = episode;
    return link;
}

// Sets the fields that follow from links and episodes, so both must be in place. Counts, qualities
// and language flags replace whatever the input held, while a given poster or backdrop is kept.
void deriveFields(Json& t)
{
    const std::string id = str(t, "id");
    std::vector<std::string> qualities;
    bool dubbed = false;
    bool subbed = false;
    for (const Json& link : t["links"]) {
        const std::string kind = str(link, "kind");
        // A trailer must not count as a version, or its 720p would show up among the title's
        // qualities.
        if (kind == "trailer")
            continue;
        dubbed = dubbed || kind == "dubbed";
        subbed = subbed || kind == "softsub" || kind == "subbed";
        std::string res = str(link, "resolution");
        if (res.empty())
            res = str(link, "quality");
        if (!res.empty() && std::find(qualities.begin(), qualities.end(), res) == qualities.end())
            qualities.push_back(res);
    }
    // Best quality first. The stable sort keeps unknown qualities, which share rank 0, in link
    // order: 480p, 4K, 1080p becomes 1080p, 480p, 4K.
    std::stable_sort(qualities.begin(), qualities.end(),
                     [](const std::string& a, const std::string& b) { return qualityRank(a) > qualityRank(b); });
    std::set<int> seasons;
    int episodes = 0;
    for (const Json& e : t["episodes"]) {
        // The set counts distinct seasons, the counter every episode: a plan of [3, 2] gives 2
        // seasons and 5 episodes.
        seasons.insert(static_cast<int>(num(e, "season")));
        ++episodes;
    }
    const bool series = str(t, "kind") == "series";
    t["qualities"] = qualities;
    t["has_dubbed"] = dubbed;
    t["has_subtitle"] = subbed;
    t["season_count"] = series ? static_cast<int>(seasons.size()) : 0;
    t["episode_count"] = series ? episodes : 0;
    // This field serves the age filter in select. summary and detail copy named keys only, so it
    // does not appear in their answers.
    t["_age_group"] = ageGroupOf(str(t, "age_rating"));
    if (!t.contains("poster_url"))
        t["poster_url"] = "/api/v1/image?ref=poster-" + id;
    if (!t.contains("backdrop_url"))
        t["backdrop_url"] = "/api/v1/image?ref=backdrop-" + id;
}

} // namespace

// Fields already present are kept, apart from the derived ones. The order matters: links are built
// by walking the episodes, and deriveFields reads both, so it comes last. The planning keys are
// instructions for this function and are removed from the result.
Json buildTitle(const Json& input)
{
    Json t = input;
    const std::string id = str(t, "id");
    if (!t.contains("kind"))
        t["kind"] = "movie";
    const bool series = str(t, "kind") == "series";
    for (const char* key : {"title_en", "title_fa", "tagline", "overview", "age_rating", "director", "country"})
        if (!t.contains(key))
            t[key] = "";
    // These are replaced even when present with another type, because later code loops over them
    // as lists.
    for (const char* key : {"cast", "writers", "genres"})
        if (!t.contains(key) || !t[key].is_array())
            t[key] = Json::array();
    for (const char* key : {"views", "likes", "dislikes", "year", "duration_minutes"})
        if (!t.contains(key))
            t[key] = 0;
    if (!t.contains("imdb_rating"))
        t["imdb_rating"] = 0.0;
    if (!t.contains("added_at"))
        t["added_at"] = "2024-01-01T00:00:00Z";

    // Given episodes win over a season plan. A film, or a series without a plan, gets an empty
    // list, so the field exists either way.
    if (!t.contains("episodes")) {
        Json episodes = Json::array();
        if (series && t.contains("season_plan")) {
            // "episode_titles": season number → the names of its episodes, in order.
            const Json names = t.value("episode_titles", Json::object());
            int season = 0;
            for (const Json& count : t["season_plan"]) {
                ++season;
                // A count that is not an integer yields no episodes but still uses up its season
                // number: [3, null, 2] fills seasons 1 and 3.
                const int n = count.is_number_integer() ? count.get<int>() : 0;
                const Json seasonNames = names.value(std::to_string(season), Json::array());
                for (int e = 1; e <= n; ++e) {
                    // Episodes count from 1 and the names from 0. Where the list is too short or
                    // holds something other than text, the episode gets the generic name with its
                    // number.
                    const bool named = seasonNames.is_array() && static_cast<size_t>(e) <= seasonNames.size()
                        && seasonNames[static_cast<size_t>(e - 1)].is_string();
                    episodes.push_back(Json{{"season", season},
                                            {"episode", e},
                                            {"title", named ? seasonNames[static_cast<size_t>(e - 1)].get<std::string>()
                                                            : "قسمت " + persianDigits(e)},
                                            {"poster_url", "/api/v1/image?ref=episode-" + id + "-s" + two(season) + "e" +
                                                               two(e)}});
                }
            }
        }
        t["episodes"] = episodes;
    }
    if (!t.contains("links")) {
        // Without a plan each episode, or the film, gets two softsub links, 1080p and 720p.
        Json plan = t.value("link_plan", Json::array({Json{{"kind", "softsub"}, {"resolutions", {"1080p", "720p"}}}}));
        Json links = Json::array();
        // Adds one link per plan entry and resolution for a single episode, in plan order. A film
        // calls it once with 0 and 0.
        auto addFor = [&](int season, int episode) {
            for (const Json& p : plan) {
                const std::string kind = str(p, "kind");
                // "sizeless": a second link of the same version, without a size.
                const bool sizeless = flag(p, "sizeless");
                const int onlySeason = static_cast<int>(num(p, "season"));
                // An entry without a season applies to all of them. One limited to season 2 adds
                // nothing to season 1, nor to a film, whose season is 0.
                if (onlySeason > 0 && onlySeason != season)
                    continue;
                for (const Json& r : p.value("resolutions", Json::array())) {
                    if (!r.is_string())
                        continue;
                    Json link = makeLink(id, kind, r.get<std::string>(), season, episode, p);
                    if (sizeless) {
                        // The suffix keeps the id apart from the link of the same version that has
                        // a size. The play address stays the same.
                        link["id"] = link["id"].get<std::string>() + "-mirror";
                        link["size"] = "";
                    }
                    links.push_back(link);
                }
            }
        };
        if (series) {
            for (const Json& e : t["episodes"])
                addFor(static_cast<int>(num(e, "season")), static_cast<int>(num(e, "episode")));
        } else {
            addFor(0, 0);
        }
        if (flag(t, "trailer")) {
            // makeLink supplies the common fields, then id and address are replaced so that the
            // address equals "trailer_url" below. Season 0 keeps the trailer out of any numbered
            // episode.
            Json trailer = makeLink(id, "trailer", "720p", 0, 0, Json::object());
            trailer["id"] = id + "-trailer";
            trailer["play_url"] = "/media/" + id + "/trailer.mp4";
            links.push_back(trailer);
        }
        t["links"] = links;
    }
    if (!t.contains("trailer_url"))
        t["trailer_url"] = flag(t, "trailer") ? "/media/" + id + "/trailer.mp4" : "";
    // The "trailer" flag is read twice above, for the link and for the address, so it may be
    // removed only here.
    t.erase("season_plan");
    t.erase("episode_titles");
    t.erase("link_plan");
    t.erase("trailer");
    deriveFields(t);
    return t;
}

// Everything is computed from n and the genre list, so the same inputs give the same title. For n
// = 6: id "x006", a series from 1987 rated 8.3, "PG", country "fr", 222 views and one season of
// three episodes. n must not be negative, since its remainders index the arrays.
Json generatedTitle(int n, const Json& genres)
{
    static const char* const countries[] = {"us", "ir", "kr", "gb", "tr", "jp", "fr", "in"};
    static const char* const ratings[] = {"PG", "PG-13", "R", "TV-14", "TV-PG", "G"};
    char id[16];
    std::snprintf(id, sizeof id, "x%03d", n);
    const bool series = n % 3 == 0;
    Json t;
    t["id"] = id;
    t["title_en"] = "Archive Title " + std::to_string(n);
    t["title_fa"] = "عنوان آرشیو " + persianDigits(n);
    t["overview"] = "عنوانی ساخته‌شده برای پر کردن فهرست‌ها.";
    t["kind"] = series ? "series" : "movie";
    t["year"] = 1985 + (n * 7) % 40;
    t["imdb_rating"] = 5.0 + ((n * 13) % 45) / 10.0;
    t["age_rating"] = ratings[n % 6];
    Json slugs = Json::array();
    // Two genres are picked by different steps through the list and can coincide: with 5 genres, n
    // = 1 gives index 1 twice and so one slug, n = 2 gives indices 2 and 1. An empty genre list
    // leaves the title without genres.
    if (genres.is_array() && !genres.empty()) {
        const size_t g = genres.size();
        slugs.push_back(genres[static_cast<size_t>(n) % g].value("slug", ""));
        const Json& second = genres[static_cast<size_t>(n * 5 + 1) % g];
        if (second.value("slug", "") != slugs[0].get<std::string>())
            slugs.push_back(second.value("slug", ""));
    }
    t["genres"] = slugs;
    t["country"] = countries[n % 8];
    t["duration_minutes"] = series ? 0 : 80 + (n * 11) % 70;
    t["views"] = (n * 37) % 1000;
    // Each title is one day older than the one before it, so sorting by "latest" puts the lower
    // numbers first.
    t["added_at"] = svc::isoTime((1672531200LL - n * 86400LL) * 1000); // 2023-01-01 and earlier
    if (series)
        t["season_plan"] = n % 2 ? Json::array({3, 2}) : Json::array({3});
    t["link_plan"] = Json::array({Json{{"kind", n % 2 ? "dubbed" : "softsub"}, {"resolutions", {"720p", "480p"}}}});
    return buildTitle(t);
}

// A slug that the state does not know is kept, with the slug itself as id and name, so a title's
// genre does not vanish from the answer. Entries that are not text are skipped.
Json genreObjects(const ServiceState& st, const Json& slugs)
{
    Json out = Json::array();
    for (const Json& s : slugs) {
        if (!s.is_string())
            continue;
        const std::string slug = s.get<std::string>();
        Json found = Json{{"id", slug}, {"slug", slug}, {"name", slug}};
        for (const Json& g : st.genres)
            if (g.value("slug", "") == slug)
                found = Json{{"id", g.value("id", Json(slug))}, {"slug", slug}, {"name", g.value("name", slug)}};
        out.push_back(found);
    }
    return out;
}

// The short form used in lists. Keys the title lacks are written as null, so each summary has the
// same set of keys. "updated_at" is taken from the title's "added_at".
Json summary(const ServiceState& st, const Json& t)
{
    Json s;
    for (const char* key : {"id", "title_en", "title_fa", "kind", "year", "age_rating", "imdb_rating"})
        s[key] = t.value(key, Json());
    s["genres"] = genreObjects(st, t["genres"]);
    for (const char* key : {"overview", "poster_url", "backdrop_url", "duration_minutes", "season_count", "episode_count",
                            "has_dubbed", "has_subtitle", "qualities", "views", "likes", "dislikes", "country"})
        s[key] = t.value(key, Json());
    s["updated_at"] = t.value("added_at", Json());
    return s;
}

// An id given as text wins. Otherwise it is built from the numbers, e.g. title t09, season 1,
// episode 2 gives "t09-s01e02".
std::string episodeId(const Json& title, const Json& episode)
{
    if (episode.contains("id") && episode["id"].is_string())
        return episode["id"].get<std::string>();
    return str(title, "id") + "-s" + two(static_cast<int>(num(episode, "season"))) + "e" +
           two(static_cast<int>(num(episode, "episode")));
}

// Extends the summary with the long fields. The additions to links and episodes go into the copies
// in d, so the stored title stays as it was.
Json detail(const ServiceState& st, const Json& t)
{
    Json d = summary(st, t);
    for (const char* key : {"tagline", "cast", "director", "writers", "trailer_url", "episodes", "links"})
        d[key] = t.value(key, Json());
    // Links carry their health and source; episodes their id and link count.
    for (Json& link : d["links"]) {
        if (!link.is_object())
            continue;
        // The folder "missing" is the one makeLink writes for broken links, so those report
        // "dead". A status given in the data is not overruled.
        if (!link.contains("status"))
            link["status"] = str(link, "play_url").find("/media/missing/") != std::string::npos ? "dead" : "active";
        if (!link.contains("source"))
            link["source"] = "demo-archive";
        if (!link.contains("url"))
            link["url"] = link.value("play_url", "");
    }
    for (Json& e : d["episodes"]) {
        if (!e.is_object())
            continue;
        if (!e.contains("id"))
            e["id"] = episodeId(t, e);
        int count = 0;
        // Counts by season and episode number and includes mirror links: an episode with two
        // resolutions and one mirror gets 3.
        for (const Json& link : t["links"])
            if (num(link, "season") == num(e, "season") && num(link, "episode") == num(e, "episode"))
                ++count;
        e["link_count"] = count;
    }
    Json related = Json::array();
    // A given list switches the genre comparison off, even when it is empty. Its order is kept,
    // and ids without a title are left out.
    if (t.contains("related") && t["related"].is_array()) {
        for (const Json& id : t["related"])
            if (id.is_string())
                if (const Json* r = st.findTitle(id.get<std::string>()))
                    related.push_back(summary(st, *r));
    } else {
        // The titles that share most genres with this one.
        std::set<std::string> mine;
        for (const Json& g : t["genres"])
            if (g.is_string())
                mine.insert(g.get<std::string>());
        std::vector<std::pair<int, const Json*>> scored;
        for (const Json& other : st.titles) {
            if (other.value("id", "") == t.value("id", ""))
                continue;
            int shared = 0;
            for (const Json& g : other["genres"])
                if (g.is_string() && mine.count(g.get<std::string>()))
                    ++shared;
            if (shared > 0)
                scored.emplace_back(shared, &other);
        }
        // Most shared genres first. Equal counts keep catalogue order thanks to the stable sort,
        // and at most 8 titles are returned.
        std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < scored.size() && i < 8; ++i)
            related.push_back(summary(st, *scored[i].second));
    }
    d["related"] = related;
    return d;
}

namespace {

// Trailers are passed over, otherwise a title whose only 720p link is its trailer would match a
// filter for 720p.
bool hasLinkWith(const Json& t, const std::function<bool(const Json&)>& pred)
{
    for (const Json& link : t["links"])
        if (str(link, "kind") != "trailer" && pred(link))
            return true;
    return false;
}

// Scores the better of the two names: 4 for an exact match, 3 for a beginning, 2 for a match
// inside, then 1 for director or cast and 0 for none. The text must already be folded like the
// names, and not empty, since an empty text is found in every name.
int relevance(const Json& t, const std::string& folded)
{
    int best = 0;
    for (const char* key : {"title_en", "title_fa"}) {
        const std::string name = svc::searchFold(str(t, key));
        if (name == folded)
            best = std::max(best, 4);
        else if (svc::startsWith(name, folded))
            best = std::max(best, 3);
        else if (name.find(folded) != std::string::npos)
            best = std::max(best, 2);
    }
    // People are searched only when neither name matched, so a hit on a person ranks below any hit
    // on a name.
    if (best == 0) {
        std::string people = str(t, "director");
        for (const Json& c : t["cast"])
            if (c.is_string())
                people += "\n" + c.get<std::string>();
        if (svc::searchFold(people).find(folded) != std::string::npos)
            best = 1;
    }
    return best;
}

} // namespace

// A title must pass every filter that is set. An absent parameter, or a number that cannot be
// read, sets no filter and does not empty the result.
std::vector<const Json*> select(const ServiceState& st, const Query& query)
{
    auto get = [&](const char* key) {
        auto it = query.find(key);
        return it == query.end() ? std::string() : svc::trim(it->second);
    };
    std::string kind = get("kind");
    if (kind.empty())
        kind = get("type");
    if (kind == "film" || kind == "films" || kind == "movies")
        kind = "movie";
    if (kind == "tv")
        kind = "series";
    // An unknown kind is dropped, so it lists films and series together instead of nothing.
    if (kind != "movie" && kind != "series")
        kind.clear();
    const std::vector<std::string> genres = csv(get("genre"));
    const bool anyGenre = get("genre_mode") == "any";
    const std::vector<std::string> excluded = csv(get("exclude_genre"));
    const std::vector<std::string> countries = csv(get("country"));
    const std::vector<std::string> ages = csv(get("age"));
    const std::vector<std::string> qualities = csv(get("qualities"));
    double year = 0, yearFrom = 0, yearTo = 0, minRating = 0, durMin = 0, durMax = 0, seasMin = 0, seasMax = 0;
    const bool hasYear = readNumber(get("year"), year);
    const bool hasYearFrom = readNumber(get("year_from"), yearFrom);
    const bool hasYearTo = readNumber(get("year_to"), yearTo);
    const bool hasMinRating = readNumber(get("min_rating"), minRating);
    const bool hasDurMin = readNumber(get("duration_min"), durMin);
    const bool hasDurMax = readNumber(get("duration_max"), durMax);
    const bool hasSeasMin = readNumber(get("seasons_min"), seasMin);
    const bool hasSeasMax = readNumber(get("seasons_max"), seasMax);
    const bool dubbed = get("dubbed") == "true";
    const bool subbed = get("subbed") == "true";
    const bool airing = get("airing") == "true";
    const std::string q = svc::searchFold(get("q"));

    std::vector<std::pair<int, const Json*>> found;
    for (const Json& t : st.titles) {
        // Titles marked "unlisted" (the download tests' titles) are reached by id only.
        if (flag(t, "unlisted"))
            continue;
        if (!kind.empty() && str(t, "kind") != kind)
            continue;
        std::set<std::string> slugs;
        for (const Json& g : t["genres"])
            if (g.is_string())
                slugs.insert(g.get<std::string>());
        if (!genres.empty()) {
            const size_t have = std::count_if(genres.begin(), genres.end(), [&](const auto& g) { return slugs.count(g); });
            // With genres drama and crime, a title that has only drama passes in "any" mode (1 of
            // 2) and is left out otherwise, where both are needed.
            if (anyGenre ? have == 0 : have != genres.size())
                continue;
        }
        if (std::any_of(excluded.begin(), excluded.end(), [&](const auto& g) { return slugs.count(g); }))
            continue;
        if (!countries.empty() && std::find(countries.begin(), countries.end(), str(t, "country")) == countries.end())
            continue;
        if (!ages.empty() && std::find(ages.begin(), ages.end(), str(t, "_age_group")) == ages.end())
            continue;
        const double y = num(t, "year");
        // Both ends of the range are included: year_from 2010 keeps a title from 2010.
        if ((hasYear && y != year) || (hasYearFrom && y < yearFrom) || (hasYearTo && y > yearTo))
            continue;
        if (hasMinRating && num(t, "imdb_rating") < minRating)
            continue;
        if (!qualities.empty() && !hasLinkWith(t, [&](const Json& l) {
                return std::find(qualities.begin(), qualities.end(), str(l, "resolution")) != qualities.end();
            }))
            continue;
        const double duration = num(t, "duration_minutes");
        // A duration of 0 means unknown, as for the generated series. As soon as either bound is
        // set, such titles are left out, even with an upper bound alone.
        if ((hasDurMin || hasDurMax) && (duration <= 0 || (hasDurMin && duration < durMin) || (hasDurMax && duration > durMax)))
            continue;
        const double seasons = num(t, "season_count");
        // A season bound of either sort leaves films out, so seasons_max=2 lists short series and
        // not every film with its count of 0.
        if ((hasSeasMin || hasSeasMax) &&
            (str(t, "kind") != "series" || (hasSeasMin && seasons < seasMin) || (hasSeasMax && seasons > seasMax)))
            continue;
        if (dubbed && !flag(t, "has_dubbed"))
            continue;
        if (subbed && !flag(t, "has_subtitle"))
            continue;
        if (airing && !flag(t, "airing"))
            continue;
        int score = 0;
        // Without a search text the score stays 0 for all titles, and an explicit sort by
        // relevance then orders by views.
        if (!q.empty()) {
            score = relevance(t, q);
            if (score == 0)
                continue;
        }
        found.emplace_back(score, &t);
    }

    std::string sort = get("sort");
    if (sort.empty())
        sort = q.empty() ? "latest" : "relevance";
    // Dates are compared as text. That matches their order in time as long as they share one
    // format, such as the "2024-01-01T00:00:00Z" that buildTitle fills in.
    auto added = [](const Json* t) { return t->value("added_at", std::string()); };
    auto name = [](const Json* t) { return svc::searchFold(t->value("title_en", std::string())); };
    // Returns true when a comes before b, so descending orders use ">". Some of the functions hold
    // added and name by reference and must not outlive this call.
    std::function<bool(const std::pair<int, const Json*>&, const std::pair<int, const Json*>&)> less;
    if (sort == "relevance")
        less = [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : num(*a.second, "views") > num(*b.second, "views");
        };
    else if (sort == "oldest")
        less = [&](const auto& a, const auto& b) { return added(a.second) < added(b.second); };
    else if (sort == "rating")
        less = [](const auto& a, const auto& b) { return num(*a.second, "imdb_rating") > num(*b.second, "imdb_rating"); };
    else if (sort == "views")
        less = [](const auto& a, const auto& b) { return num(*a.second, "views") > num(*b.second, "views"); };
    else if (sort == "year")
        less = [&](const auto& a, const auto& b) {
            const double ya = num(*a.second, "year"), yb = num(*b.second, "year");
            return ya != yb ? ya > yb : added(a.second) > added(b.second);
        };
    else if (sort == "title")
        less = [&](const auto& a, const auto& b) { return name(a.second) < name(b.second); };
    else // "latest" and anything unknown
        less = [&](const auto& a, const auto& b) { return added(a.second) > added(b.second); };
    // Titles that compare equal stay in catalogue order, so pages fetched by separate requests fit
    // together.
    std::stable_sort(found.begin(), found.end(), less);

    std::vector<const Json*> out;
    out.reserve(found.size());
    for (const auto& f : found)
        out.push_back(f.second);
    return out;
}

// "total" counts all matches, not the page: 25 titles with offset 20 and limit 12 give 5 items and
// a total of 25. An offset past the end gives no items. It must not be negative, because it is
// used as an index.
Json titlePage(const ServiceState& st, const std::vector<const Json*>& titles, const svc::Paging& paging)
{
    Json items = Json::array();
    const int total = static_cast<int>(titles.size());
    for (int i = paging.offset; i < total && i < paging.offset + paging.limit; ++i)
        items.push_back(summary(st, *titles[static_cast<size_t>(i)]));
    return Json{{"items", items}, {"total", total}};
}

// The numbers are counted from the titles on each call, so they follow changes in the state. A
// genre without titles is listed with 0.
Json genreList(const ServiceState& st)
{
    Json out = Json::array();
    for (const Json& g : st.genres) {
        const std::string slug = g.value("slug", "");
        int count = 0;
        for (const Json& t : st.titles)
            for (const Json& s : t["genres"])
                if (s.is_string() && s.get<std::string>() == slug)
                    ++count;
        out.push_back(Json{{"id", g.value("id", Json(slug))}, {"slug", slug}, {"name", g.value("name", slug)}, {"titles", count}});
    }
    return out;
}

// The sections or banners viewers see: not switched off, a banner only
// within its display window, ordered by position (the stored order where
// none is given).
static std::vector<Json> shownInOrder(const Json& records, bool banners)
{
    std::vector<std::pair<long long, Json>> shown;
    const std::int64_t now = svc::nowMs();
    long long index = 0;
    for (const Json& r : records) {
        // The index moves on for skipped records too, so a record without a position falls back to
        // its place in the stored list. The second record gets 1 even when the first is switched
        // off.
        const long long at = index++;
        // Only an explicit false hides a record. One without the field is shown.
        if (!r.is_object() || r.value("is_active", Json(true)) == Json(false))
            continue;
        if (banners) {
            const Json startsAt = r.value("starts_at", Json());
            const Json endsAt = r.value("ends_at", Json());
            // Text is read as an ISO date, a number as seconds and turned into milliseconds.
            // Anything else gives -1, which means no limit on that side.
            const std::int64_t starts = startsAt.is_string() ? svc::parseIsoMs(startsAt.get<std::string>())
                                        : startsAt.is_number() ? std::int64_t(startsAt.get<double>() * 1000) : -1;
            const std::int64_t ends = endsAt.is_string() ? svc::parseIsoMs(endsAt.get<std::string>())
                                      : endsAt.is_number() ? std::int64_t(endsAt.get<double>() * 1000) : -1;
            if ((starts >= 0 && now < starts) || (ends >= 0 && now > ends))
                continue;
        }
        const Json position = r.value("position", Json());
        shown.emplace_back(position.is_number_integer() ? position.get<long long>() : at, r);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Json> out;
    for (auto& [position, r] : shown)
        out.push_back(std::move(r));
    return out;
}

// Builds banners and sections in display order. Each section brings its titles along as summaries,
// either picked by id or found through a query.
Json homeAnswer(const ServiceState& st)
{
    Json banners = Json::array();
    for (const Json& b : shownInOrder(st.home.value("banners", Json::array()), true)) {
        Json out;
        out["id"] = b.value("id", Json(""));
        const std::string titleId = b.value("title_id", "");
        out["title_id"] = titleId;
        out["image_url"] = b.value("image_url", Json(""));
        out["headline"] = b.value("headline", Json(""));
        out["subtext"] = b.value("subtext", Json(""));
        out["cta_href"] = b.value("cta_href", Json(""));
        if (!titleId.empty()) {
            // A banner that names an unknown title is dropped whole. One that names no title is
            // kept, without the "title" field.
            const Json* t = st.findTitle(titleId);
            if (!t)
                continue;
            out["title"] = summary(st, *t);
        }
        banners.push_back(out);
    }
    Json sections = Json::array();
    for (const Json& s : shownInOrder(st.home.value("sections", Json::array()), false)) {
        Json out;
        out["id"] = s.value("id", s.value("key", Json("")));
        out["key"] = s.value("key", Json(""));
        out["kind"] = s.value("kind", Json(""));
        out["title"] = s.value("title", Json(""));
        if (s.contains("genre"))
            out["genre"] = s["genre"];
        Json items = Json::array();
        // Picked items win when there are any. An empty list gives way to a query if the section
        // has one and otherwise stays empty. A section with neither runs an empty query and shows
        // the 12 latest titles.
        if (s.contains("items") && s["items"].is_array() && (!s["items"].empty() || !s.contains("query"))) {
            for (const Json& id : s["items"])
                if (id.is_string())
                    if (const Json* t = st.findTitle(id.get<std::string>()))
                        items.push_back(summary(st, *t));
        } else {
            Query q;
            int limit = 12;
            // The query needs a variable of its own: items() refers to the object it is called on,
            // and a temporary would be gone before the loop runs.
            const Json sectionQuery = s.value("query", Json::object());
            for (const auto& [k, v] : sectionQuery.items()) {
                // "limit" caps the items here, as select knows no such filter. Other values become
                // text, as in a request: 2010 turns into "2010" and true into "true", which select
                // then parses.
                if (k == "limit" && v.is_number_integer())
                    limit = v.get<int>();
                else
                    q[k] = v.is_string() ? v.get<std::string>() : v.dump();
            }
            const auto picked = select(st, q);
            for (size_t i = 0; i < picked.size() && static_cast<int>(i) < limit; ++i)
                items.push_back(summary(st, *picked[i]));
        }
        out["items"] = items;
        sections.push_back(out);
    }
    return Json{{"genres", genreList(st)}, {"banners", banners}, {"sections", sections}};
}

} // namespace catalogue
