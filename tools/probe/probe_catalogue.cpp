// The catalogue's pure functions: the home feed readers and composition, the
// search filter model, the library's progress rules and the version rules.
// Records are passed as the service's JSON and read with the client's
// readers; lists of links are taken in the order given.
#include "probe/probe.h"
#include "probe/probe_records.h"
#include "catalogue/browse/home_composition.h"
#include "catalogue/search/search_filters.h"
#include "core/models/home_feed.h"
#include "core/models/progress_entry.h"
#include "kit/media/poster_width.h"
#include "kit/text/persian.h"
#include "library/downloads/link_rules.h"
#include "kit/text/media_texts.h"

#include <cmath>

namespace {

// ---- reading arguments ----

QList<Title> titlesArg(const Json& v)
{
    // The order is kept and so are repeated titles; titleMapArg is the reader that removes
    // repeats.
    QList<Title> out;
    for (const Json& o : readObjectList(v))
        out.append(readTitle(o));
    return out;
}

// The first title with an id wins: ids 5, 7, 5 give two entries, 5 then 7, and the later record
// for 5 is dropped.
OrderedMap<Title> titleMapArg(const Json& v)
{
    OrderedMap<Title> out;
    for (const Title& t : titlesArg(v))
        if (!out.contains(t.id))
            out.append(t.id, t);
    return out;
}

// Entries as progressEntryToJson writes them, most recent first.
ProgressList progressArg(const Json& v)
{
    ProgressList out;
    if (!v.is_array())
        return out;
    // Items that cannot be read as an entry are skipped. For a repeated media id the first is
    // kept, which is the most recent one when the input follows the order above.
    for (const Json& item : v)
        if (std::optional<ProgressEntry> e = progressEntryFromJson(item))
            if (!out.contains(e->media.id))
                out.append(e->media.id, *e);
    return out;
}

// Keeps the list's order, so the output of one progress function can be passed as the PROGRESS
// argument of another.
Json progressJson(const ProgressList& list)
{
    Json out = Json::array();
    for (const auto& [id, entry] : list)
        out.push_back(progressEntryToJson(entry));
    return out;
}

// The match is exact, so "Movie", an empty text and null all give no kind. Callers pass that on as
// it is and do not treat it as an error.
std::optional<MediaType> kindArg(const Json& v)
{
    if (v.is_string() && v.get<std::string>() == "movie")
        return MediaType::movie;
    if (v.is_string() && v.get<std::string>() == "series")
        return MediaType::series;
    return std::nullopt;
}

// [season, episode] or {"season", "episode"}; none for anything else.
std::optional<EpisodePair> pairArg(const Json& v)
{
    // An array must have exactly two items: [2, 5] is season 2, episode 5, while [2] is no pair.
    // An object is accepted whatever its members are, with intOrZero supplying the numbers.
    if (v.is_array() && v.size() == 2)
        return EpisodePair{intOrZero(v[0]), intOrZero(v[1])};
    if (v.is_object())
        return EpisodePair{intOrZero(memberOf(v, "season")), intOrZero(memberOf(v, "episode"))};
    return std::nullopt;
}

// Items that are not pairs are left out, so the result can be shorter than the array. Order and
// repeats are kept.
QList<EpisodePair> pairsArg(const Json& v)
{
    QList<EpisodePair> out;
    if (v.is_array())
        for (const Json& item : v)
            if (std::optional<EpisodePair> p = pairArg(item))
                out.append(*p);
    return out;
}

Json pairsJson(const QList<EpisodePair>& pairs)
{
    Json out = Json::array();
    for (const EpisodePair& p : pairs)
        out.push_back(Json::array({p.season, p.episode}));
    return out;
}

// Rounds to the nearest millisecond instead of cutting off: 12.3456 seconds gives 12346, not
// 12345. Anything but a JSON number counts as 0, a number written as text included.
qint64 secondsArgMs(const Json& v)
{
    return v.is_number() ? qint64(std::llround(v.get<double>() * 1000.0)) : 0;
}

// A JSON object as a filter map, in its key order; values in their text form.
FilterMap mapArg(const Json& v)
{
    FilterMap out;
    if (v.is_object())
        for (auto it = v.begin(); it != v.end(); ++it)
            out.set(fromStd(it.key()), valueText(it.value()));
    return out;
}

Json mapJson(const FilterMap& map)
{
    Json out = Json::object();
    for (const auto& [key, value] : map.entries())
        out[toStd(key)] = toStd(value);
    return out;
}

// No query prints as null and a query without filters as an empty object, so the two can be told
// apart.
Json seeAllJson(const SeeAllQuery& query)
{
    return query ? mapJson(*query) : Json();
}

// Anything but an array gives an empty list, so withCsvValues then runs with no values.
QStringList textsArg(const Json& v)
{
    QStringList out;
    if (v.is_array())
        for (const Json& item : v)
            out << valueText(item);
    return out;
}

Json optionalTextJson(const std::optional<QString>& text)
{
    return text ? Json(toStd(*text)) : Json();
}

Json genreJson(const Genre& g)
{
    return Json{{"slug", toStd(g.slug)}, {"name", toStd(g.name)}, {"titles", g.titles}};
}

Json genresJson(const QList<Genre>& genres)
{
    Json out = Json::array();
    for (const Genre& g : genres)
        out.push_back(genreJson(g));
    return out;
}

Json idsJson(const QList<Title>& titles)
{
    Json out = Json::array();
    for (const Title& t : titles)
        out.push_back(toStd(t.id));
    return out;
}

Json titlesJson(const QList<Title>& titles)
{
    Json out = Json::array();
    for (const Title& t : titles)
        out.push_back(titleView(t));
    return out;
}

Json styleJson(const SectionStyle& style)
{
    return Json{{"icon", toStd(style.icon)},
                {"color", toStd(style.color.name(QColor::HexRgb).toUpper())},
                {"badge", optionalTextJson(style.badge)}};
}

// ---- rows ----

struct RowJson
{
    // std::visit picks the overload for the type a HomeRow holds. A row type added to that variant
    // needs an overload here, or the visit in composeHomeRows will not compile.
    Json operator()(const ContinueWatchingRowData& r) const
    {
        // This row holds progress entries, not titles, so the title inside each entry is collected
        // first to let base write the ids. The card width and height are added afterwards, as base
        // has no place for them.
        QList<Title> titles;
        for (const ProgressEntry& e : r.entries)
            titles.append(e.media);
        Json out = base("TitledScrollRow", r.title, titles, r.style, std::nullopt, std::nullopt, std::nullopt);
        out["cardWidth"] = r.cardWidth;
        out["height"] = r.height;
        return out;
    }
    Json operator()(const StandardRowData& r) const
    {
        // The only row type here that hands both a subtitle and a badge text to base.
        return base("StandardRow", r.title, r.titles, r.style, r.subtitle, r.badgeText, r.seeAll);
    }
    Json operator()(const TrendRowData& r) const
    {
        return base("TrendRow", r.title, r.titles, r.style, std::nullopt, std::nullopt, r.seeAll);
    }
    Json operator()(const HotCarouselData& r) const
    {
        return base("HotCarousel", r.title, r.titles, r.style, std::nullopt, std::nullopt, r.seeAll);
    }
    Json operator()(const TopTenRowData& r) const
    {
        return base("TopTenRow", r.title, r.titles, r.style, std::nullopt, std::nullopt, r.seeAll);
    }
    Json operator()(const SpotlightRowData& r) const
    {
        return base("SpotlightRow", r.title, r.titles, r.style, r.subtitle, std::nullopt, r.seeAll);
    }
    Json operator()(const GenresWorldRowData& r) const
    {
        // Does not go through base, because the titles and the see-all query belong to each entry
        // and not to the row. A reader of the output must look in "entries" for the ids.
        Json entries = Json::array();
        for (const GenreWorldEntry& e : r.entries)
            entries.push_back(Json{{"title", toStd(e.title)}, {"ids", idsJson(e.titles)}, {"seeAll", seeAllJson(e.seeAll)}});
        return Json{{"row", "GenresWorldRow"}, {"entries", entries}};
    }

    // Writes the same seven keys for every row that uses it. An absent subtitle, badge text or
    // query becomes null and its key stays, so rows of different types can be compared key by key.
    static Json base(const char* row, const QString& title, const QList<Title>& titles, const SectionStyle& style,
                     const std::optional<QString>& subtitle, const std::optional<QString>& badgeText,
                     const SeeAllQuery& seeAll)
    {
        return Json{{"row", row},
                    {"title", toStd(title)},
                    {"ids", idsJson(titles)},
                    {"style", styleJson(style)},
                    {"subtitle", optionalTextJson(subtitle)},
                    {"badgeText", optionalTextJson(badgeText)},
                    {"seeAll", seeAllJson(seeAll)}};
    }
};

Json feedJson(const HomeFeed& feed)
{
    // Sections list only the ids of their titles, while banners are written out in full through
    // titleView.
    Json sections = Json::array();
    for (const HomeSection& s : feed.sections)
        sections.push_back(Json{{"key", toStd(s.key)}, {"title", toStd(s.title)}, {"kind", toStd(s.kind)},
                                {"ids", idsJson(s.items)}});
    return Json{{"banners", titlesJson(feed.banners)}, {"sections", sections}};
}

// A null "min" or "max" means the range has no bound at that end, the same form rangeOptionsArg
// reads back.
Json rangeOptionJson(const RangeOption& o)
{
    return Json{{"min", optionalTextJson(o.min)}, {"label", toStd(o.label)}, {"max", optionalTextJson(o.max)}};
}

// "duration", "season", or a list of {"min", "label", "max"}.
QList<RangeOption> rangeOptionsArg(const Json& v)
{
    // Comparing with a Json value checks type and content together, so a list or null is simply
    // unequal and falls through to the list reader below.
    if (v == Json("duration"))
        return durationOptions();
    if (v == Json("season"))
        return seasonOptions();
    QList<RangeOption> out;
    for (const Json& o : readObjectList(v)) {
        const Json& min = memberOf(o, "min");
        const Json& max = memberOf(o, "max");
        // A null bound stays absent, while any other value is taken in its text form. {"min":
        // null, "label": "Short", "max": 60} therefore has no lower bound and the text 60 as its
        // upper one.
        out.append({min.is_null() ? std::nullopt : std::optional<QString>(valueText(min)),
                    valueText(memberOf(o, "label")),
                    max.is_null() ? std::nullopt : std::optional<QString>(valueText(max))});
    }
    return out;
}

// Written as an array of pairs and not as an object, which keeps the table's own order and would
// also show a key that occurs twice.
Json pairTableJson(const QList<QPair<QString, QString>>& table)
{
    Json out = Json::array();
    for (const auto& [key, label] : table)
        out.push_back(Json::array({toStd(key), toStd(label)}));
    return out;
}

Json linksJson(const QList<Link>& links)
{
    Json out = Json::array();
    for (const Link& l : links)
        out.push_back(linkView(l));
    return out;
}

} // namespace

// ---- home feed ----
QV_PROBE_FUNCTION("readHomeFeed", [](const std::vector<Json>& a) { return feedJson(readHomeFeed(Probe::arg(a, 0))); });
QV_PROBE_FUNCTION("readBanner", [](const std::vector<Json>& a) { return titleView(readBanner(Probe::arg(a, 0))); });
QV_PROBE_FUNCTION("readGenres", [](const std::vector<Json>& a) { return genresJson(readGenres(Probe::arg(a, 0))); });
QV_PROBE_FUNCTION("homeFeedTitles", [](const std::vector<Json>& a) {
    return titlesJson(homeFeedTitles(readHomeFeed(Probe::arg(a, 0))));
});
// heroSlides FEED KIND
QV_PROBE_FUNCTION("heroSlides", [](const std::vector<Json>& a) {
    Json out = Json::array();
    // The probe takes the feed first and the kind second, the reverse of the order heroSlides
    // expects.
    for (const Title& t : heroSlides(kindArg(Probe::arg(a, 1)), readHomeFeed(Probe::arg(a, 0))))
        out.push_back(Json{{"id", toStd(t.id)}, {"name", toStd(t.titleEn)}});
    return out;
});
// seeAllQuery SECTION KIND: SECTION as one object of the answer's "sections".
QV_PROBE_FUNCTION("seeAllQuery", [](const std::vector<Json>& a) {
    // The single section is wrapped in an otherwise empty answer so that it passes through the
    // same reader as a whole feed.
    const HomeFeed feed = readHomeFeed(Json{{"sections", Json::array({Probe::arg(a, 0)})}});
    // The reader may leave no section, and first() must not be called on an empty list. Null is
    // therefore printed both for a section that was not read and for one without a see-all query.
    return feed.sections.isEmpty() ? Json() : seeAllJson(seeAllQuery(feed.sections.first(), kindArg(Probe::arg(a, 1))));
});
QV_PROBE_FUNCTION("genreSectionStyle", [](const std::vector<Json>& a) { return styleJson(genreSectionStyle(Probe::text(a, 0))); });
// titleFitsPage TITLE KIND
QV_PROBE_FUNCTION("titleFitsPage", [](const std::vector<Json>& a) {
    return Json(titleFitsPage(readTitle(Probe::arg(a, 0)), kindArg(Probe::arg(a, 1))));
});
QV_PROBE_FUNCTION("wideImageUrl", [](const std::vector<Json>& a) { return Json(toStd(wideImageUrl(readTitle(Probe::arg(a, 0))))); });
// posterWidthFor METRICS: {"width", "height"}
QV_PROBE_FUNCTION("posterWidthFor", [](const std::vector<Json>& a) {
    const Json m = Probe::arg(a, 0);
    // Both measures fall back to 0 through realOr.
    return Json(posterWidthFor(ScreenMetrics{realOr(memberOf(m, "width"), 0), realOr(memberOf(m, "height"), 0)}));
});
// composeHomeRows FEED PERSONAL PAGE METRICS. PAGE may also hold the page's
// held lists, "heldRecent" and "heldMyList" (titles).
QV_PROBE_FUNCTION("composeHomeRows", [](const std::vector<Json>& a) {
    const HomeFeed feed = readHomeFeed(Probe::arg(a, 0));
    const Json personal = Probe::arg(a, 1);
    const Json pageArg = Probe::arg(a, 2);
    const Json metricsArg = Probe::arg(a, 3);
    // Each part of PERSONAL is read on its own. Recent titles and the personal list become maps
    // without repeated ids, while the "forYou" titles stay a plain list in which repeats survive.
    const ProgressList progress = progressArg(memberOf(personal, "progress"));
    const OrderedMap<Title> recent = titleMapArg(memberOf(personal, "recent"));
    const OrderedMap<Title> myList = titleMapArg(memberOf(personal, "myList"));
    const QList<Title> forYou = titlesArg(memberOf(personal, "forYou"));
    QList<BecauseYouWatchedEntry> because;
    for (const Json& e : readObjectList(memberOf(personal, "becauseYouWatched")))
        because.append({readTitle(memberOf(e, "seed"), true), titlesArg(memberOf(e, "related"))});

    BrowsePageState page;
    page.kind = kindArg(memberOf(pageArg, "kind"));
    const Json& nearTop = memberOf(pageArg, "nearTop");
    // Defaults to true: only a JSON false turns it off, and a missing or non-boolean value leaves
    // it on. The flag in setWatched works the other way round.
    page.nearTop = !nearTop.is_boolean() || nearTop.get<bool>();
    // The held lists are assigned only from arrays. An empty array is still assigned, whereas any
    // other value leaves the field as BrowsePageState set it.
    if (memberOf(pageArg, "heldRecent").is_array())
        page.heldRecent = titlesArg(memberOf(pageArg, "heldRecent"));
    if (memberOf(pageArg, "heldMyList").is_array())
        page.heldMyList = titlesArg(memberOf(pageArg, "heldMyList"));
    const ScreenMetrics metrics{realOr(memberOf(metricsArg, "width"), 0), realOr(memberOf(metricsArg, "height"), 0)};

    // The members are filled by position. The recent titles and the personal list have the same
    // type, so swapping them would compile and quietly exchange the two.
    const HomeRowsInput input{feed, progress, recent, myList, forYou, because};
    Json out = Json::array();
    // Rows are written in the order they were composed, so the output also shows their order on
    // the page.
    for (const HomeRow& row : composeHomeRows(page, metrics, input))
        out.push_back(std::visit(RowJson(), row));
    return out;
});

// ---- search filter model ----
QV_PROBE_FUNCTION("countryNames", [](const std::vector<Json>&) { return pairTableJson(countryNames()); });
QV_PROBE_FUNCTION("ageGroupNames", [](const std::vector<Json>&) { return pairTableJson(ageGroupNames()); });
QV_PROBE_FUNCTION("durationOptions", [](const std::vector<Json>&) {
    Json out = Json::array();
    for (const RangeOption& o : durationOptions())
        out.push_back(rangeOptionJson(o));
    return out;
});
QV_PROBE_FUNCTION("seasonOptions", [](const std::vector<Json>&) {
    Json out = Json::array();
    for (const RangeOption& o : seasonOptions())
        out.push_back(rangeOptionJson(o));
    return out;
});
// csvValues MAP KEY
QV_PROBE_FUNCTION("csvValues", [](const std::vector<Json>& a) {
    return Probe::textArray(csvValues(mapArg(Probe::arg(a, 0)), Probe::text(a, 1)));
});
// withCsvValues MAP KEY VALUES
QV_PROBE_FUNCTION("withCsvValues", [](const std::vector<Json>& a) {
    return mapJson(withCsvValues(mapArg(Probe::arg(a, 0)), Probe::text(a, 1), textsArg(Probe::arg(a, 2))));
});
// toggleCsvValue MAP KEY VALUE
QV_PROBE_FUNCTION("toggleCsvValue", [](const std::vector<Json>& a) {
    // The map is built anew from the argument on each call and nothing is remembered. To toggle
    // twice, pass the printed map as MAP of the second call.
    return mapJson(toggleCsvValue(mapArg(Probe::arg(a, 0)), Probe::text(a, 1), Probe::text(a, 2)));
});
// toggleFilterValue MAP KEY VALUE
QV_PROBE_FUNCTION("toggleFilterValue", [](const std::vector<Json>& a) {
    return mapJson(toggleFilterValue(mapArg(Probe::arg(a, 0)), Probe::text(a, 1), Probe::text(a, 2)));
});
// cycleGenreChoice MAP SLUG
QV_PROBE_FUNCTION("cycleGenreChoice", [](const std::vector<Json>& a) {
    return mapJson(cycleGenreChoice(mapArg(Probe::arg(a, 0)), Probe::text(a, 1)));
});
// visibleGenres GENRES (genre objects as the service sends them)
QV_PROBE_FUNCTION("visibleGenres", [](const std::vector<Json>& a) { return genresJson(visibleGenres(readGenres(Probe::arg(a, 0)))); });
QV_PROBE_FUNCTION("genreLabel", [](const std::vector<Json>& a) { return Json(toStd(genreLabel(Probe::text(a, 0)))); });
// activeFilterChips MAP GENRES
QV_PROBE_FUNCTION("activeFilterChips", [](const std::vector<Json>& a) {
    Json out = Json::array();
    // Genres go through the same reader as the service's answer, so they must be given in that
    // form. Each chip prints its label with the filter map it carries.
    for (const FilterChip& chip : activeFilterChips(mapArg(Probe::arg(a, 0)), readGenres(Probe::arg(a, 1))))
        out.push_back(Json{{"label", toStd(chip.label)}, {"without", mapJson(chip.without)}});
    return out;
});
// rangeOptionMatch MAP OPTIONS MINKEY MAXKEY: OPTIONS "duration", "season" or a list.
QV_PROBE_FUNCTION("rangeOptionMatch", [](const std::vector<Json>& a) {
    const std::optional<RangeOption> match =
        rangeOptionMatch(mapArg(Probe::arg(a, 0)), rangeOptionsArg(Probe::arg(a, 1)), Probe::text(a, 2), Probe::text(a, 3));
    // Null means that none of the options matched the two keys in the map.
    return match ? rangeOptionJson(*match) : Json();
});

// ---- library progress rules (times in seconds) ----
// episodeFraction ENTRY SEASON EPISODE
QV_PROBE_FUNCTION("episodeFraction", [](const std::vector<Json>& a) {
    const std::optional<ProgressEntry> e = progressEntryFromJson(Probe::arg(a, 0));
    // An entry that cannot be read gives 0.0, so this result alone does not tell it from an
    // episode with no progress.
    return Json(e ? episodeFraction(*e, intOrZero(Probe::arg(a, 1)), intOrZero(Probe::arg(a, 2))) : 0.0);
});
// progressFor PROGRESS TITLE
QV_PROBE_FUNCTION("progressFor", [](const std::vector<Json>& a) {
    const ProgressList list = progressArg(Probe::arg(a, 0));
    // The lookup uses only the id of the title read. The pointer leads into the local list, which
    // has to stay alive and unchanged while the entry is used.
    const ProgressEntry* e = list.find(readTitle(Probe::arg(a, 1)).id);
    return e ? progressEntryToJson(*e) : Json();
});
// isEpisodeWatched PROGRESS TITLE SEASON EPISODE
QV_PROBE_FUNCTION("isEpisodeWatched", [](const std::vector<Json>& a) {
    const ProgressList list = progressArg(Probe::arg(a, 0));
    const ProgressEntry* e = list.find(readTitle(Probe::arg(a, 1)).id);
    // The pointer is tested first, so a title without an entry counts as not watched. A fraction
    // exactly equal to kWatchedFraction counts as watched.
    return Json(e && episodeFraction(*e, intOrZero(Probe::arg(a, 2)), intOrZero(Probe::arg(a, 3))) >= kWatchedFraction);
});
QV_PROBE_FUNCTION("episodeOrder", [](const std::vector<Json>& a) { return pairsJson(episodeOrder(readTitle(Probe::arg(a, 0)))); });
// resumePoint FRACTIONS ORDER: FRACTIONS as {"season:episode": fraction}
QV_PROBE_FUNCTION("resumePoint", [](const std::vector<Json>& a) {
    // Values that are not numbers are skipped: {"1:3": 0.5, "1:4": "x"} sets only the key 1:3.
    // Keys are stored as written, without a check of their form.
    EpisodeFractions fractions;
    const Json f = Probe::arg(a, 0);
    if (f.is_object())
        for (auto it = f.begin(); it != f.end(); ++it)
            if (it->is_number())
                fractions.set(fromStd(it.key()), it->get<double>());
    const ResumePoint p = resumePoint(fractions, pairsArg(Probe::arg(a, 1)));
    return Json{{"season", p.season}, {"episode", p.episode}, {"fraction", p.fraction}};
});
// recordProgress PROGRESS TITLE SEASON EPISODE POSITION RUNTIME NEXT: the list after.
QV_PROBE_FUNCTION("recordProgress", [](const std::vector<Json>& a) {
    ProgressList list = progressArg(Probe::arg(a, 0));
    const Title title = readTitle(Probe::arg(a, 1));
    // No entry may come back, and then the list is printed as it was. The pointer from find is
    // used up before putProgressFirst changes the list, and that order must stay. A position of
    // 90.5 seconds goes in as 90500 milliseconds.
    if (std::optional<ProgressEntry> e =
            recordedProgress(list.find(title.id), title, intOrZero(Probe::arg(a, 2)), intOrZero(Probe::arg(a, 3)),
                             secondsArgMs(Probe::arg(a, 4)), secondsArgMs(Probe::arg(a, 5)), pairArg(Probe::arg(a, 6)),
                             QDateTime::currentDateTime()))
        putProgressFirst(list, std::move(*e));
    return progressJson(list);
});
// setWatched PROGRESS TITLE PAIRS WATCHED: the list after (the title's episode order from its links).
QV_PROBE_FUNCTION("setWatched", [](const std::vector<Json>& a) {
    ProgressList list = progressArg(Probe::arg(a, 0));
    const Title title = readTitle(Probe::arg(a, 1));
    const QList<EpisodePair> pairs = pairsArg(Probe::arg(a, 2));
    const Json w = Probe::arg(a, 3);
    // Anything but a JSON true means not watched, so leaving out or mistyping the flag still asks
    // for a change.
    const bool watched = w.is_boolean() && w.get<bool>();
    // Only describes the change; the list is altered below, once the pointer from find is no
    // longer needed.
    WatchedChange change = watchedChange(list.find(title.id), title, pairs, episodeOrder(title), watched,
                                         QDateTime::currentDateTime());
    // There are three outcomes: the title's entry is removed, a new entry is put first, or the
    // list stays as it is. Removal is tested first and wins if both are set.
    if (change.remove)
        list.remove(title.id);
    else if (change.entry)
        putProgressFirst(list, std::move(*change.entry));
    return progressJson(list);
});

// ---- version rules ----
// matchesAudioFilter PREF LINK
QV_PROBE_FUNCTION("matchesAudioFilter", [](const std::vector<Json>& a) {
    return Json(matchesAudioFilter(audioPrefByName(Probe::arg(a, 0)), readLink(Probe::arg(a, 1))));
});
// filterByAudio PREF LINKS
QV_PROBE_FUNCTION("filterByAudio", [](const std::vector<Json>& a) {
    return linksJson(filterByAudio(audioPrefByName(Probe::arg(a, 0)), linksArg(Probe::arg(a, 1))));
});
QV_PROBE_FUNCTION("versionKey", [](const std::vector<Json>& a) { return Json(toStd(versionKey(readLink(Probe::arg(a, 0))))); });
// dedupeDownloadLinks LINKS [PREFERRED_ID]
QV_PROBE_FUNCTION("dedupeDownloadLinks", [](const std::vector<Json>& a) {
    const Json preferred = Probe::arg(a, 1);
    // Null means no preferred link. Any other value is taken in its text form, so the id need not
    // be given as a JSON string.
    return linksJson(dedupeDownloadLinks(linksArg(Probe::arg(a, 0)),
                                         preferred.is_null() ? std::nullopt : std::optional<QString>(valueText(preferred))));
});
// chooseLink PREFS LINKS [AUDIO]
QV_PROBE_FUNCTION("chooseLink", [](const std::vector<Json>& a) {
    const Json audio = Probe::arg(a, 2);
    // A null AUDIO is passed as no value and never reaches audioPrefByName, so chooseLink can tell
    // a missing choice from a named one.
    const std::optional<Link> link =
        chooseLink(playerPrefsFromJson(Probe::arg(a, 0)), linksArg(Probe::arg(a, 1)),
                   audio.is_null() ? std::nullopt : std::optional<AudioPref>(audioPrefByName(audio)));
    // Null is printed when no link was chosen.
    return link ? linkView(*link) : Json();
});
QV_PROBE_FUNCTION("seasonLabel", [](const std::vector<Json>& a) { return Json(toStd(seasonLabel(intOrZero(Probe::arg(a, 0))))); });
