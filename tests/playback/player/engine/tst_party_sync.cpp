// The player's side of a watch party on a fake media player, with a party
// session whose service holds the event stream open without a word and
// refuses every other request with 503 (pushes are dropped, the party stays
// connecting): what is published and what is not, what the follow does to
// the media, the end notice, joining, leaving and teardown.
#include "library/downloads/downloads_folder.h"
#include "playback/player/engine/party_sync.h"
#include "playback/player/engine/player_engine.h"

#include "core/base/clock.h"
#include "core/base/origin.h"
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "support/fake_media_player.h"
#include "support/silent_service.h"
#include "support/store_folder.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

namespace {
// The notice expected when a party ends without a message of its own.
const QString kEndedFallback = QStringLiteral("دورهمی تمام شد.");

// The address ends in the id and ".mkv", which lets Rig::openedIds() read the id back from what
// the media opened. Films pass 0 for season and episode.
Link link(const QString& id, int season, int episode, const QString& quality, const QString& kind = "softsub")
{
    Link l;
    l.id = id;
    l.label = quality;
    l.qualityLabel = quality;
    l.kind = kind;
    l.subtitled = kind == QLatin1String("softsub");
    l.dubLabel = kind == QLatin1String("dubbed") ? QStringLiteral("Dubbed") : QString();
    l.season = season;
    l.episode = episode;
    l.url = serviceOrigin() + QStringLiteral("/media/") + id + QStringLiteral(".mkv");
    return l;
}

Title titleOf(MediaType kind, QList<Link> links)
{
    Title t;
    t.id = QStringLiteral("t1");
    t.titleEn = QStringLiteral("Title");
    t.kind = kind;
    t.links = std::move(links);
    return t;
}

// A party state of another member, made just now.
PartyState partyState(bool playing, double position, const QString& source, int season = 0, int episode = 0,
                      const QString& audio = QString())
{
    PartyState s;
    s.playing = playing;
    s.position = position;
    s.season = season;
    s.episode = episode;
    s.sourceId = source;
    s.audio = audio;
    // The state is stamped with the current time, so a playing party's position counts on from
    // this moment and stays close to the given one while the player opens.
    s.at = Clock::nowMs();
    // An author other than the viewer. A test can later check this field to see that the player
    // has not replaced the state with one of its own.
    s.by = QStringLiteral("other");
    s.seq = 7;
    return s;
}

// Ids repeat across types: "1" is both the video and the first audio track. Audio options count
// audio tracks only, so option 1 is the "per" track, whose id is "2".
const QList<MediaTrack> kTracks{{"1", "video", "", "", false},
                                {"1", "audio", "eng", "English", false},
                                {"2", "audio", "per", "", false}};

// A whole player on fake media, recording what it publishes, follows and shows. The store folder
// is a base class and the service the first member, so both outlive the state and the engine that
// use them.
struct Rig : StoreFolder
{
    SilentService service;
    std::unique_ptr<AppState> state;
    std::unique_ptr<PlayerEngine> engine;
    // A guarded pointer, because the fake belongs to the parent handed to the factory and becomes
    // null here when it is destroyed.
    QPointer<FakeMediaPlayer> media;
    QList<MediaTrack> tracks; // reported after every start
    QList<PartyState> published;
    QStringList follows;
    QStringList snacks;
    PlayerTimings timings{1};

    Rig()
    {
        // The origin must point at the silent service before the state is built, so that the
        // state's requests go there. It is also what link() puts in front of its media addresses.
        setServiceOrigin(service.origin());
        state = std::make_unique<AppState>(store(), std::make_shared<DownloadsFolder>(dir.filePath("downloads")));
        // Waits for the stored state to be restored before a test opens a player on it.
        QCoro::waitFor(state->restored().wait());
    }
    ~Rig()
    {
        // The engine goes first: it holds a bare pointer to the state, and its signals write into
        // lists declared after it, which would otherwise be destroyed before it.
        engine.reset();
        // Gives a running home load and pending store writes up to 5 s to finish while the state
        // and its folder still exist. A timeout here does not fail the test.
        const bool settled = QTest::qWaitFor([&] { return !state->home().homeLoading() && !state->storeWritesPending(); }, 5000);
        Q_UNUSED(settled);
    }

    // Opens the title as a member who joined a party in this state, on the
    // party's link, or on the link `openAt` when given.
    PlayerEngine& join(const Title& title, const PartyState& s, double startFraction = 0,
                            std::optional<QString> openAt = std::nullopt, bool withParty = true)
    {
        // Two members, the other one and the viewer under an empty id, which is why memberCount()
        // is 2 after a join.
        PartySnapshot snapshot;
        snapshot.code = QStringLiteral("abc123");
        snapshot.titleId = title.id;
        snapshot.members = {PartyMember{QStringLiteral("other"), QStringLiteral("Other"), QString()},
                            PartyMember{QString(), QStringLiteral("Me"), QString()}};
        snapshot.state = s;
        // Taken from the same clock as the state's own time, so the snapshot brings no clock
        // difference between service and player.
        snapshot.serverTime = Clock::nowMs();
        // Films carry season and episode 0 in the party state, and the screen is opened with 1 and
        // 1 for them.
        int season = s.season > 0 ? s.season : 1;
        int episode = s.episode > 0 ? s.episode : 1;
        // An empty source id is passed on as no source at all, not as a link with an empty id.
        std::optional<QString> source = s.sourceId.isEmpty() ? std::nullopt : std::optional<QString>(s.sourceId);
        if (openAt) {
            // Opening on another link than the party's also takes that link's season and episode,
            // so the screen agrees with itself. Film links have season 0 and leave the values
            // above as they are.
            source = openAt;
            for (const Link& l : title.links)
                if (l.id == *openAt && l.season > 0) {
                    season = l.season;
                    episode = l.episode;
                }
        }
        engine = std::make_unique<PlayerEngine>(
            PlayerScreen{title, season, episode, startFraction, source,
                         withParty ? std::optional<PartySnapshot>(snapshot) : std::nullopt, QStringLiteral("k")},
            state.get(),
            [this](QObject* parent) {
                auto* m = new FakeMediaPlayer(parent);
                // Runs at each open, so a link switch also starts playing by itself, with a length
                // of 600 s. Tracks are reported only when the test filled them before the media
                // was opened.
                m->onOpen = [this](FakeMediaPlayer& player, const QString&) {
                    player.startPlaying(600000);
                    if (!tracks.isEmpty())
                        player.emitTracks(tracks);
                };
                media = m;
                return m;
            },
            timings);
        // The recorders are attached before start(), so nothing published, followed or shown
        // during the opening is missed.
        engine->showSnack = [this](const QString& text, const QString&) { snacks << text; };
        QObject::connect(engine->party(), &PartySync::partyPublished,
                         [this](const PartyState& st) { published << st; });
        QObject::connect(engine->party(), &PartySync::partyFollowed,
                         [this](const QString& action, const QString&) { follows << action; });
        engine->start();
        return *engine;
    }
    PlayerController& c() { return *engine->controller(); }
    // Dereferences the session, so call it only while a party is attached. Tests that expect no
    // party ask engine->party()->session() instead.
    PartySession& party() { return *engine->party()->session(); }
    // Asks for both the playing phase and the end of opening, so it can also be used after a link
    // switch, when a new medium is being opened.
    bool waitPlaying()
    {
        return QTest::qWaitFor([&] { return c().phase == PlayerPhase::playing && !engine->isOpening(); }, 5000);
    }
    QStringList openedIds() const
    {
        // Takes the last path segment up to its first dot, in the order of opening: an address
        // ending in /media/d.mkv gives d.
        QStringList ids;
        for (const QString& url : media->opened)
            ids << url.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
        return ids;
    }
};
} // namespace

// These types appear as table columns below, and QTest needs them declared as metatypes before
// addColumn and QFETCH use them.
Q_DECLARE_METATYPE(PartyState)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(QList<Link>)

class TestPartySync : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // ---- publication ----

    void quickSeeksPublishOnceWithTheLastPosition()
    {
        Rig rig;
        rig.join(titleOf(MediaType::movie, {link("a", 0, 0, "720p")}), partyState(true, 0, "a"));
        QVERIFY(rig.waitPlaying());
        // Three seeks in quick succession. Each restarts the wait, so at this point one
        // publication is pending and none has been sent.
        rig.c().seekTo(10000);
        rig.c().seekTo(20000);
        rig.c().seekTo(30000);
        QVERIFY(rig.engine->party()->isSeekPending());
        QVERIFY(rig.published.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return !rig.published.isEmpty(); }, 2000));
        QTest::qWait(400); // past another 300 ms
        QCOMPARE(rig.published.size(), 1);
        // Media positions are milliseconds and party positions seconds: the last seek, 30000, is
        // published as 30.0.
        QCOMPARE(rig.published[0].position, 30.0);
        QVERIFY(rig.published[0].playing); // read when the timer fired
        QCOMPARE(rig.published[0].sourceId, QStringLiteral("a"));
        // Every seek reached the media at once.
        QCOMPARE(rig.media->seeks, (QList<qint64>{10000, 20000, 30000}));
    }

    // Unlike seeks, a pause and an audio choice are published within the call, so the counts are
    // checked without waiting.
    void playPauseAndAudioArePublished()
    {
        Rig rig;
        rig.tracks = kTracks;
        rig.join(titleOf(MediaType::movie, {link("a", 0, 0, "720p")}), partyState(true, 0, "a"));
        QVERIFY(rig.waitPlaying());
        rig.c().togglePlay();
        QCOMPARE(rig.published.size(), 1);
        QVERIFY(!rig.published[0].playing);
        rig.c().chooseAudioOption(1);
        QCOMPARE(rig.published.size(), 2);
        // Option 1 is the second audio track, with language "per" and no title, hence the empty
        // last part of the descriptor.
        QCOMPARE(rig.published[1].audio, QStringLiteral("1|per|"));
        QCOMPARE(rig.engine->party()->lastPartyAudioKey(), QStringLiteral("0:1|per|"));
        // The media is given the track's own id, "2", while the party is told the position, 1.
        QCOMPARE(rig.media->audioChoices.last(), QStringLiteral("2"));
    }

    void theEndPausesThePartyOnceAndPlayStartsAgain()
    {
        Rig rig;
        rig.join(titleOf(MediaType::movie, {link("a", 0, 0, "720p")}), partyState(true, 0, "a"));
        QVERIFY(rig.waitPlaying());
        rig.published.clear();
        // The film ends: the media stands paused at its end, and the party,
        // which still plays, is paused at the end once.
        rig.media->emitPosition(600000);
        // Position, pause and completion are reported in this order, so the player already stands
        // paused at its end when the completion arrives.
        rig.media->emitPlaying(false);
        rig.media->emitCompleted();
        QCOMPARE(rig.published.size(), 1);
        QVERIFY(!rig.published[0].playing);
        // The end is published as the full length: 600000 ms is 600.0 s.
        QCOMPARE(rig.published[0].position, 600.0);
        // A repeated completion and an extra follow must add nothing. The party is already paused
        // at the end, and the follow must not set the finished film playing again.
        rig.media->emitCompleted();
        rig.engine->party()->follow();
        QCOMPARE(rig.published.size(), 1);
        QVERIFY(!rig.follows.contains(QStringLiteral("play")));
        rig.published.clear();
        // At the end, the toggle means starting over: one publication, playing from 0.0, and a
        // media seek to 0.
        rig.c().togglePlay();
        QCOMPARE(rig.published.size(), 1);
        QVERIFY(rig.published[0].playing);
        QCOMPARE(rig.published[0].position, 0.0);
        QTRY_VERIFY(rig.media->isPlaying());
        QCOMPARE(rig.media->seeks.last(), 0);
        // Checked again once the media plays, because the seek to 0 and the resumed playback must
        // not each publish on their own.
        QCOMPARE(rig.published.size(), 1);
    }

    // Each row makes the party differ from the player in one respect and names the follow action
    // that should remove the difference, with the links opened in order by then.
    void nothingTheFollowDoesIsPublished_data()
    {
        QTest::addColumn<int>("kind"); // MediaType
        QTest::addColumn<QList<Link>>("links");
        QTest::addColumn<PartyState>("state");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("opened");
        const QList<Link> one{link("a", 0, 0, "720p")};
        // The party is at 100 s and the player starts from the beginning, far more than the 2 s
        // allowed while playing.
        QTest::newRow("a drift seeks") << int(MediaType::movie) << one << partyState(true, 100, "a") << "seek"
                                       << QStringList{"a"};
        // A party position of 0.3 s lies within the paused limit of a player at its start, so the
        // drift alone calls for no seek.
        QTest::newRow("a pause pauses") << int(MediaType::movie) << one << partyState(false, 0.3, "a") << "pause"
                                        << QStringList{"a"};
        // The party's source "x" is not among the links, so the episode decides: season 1, episode
        // 2 leads to d.
        QTest::newRow("another episode switches")
            << int(MediaType::series) << QList<Link>{link("a", 1, 1, "720p"), link("d", 1, 2, "720p")}
            << partyState(true, 0, "x", 1, 2) << "source" << QStringList{"a", "d"};
        QTest::newRow("another kind switches")
            << int(MediaType::movie) << QList<Link>{link("a", 0, 0, "720p"), link("c", 0, 0, "720p", "dubbed")}
            << partyState(true, 0, "c") << "source" << QStringList{"a", "c"};
        // Index 0 is the "eng" track, but the language in the descriptor wins, so the follow has
        // to change the audio to "per".
        QTest::newRow("the party's audio") << int(MediaType::movie) << one << partyState(true, 0, "a", 0, 0, "0|per|")
                                           << "audio" << QStringList{"a"};
    }
    void nothingTheFollowDoesIsPublished()
    {
        QFETCH(int, kind);
        QFETCH(QList<Link>, links);
        QFETCH(PartyState, state);
        QFETCH(QString, action);
        QFETCH(QStringList, opened);
        Rig rig;
        rig.tracks = kTracks;
        // The player starts on the first link, whatever the party plays.
        rig.join(titleOf(MediaType(kind), links), state, 0, links.first().id);
        QVERIFY(rig.waitPlaying());
        QVERIFY(QTest::qWaitFor([&] { return rig.follows.contains(action); }, 3000));
        // Longer than the 300 ms a seek publication waits, so a seek wrongly taken for the user's
        // would have been published by now.
        QTest::qWait(400);
        // The exact list also catches a second switch, such as one back to the first link.
        QCOMPARE(rig.openedIds(), opened);
        QCOMPARE(rig.published.size(), 0);
        // The session's state is still the other member's.
        QCOMPARE(rig.party().state().by, QStringLiteral("other"));
    }

    void aLinkSwitchPublishesWithTheAudioCleared()
    {
        Rig rig;
        rig.join(titleOf(MediaType::movie, {link("a", 0, 0, "720p"), link("b", 0, 0, "1080p")}),
                 partyState(true, 40, "a", 0, 0, "0|eng|English"));
        QVERIFY(rig.waitPlaying());
        // The argument is a position in the title's links, so 1 is b.
        rig.c().selectSource(1);
        QCOMPARE(rig.published.size(), 1);
        const PartyState& p = rig.published[0];
        QCOMPARE(p.sourceId, QStringLiteral("b"));
        // The party's "0|eng|English" described the tracks of the former link and is not carried
        // over to the new one.
        QCOMPARE(p.audio, QString());
        QVERIFY(p.playing);
        // The party was at 40 s when the state was made and has played on since, so the published
        // position lies a little above 40 and not at exactly that value.
        QVERIFY2(p.position >= 40 && p.position < 41, qPrintable(QString::number(p.position)));
        // The user's own choice is recorded as the followed source, so the follow has no reason to
        // switch again to a link the party is already on.
        QCOMPARE(rig.engine->party()->lastFollowedSource(), QStringLiteral("b"));
        QVERIFY(rig.waitPlaying());
        QTest::qWait(100);
        // The new link has opened and started by now, and neither event adds a publication to that
        // of the choice itself.
        QCOMPARE(rig.published.size(), 1);
    }

    void nothingIsPublishedOnceThePartyEnded()
    {
        Rig rig;
        rig.tracks = kTracks;
        rig.join(titleOf(MediaType::movie, {link("a", 0, 0, "720p"), link("b", 0, 0, "1080p")}),
                 partyState(true, 0, "a"));
        QVERIFY(rig.waitPlaying());
        rig.party().endParty(QStringLiteral("میزبان دورهمی را بست."));
        // Counted after the end of the party, so that only what follows is measured.
        const int seeks = int(rig.media->seeks.size());
        // Goes through each kind of user action that would be published in a running party: pause,
        // seek, audio and link.
        rig.c().togglePlay();
        rig.c().seekTo(50000);
        rig.c().chooseAudioOption(1);
        rig.c().selectSource(1);
        QVERIFY(rig.waitPlaying());
        // Outlasts the 300 ms delay of a seek publication, so the seek to 50000 would have shown
        // up here.
        QTest::qWait(500);
        QVERIFY(rig.published.isEmpty());
        // The follow stopped too: only the user's own seek reached the media.
        QCOMPARE(rig.media->seeks.size(), seeks + 1);
        QVERIFY(rig.follows.isEmpty());
    }

    // ---- the end notice ----

    void theEndNoticeIsShownOnce_data()
    {
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<QString>("shown");
        // The first row expects the service's text unchanged, the second the fallback for an empty
        // optional.
        QTest::newRow("the service's message") << std::optional<QString>(QStringLiteral("دورهمی بسته شد.")) << "دورهمی بسته شد.";
        QTest::newRow("no message") << std::optional<QString>() << kEndedFallback;
    }
    void theEndNoticeIsShownOnce()
    {
        QFETCH(std::optional<QString>, message);
        QFETCH(QString, shown);
        Rig rig;
        rig.join(titleOf(MediaType::movie, {link("a", 0, 0, "720p")}), partyState(true, 0, "a"));
        QVERIFY(rig.waitPlaying());
        QCOMPARE(rig.engine->party()->memberCount(), 2);
        // Created after playback has started, so it counts only the changes that come with the
        // end.
        QSignalSpy rebuilt(rig.engine.get(), &PlayerEngine::changed);
        rig.party().endParty(message);
        // Checked straight after endParty(), with no wait: the notice and the drop of the member
        // count to 0 happen within that call.
        QCOMPARE(rig.snacks, QStringList{shown});
        QCOMPARE(rig.engine->party()->memberCount(), 0);
        QVERIFY(rebuilt.count() >= 1);
        Q_EMIT rig.party().changed(); // the session notifies again after its end
        QCOMPARE(rig.snacks, QStringList{shown});
        // The ended party stays attached until the user leaves it.
        QVERIFY(rig.engine->party()->session());
    }

    // ---- joining, leaving, teardown ----

    void aJoinedPlayerFollowsInsteadOfResuming()
    {
        Rig rig;
        // The start fraction 0.5 of 600 s would resume at 300 s. The party is paused at 20 s, so a
        // single seek to 20000 and a single pause are expected instead.
        rig.join(titleOf(MediaType::movie, {link("a", 0, 0, "720p")}), partyState(false, 20, "a"), 0.5);
        QVERIFY(rig.waitPlaying());
        QVERIFY(rig.engine->party()->session());
        QCOMPARE(rig.party().code(), QStringLiteral("abc123"));
        QCOMPARE(rig.media->seeks, QList<qint64>{20000}); // not 300 s, the saved fraction
        QCOMPARE(rig.media->pauses, 1);
        QTest::qWait(300);
        QCOMPARE(rig.media->plays, 0); // no start nudges in a party
    }

    void aFailedStartLeavesThePlayerWithoutAParty()
    {
        Rig rig;
        // Opens the same title without a snapshot, so the player starts with no party attached.
        rig.join(titleOf(MediaType::movie, {link("a", 0, 0, "720p")}), partyState(true, 0, "a"), 0, std::nullopt, false);
        QVERIFY(rig.waitPlaying());
        QVERIFY(!rig.engine->party()->session());
        int gates = 0;
        // The gate is asked before the service is. The counter is captured by reference, so the
        // lambda stays in place until the start below has finished, and only then is another gate
        // put there.
        rig.engine->party()->signInGate = [&gates]() -> QCoro::Task<bool> {
            ++gates;
            co_return true;
        };
        QCoro::waitFor(rig.engine->party()->startPartyFromPlayer()); // the service answers 503
        QCOMPARE(gates, 1);
        QVERIFY(!rig.engine->party()->session());
        // The failed start is reported by one snack. The number is compared again below to show
        // that a refusal at the gate stays silent.
        QCOMPARE(rig.snacks.size(), 1);
        QVERIFY(!rig.snacks.first().isEmpty());
        // Refused at the gate: no party, no further snack.
        rig.engine->party()->signInGate = []() -> QCoro::Task<bool> { co_return false; };
        QCoro::waitFor(rig.engine->party()->startPartyFromPlayer());
        QCOMPARE(rig.snacks.size(), 1);
    }

    void leavingDetachesAndClosesThePanel()
    {
        Rig rig;
        rig.join(titleOf(MediaType::movie, {link("a", 0, 0, "720p")}), partyState(true, 0, "a"));
        QVERIFY(rig.waitPlaying());
        // Opens the party panel, so that its closing can be seen after leaving.
        rig.c().togglePanel(PlayerPanel::party);
        // A guarded pointer, to tell a session that is merely detached from one that has been
        // destroyed.
        QPointer<PartySession> session = rig.engine->party()->session();
        QCoro::waitFor(rig.engine->party()->leaveParty());
        QVERIFY(!rig.engine->party()->session());
        QCOMPARE(rig.engine->party()->memberCount(), 0);
        QCOMPARE(rig.c().panel, PlayerPanel::none);
        // The detached session may be destroyed a little later than leaveParty() returns, hence a
        // wait and not a direct check.
        QVERIFY(QTest::qWaitFor([&] { return !session; }, 1000)); // disposed
        // With no party attached, a pause remains a local matter and is not published.
        rig.c().togglePlay();
        QVERIFY(rig.published.isEmpty());
    }

    void teardownLeavesThePartyBeforeTheProgressReport()
    {
        Rig rig;
        rig.join(titleOf(MediaType::movie, {link("a", 0, 0, "720p")}), partyState(true, 0, "a"));
        QVERIFY(rig.waitPlaying());
        QPointer<PartySession> session = rig.engine->party()->session();
        rig.c().seekTo(30000); // a publication pending
        // Stays empty if no progress report comes, so the comparison below fails both for a
        // missing report and for one that comes too early.
        std::optional<bool> closedAtReport;
        // Evaluated inside the signal, as the order is what matters: by the time of the report the
        // session must be detached from the engine and already closed. It must still exist then
        // too, or the guarded pointer makes this false.
        QObject::connect(rig.engine.get(), &PlayerEngine::progressReported,
                         [&] { closedAtReport = !rig.engine->party()->session() && session && session->isClosed(); });
        rig.engine->close();
        QCOMPARE(closedAtReport, std::optional<bool>(true));
        // Closing drops the seek publication that was waiting, and the 400 ms below outlast its
        // 300 ms delay to show that it does not go out late.
        QVERIFY(!rig.engine->party()->isSeekPending());
        QVERIFY(QTest::qWaitFor([&] { return !session; }, 1000));
        QTest::qWait(400);
        QVERIFY(rig.published.isEmpty());
    }
};

// The media is fake and no widget is created, so a core application is enough.
QTEST_GUILESS_MAIN(TestPartySync)
#include "tst_party_sync.moc"
