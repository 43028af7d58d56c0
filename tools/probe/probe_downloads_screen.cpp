// The downloads screen's, the download chooser's and the download buttons'
// rules by name, over stored items, title details and player preferences.
#include "probe/probe.h"

#include "core/chrome/download_button_look.h"
#include "core/models/player_prefs.h"
#include "core/models/progress_entry.h"
#include "library/downloads_screen/download_actions.h"
#include "library/download_chooser/download_picker_rules.h"
#include "library/downloads_screen/download_row_texts.h"

#include <stdexcept>

namespace {
// Runs the rules behind download rows, groups, pickers and buttons on JSON arguments and prints
// their decisions as JSON, without building a widget. Each probe follows the same path: arguments
// are read into model values, one rule function computes a look, a view or texts, and the result
// is flattened into an object. The helpers here do the shared conversions, and no state is kept
// between calls. A single stored item that can't be read raises an error, whereas lists drop
// unreadable records.
DownloadItem itemArg(const Json& value)
{
    const std::optional<DownloadItem> item = readDownloadItem(value);
    if (!item)
        throw std::runtime_error("not a stored download (an object with a text id and a title object)");
    return *item;
}

// Unreadable records are skipped without an error and the rest keep their order, so the result can
// be shorter than the input. Anything but an array gives an empty list.
QList<DownloadItem> itemsArg(const Json& value)
{
    QList<DownloadItem> items;
    if (value.is_array())
        for (const Json& record : value)
            if (const auto item = readDownloadItem(record))
                items << *item;
    return items;
}

// An invalid colour is returned as an empty string, because QColor::name() would give "#000000"
// for it and look like real black. The name has the form #rrggbb, so alpha is not reported.
std::string colour(const QColor& c)
{
    return c.isValid() ? toStd(c.name()) : std::string();
}

Json optionalInt(const std::optional<int>& v)
{
    return v ? Json(*v) : Json();
}

// Speed given as an extra argument (it is never stored).
DownloadItem withSpeed(DownloadItem item, const Json& speed)
{
    // The item was passed by value, so the speed is set on a copy and the caller's item stays as
    // it was. A speed that isn't a number leaves the field as read.
    if (speed.is_number())
        item.speed = speed.get<double>();
    return item;
}

Json rowJson(const DownloadItem& item)
{
    const DownloadRowTexts t = downloadRowTexts(item);
    // Stays null unless the row has a bar, so the output tells three cases apart: null for no bar,
    // "indeterminate" for a bar without a value, and a number for a measured one.
    Json progress;
    if (t.bar == DownloadRowTexts::Bar::indeterminate)
        progress = "indeterminate";
    else if (t.bar == DownloadRowTexts::Bar::value)
        progress = t.barValue;
    return Json{{"heading", toStd(t.heading)},
                {"meta", toStd(t.meta)},
                {"progress", progress},
                {"bar_colour", colour(t.barColour)},
                {"status", toStd(t.status)},
                {"status_colour", colour(t.statusColour)},
                {"action", toStd(t.actionLabel)},
                {"action_icon", toStd(t.actionIcon)}};
}

QString audioName(AudioPref a)
{
    return audioPrefName(a);
}
} // namespace

QV_PROBE_FUNCTION("downloadEta", [](const std::vector<Json>& a) {
    const DownloadItem item = itemArg(Probe::arg(a, 0));
    // The speed goes in as a separate argument here and item.speed is left alone, unlike in
    // DownloadRow, which puts it in the item. A missing speed is passed as 0.
    const std::optional<qint64> eta = downloadEta(item, Probe::arg(a, 1).is_number() ? Probe::arg(a, 1).get<double>() : 0);
    return eta ? Json(*eta) : Json();
});

QV_PROBE_FUNCTION("downloadEtaText", [](const std::vector<Json>& a) {
    // A fractional number is cut to whole units before it is formatted, so 90.7 is passed on as
    // 90. Anything that isn't a number counts as 0.
    return Json(toStd(downloadEtaText(Probe::arg(a, 0).is_number() ? Probe::arg(a, 0).get<qint64>() : 0)));
});

QV_PROBE_FUNCTION("DownloadRow", [](const std::vector<Json>& a) {
    return rowJson(withSpeed(itemArg(Probe::arg(a, 0)), Probe::arg(a, 1)));
});

QV_PROBE_FUNCTION("DownloadGroupCard", [](const std::vector<Json>& a) {
    // Grouping runs over the readable items with the "all" filter, so the screen's other filters
    // play no part in this output.
    const QList<DownloadGroup> groups = downloadGroups(itemsArg(Probe::arg(a, 0)), DownloadsShow::all);
    Json out = Json::array();
    for (const DownloadGroup& g : groups) {
        const DownloadGroupTexts t = downloadGroupTexts(g);
        Json ids = Json::array();
        for (const DownloadItem& item : g.items)
            ids.push_back(toStd(item.id));
        out.push_back(Json{{"title_id", toStd(g.titleId)},
                           {"name", toStd(t.name)},
                           {"series", t.series},
                           {"summary", toStd(t.summary)},
                           {"items", ids}});
    }
    return out;
});

QV_PROBE_FUNCTION("VersionList", [](const std::vector<Json>& a) {
    const Title title = readTitle(Probe::arg(a, 0), true);
    const PlayerPrefs prefs = playerPrefsFromJson(Probe::arg(a, 1));
    // A missing season or episode is passed as 0, and versionListLinks decides what that selects.
    // Of the player preferences, just the audio choice reaches it.
    const int season = Probe::arg(a, 2).is_number() ? Probe::arg(a, 2).get<int>() : 0;
    const int episode = Probe::arg(a, 3).is_number() ? Probe::arg(a, 3).get<int>() : 0;
    Json out = Json::array();
    for (const Link& link : versionListLinks(title, season, episode, prefs.audio)) {
        const VersionCardTexts t = versionCardTexts(link);
        out.push_back(Json{{"link_id", toStd(link.id)},
                           {"quality", toStd(t.quality)},
                           {"audio", toStd(t.audio)},
                           {"size", toStd(t.size)}});
    }
    return out;
});

QV_PROBE_FUNCTION("EpisodePicker", [](const std::vector<Json>& a) {
    const Title title = readTitle(Probe::arg(a, 0), true);
    const PlayerPrefs prefs = playerPrefsFromJson(Probe::arg(a, 1));
    const QList<DownloadItem> items = itemsArg(Probe::arg(a, 2));
    // Starts from the picker's default state; the fourth argument overrides single fields, and a
    // field that is absent or of the wrong type keeps its default.
    EpisodePickerState state;
    const Json s = Probe::arg(a, 3);
    if (s.is_object()) {
        // The contains check has to come first: s is const, so indexing a missing key would not
        // create a null entry but break the JSON library's precondition.
        if (s.contains("season") && s["season"].is_number())
            state.season = s["season"].get<int>();
        if (s.contains("quality") && s["quality"].is_string())
            state.quality = QString::fromStdString(s["quality"].get<std::string>());
        if (s.contains("audio") && s["audio"].is_string())
            state.audio = audioPrefByName(s["audio"]);
        // Exclusions are [season, episode] pairs: [[1, 3], [1]] excludes episode 3 of season 1 and
        // ignores the second entry, which has the wrong length.
        if (s.contains("excluded") && s["excluded"].is_array())
            for (const Json& pair : s["excluded"])
                if (pair.is_array() && pair.size() == 2 && pair[0].is_number() && pair[1].is_number())
                    state.excluded.insert({pair[0].get<int>(), pair[1].get<int>()});
    }
    const EpisodePickerView v = episodePickerView(title, prefs, items, state);
    // An empty view returns a lone message, so a caller must look for "message" before it reads
    // "rows" or the other keys.
    if (v.empty)
        return Json{{"message", toStd(kNoEpisodeText)}};
    Json seasons = Json::array();
    for (int n : v.seasons)
        seasons.push_back(n);
    Json audio = Json::array();
    for (AudioPref p : v.audioOptions)
        audio.push_back(toStd(audioName(p)));
    Json rows = Json::array();
    for (const EpisodePickerRow& r : v.rows)
        rows.push_back(Json{{"season", r.group.season},
                            {"episode", r.group.episode},
                            {"link_id", r.link ? Json(toStd(r.link->id)) : Json()},
                            {"available", r.available},
                            {"selected", r.selected},
                            {"second", toStd(r.second)}});
    return Json{{"seasons", seasons},
                {"qualities", Probe::textArray(v.qualities)},
                {"audio_options", audio},
                {"season", v.season},
                {"quality", toStd(v.quality)},
                {"audio", toStd(audioName(v.audio))},
                {"season_chips", v.showsSeasonChips()},
                {"quality_chips", v.showsQualityChips()},
                {"audio_chips", v.showsAudioChips()},
                {"rows", rows},
                {"count", toStd(v.countLine)},
                {"select", Json{{"text", toStd(v.selectText)}, {"enabled", v.selectEnabled}}},
                {"download", Json{{"label", toStd(v.downloadLabel)}, {"enabled", v.downloadEnabled}}}};
});

QV_PROBE_FUNCTION("DownloadButton", [](const std::vector<Json>& a) {
    const Json value = Probe::arg(a, 0);
    std::optional<DownloadItem> item;
    // Null means the title has no stored download, which leaves the optional empty. Any other
    // value must be a readable item, or itemArg throws.
    if (!value.is_null())
        item = itemArg(value);
    const DownloadButtonLook look = downloadButtonLook(item, Probe::arg(a, 1).is_boolean() && Probe::arg(a, 1).get<bool>());
    Json ring;
    // No ring gives null, a ring without a value gives "indeterminate", and otherwise the value
    // itself is printed. An engaged value of 0 is still printed as 0, since the test is on the
    // optional and not on the number.
    if (look.ring)
        ring = look.ringValue ? Json(*look.ringValue) : Json("indeterminate");
    // Indexed by the integer value of look.tap, so the order must match the enum's declaration. An
    // enumerator added beyond these five without a name here would read past the end of the array.
    static const char* taps[] = {"enqueue", "openChooser", "pause", "requeue", "openDownloads"};
    return Json{{"icon", toStd(look.icon)},
                {"colour", colour(look.colour)},
                {"tooltip", toStd(look.tooltip)},
                {"ring", ring},
                {"ring_colour", colour(look.ringColour)},
                {"tap", taps[int(look.tap)]}};
});

QV_PROBE_FUNCTION("TitleDownloadButton", [](const std::vector<Json>& a) {
    const Title title = readTitle(Probe::arg(a, 0));
    const TitleDownloadLook look = titleDownloadLook(title, itemsArg(Probe::arg(a, 1)));
    return Json{{"label", toStd(look.label)},
                {"icon", toStd(look.icon)},
                {"tint", colour(look.tint)},
                {"highlighted", look.highlighted},
                {"opens", look.opensChooser ? "chooser" : "downloads"}};
});

QV_PROBE_FUNCTION("playDownloadedItem", [](const std::vector<Json>& a) {
    const DownloadItem item = itemArg(Probe::arg(a, 0));
    std::optional<ProgressEntry> entry;
    // A null second argument means no saved progress and leaves the entry empty; otherwise
    // progressEntryFromJson decides what the value gives.
    if (!Probe::arg(a, 1).is_null())
        entry = progressEntryFromJson(Probe::arg(a, 1));
    const PlayDownloadArgs args = playDownloadArgs(item, entry);
    return Json{{"title_id", toStd(args.title.id)},
                {"season", optionalInt(args.season)},
                {"episode", optionalInt(args.episode)},
                {"start_fraction", args.startFraction},
                {"source_id", toStd(args.sourceId)}};
});
