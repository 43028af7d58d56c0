// The party sync's rules by name, and a headless party member.
//
//   followStep DURATION PLAYING POSITION PARTY_PLAYING TARGET
//       {"seek": seconds or null, "play": true (play), false (pause) or null}; times in seconds
//   matchAudioDescriptor TRACKS DESCRIPTOR      the track index or -1; TRACKS as [language, title] pairs
//   partyEpisodeLink LINKS CURRENT_INDEX STATE  the link index or -1; STATE a service party state
//   partyKindLink LINKS CURRENT_INDEX LINK_INDEX
//   sameLinkKind LINK LINK
// LINKS are the service's link objects.
//
//   party --origin URL --session A,R (--create TITLE_ID [--season S --episode E] | --join CODE_OR_LINK)
//         [--for SECONDS] [--do T:ACTION]...
// a headless party member: a real player that draws nothing and plays no
// sound. --create opens the title and starts a party from the player once it
// plays; --join fetches the party and opens its title with it. ACTION is
// pause, play, seek=S, source=I, audio=I (through the player's controller),
// chat=TEXT or leave (as the party room would), each at T seconds from the
// start. Prints {"code", "invite"} first, then one line per status change
// ("status"), accepted state ("state"), follow action on the media
// ("follow"), published state ("published"), new chat line ("chat"), chat
// bubble over the picture ("overlay"), end of the party ("ended") and snack;
// at --for (default 30) the player's own playback and the party's
// ("final"), then the player closes and the run ends with {"end": true}.
#include "probe/probe.h"
#include "probe/probe_player_rig.h"
#include "probe/probe_records.h"

#include "core/base/api_error.h"
#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/models/models_json.h"
#include "core/models/party_snapshot.h"
#include "core/models/title.h"
#include "core/service/party_api.h"
#include "core/service/secret_store.h"
#include "core/state/app_state.h"
#include "core/state/session_store.h"
#include "kit/layers/navigator.h"
#include "kit/layers/snack_bar.h"
#include "playback/party/party_actions.h"
#include "playback/party/party_session.h"
#include "playback/party/party_texts.h"
#include "playback/player/engine/party_follow.h"
#include "playback/player/engine/party_sync.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "playback/player/open_player.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

namespace {
qint64 msOf(const Json& v)
{
    return v.is_number() ? qint64(std::llround(v.get<double>() * 1000)) : 0;
}

int intOf(const Json& v, int fallback = -1)
{
    return v.is_number() ? int(v.get<double>()) : fallback;
}
} // namespace

QV_PROBE_FUNCTION("followStep", [](const std::vector<Json>& a) {
    const FollowStep step = followStep(msOf(Probe::arg(a, 0)), Probe::arg(a, 1) == Json(true), msOf(Probe::arg(a, 2)),
                                       Probe::arg(a, 3) == Json(true), msOf(Probe::arg(a, 4)));
    return Json{{"seek", step.seekMs ? Json(double(*step.seekMs) / 1000.0) : Json()},
                {"play", step.play ? Json(*step.play) : Json()}};
});

QV_PROBE_FUNCTION("matchAudioDescriptor", [](const std::vector<Json>& a) {
    QList<QPair<QString, QString>> tracks;
    const Json list = Probe::arg(a, 0);
    if (list.is_array())
        for (const Json& pair : list) {
            auto textAt = [&pair](size_t i) {
                return pair.is_array() && pair.size() > i && pair[i].is_string()
                           ? QString::fromStdString(pair[i].get<std::string>())
                           : QString();
            };
            tracks.append({textAt(0), textAt(1)});
        }
    return Json(matchAudioDescriptor(tracks, Probe::text(a, 1)));
});

QV_PROBE_FUNCTION("partyEpisodeLink", [](const std::vector<Json>& a) {
    return Json(partyEpisodeLink(linksArg(Probe::arg(a, 0)), intOf(Probe::arg(a, 1)), readPartyState(Probe::arg(a, 2))));
});

QV_PROBE_FUNCTION("partyKindLink", [](const std::vector<Json>& a) {
    return Json(partyKindLink(linksArg(Probe::arg(a, 0)), intOf(Probe::arg(a, 1)), intOf(Probe::arg(a, 2))));
});

QV_PROBE_FUNCTION("sameLinkKind", [](const std::vector<Json>& a) {
    return Json(sameLinkKind(readLink(Probe::arg(a, 0)), readLink(Probe::arg(a, 1))));
});

// ---- the headless member ----

namespace {

Json secondsJson(double seconds)
{
    return std::round(seconds * 1000.0) / 1000.0;
}

Json partyStateJson(const PartyState& s)
{
    return Json{{"playing", s.playing}, {"position", secondsJson(s.position)}, {"season", s.season},
                {"episode", s.episode}, {"source", toStd(s.sourceId)}, {"audio", toStd(s.audio)},
                {"by", toStd(s.by)}, {"seq", s.seq}};
}

Json chatLineJson(const PartyChatMessage& m)
{
    Json line{{"id", m.id}, {"user", toStd(m.userId)}, {"name", toStd(m.name)}, {"text", toStd(m.text)}};
    if (m.system) {
        line["kind"] = toStd(m.kind);
        line["position"] = secondsJson(m.position);
    }
    return line;
}

class PartyMemberRun : public QObject
{
public:
    explicit PartyMemberRun(bool creating) : m_creating(creating) { m_clock.start(); }

    void print(Json line)
    {
        Json out = Json::object();
        out["t"] = std::round(double(m_clock.elapsed()) / 10.0) / 100.0;
        for (auto& [key, value] : line.items())
            out[key] = value;
        // Nothing of the party before its code.
        if (m_announced || line.contains("code") || line.contains("failure") || line.contains("snack") ||
            line.contains("end"))
            Probe::print(out);
    }

    void attach(PlayerEngine* engine)
    {
        m_engine = engine;
        connect(engine->party(), &PartySync::partyAttached, this, &PartyMemberRun::follow);
        connect(engine->party(), &PartySync::partyFollowed, this, [this](const QString& action, const QString& value) {
            Json line{{"action", toStd(action)}};
            if (action == QLatin1String("seek"))
                line["position"] = value.toDouble();
            else if (action == QLatin1String("source"))
                line["link"] = value.toInt();
            else if (action == QLatin1String("audio"))
                line["track"] = toStd(value);
            print(Json{{"follow", line}});
        });
        connect(engine->party(), &PartySync::partyPublished, this,
                [this](const PartyState& s) { print(Json{{"published", partyStateJson(s)}}); });
        connect(engine, &PlayerEngine::playbackStarted, this, [this] {
            // A member that creates the party starts it from the player once it plays.
            if (m_creating && !m_startAsked && m_engine) {
                m_startAsked = true;
                launchDetached(m_engine->party()->startPartyFromPlayer(), "Starting a party");
            }
        });
        connect(engine, &PlayerEngine::tornDown, this, [this] { m_tornDown = true; });
    }

    void follow(PartySession* session)
    {
        m_session = session;
        m_announced = true;
        print(Json{{"code", toStd(session->code())}, {"invite", toStd(partyInviteLink(*session))}});
        m_seq = session->state().seq;
        m_lastChatId = session->chat().isEmpty() ? 0 : session->chat().last().id;
        m_status.reset();
        sessionChanged();
        connect(session, &PartySession::changed, this, &PartyMemberRun::sessionChanged);
        connect(session, &PartySession::chatMessages, this, [this](const PartyChatMessage& m) {
            // What the chat bubbles over the picture show: a name and its
            // text, or an event line's text.
            Json entry = m.system ? Json{{"event", toStd(partyEventText(m, m_session ? m_session->me() : QString()).text)}}
                                  : Json{{"name", toStd(m.name)}, {"text", toStd(m.text)}};
            print(Json{{"overlay", entry}});
        });
    }

    void sessionChanged()
    {
        PartySession* s = m_session;
        if (!s)
            return;
        if (s->status() != m_status) {
            m_status = s->status();
            print(Json{{"status", toStd(partyConnectionText(s->status()))}});
            if (s->status() == PartyConnection::ended && !m_endPrinted) {
                m_endPrinted = true;
                print(Json{{"ended", toStd(s->endMessage().value_or(partyEndedFallbackText()))}});
            }
        }
        if (s->state().seq != m_seq) {
            m_seq = s->state().seq;
            print(Json{{"state", partyStateJson(s->state())}});
        }
        for (const PartyChatMessage& m : s->chat())
            if (m.id > m_lastChatId) {
                m_lastChatId = m.id;
                print(Json{{"chat", chatLineJson(m)}});
            }
    }

    void perform(const QString& action)
    {
        print(Json{{"do", toStd(action)}});
        PlayerController* c = m_engine ? m_engine->controller() : nullptr;
        if (!c || m_tornDown)
            return;
        const QString verb = action.section(QLatin1Char('='), 0, 0);
        const QString value = action.section(QLatin1Char('='), 1);
        if (verb == QLatin1String("pause") && c->playing)
            c->togglePlay();
        else if (verb == QLatin1String("play") && !c->playing)
            c->togglePlay();
        else if (verb == QLatin1String("seek"))
            c->seekTo(qint64(std::llround(value.toDouble() * 1000)));
        else if (verb == QLatin1String("source"))
            c->selectSource(value.toInt());
        else if (verb == QLatin1String("audio"))
            c->chooseAudioOption(value.toInt());
        else if (verb == QLatin1String("leave"))
            launchDetached(m_engine->party()->leaveParty(), "Leaving the party");
        else if (verb == QLatin1String("chat"))
            launchDetached(sendChat(m_session, value), "Party chat");
    }

    // As the room's composer sends: a refusal is shown in a snack.
    QCoro::Task<> sendChat(QPointer<PartySession> session, QString text)
    {
        QPointer<PartyMemberRun> self(this);
        ++m_requests;
        const std::optional<QString> error = co_await postChatMessage(session, text);
        if (!self)
            co_return;
        --m_requests;
        if (error)
            print(Json{{"snack", toStd(*error)}});
    }

    void printFinal()
    {
        MediaPlayer* media = m_engine ? m_engine->mediaPlayer() : nullptr;
        Json line{{"position", media ? secondsJson(double(media->positionMs()) / 1000.0) : Json()},
                  {"playing", media ? Json(media->isPlaying()) : Json()}};
        if (m_session) {
            const PartyState& s = m_session->state();
            const std::optional<qint64> expected = partyExpectedPosition(s, m_session->partyServerNow());
            line["party"] = Json{{"playing", s.playing},
                                 {"position", expected ? secondsJson(double(*expected) / 1000.0) : Json()}};
        }
        print(Json{{"final", line}});
    }

    bool tornDown() const { return m_tornDown; }
    int requests() const { return m_requests; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }

private:
    bool m_creating;
    QElapsedTimer m_clock;
    QPointer<PlayerEngine> m_engine;
    QPointer<PartySession> m_session;
    std::optional<PartyConnection> m_status;
    qint64 m_seq = -1;
    qint64 m_lastChatId = 0;
    bool m_announced = false;
    bool m_startAsked = false;
    bool m_endPrinted = false;
    bool m_tornDown = false;
    int m_requests = 0;
};

QCoro::Task<int> runPartyMember(QStringList args)
{
    const Probe::Options o(args);
    QList<QPair<double, QString>> actions;
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--do")) {
            const QString spec = args[i + 1];
            actions.append({spec.section(QLatin1Char(':'), 0, 0).toDouble(), spec.section(QLatin1Char(':'), 1)});
        }
    const bool creating = o.has(QStringLiteral("create"));
    if (creating == o.has(QStringLiteral("join")) || !o.has(QStringLiteral("session"))) {
        Probe::print(Json{{"failure", "usage: party --origin URL --session A,R (--create TITLE_ID | --join CODE) [...]"}});
        co_return 2;
    }
    if (o.has(QStringLiteral("origin")))
        setServiceOrigin(o.value(QStringLiteral("origin")));
    const double forSeconds = o.value(QStringLiteral("for"), QStringLiteral("30")).toDouble();

    HeadlessPlayerRig rig;
    AppState& state = rig.state();
    co_await rig.restore(o.value(QStringLiteral("session")));
    co_await state.session().loadCurrentUser();

    PartyMemberRun run(creating);
    QWidget* base = rig.base();
    rig.printSnacks(&run, [&run](const Json& line) { run.print(line); });
    rig.useHeadlessPlayers(PlayerTimings{}, [&run](PlayerEngine* engine) { run.attach(engine); });

    std::optional<int> season;
    std::optional<int> episode;
    std::optional<QString> source;
    std::optional<PartySnapshot> snapshot;
    Title title;
    if (creating) {
        title = titleStub(o.value(QStringLiteral("create")));
        if (o.has(QStringLiteral("season")))
            season = o.value(QStringLiteral("season")).toInt();
        if (o.has(QStringLiteral("episode")))
            episode = o.value(QStringLiteral("episode")).toInt();
    } else {
        const std::optional<QString> code = parsePartyCode(o.value(QStringLiteral("join")));
        if (!code) {
            Probe::print(Json{{"failure", "کد یا لینک دعوت درست نیست."}});
            co_return 1;
        }
        try {
            snapshot = co_await fetchParty(state.apiClient(), *code);
        } catch (const ApiError& error) {
            Probe::print(Json{{"failure", toStd(error.message())}});
            co_return 1;
        }
        title = titleStub(snapshot->titleId);
        if (snapshot->state.season >= 1)
            season = snapshot->state.season;
        if (snapshot->state.episode >= 1)
            episode = snapshot->state.episode;
        if (!snapshot->state.sourceId.isEmpty())
            source = snapshot->state.sourceId;
    }
    const auto playerClosed = std::make_shared<bool>(false);
    launchDetached(
        [](QWidget* context, Title t, std::optional<int> s, std::optional<int> e, std::optional<QString> src,
           std::optional<PartySnapshot> party, std::shared_ptr<bool> closed) -> QCoro::Task<> {
            co_await openPlayer(context, {.title = t, .season = s, .episode = e, .sourceId = src, .party = party});
            *closed = true;
        }(base, title, season, episode, source, snapshot, playerClosed),
        "Headless party member");

    for (const QPair<double, QString>& a : std::as_const(actions))
        QTimer::singleShot(int(std::max<qint64>(0, qint64(a.first * 1000) - run.elapsedMs())), &run,
                           [&run, action = a.second] { run.perform(action); });
    QTimer::singleShot(int(std::max<qint64>(0, qint64(forSeconds * 1000) - run.elapsedMs())), &run, [&run, &rig] {
        run.printFinal();
        if (!run.tornDown() && rig.page())
            closeRouteOf(rig.page());
    });

    QElapsedTimer waited;
    waited.start();
    const qint64 limit = qint64((forSeconds + 60) * 1000);
    while (!*playerClosed && waited.elapsed() < limit)
        co_await pauseProbe(20);
    // The leave request and the last chat lines are on their way.
    while (run.requests() > 0 && waited.elapsed() < limit)
        co_await pauseProbe(20);
    co_await pauseProbe(300);
    run.print(Json{{"end", true}});
    co_return 0;
}

} // namespace

QV_PROBE_COMMAND("party", runPartyMember);
