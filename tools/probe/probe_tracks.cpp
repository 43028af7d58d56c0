// Tracks and subtitles: labels, subtitle files, delays, the key table, the
// gesture arithmetic, and service runs of the subtitle search and download.
//
//   decodeSubtitleBytes HEX                 the text (HEX is raw text: "41", "fffe4100")
//   parseSubtitleCues TEXT                  [[start, end, text]...] in seconds
//   subtitleFileName PATH
//   trackLabel TITLE LANGUAGE ID            null TITLE or LANGUAGE: absent ("" is present)
//   activeCueText CUES POSITION DELAY       CUES [[start, end, text]...], seconds
//   subtitleDelayProperty SECONDS           the text libmpv gets after the clamp
//   delayText SECONDS
//   playerKeyAction KEY EVENT FOCUS         EVENT down|repeat, FOCUS player|button|text
//   gestureMode DX DY START_X WIDTH POINTERS
//   seekDrag START DX WIDTH DURATION        {"target", "icon", "text"} (seconds)
//   volumeDrag START_VOLUME MUTED DY HEIGHT {"volume", "muted", "icon", "text", "level"}
//   brightnessDrag START DY HEIGHT          {"brightness", "icon", "text", "level"}
//   pinchZoom START_ZOOM SCALE              {"zoom", "text"}
//
//   subtitle-search --origin URL [--session A,R] --title ID [--season S --episode E]
//                   [--query Q] [--language L] [--page P]     the search state afterwards
//   subtitle-download --origin URL FILE_ID                    {"cues", "first"} or {"error", "status"}
#include "probe/probe.h"

#include "core/base/api_error.h"
#include "core/base/origin.h"
#include "core/service/api_client.h"
#include "core/service/catalogue_api.h"
#include "core/service/subtitles_api.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/subtitle_search.h"
#include "playback/player/engine/subtitle_search_state.h"
#include "playback/player/engine/tracks/subtitle_text.h"
#include "playback/player/engine/tracks/track_delays.h"
#include "playback/player/engine/tracks/track_labels.h"
#include "playback/player/screen/gesture_math.h"
#include "playback/player/screen/player_keys.h"

#include <cmath>

namespace {
// Dividing by a floating-point value keeps the fraction, so 1500 ms becomes 1.5 and not 1.
double seconds(qint64 ms)
{
    return double(ms) / 1000.0;
}

qint64 millis(const Json& seconds)
{
    return seconds.is_number() ? qint64(std::llround(seconds.get<double>() * 1000)) : 0;
}

double number(const std::vector<Json>& a, size_t i)
{
    const Json v = Probe::arg(a, i);
    return v.is_number() ? v.get<double>() : Probe::text(a, i).toDouble();
}

// Writes the [start, end, text] form that activeCueText accepts, so the output of
// parseSubtitleCues can be passed on to it.
Json cuesJson(const QList<SubtitleCue>& cues)
{
    Json out = Json::array();
    for (const SubtitleCue& c : cues)
        out.push_back(Json::array({seconds(c.startMs), seconds(c.endMs), toStd(c.text)}));
    return out;
}

// Null gives no value while "" gives a present, empty string. Both must stay apart, since
// trackLabel takes optionals for its title and language.
std::optional<QString> optionalText(const std::vector<Json>& a, size_t i)
{
    if (Probe::arg(a, i).is_null())
        return std::nullopt;
    return Probe::text(a, i);
}

// A negative level means that the feedback has none, and prints as null. Level 0 is a real value
// and prints as 0.
Json feedbackJson(const GestureFeedbackValue& f)
{
    Json j{{"icon", toStd(f.icon)}, {"text", toStd(f.text)}};
    j["level"] = f.level >= 0 ? Json(f.level) : Json();
    return j;
}

// Must run before the first request, since it sets the origin and the session which that request
// is to use. Either option may be missing, and its part is then left alone.
void useSession(ApiClient& api, const Probe::Options& o)
{
    if (o.has(QStringLiteral("origin")))
        setServiceOrigin(o.value(QStringLiteral("origin")));
    if (o.has(QStringLiteral("session"))) {
        const QStringList pair = o.value(QStringLiteral("session")).split(QLatin1Char(','));
        // QStringList::value gives an empty string for a missing index, so "A" alone yields access
        // A with an empty refresh, and parts after the second are ignored.
        api.restoreSession(Session{pair.value(0), pair.value(1)});
    }
}
} // namespace

QV_PROBE_RAW_FUNCTION("decodeSubtitleBytes", [](const std::vector<Json>& a) {
    // Spaces may separate the bytes: "ff fe 41 00" and "fffe4100" are the same four bytes, a
    // UTF-16 little-endian byte order mark followed by the letter A.
    const QString hex = Probe::text(a, 0).remove(QLatin1Char(' '));
    return Json(toStd(decodeSubtitleBytes(QByteArray::fromHex(hex.toLatin1()))));
});

QV_PROBE_RAW_FUNCTION("parseSubtitleCues", [](const std::vector<Json>& a) {
    return cuesJson(parseSubtitleCues(Probe::text(a, 0)));
});

QV_PROBE_RAW_FUNCTION("subtitleFileName", [](const std::vector<Json>& a) {
    return Json(toStd(subtitleFileName(Probe::text(a, 0))));
});

QV_PROBE_FUNCTION("trackLabel", [](const std::vector<Json>& a) {
    // The id is passed as plain text, unlike the title and the language, which can be absent.
    return Json(toStd(trackLabel(optionalText(a, 0), optionalText(a, 1), Probe::text(a, 2))));
});

QV_PROBE_FUNCTION("activeCueText", [](const std::vector<Json>& a) {
    QList<SubtitleCue> cues;
    const Json list = Probe::arg(a, 0);
    // Elements without three members or without a string as the third are skipped. A start or end
    // that is not a number does not drop the cue; millis turns it into 0.
    if (list.is_array())
        for (const Json& c : list)
            if (c.is_array() && c.size() >= 3 && c[2].is_string())
                cues.append(SubtitleCue{millis(c[0]), millis(c[1]), fromStd(c[2].get<std::string>())});
    // The units differ: the cues and the position are converted to milliseconds, while the delay
    // is passed on in seconds.
    return Json(toStd(activeCueText(cues, millis(Probe::arg(a, 1)), number(a, 2))));
});

QV_PROBE_FUNCTION("subtitleDelayProperty", [](const std::vector<Json>& a) {
    // Two steps: trackDelayMs turns the seconds into the delay in milliseconds, and
    // delayPropertyText writes that value as text.
    return Json(toStd(delayPropertyText(trackDelayMs(number(a, 0)))));
});

QV_PROBE_FUNCTION("delayText", [](const std::vector<Json>& a) { return Json(toStd(delayText(number(a, 0)))); });

QV_PROBE_FUNCTION("playerKeyAction", [](const std::vector<Json>& a) {
    const int key = playerKeyOfName(Probe::text(a, 0));
    // Only "repeat" selects a repeated key; other text counts as a first press. In the same way, a
    // focus name other than "text" or "button" below counts as the player.
    const PlayerKeyEvent event =
        Probe::text(a, 1) == QLatin1String("repeat") ? PlayerKeyEvent::repeat : PlayerKeyEvent::down;
    const QString focusName = Probe::text(a, 2);
    const PlayerKeyFocus focus = focusName == QLatin1String("text")     ? PlayerKeyFocus::text
                                 : focusName == QLatin1String("button") ? PlayerKeyFocus::button
                                                                        : PlayerKeyFocus::player;
    const PlayerKeyDecision d = playerKeyAction(key, event, focus);
    return Json{{"handled", d.handled}, {"actions", Probe::textArray(d.actions)}};
});

QV_PROBE_FUNCTION("gestureMode", [](const std::vector<Json>& a) {
    // The drag distances, start and width stay fractional, but the pointer count is cut to an int.
    return Json(toStd(dragModeName(gestureMode(number(a, 0), number(a, 1), number(a, 2), number(a, 3),
                                               int(number(a, 4))))));
});

QV_PROBE_FUNCTION("seekDrag", [](const std::vector<Json>& a) {
    // Start and duration go in as milliseconds, whereas the drag distance and the width are plain
    // numbers that must share one unit. The target is converted back to seconds for printing.
    const SeekDragResult r = seekDrag(millis(Probe::arg(a, 0)), number(a, 1), number(a, 2), millis(Probe::arg(a, 3)));
    return Json{{"target", seconds(r.targetMs)}, {"icon", toStd(r.feedback.icon)}, {"text", toStd(r.feedback.text)}};
});

QV_PROBE_FUNCTION("volumeDrag", [](const std::vector<Json>& a) {
    // Only the boolean true counts as muted; the string "true" or the number 1 is read as not
    // muted.
    const Json muted = Probe::arg(a, 1);
    const LevelDragResult r = volumeDrag(number(a, 0), muted.is_boolean() && muted.get<bool>(), number(a, 2),
                                         number(a, 3));
    // The printed "muted" follows from the resulting volume and not from the MUTED argument: a
    // drag that ends at exactly 0 is muted, any other result is not.
    Json j{{"volume", r.value}, {"muted", r.value == 0}};
    const Json feedback = feedbackJson(r.feedback); // items() only refers to it
    // The feedback members are merged into the same object. Their names, icon, text and level, do
    // not clash with volume and muted, so nothing is overwritten.
    for (const auto& [k, v] : feedback.items())
        j[k] = v;
    return j;
});

QV_PROBE_FUNCTION("brightnessDrag", [](const std::vector<Json>& a) {
    const LevelDragResult r = brightnessDrag(number(a, 0), number(a, 1), number(a, 2));
    Json j{{"brightness", r.value}};
    const Json feedback = feedbackJson(r.feedback); // items() only refers to it
    // Same merge as in volumeDrag, with "brightness" as the only member already there.
    for (const auto& [k, v] : feedback.items())
        j[k] = v;
    return j;
});

QV_PROBE_FUNCTION("pinchZoom", [](const std::vector<Json>& a) {
    const LevelDragResult r = pinchZoom(number(a, 0), number(a, 1));
    // Only the feedback text is printed here; its icon and level are left out.
    return Json{{"zoom", r.value}, {"text", toStd(r.feedback.text)}};
});

namespace {
Json searchStateJson(const SubtitleSearchState& s)
{
    Json results = Json::array();
    for (const SubtitleResult& r : s.results)
        results.push_back(Json{{"fileId", r.fileId},
                               {"name", toStd(r.name)},
                               {"language", toStd(r.language)},
                               {"release", toStd(r.release)},
                               {"downloads", r.downloads}});
    // An absent query or error prints as null, so it can be told from an empty text.
    return Json{{"query", s.query ? Json(toStd(*s.query)) : Json()},
                {"language", toStd(s.language)},
                {"page", s.page},
                {"pages", s.pages},
                {"busy", s.busy},
                {"error", s.error ? Json(toStd(*s.error)) : Json()},
                {"requestCounter", s.requestCounter},
                {"results", results}};
}

QCoro::Task<int> runSubtitleSearchCommand(QStringList args)
{
    const Probe::Options o(args);
    if (!o.has(QStringLiteral("title"))) {
        Probe::print(Json{{"failure", "usage: subtitle-search --origin URL --title ID [...]"}});
        co_return 2;
    }
    ApiClient api;
    // Comes before the title request, which already needs the origin and the session.
    useSession(api, o);
    Title title;
    // The controller below is built from the loaded title, so a failed request prints its message
    // and status and ends the command with code 1.
    try {
        title = co_await requestTitleDetails(api, o.value(QStringLiteral("title")));
    } catch (const ApiError& e) {
        Probe::print(Json{{"error", toStd(e.message())}, {"status", e.status()}});
        co_return 1;
    }
    // Season and episode default to 1 when not given, while text that is not a number becomes 0
    // through toInt.
    PlayerController controller(title, o.value(QStringLiteral("season"), QStringLiteral("1")).toInt(),
                                o.value(QStringLiteral("episode"), QStringLiteral("1")).toInt(), 0, {});
    // The search state is reached through the controller, so the controller has to stay in scope
    // until the state is printed.
    SubtitleSearchState* state = controller.subtitleSearch;
    // Without --query or --language the state keeps what the controller set up, which shows the
    // search as it starts for this title.
    if (o.has(QStringLiteral("query")))
        state->query = o.value(QStringLiteral("query"));
    if (o.has(QStringLiteral("language")))
        setSearchLanguage(state, o.value(QStringLiteral("language")));
    // The search is awaited to its end before the state is printed. A failure recorded in the
    // state shows up under "error", and the exit code is still 0.
    co_await runSubtitleSearch(state, &api, &controller, o.value(QStringLiteral("page"), QStringLiteral("1")).toInt());
    Probe::print(searchStateJson(*state));
    co_return 0;
}

QCoro::Task<int> runSubtitleDownloadCommand(QStringList args)
{
    const Probe::Options o(args);
    ApiClient api;
    useSession(api, o);
    // A missing or non-numeric FILE_ID becomes 0, and the request is made with that id.
    const qint64 fileId = o.positional.value(0).toLongLong();
    try {
        const QByteArray bytes = co_await downloadSubtitle(&api, fileId);
        const QList<SubtitleCue> cues = parseSubtitleCues(decodeSubtitleBytes(bytes));
        // Stays null when the file has no cues, so {"cues": 0, "first": null} means that the
        // download worked but nothing was parsed.
        Json first;
        // cuesJson takes a list, so the first cue is wrapped in a list of one and its single
        // element taken out again as [start, end, text].
        if (!cues.isEmpty())
            first = cuesJson({cues.first()})[0];
        Probe::print(Json{{"cues", cues.size()}, {"first", first}});
    } catch (const ApiError& e) {
        // A failed download is told apart by this line and not by the exit code, which is 0 on
        // both paths.
        Probe::print(Json{{"error", toStd(e.message())}, {"status", e.status()}});
    }
    co_return 0;
}
} // namespace

QV_PROBE_COMMAND("subtitle-search", runSubtitleSearchCommand);
QV_PROBE_COMMAND("subtitle-download", runSubtitleDownloadCommand);
