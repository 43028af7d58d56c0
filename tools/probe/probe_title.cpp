// The title page's pure functions: the play label, the facts, the names, the
// episode rows' texts and keys, the versions' labels and sizes, and what a
// row's tap hands to the player. Titles and links are the service's JSON.
#include "probe/probe.h"
#include "probe/probe_records.h"
#include "catalogue/title/episodes/episode_choice.h"
#include "catalogue/title/episodes/episode_texts.h"
#include "catalogue/title/title_texts.h"
#include "core/base/digits.h"
#include "core/models/models_json.h"
#include "library/downloads/offline_links.h"

#include <QTemporaryDir>

namespace {
// A progress entry in its stored form, or leniently {"season", "episode",
// "fraction", "episodes": {"s:e": fraction}}; none for null or anything else.
std::optional<ProgressEntry> entryArg(const Json& v)
{
    if (!v.is_object())
        return std::nullopt;
    // The stored form is tried first because both forms are objects and the lenient reading
    // accepts any object; in the other order a stored entry would lose its media.
    if (std::optional<ProgressEntry> stored = progressEntryFromJson(v))
        return stored;
    // The lenient form does not fill entry.media. progressOf relies on this: an empty media id
    // tells it to look for "title_id" in the JSON.
    ProgressEntry entry;
    entry.season = intOrZero(memberOf(v, "season"));
    entry.episode = intOrZero(memberOf(v, "episode"));
    entry.fraction = realOr(memberOf(v, "fraction"), 0);
    const Json& episodes = memberOf(v, "episodes");
    // Keys such as "1:3" are copied as given, without a check of their form, and a value that is
    // not an object leaves the map as it was.
    if (episodes.is_object())
        for (auto it = episodes.begin(); it != episodes.end(); ++it)
            entry.episodes.set(fromStd(it.key()), realOr(it.value(), 0));
    return entry;
}

// The title's entry among "progress": a list of entries (the stored
// "library.progress.v1" form, or lenient ones with a "title_id"), or one entry.
std::optional<ProgressEntry> progressOf(const Json& progress, const QString& titleId)
{
    if (progress.is_array()) {
        // The first entry with the wanted id wins, and elements that are not objects are skipped.
        for (const Json& item : progress) {
            const std::optional<ProgressEntry> entry = entryArg(item);
            if (!entry)
                continue;
            // An id inside the entry takes precedence; "title_id" counts only when that id is
            // empty.
            const QString id = entry->media.id.isEmpty() ? stringOrEmpty(memberOf(item, "title_id")) : entry->media.id;
            if (id == titleId)
                return entry;
        }
        // A list without the title gives none, the same result as a title that has no progress.
        return std::nullopt;
    }
    // A single entry is taken as meant for this title, so its id is not compared with titleId.
    return entryArg(progress);
}

AudioPref audioArg(const Json& v)
{
    return audioPrefByName(v);
}

// The download items of "downloads" (their stored form, read leniently):
// only what the row's choice reads.
QList<DownloadItem> downloadsArg(const Json& v)
{
    QList<DownloadItem> out;
    for (const Json& o : readObjectList(v)) {
        DownloadItem item;
        item.id = stringOrEmpty(memberOf(o, "id"));
        // Only an object replaces the default title; text or null under "title" leaves the item's
        // own default in place.
        if (memberOf(o, "title").is_object())
            item.title = memberOf(o, "title");
        item.season = intOrZero(memberOf(o, "season"));
        item.episode = intOrZero(memberOf(o, "episode"));
        item.quality = stringOrEmpty(memberOf(o, "quality"));
        item.path = stringOrEmpty(memberOf(o, "path"));
        const QString status = stringOrEmpty(memberOf(o, "status"));
        // A missing or unknown status falls through to paused, so a misspelt "done" does not count
        // as a finished download.
        item.status = status == QLatin1String("done") ? DownloadStatus::done
            : status == QLatin1String("queued")       ? DownloadStatus::queued
            : status == QLatin1String("downloading")  ? DownloadStatus::downloading
            : status == QLatin1String("failed")       ? DownloadStatus::failed
            : status == QLatin1String("handedOff")    ? DownloadStatus::handedOff
                                                      : DownloadStatus::paused;
        // Items without an id are left out, even when their other fields are filled.
        if (!item.id.isEmpty())
            out.append(item);
    }
    return out;
}

bool flagArg(const Json& v)
{
    // Accepts the boolean true and the exact string "true". The number 1 and "True" count as
    // false.
    return (v.is_boolean() && v.get<bool>()) || (v.is_string() && v.get<std::string>() == "true");
}
} // namespace

QV_PROBE_FUNCTION("playLabel", [](const std::vector<Json>& a) {
    // A null second argument makes entryArg return none, which asks for the label of a title
    // without progress.
    return Json(toStd(playLabel(readTitle(Probe::arg(a, 0)), entryArg(Probe::arg(a, 1)))));
});

QV_PROBE_FUNCTION("titleFacts", [](const std::vector<Json>& a) {
    // Each fact prints as a two-element array and not as an object member, so the order is kept
    // and two facts with the same first text both appear.
    Json out = Json::array();
    for (const TitleFact& fact : titleFacts(readTitle(Probe::arg(a, 0))))
        out.push_back(Json::array({toStd(fact.first), toStd(fact.second)}));
    return out;
});

QV_PROBE_FUNCTION("joinNames", [](const std::vector<Json>& a) {
    QStringList names;
    const Json list = Probe::arg(a, 0);
    // A value that is not an array leaves the names empty, and joinNames is still called with the
    // empty list.
    if (list.is_array())
        for (const Json& n : list)
            names << valueText(n);
    return Json(toStd(joinNames(names)));
});

QV_PROBE_FUNCTION("episodeKindLine", [](const std::vector<Json>& a) {
    return Json(toStd(episodeKindLine(linksArg(Probe::arg(a, 0)), audioArg(Probe::arg(a, 1)), flagArg(Probe::arg(a, 2)))));
});

QV_PROBE_FUNCTION("preferredEpisodeLink", [](const std::vector<Json>& a) {
    // Prints null when no link is preferred, otherwise the whole link through linkView.
    const std::optional<Link> link = preferredEpisodeLink(linksArg(Probe::arg(a, 0)), audioArg(Probe::arg(a, 1)));
    return link ? linkView(*link) : Json();
});

QV_PROBE_FUNCTION("versionLabels", [](const std::vector<Json>& a) {
    return Json(toStd(versionLabels(readLink(Probe::arg(a, 0)))));
});

QV_PROBE_FUNCTION("localizedSizeText", [](const std::vector<Json>& a) {
    return Json(toStd(localizedSizeText(Probe::text(a, 0))));
});

QV_PROBE_FUNCTION("episodeRowKey", [](const std::vector<Json>& a) {
    return Json(toStd(episodeRowKey(intOrZero(Probe::arg(a, 0)), intOrZero(Probe::arg(a, 1)))));
});

QV_PROBE_FUNCTION("episodeTitleFor", [](const std::vector<Json>& a) {
    return Json(toStd(episodeTitleFor(readTitle(Probe::arg(a, 0)), intOrZero(Probe::arg(a, 1)),
                                      intOrZero(Probe::arg(a, 2)))));
});

// STATE: {"progress", "downloads", "prefs", "chosenAudio"}; a finished
// download of the episode is played first.
QV_PROBE_FUNCTION("playEpisodeRow", [](const std::vector<Json>& a) {
    const Title title = readTitle(Probe::arg(a, 0));
    const int season = intOrZero(Probe::arg(a, 1));
    const int episode = intOrZero(Probe::arg(a, 2));
    const Json state = Probe::arg(a, 3);
    const PlayerPrefs prefs = playerPrefsFromJson(memberOf(state, "prefs"));
    const Json& chosen = memberOf(state, "chosenAudio");
    // An audio choice given as a string in the state overrides the one in the preferences. With
    // null or no "chosenAudio", prefs.audio is used.
    const AudioPref audio = chosen.is_string() ? audioArg(chosen) : prefs.audio;
    // The group starts with the requested numbers and no links, so an episode that the title lacks
    // still reaches episodeRowPlay as a valid, empty group. If the title has the episode, its
    // group replaces this one whole.
    EpisodeLinks group{season, episode, {}};
    for (const EpisodeLinks& g : episodeLinks(title))
        if (g.season == season && g.episode == episode)
            group = g;
    // The manager gets a temporary folder so that the probe works apart from the user's downloads.
    // The folder is declared first because locals are destroyed in reverse order: the manager goes
    // before its directory is removed.
    QTemporaryDir folder;
    DownloadManager downloads({}, std::make_shared<DownloadsFolder>(folder.path()));
    // The items must be in place before finishedDownloadSourceId looks through the manager below.
    downloads.replaceItemsForTest(downloadsArg(memberOf(state, "downloads")));
    // The title's progress and the finished download are looked up separately and handed over
    // together, so episodeRowPlay makes the choice from plain values.
    const EpisodePlay play = episodeRowPlay(group, prefs, audio, progressOf(memberOf(state, "progress"), title.id),
                                            finishedDownloadSourceId(downloads, title.id, season, episode));
    Json out = Json::object();
    out["season"] = play.season;
    out["episode"] = play.episode;
    out["startFraction"] = play.startFraction;
    // Null shows that the play carries no source id, which differs from an empty one.
    out["sourceId"] = play.sourceId ? Json(toStd(*play.sourceId)) : Json();
    return out;
});
