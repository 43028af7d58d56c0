// The player's engine: its rules by name, openPlayer's decisions, and a
// headless run against a service.
//
//   candidateLinks LINKS START                      indices
//   endSignOf POSITION DURATION                     "EndSign.near" (seconds; DURATION may be null)
//   isBenignPlaybackError TEXT
//   effectiveDuration TITLE CACHED_DURATION         seconds (CACHED_DURATION may be null)
//   nextEpisode TITLE SEASON EPISODE                {"season", "episode"} or null
//   nextEpisodeLink LINKS CURRENT_INDEX SEASON EPISODE   playNextEpisode's link index, or null
//   tryNextSource LINKS CURRENT_INDEX               the link index it selects, or null
//   learnIntroEnd KIND POSITION TARGET SECONDS_SINCE_SKIP
//   rememberIntroEnd MAP TITLE_ID SECONDS           the map afterwards
//   withOfflineLinks TITLE ITEMS                    the title afterwards
//   openPlayerPlan TITLE ARGS STATE                 {"season","episode","start","source"} or {"snack"}
//       ARGS {"season","episode","start","source"}, every key optional;
//       STATE {"progress": {"season","episode","fraction"}, "finished": ITEMS,
//              "prefs": PLAYER_PREFS, "detailsMissing": bool}, every key optional
// LINKS are the service's link objects, TITLE a service title object, ITEMS
// download items {"id", "title": {"id"}, "season", "episode", "quality",
// "dubbed", "subbed", "size", "status", "path"}.
//
//   play --origin URL [--session A,R] --title ID [--season S] [--episode E] [--start F]
//        [--source LINK_ID] [--for SECONDS] [--time-scale X] [--print-tracks] [--do T:ACTION]...
// runs openPlayer for a title known by its id alone, with a media player that
// draws nothing and plays no sound, and prints one line per event. ACTION is
// pause, play, seek=S, source=I, next, skip, sleep=MODE or close, each done
// through the controller at T seconds; subtitle=I, audio=I, subdelay=S,
// audiodelay=S and toggle-subtitles act on the tracks and print libmpv's
// "aid", "sid", "sub-delay" and "audio-delay" afterwards. --print-tracks
// prints the track options and the chosen indices whenever they change. --for (default 30) closes the player
// when nothing closed it before; the run then waits for the requests still
// in flight (the progress push) and ends.
#include "library/downloads/download_manager.h"
#include "probe/probe.h"
#include "probe/probe_player_rig.h"
#include "probe/probe_records.h"

#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/models/intro_points.h"
#include "core/models/models.h"
#include "core/service/secret_store.h"
#include "core/state/app_state.h"
#include "core/state/prefs_store.h"
#include "core/state/progress_store.h"
#include "kit/layers/navigator.h"
#include "kit/layers/snack_bar.h"
#include "library/downloads/offline_links.h"
#include "playback/mpv/mpv_factory.h"
#include "playback/player/engine/playback_rules.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "playback/player/open_player.h"
#include "playback/player/open_player_plan.h"
#include "playback/player/screen/player_screen_page.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

namespace {

// Anything that is not a number, null included, comes back empty, so a caller can tell an unknown
// duration from a zero one. Rounds to the nearest millisecond: 12.3456 becomes 12346.
std::optional<qint64> secondsArg(const Json& v)
{
    if (!v.is_number())
        return std::nullopt;
    return qint64(std::llround(v.get<double>() * 1000));
}

// Reverse of secondsArg: 12346 ms prints as 12.346.
Json secondsOut(qint64 ms)
{
    return Json(double(ms) / 1000.0);
}

// A missing index prints as null, so it can't be mistaken for index 0.
Json optionalIndex(const std::optional<int>& i)
{
    return i ? Json(*i) : Json();
}

// Each key may be absent and then takes the default given here. A title that is not an object
// turns into an empty one, and an argument that is not an object yields a default item.
DownloadItem downloadItemArg(const Json& o)
{
    DownloadItem item;
    if (!o.is_object())
        return item;
    item.id = fromStd(o.value("id", ""));
    item.title = o.contains("title") && o["title"].is_object() ? o["title"] : Json::object();
    item.season = o.value("season", 0);
    item.episode = o.value("episode", 0);
    item.quality = fromStd(o.value("quality", ""));
    item.dubbed = o.value("dubbed", false);
    item.subbed = o.value("subbed", false);
    item.size = fromStd(o.value("size", ""));
    // An absent status counts as "done", so a test can list finished downloads without spelling it
    // out.
    const std::string status = o.value("status", "done");
    const std::pair<const char*, DownloadStatus> names[] = {
        {"queued", DownloadStatus::queued}, {"downloading", DownloadStatus::downloading},
        {"paused", DownloadStatus::paused}, {"done", DownloadStatus::done},
        {"failed", DownloadStatus::failed}, {"handedOff", DownloadStatus::handedOff}};
    // Stays in force when no name below matches: an absent status gives done, but a misspelt one
    // such as "finishd" gives paused.
    item.status = DownloadStatus::paused;
    for (const auto& [name, value] : names)
        if (status == name)
            item.status = value;
    item.path = fromStd(o.value("path", ""));
    return item;
}

// Null or any other value that is not an array gives an empty list, the same as having no
// downloads.
QList<DownloadItem> itemsArg(const Json& v)
{
    QList<DownloadItem> out;
    if (v.is_array())
        for (const Json& o : v)
            out.append(downloadItemArg(o));
    return out;
}

// A plan that carries a snack prints that alone; its season, episode and start are left out.
// Without one, a source that was not chosen prints as null.
Json planView(const OpenPlayerPlan& plan)
{
    if (plan.snack)
        return Json{{"snack", toStd(*plan.snack)}};
    return Json{{"season", plan.season},
                {"episode", plan.episode},
                {"start", plan.startFraction},
                {"source", plan.sourceId ? Json(toStd(*plan.sourceId)) : Json()}};
}

} // namespace

QV_PROBE_FUNCTION("candidateLinks", [](const std::vector<Json>& a) {
    Json out = Json::array();
    // A START that is not a number is handed on as -1, which no link index can equal. The order of
    // the result is the order in which the rule lists its candidates.
    for (int i : candidateLinks(linksArg(Probe::arg(a, 0)), Probe::arg(a, 1).is_number() ? Probe::arg(a, 1).get<int>() : -1))
        out.push_back(i);
    return out;
});

QV_PROBE_FUNCTION("endSignOf", [](const std::vector<Json>& a) {
    // The two arguments treat null differently: a null position counts as 0, while a null duration
    // stays empty and reaches the rule as unknown.
    return Json(toStd(enumText(endSignOf(secondsArg(Probe::arg(a, 0)).value_or(0), secondsArg(Probe::arg(a, 1))))));
});

QV_PROBE_FUNCTION("isBenignPlaybackError", [](const std::vector<Json>& a) {
    return Json(isBenignPlaybackError(Probe::arg(a, 0).is_null() ? QString() : Probe::text(a, 0)));
});

QV_PROBE_FUNCTION("effectiveDuration", [](const std::vector<Json>& a) {
    // The cached duration goes in as milliseconds, or empty when null, and the answer is turned
    // back into seconds.
    return secondsOut(effectiveDurationMs(readTitle(Probe::arg(a, 0)), secondsArg(Probe::arg(a, 1))));
});

QV_PROBE_FUNCTION("nextEpisode", [](const std::vector<Json>& a) {
    // SEASON and EPISODE are required here: reading an int out of a null argument throws instead
    // of falling back to a default.
    const std::optional<NextEpisode> next =
        nextEpisodeOf(readTitle(Probe::arg(a, 0)), Probe::arg(a, 1).get<int>(), Probe::arg(a, 2).get<int>());
    return next ? Json{{"season", next->season}, {"episode", next->episode.number}} : Json();
});

QV_PROBE_FUNCTION("nextEpisodeLink", [](const std::vector<Json>& a) {
    // Argument order is links, current index, season, episode. The last three have no fallback and
    // must be numbers.
    return optionalIndex(nextEpisodeLinkIndex(linksArg(Probe::arg(a, 0)), Probe::arg(a, 1).get<int>(),
                                              Probe::arg(a, 2).get<int>(), Probe::arg(a, 3).get<int>()));
});

QV_PROBE_FUNCTION("tryNextSource", [](const std::vector<Json>& a) {
    return optionalIndex(nextSourceIndex(linksArg(Probe::arg(a, 0)), Probe::arg(a, 1).get<int>()));
});

QV_PROBE_FUNCTION("learnIntroEnd", [](const std::vector<Json>& a) {
    // Only the exact text "series" selects a series; any other KIND is judged as a movie.
    const MediaType kind = Probe::text(a, 0) == QLatin1String("series") ? MediaType::series : MediaType::movie;
    // All three times go in as milliseconds, with null read as 0. The correction window comes from
    // default timings, so the --time-scale of a play run has no bearing on this answer.
    return Json(learnsIntroEnd(kind, secondsArg(Probe::arg(a, 1)).value_or(0), secondsArg(Probe::arg(a, 2)).value_or(0),
                               secondsArg(Probe::arg(a, 3)).value_or(0), PlayerTimings{}.skipCorrectionMs()));
});

QV_PROBE_FUNCTION("rememberIntroEnd", [](const std::vector<Json>& a) {
    OrderedMap<qint64> points;
    const Json map = Probe::arg(a, 0);
    // Entries whose value is not a number are dropped before the rule runs, and a MAP that is not
    // an object starts out empty.
    if (map.is_object())
        for (const auto& [id, seconds] : map.items())
            if (seconds.is_number())
                points.append(fromStd(id), seconds.get<qint64>());
    // SECONDS that is not a number is passed as NAN and not as 0, because 0 is a real position and
    // would hide how the rule treats an unusable value.
    putIntroPoint(points, Probe::text(a, 1), Probe::arg(a, 2).is_number() ? Probe::arg(a, 2).get<double>() : NAN);
    Json out = Json::object();
    for (const auto& [id, seconds] : points)
        out[toStd(id)] = seconds;
    return out;
});

// The copy's links (id, label, url, quality, kind, subtitled flag, season,
// episode), then its seasons with their episode numbers.
QV_PROBE_FUNCTION("withOfflineLinks", [](const std::vector<Json>& a) {
    const Title copy = withOfflineLinks(readTitle(Probe::arg(a, 0), true), itemsArg(Probe::arg(a, 1)));
    Json links = Json::array();
    for (const Link& l : copy.links)
        links.push_back(Json{{"id", toStd(l.id)}, {"label", toStd(l.label)}, {"url", toStd(l.url)},
                             {"quality", toStd(l.qualityLabel)}, {"kind", toStd(l.kind)}, {"subtitled", l.subtitled},
                             {"season", l.season}, {"episode", l.episode}});
    Json seasons = Json::array();
    for (const Season& s : copy.seasons) {
        // Episodes are reduced to their numbers, in the order the copy holds them, so the output
        // shows which ones the merge left in each season.
        Json episodes = Json::array();
        for (const Episode& e : s.episodes)
            episodes.push_back(e.number);
        seasons.push_back(Json{{"season", s.number}, {"episodes", episodes}});
    }
    return Json{{"links", links}, {"seasons", seasons}};
});

QV_PROBE_FUNCTION("openPlayerPlan", [](const std::vector<Json>& a) {
    const Title title = readTitle(Probe::arg(a, 0), true);
    // ARGS and STATE are replaced by empty objects when they are anything else, since the keyed
    // lookups with defaults below need an object.
    const Json args = Probe::arg(a, 1).is_object() ? Probe::arg(a, 1) : Json::object();
    const Json state = Probe::arg(a, 2).is_object() ? Probe::arg(a, 2) : Json::object();
    // Season, episode and source are set only when given with the right type. Left unset they mean
    // "not asked for", which the planner can tell apart from a season 0.
    OpenPlayerRequest request;
    if (args.contains("season") && args["season"].is_number())
        request.season = args["season"].get<int>();
    if (args.contains("episode") && args["episode"].is_number())
        request.episode = args["episode"].get<int>();
    request.startFraction = args.value("start", 0.0);
    if (args.contains("source") && args["source"].is_string())
        request.sourceId = fromStd(args["source"].get<std::string>());
    OpenPlayerKnowledge knowledge;
    // Without a progress object knowledge.progress stays empty, which differs from an entry with
    // fraction 0. The entry carries the title under test as its media, so the two can't disagree.
    if (state.contains("progress") && state["progress"].is_object()) {
        const Json& p = state["progress"];
        ProgressEntry entry;
        entry.media = title;
        entry.season = p.value("season", 0);
        entry.episode = p.value("episode", 0);
        entry.fraction = p.value("fraction", 0.0);
        knowledge.progress = entry;
    }
    knowledge.finished = itemsArg(state.value("finished", Json::array()));
    knowledge.prefs = playerPrefsFromJson(state.value("prefs", Json::object()));
    knowledge.detailsMissing = state.value("detailsMissing", false);
    const QList<DownloadItem> finished = knowledge.finished;
    // The plan is made on the title with the finished downloads merged in, so a downloaded copy
    // can be picked as the source. With no finished items the title goes in unchanged.
    const Title working = finished.isEmpty() ? title : withOfflineLinks(title, finished);
    return planView(planOpenPlayer(working, request, knowledge));
});

// ---- the headless run ----

namespace {

// One --do option: the time in seconds from the start of the run, and the text after the first
// colon, which perform splits later.
struct PlayAction
{
    double at = 0;
    QString action;
};

// Listens to the engine and its controller and prints what happens as timed lines. The controller
// has one general "changed" signal, so this class remembers the last printed values and prints
// only differences. It is also the context object of its connections and timers, so none of them
// fires after it is destroyed.
class PlayRun : public QObject
{
public:
    explicit PlayRun(AppState* state, QString titleId) : m_state(state), m_titleId(std::move(titleId))
    {
        // Zero point for each line's "t" and for the --do and --for times. runPlay creates this
        // object after the session is restored, so that wait is not counted.
        m_clock.start();
    }

    void print(Json line)
    {
        Json out = Json::object();
        // Seconds rounded to hundredths: 1234 ms gives 123.4, rounds to 123 and prints as 1.23.
        out["t"] = std::round(double(m_clock.elapsed()) / 10.0) / 100.0;
        for (auto& [key, value] : line.items())
            out[key] = value;
        Probe::print(out);
    }

    // Called through the rig's hook when an engine is created, before its controller is announced;
    // the controller's signal is therefore connected later, from controllerReady.
    void attach(PlayerEngine* engine)
    {
        m_engine = engine;
        connect(engine, &PlayerEngine::attemptStarted, this, [this](int candidate, const QString& url) {
            print(Json{{"attempt", {{"candidate", candidate}, {"url", toStd(url)}}}});
        });
        connect(engine, &PlayerEngine::playbackStarted, this, [this](int link) {
            print(Json{{"started", {{"link", link}}}});
        });
        connect(engine, &PlayerEngine::mediaSeeked, this, [this](qint64 ms) {
            print(Json{{"seek", secondsOut(ms)}});
        });
        connect(engine, &PlayerEngine::progressReported, this,
                [this](int season, int episode, qint64 position, qint64 duration) {
                    // An unknown duration of 0 gives fraction 0 and avoids a division by zero. The
                    // clamp covers positions past the end: 61 s of 60 s reports 1, not 1.017.
                    const double fraction = duration > 0 ? std::clamp(double(position) / double(duration), 0.0, 1.0) : 0;
                    print(Json{{"recordProgress", {{"season", season}, {"episode", episode}, {"fraction", fraction}}}});
                });
        connect(engine, &PlayerEngine::tornDown, this, [this] {
            print(Json{{"teardown", true}});
            // From here on perform ignores everything except close, and printMpvTracks no longer
            // touches the media player.
            m_tornDown = true;
        });
        connect(engine, &PlayerEngine::controllerReady, this, [this](PlayerController* controller) {
            connect(controller, &PlayerController::changed, this, [this] { controllerChanged(); });
        });
    }

    // Runs on every controller change, however small, and compares phase, status, error, tracks
    // and sleep mode with what was printed last.
    void controllerChanged()
    {
        PlayerController* c = m_engine ? m_engine->controller() : nullptr;
        if (!c)
            return;
        const QString status = c->statusText.value_or(QString());
        // m_phase starts empty, so the first change prints a phase line whatever the phase is.
        if (c->phase != m_phase || status != m_status) {
            m_phase = c->phase;
            m_status = status;
            Json line{{"phase", toStd(valueName(c->phase))}, {"status", c->statusText ? Json(toStd(*c->statusText)) : Json()}};
            // The episode is added only while playing; a switch of episode shows up through the
            // phase leaving and re-entering playing.
            if (c->phase == PlayerPhase::playing)
                line["episode"] = Json{{"season", c->season}, {"episode", c->episode}};
            print(line);
        }
        const QString error = c->errorText.value_or(QString());
        // m_error is not cleared on recovery, so the same text failing twice in a row gives two
        // phase lines but one error line.
        if (c->phase == PlayerPhase::error && error != m_error) {
            m_error = error;
            print(Json{{"error", toStd(error)}});
        }
        // Building both lists on each change costs something, so it is done only on request.
        if (printTracks) {
            auto options = [](const QList<TrackOption>& list) {
                Json out = Json::array();
                for (const TrackOption& t : list)
                    out.push_back(Json{{"id", toStd(t.id)}, {"label", toStd(t.label)}, {"language", toStd(t.language)}});
                return out;
            };
            const Json tracks{{"audio", options(c->audioTracks)},
                              {"subtitles", options(c->subtitleTracks)},
                              {"audioIndex", c->audioTrackIndex},
                              {"subtitleIndex", c->subtitleTrackIndex},
                              {"externalOn", c->externalSubtitlesOn}};
            // m_tracks begins as null, so the first snapshot is printed even when both lists are
            // empty. A changed index or external flag counts as a change too.
            if (tracks != m_tracks) {
                m_tracks = tracks;
                print(Json{{"tracks", tracks}});
            }
        }
        // The remembered mode starts at off, so nothing is printed until a timer is set.
        if (c->sleepTimer != m_sleep) {
            m_sleep = c->sleepTimer;
            print(Json{{"sleepTimer", toStd(valueName(c->sleepTimer))}});
        }
    }

    // Prints the title's stored intro end when it differs from the last one seen, and null once it
    // is gone. It is polled, after actions and after seeks, so a point already stored before the
    // run appears at the first check.
    void checkIntro()
    {
        const std::optional<qint64> seconds = m_state->prefs().introPoints().value(m_titleId);
        if (seconds != m_intro) {
            m_intro = seconds;
            print(Json{{"introEnd", seconds ? Json(*seconds) : Json()}});
        }
    }

    void perform(const QString& action, QWidget* page)
    {
        PlayerController* c = m_engine ? m_engine->controller() : nullptr;
        // Printed before anything is tried, so the line appears even for an action that is then
        // ignored.
        print(Json{{"do", toStd(action)}});
        // "seek=90.5" splits into "seek" and "90.5"; "next" has no equals sign and leaves the
        // value empty.
        const QString verb = action.section(QLatin1Char('='), 0, 0);
        const QString value = action.section(QLatin1Char('='), 1);
        // Handled ahead of the controller check, so a page can be closed while no controller
        // exists yet. It returns without an intro check.
        if (verb == QLatin1String("close")) {
            if (page)
                closeRouteOf(page);
            return;
        }
        if (!c || m_tornDown)
            return;
        // The controller offers only a toggle, so the current state is tested first: pause on a
        // paused player does nothing instead of resuming it.
        if (verb == QLatin1String("pause") && c->playing)
            c->togglePlay();
        else if (verb == QLatin1String("play") && !c->playing)
            c->togglePlay();
        else if (verb == QLatin1String("seek"))
            c->seekTo(qint64(std::llround(value.toDouble() * 1000)));
        else if (verb == QLatin1String("source"))
            c->selectSource(value.toInt());
        else if (verb == QLatin1String("next"))
            c->playNextEpisode();
        else if (verb == QLatin1String("skip"))
            m_engine->skipIntro();
        else if (verb == QLatin1String("sleep")) {
            // A mode name that is not recognised leaves the current timer alone.
            if (const std::optional<SleepTimer> mode = sleepTimerByName(value))
                c->setSleepTimer(*mode);
        } else if (verb == QLatin1String("subtitle") || verb == QLatin1String("audio") ||
                   verb == QLatin1String("subdelay") || verb == QLatin1String("audiodelay") ||
                   verb == QLatin1String("toggle-subtitles")) {
            // Text that is not a number converts to 0, so "subtitle=x" picks option 0 and
            // "subdelay=x" passes a delay of 0.
            if (verb == QLatin1String("subtitle"))
                c->chooseSubtitleOption(value.toInt());
            else if (verb == QLatin1String("audio"))
                c->chooseAudioOption(value.toInt());
            else if (verb == QLatin1String("subdelay"))
                c->changeSubtitleDelay(value.toDouble());
            else if (verb == QLatin1String("audiodelay"))
                c->changeAudioDelay(value.toDouble());
            else
                c->toggleSubtitles();
            // libmpv applies the properties on its own thread.
            QTimer::singleShot(300, this, [this] { printMpvTracks(); });
        }
        // Catches a point stored during the call itself. One learned when the seek is reported
        // later is caught by the mediaSeeked hook in runPlay.
        checkIntro();
    }

    void printMpvTracks()
    {
        // Checked again because this runs 300 ms after the action, and the player may have been
        // torn down in between.
        MediaPlayer* media = m_engine ? m_engine->mediaPlayer() : nullptr;
        if (!media || m_tornDown)
            return;
        Json props = Json::object();
        for (const char* name : {"aid", "sid", "sub-delay", "audio-delay"})
            props[name] = toStd(mpvPropertyText(media, name));
        print(Json{{"mpv", props}});
    }

    bool printTracks = false;
    bool tornDown() const { return m_tornDown; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    PlayerEngine* engine() const { return m_engine; }

private:
    AppState* m_state;
    QString m_titleId;
    QElapsedTimer m_clock;
    // Empties itself when the engine is deleted, so late timers and signals find null instead of a
    // dangling pointer.
    QPointer<PlayerEngine> m_engine;
    std::optional<PlayerPhase> m_phase;
    QString m_status;
    QString m_error;
    SleepTimer m_sleep = SleepTimer::off;
    std::optional<qint64> m_intro;
    Json m_tracks;
    bool m_tornDown = false;
};

// Reads the options, builds the rig, installs the hooks, opens the player detached, then polls
// until it has closed and its progress is sent. The rig and the run live in this coroutine's
// frame, which is why the callbacks may hold references to them. Returns 2 for a missing title,
// otherwise 0, even if playback failed: failures show in the printed lines.
QCoro::Task<int> runPlay(QStringList args)
{
    const Probe::Options o(args);
    QList<PlayAction> actions;
    // --do may be repeated, so it is collected by hand. The bound leaves out a trailing --do with
    // no value after it.
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--do")) {
            const QString spec = args[i + 1];
            // Splits at the first colon only: "12.5:seek=90" gives 12.5 and "seek=90". With no
            // colon the action is empty, and text that is not a number runs at time 0.
            actions.append(PlayAction{spec.section(QLatin1Char(':'), 0, 0).toDouble(), spec.section(QLatin1Char(':'), 1)});
        }
    if (!o.has(QStringLiteral("title"))) {
        Probe::print(Json{{"failure", "usage: play --origin URL --title ID [...]"}});
        co_return 2;
    }
    // Has to precede the rig and the session restore, so that no request of this run goes to the
    // previous origin.
    if (o.has(QStringLiteral("origin")))
        setServiceOrigin(o.value(QStringLiteral("origin")));
    const double scale = o.value(QStringLiteral("time-scale"), QStringLiteral("1")).toDouble();
    const double forSeconds = o.value(QStringLiteral("for"), QStringLiteral("30")).toDouble();
    const QString titleId = o.value(QStringLiteral("title"));

    HeadlessPlayerRig rig;
    AppState& state = rig.state();
    co_await rig.restore(o.value(QStringLiteral("session")));
    // Zero, negative or unreadable scales fall back to 1. The same timings scale the progress push
    // interval below, keeping it in proportion to the player's own delays.
    PlayerTimings timings{scale > 0 ? scale : 1};
    state.progress().setPushIntervalMs(int(timings.scaled(ProgressStore::kDefaultPushIntervalMs)));

    // Declared after the rig and so destroyed before it, which drops its connections and timers
    // while the player's objects still exist.
    PlayRun run(&state, titleId);
    run.printTracks = o.has(QStringLiteral("print-tracks"));
    QWidget* base = rig.base();
    rig.printSnacks(&run, [&run](const Json& line) { run.print(line); });
    // Must be in place before openPlayer runs, since the overrides take effect when an engine is
    // created.
    rig.useHeadlessPlayers(timings, [&run](PlayerEngine* engine) {
        run.attach(engine);
        // The zero timer puts the check off to the next turn of the event loop, after the other
        // handlers of this seek have run, so an intro end learned from the seek is already stored.
        QObject::connect(engine, &PlayerEngine::mediaSeeked, &run, [&run] {
            QTimer::singleShot(0, &run, [&run] { run.checkIntro(); });
        });
    });

    // Stay empty when not given, leaving the choice of episode to openPlayer.
    std::optional<int> season;
    std::optional<int> episode;
    if (o.has(QStringLiteral("season")))
        season = o.value(QStringLiteral("season")).toInt();
    if (o.has(QStringLiteral("episode")))
        episode = o.value(QStringLiteral("episode")).toInt();
    std::optional<QString> source;
    if (o.has(QStringLiteral("source")))
        source = o.value(QStringLiteral("source"));
    // Shared, because the detached task can outlive this function when the time limit ends the
    // wait; its final write then still has a valid target.
    const auto playerClosed = std::make_shared<bool>(false);
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    launchDetached(
        [](QWidget* context, QString id, std::optional<int> s, std::optional<int> e, double start,
           std::optional<QString> src, std::shared_ptr<bool> closed) -> QCoro::Task<> {
            co_await openPlayer(context, {.title = titleStub(id),
                                          .season = s,
                                          .episode = e,
                                          .startFraction = start,
                                          .sourceId = src});
            *closed = true;
        }(base, titleId, season, episode, o.value(QStringLiteral("start"), QStringLiteral("0")).toDouble(), source,
          playerClosed),
        "Headless player");

    // Times count from the start of the run, as the lines' "t" does.
    for (const PlayAction& a : actions)
        QTimer::singleShot(int(std::max<qint64>(0, qint64(a.at * 1000) - run.elapsedMs())), &run,
                           [&run, &rig, a] { run.perform(a.action, rig.page()); });
    // With --for 30 and 350 ms already gone the timer is set to 29650 ms; a time already past
    // fires at once. A player that closed earlier is left alone.
    QTimer::singleShot(int(std::max<qint64>(0, qint64(forSeconds * 1000) - run.elapsedMs())), &run, [&run, &rig] {
        if (!run.tornDown() && rig.page())
            closeRouteOf(rig.page());
    });

    // Until the player has closed (or nothing opened), then until the
    // progress push has been answered.
    QElapsedTimer waited;
    // One clock and one limit serve both loops below: with --for 30 they give up after 150 seconds
    // in total, so a stuck request can't hang the run.
    waited.start();
    const qint64 limit = qint64((forSeconds + 120) * 1000);
    // The flag is set when openPlayer returns, which also covers the case where it opened nothing.
    // Each pause hands control back to the event loop, without which neither player nor network
    // would advance.
    while (!*playerClosed && waited.elapsed() < limit)
        co_await pauseProbe(20);
    // Both conditions are needed: a pending timer means a push that has not started, so looking at
    // running pushes alone could end the run too early.
    while ((!state.progress().progressTimers().isEmpty() || state.progress().progressPushesRunning() > 0) && waited.elapsed() < limit)
        co_await pauseProbe(20);
    // Stays null when no progress was stored for the title.
    Json entry;
    if (const std::optional<ProgressEntry> p = state.progress().progressFor(titleStub(titleId)))
        entry = Json{{"season", p->season}, {"episode", p->episode}, {"fraction", p->fraction}};
    run.print(Json{{"end", {{"progress", entry}}}});
    co_return 0;
}

} // namespace

QV_PROBE_COMMAND("play", runPlay);
