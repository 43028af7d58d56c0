// The app state against qv-service: restore, sign-in and its synchronisation,
// the delayed preference push, the title-detail cache, sign-out, a refused
// refresh, and answers that arrive for a session that has ended.
#include "core/service/api_client.h"
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "core/state/library_store.h"
#include "core/state/prefs_store.h"
#include "core/state/progress_store.h"
#include "core/state/session_store.h"
#include "core/state/title_cache.h"
#include "core/base/clock.h"
#include "core/state/local_store.h"
#include "core/models/models_json.h"
#include "library/downloads/downloads_folder.h"
#include "support/outcome.h"
#include "support/service_fixture.h"
#include "support/store_folder.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

namespace {
// One service for the whole run: made in initTestCase(), reset before each test by init(), deleted
// in cleanupTestCase(). A test that needs other settings starts its own.
ServiceFixture* g_service = nullptr;

// The "Local " prefix tells a title stored on the device from the service's copy of the same id.
Json titleJson(const char* id)
{
    return Json{{"id", id}, {"title_en", std::string("Local ") + id}};
}

// "METHOD /path" of every request logged from `mark` on, in arrival order.
QStringList requestsSince(int mark)
{
    // `mark` is the length of the log at an earlier moment, so it is also the index of the first
    // new entry. With nothing new the loop does not run and the list is empty.
    const Json log = g_service->log();
    QStringList out;
    for (size_t i = size_t(mark); i < log.size(); ++i)
        out << fromStd(log[i].value("method", "") + " " + log[i].value("path", ""));
    return out;
}
// Take the mark just before the step under test; requests that arrived earlier are then left out
// of requestsSince().
int logMark() { return int(g_service->log().size()); }

// Works on its own copy. Requests that overlap arrive in no fixed order, so tests compare sorted
// lists; duplicates stay, so a request sent twice still shows.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// One client over its own folder and an in-memory secret store; a second
// state made later on the same rig sees what the first one stored.
struct Rig : StoreFolder
{
    std::unique_ptr<AppState> state;

    AppState& start()
    {
        // The earlier run ends before the next one opens the same folder. References returned by a
        // previous start() dangle from here on.
        state.reset();
        state = std::make_unique<AppState>(store(), std::make_shared<DownloadsFolder>(dir.filePath("downloads")));
        QCoro::waitFor(state->restored().wait());
        // A warning instead of QVERIFY, because that macro contains a plain return, which does not
        // compile in a function that returns a reference.
        if (!QTest::qWaitFor([&] { return !state->home().homeLoading(); }, 10000))
            qWarning("the home load did not end");
        return *state;
    }
    ~Rig() { state.reset(); }
};

// The strings are taken by value so that they live in the coroutine frame across the awaits.
// `state` is a reference and has to outlive the task. Paths given to the client leave out the
// /api/v1 prefix that appears in the service's log.
QCoro::Task<> signIn(AppState& state, QString identifier, QString password)
{
    Json body = Json::object();
    body["identifier"] = toStd(identifier);
    body["password"] = toStd(password);
    const Json data = co_await state.apiClient().apiPost(QStringLiteral("/auth/login"), body);
    co_await state.completeSignIn(data);
}

// Blocks until the login and the synchronisation after it have ended, so a test can read the state
// and the request log right away.
void signInViewer(AppState& state)
{
    QCoro::waitFor(signIn(state, QStringLiteral("viewer"), QStringLiteral("viewer-pass-1")));
}

// Episode 2 and fraction 0.3 differ from what the service holds for t09 (episode 3, fraction 0.4),
// so a merged entry shows which side won. An unreadable time makes value() throw, so a typing
// error in a test does not pass unnoticed.
ProgressEntry progressEntry(const char* id, const QString& updatedAt)
{
    ProgressEntry e;
    e.media = readTitle(titleJson(id));
    e.season = 1;
    e.episode = 2;
    e.fraction = 0.3;
    e.updatedAt = parseDateOrNull(updatedAt).value();
    e.episodes.set(QStringLiteral("1:2"), 0.3);
    return e;
}
} // namespace

// The tests run one after another against the shared service, each with its own Rig, and mostly
// judge the client by two things: the requests the service logged and what ended up in the folder.
class TestAppStateIt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Local times are Tehran's, as for the client's users.
        qputenv("TZ", "Asia/Tehran");
        // qputenv changes just the environment; tzset makes the C library read it. Both come
        // before the first conversion of a local time, on which the rows without a zone in
        // progressMerge_data() depend.
        tzset();
        QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
        QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
        g_service = new ServiceFixture;
        QVERIFY(g_service->start());
        // Set before any test builds a state, because the constructor sends a home request at
        // once.
        setServiceOrigin(g_service->origin());
    }
    void cleanupTestCase() { delete g_service; }
    // Runs before each test and each data row, so what one uploads is not found by the next.
    // progressMerge() relies on it: each of its rows expects t05 to be missing at the service.
    void init() { g_service->reset(); }
    // Removes a replaced clock also when the test failed halfway.
    void cleanup() { Clock::resetForTest(); }

    // ---- restore and sign-in ----

    void signInSynchronisesEverythingOnce()
    {
        Rig rig;
        {
            auto store = rig.store();
            // My list as the user left it signed out: newest first.
            QCoro::waitFor(store->saveMyList({readTitle(titleJson("t05")), readTitle(titleJson("t06")),
                                              readTitle(titleJson("t03"))}));
        }
        // Taken before the start, so the home request made during construction is counted.
        const int start = logMark();
        AppState& s = rig.start();
        QCOMPARE(requestsSince(start), QStringList({"GET /api/v1/home"})); // no session, no sync
        QVERIFY(!s.session().isSignedIn());

        const int mark = logMark();
        signInViewer(s);
        const QStringList sent = requestsSince(mark);
        // Favourites are fetched twice: first to find what the service lacks, then after the
        // uploads to take over its order. t03 is already there, so just t06 and t05 are sent.
        QCOMPARE(sorted(sent), sorted({"POST /api/v1/auth/login", "GET /api/v1/auth/me", "GET /api/v1/me/favorites",
                                       "POST /api/v1/me/favorites/t06", "POST /api/v1/me/favorites/t05",
                                       "GET /api/v1/me/favorites", "GET /api/v1/me/progress",
                                       "GET /api/v1/me/preferences", "GET /api/v1/me/reactions/like",
                                       "GET /api/v1/me/reactions/dislike", "GET /api/v1/me/reactions/bookmark",
                                       "GET /api/v1/me/for-you"}));
        // The titles the service lacks go up oldest first.
        QVERIFY(sent.indexOf("POST /api/v1/me/favorites/t06") < sent.indexOf("POST /api/v1/me/favorites/t05"));

        QVERIFY(s.session().isSignedIn());
        QCOMPARE(s.session().currentUser()->userId(), QStringLiteral("u1"));
        // Sending t06 and then t05 makes t05 the newest at the service, ahead of t09 and t03,
        // which it already had.
        QCOMPARE(s.library().myList().keys(), QStringList({"t05", "t06", "t09", "t03"})); // the service's order
        QCOMPARE(s.library().myList().find("t03")->titleEn, QStringLiteral("Local t03"));  // known titles stay as they were
        QCOMPARE(s.progress().entries().keys(), QStringList({"t09"}));
        QCOMPARE(s.library().reactionSet(Reaction::like), QSet<QString>({"t03"}));
        QCOMPARE(s.library().reactionSet(Reaction::bookmark), QSet<QString>({"t12"}));
        QVERIFY(s.library().reactionSet(Reaction::dislike).isEmpty());
        QVERIFY(!s.home().forYouTitles().isEmpty());
        // Read through a second store, so this is the session as stored and not the one in memory.
        QVERIFY(QCoro::waitFor(rig.store()->readSession()).has_value());
        // The merged list of four has replaced the three titles saved at the beginning.
        QCOMPARE(storedValue(rig.folder(), "library.myList.v2").size(), size_t(4));
    }

    void restoreWithAStoredSessionSynchronises()
    {
        Rig rig;
        // The reference is used within this statement and not kept, since the next start()
        // destroys the state behind it.
        signInViewer(rig.start());
        const int mark = logMark();
        AppState& s = rig.start(); // a new run over the same store
        QVERIFY(s.session().isSignedIn());
        // Compared with a sign-in there is no login, and favourites are fetched once: the device
        // has no title the service lacks, so there is nothing to upload and no reason to fetch
        // again.
        QCOMPARE(sorted(requestsSince(mark)),
                 sorted({"GET /api/v1/home", "GET /api/v1/auth/me", "GET /api/v1/me/favorites",
                         "GET /api/v1/me/progress", "GET /api/v1/me/preferences", "GET /api/v1/me/reactions/like",
                         "GET /api/v1/me/reactions/dislike", "GET /api/v1/me/reactions/bookmark",
                         "GET /api/v1/me/for-you"}));
        QCOMPARE(s.session().currentUser()->userId(), QStringLiteral("u1"));
        QCOMPARE(s.library().myList().keys(), QStringList({"t09", "t03"}));
    }

    void progressMerge_data()
    {
        QTest::addColumn<QString>("localTime");
        QTest::addColumn<bool>("localWins");
        // The service holds t09 updated at 2024-06-13T20:00:00Z.
        QTest::newRow("local newer") << "2024-06-13T21:00:00Z" << true;
        // On a tie the service's entry stays and nothing is sent. Preferences settle a tie the
        // other way, see preferencesAtSignIn_data().
        QTest::newRow("same time: the service wins") << "2024-06-13T20:00:00Z" << false;
        QTest::newRow("local older") << "2024-06-13T19:00:00Z" << false;
        // Local entries are stored without a zone (Tehran here): the same
        // instant is a tie, a second later wins.
        QTest::newRow("the same instant without a zone") << "2024-06-13T23:30:00" << false;
        // Tehran is 3 h 30 min ahead of UTC, so 23:30:00 there is 20:00:00Z, exactly the service's
        // time, and 23:30:01 is one second past it.
        QTest::newRow("a second later without a zone") << "2024-06-13T23:30:01" << true;
    }
    void progressMerge()
    {
        QFETCH(QString, localTime);
        QFETCH(bool, localWins);
        Rig rig;
        // t05 is saved in front although it is older, so the order checked at the end has to come
        // from sorting by time.
        QCoro::waitFor(rig.store()->saveProgress(
            {progressEntry("t05", "2024-06-01T10:00:00Z"), progressEntry("t09", localTime)}));
        AppState& s = rig.start();
        const int mark = logMark();
        signInViewer(s);

        QStringList puts;
        for (const QString& r : requestsSince(mark))
            if (r.startsWith("PUT "))
                puts << r;
        // t05 is sent in each row, whatever happens to t09, so both outcomes of the merge have at
        // least one upload to compare.
        QStringList expected{"PUT /api/v1/me/progress/t05"}; // the service does not have it
        if (localWins)
            expected.prepend("PUT /api/v1/me/progress/t09");
        QCOMPARE(sorted(puts), sorted(expected));
        const Json pushed = g_service->requests("/api/v1/me/progress/t05", "PUT");
        QCOMPARE(pushed.size(), size_t(1));
        // The log holds the body as text, so it has to be parsed before its fields can be
        // compared.
        const Json body = Json::parse(pushed[0]["body"].get<std::string>());
        // Times go up in UTC with milliseconds, although the entry was created from a text without
        // them.
        QCOMPARE(body["updated_at"], Json("2024-06-01T10:00:00.000Z"));
        QCOMPARE(body["episodes"], js("{'1:2':0.3}"));

        // Newest first: t09 (June 13) before t05 (June 1).
        QCOMPARE(s.progress().entries().keys(), QStringList({"t09", "t05"}));
        const ProgressEntry& t09 = *s.progress().entries().find("t09");
        // 0.3 and episode 2 come from progressEntry(), 0.4 and episode 3 from the service.
        // Checking both shows that an entry is taken whole and not field by field.
        QCOMPARE(t09.fraction, localWins ? 0.3 : 0.4);
        QCOMPARE(t09.episode, localWins ? 2 : 3);
        QCOMPARE(storedValue(rig.folder(), "library.progress.v1").size(), size_t(2));
    }

    void mergeSkipsUnreadableItemsAndPushesInOrder()
    {
        Rig rig;
        // Local: a (newest), b, c; the service: c newer, d without a readable time.
        QCoro::waitFor(rig.store()->saveProgress({progressEntry("ta", "2024-06-03T10:00:00Z"),
                                                  progressEntry("tb", "2024-06-02T10:00:00Z"),
                                                  progressEntry("tc", "2024-06-01T10:00:00Z")}));
        // Started before the answers are scripted. Without a session this start asks for no
        // progress, so the scripted list is left for the sign-in.
        AppState& s = rig.start();
        // The time "soon" cannot be read, so td has nothing to be compared by and is skipped. tc
        // is newer here (June 5 against June 1), so the service's copy wins and is not sent back.
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/me/progress"},
                               {"body", js("{'data':{'items':["
                                           "{'title_id':'td','season':0,'episode':0,'fraction':0.5,'updated_at':'soon'},"
                                           "{'title_id':'tc','season':1,'episode':5,'fraction':0.2,'updated_at':'2024-06-05T10:00:00Z'}]}}")}});
        // The first push answers slowly: the next one waits for it.
        g_service->script(Json{{"method", "PUT"}, {"path", "/api/v1/me/progress/ta"}, {"delay_ms", 300},
                               {"body", js("{'data':{}}")}});
        const int mark = logMark();
        signInViewer(s);
        QStringList puts;
        for (const QString& r : requestsSince(mark))
            if (r.startsWith("PUT "))
                puts << r;
        // Not sorted, because the order is what is tested: ta (June 3) goes up before tb (June 2).
        QCOMPARE(puts, QStringList({"PUT /api/v1/me/progress/ta", "PUT /api/v1/me/progress/tb"}));
        // By time this is June 5, June 3, June 2; td is absent.
        QCOMPARE(s.progress().entries().keys(), QStringList({"tc", "ta", "tb"}));
        QCOMPARE(s.progress().entries().find("tc")->episode, 5);
        const Json a = g_service->requests("/api/v1/me/progress/ta", "PUT");
        const Json b = g_service->requests("/api/v1/me/progress/tb", "PUT");
        // Logged times are in milliseconds. The first answer takes 300 ms, and 250 leaves some
        // slack; two pushes sent together would lie close to 0 apart.
        QVERIFY(b[0]["time"].get<double>() >= a[0]["time"].get<double>() + 250);
    }

    void anUploadThatTurnedTheFavouriteOffIsSentAgain()
    {
        Rig rig;
        {
            auto store = rig.store();
            QCoro::waitFor(store->saveMyList({readTitle(titleJson("t06"))}));
        }
        AppState& s = rig.start();
        // Another device added t06 after the fetch: this POST turns it off.
        g_service->script(Json{{"method", "POST"}, {"path", "/api/v1/me/favorites/t06"},
                               {"body", js("{'data':{'title_id':'t06','favorited':false}}")}});
        signInViewer(s);
        // The POST toggles, so success alone does not say which way it went. The client reads
        // `favorited` in the answer and, on false, sends the request once more. The scripted
        // answer serves one request; the second is answered by the service itself.
        QCOMPARE(int(g_service->requests("/api/v1/me/favorites/t06", "POST").size()), 2);
        QVERIFY(s.library().myList().contains(QStringLiteral("t06")));
    }

    void reactionListsArePaged_data()
    {
        QTest::addColumn<int>("pages");    // scripted pages of 60
        QTest::addColumn<int>("lastPage"); // items of the page after them
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("ids");
        // A full page cannot tell whether more follows, so the client asks again at offset 60 and
        // stops at the empty answer: 2 requests, 60 ids.
        QTest::newRow("exactly 60 needs a second, empty page") << 1 << 0 << 2 << 60;
        // 7 items are fewer than the 60 asked for, so the second page is known to be the last: 2
        // requests, 67 ids.
        QTest::newRow("a short second page ends it") << 1 << 7 << 2 << 67;
        // Ten full pages reach the cap. An eleventh full page is scripted as well, and the test
        // expects it not to be requested.
        QTest::newRow("cut at 600") << 10 << 60 << 10 << 600;
    }
    void reactionListsArePaged()
    {
        QFETCH(int, pages);
        QFETCH(int, lastPage);
        QFETCH(int, requests);
        QFETCH(int, ids);
        Rig rig;
        AppState& s = rig.start();
        // The sign-in fetches this list too. It has to end before the pages are scripted, or it
        // would use up the first of them.
        signInViewer(s);
        // Counts on across the pages so that each id is new; the ids end up in a set, where
        // repeated ones would collapse and spoil the totals. Each page claims a total of 9999, yet
        // paging ends at a short page or at the cap.
        int next = 0;
        auto page = [&](int count) {
            Json items = Json::array();
            for (int i = 0; i < count; ++i)
                items.push_back(Json{{"id", "x" + std::to_string(next++)}});
            g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/me/reactions/dislike"},
                                   {"body", {{"data", {{"items", items}, {"total", 9999}}}}}});
        };
        for (int i = 0; i < pages; ++i)
            page(60);
        page(lastPage);
        const int mark = logMark();
        QCoro::waitFor(s.library().syncReactionList(Reaction::dislike));
        const Json log = g_service->requests("/api/v1/me/reactions/dislike");
        QCOMPARE(requestsSince(mark).size(), requests);
        // The last offset is the number of earlier pages times 60: "60" after 2 requests, "540"
        // after 10. Query values are logged as text. `log` also holds the request made at sign-in,
        // so the last entry is read and not a fixed index.
        QCOMPARE(log[log.size() - 1]["query"]["offset"], Json(std::to_string((requests - 1) * 60)));
        QCOMPARE(log[log.size() - 1]["query"]["limit"], Json("60"));
        QCOMPARE(s.library().reactionSet(Reaction::dislike).size(), ids);
    }

    // ---- player preferences ----

    void preferenceBurstIsPushedOnce()
    {
        Rig rig;
        AppState& s = rig.start();
        signInViewer(s);
        // Shortened so that the test can wait for the push, yet longer than the 60 ms between the
        // changes below.
        s.prefs().setPushDelayMs(300);
        const int mark = logMark();
        s.prefs().updatePlayerPrefs([](const PlayerPrefs& p) { return p; }); // no change: nothing at all
        QVERIFY(!s.prefs().pushPending());
        // Each step differs from the one before it, and the first from the default of 10, so each
        // counts as a change and not as the no-op tried above.
        for (int step : {5, 15, 30, 5, 15}) {
            s.prefs().updatePlayerPrefs([&](const PlayerPrefs& p) { return copyPlayerPrefs(p, {.seekStep = step}); });
            QTest::qWait(60);
            QVERIFY(s.prefs().pushPending());
        }
        QVERIFY(requestsSince(mark).isEmpty());
        // The delay and the request itself are tracked apart, so both have to be over before the
        // log is read.
        QVERIFY(QTest::qWaitFor([&] { return !s.prefs().pushPending() && !s.prefs().pushRunning(); }, 5000));
        const Json puts = g_service->requests("/api/v1/me/preferences", "PUT");
        QCOMPARE(puts.size(), size_t(1));
        const Json player = Json::parse(puts[0]["body"].get<std::string>())["player"];
        // The one body carries the value at the time of sending, the last 15, and not the first 5.
        QCOMPARE(player["seek_step"], Json(15));
        QVERIFY(player.contains("updated_at"));
        QCOMPARE(storedValue(rig.folder(), "player.prefs.v1")["seek_step"], Json(15));
    }

    void preferencesAtSignIn_data()
    {
        QTest::addColumn<int>("serviceOffsetS"); // the service's stamp relative to the local one
        QTest::addColumn<bool>("localPushed");
        QTest::newRow("service older: local pushed") << -3600 << true;
        // With equal stamps the local preferences win, the opposite of the rule for progress
        // entries.
        QTest::newRow("same time: local pushed") << 0 << true;
        QTest::newRow("service newer: taken") << 3600 << false;
    }
    void preferencesAtSignIn()
    {
        QFETCH(int, serviceOffsetS);
        QFETCH(bool, localPushed);
        const qint64 localMs = QDateTime::fromString(QStringLiteral("2024-07-01T12:00:00Z"), Qt::ISODate).toMSecsSinceEpoch();
        // With the clock standing still, the stamp set by updatePlayerPrefs() is exactly localMs,
        // so an offset of 0 is a true tie and not a matter of milliseconds.
        Clock::setForTest([localMs] { return localMs; });

        Rig rig;
        AppState& s = rig.start();
        // The service's copy, written by an earlier session.
        signInViewer(s);
        // The offset is in seconds and the stamp in milliseconds: -3600 gives 11:00:00Z against
        // the local 12:00:00Z, and 3600 gives 13:00:00Z.
        Json remote = playerPrefsToJson(copyPlayerPrefs(
            defaultPlayerPrefs(),
            {.seekStep = 30, .updatedAt = QDateTime::fromMSecsSinceEpoch(localMs + serviceOffsetS * 1000LL, Qt::UTC)}));
        // Written through the client directly, so the preferences store does not know of it. This
        // is the first PUT in the log and is counted below.
        QCoro::waitFor(s.apiClient().apiPut(QStringLiteral("/me/preferences"), Json{{"player", remote}}));
        QCoro::waitFor(s.signOut());

        // Changed while signed out: saved locally only.
        const int mark = logMark();
        s.prefs().updatePlayerPrefs([](const PlayerPrefs& p) { return copyPlayerPrefs(p, {.seekStep = 5}); });
        QVERIFY(!s.prefs().pushPending());
        QVERIFY(requestsSince(mark).isEmpty());

        signInViewer(s);
        const Json puts = g_service->requests("/api/v1/me/preferences", "PUT");
        // One PUT is the test's own, so 2 means the sign-in pushed the local copy and 1 means it
        // sent nothing.
        QCOMPARE(puts.size(), size_t(localPushed ? 2 : 1));
        QCOMPARE(s.prefs().playerPrefs().seekStep, localPushed ? 5 : 30);
        if (localPushed)
            QCOMPARE(Json::parse(puts[1]["body"].get<std::string>())["player"]["seek_step"], Json(5));
        else
            QCOMPARE(storedValue(rig.folder(), "player.prefs.v1")["seek_step"], Json(30));
    }

    // ---- title details ----

    void titleDetailsAreSharedAndExpire()
    {
        const qint64 fixed = QDateTime::currentMSecsSinceEpoch();
        Clock::setForTest([fixed] { return fixed; }); // time moves only when the test says so
        Rig rig;
        AppState& s = rig.start();
        // t02 is remembered first and therefore ends up second. Were the loaded title to move to
        // the front instead of being replaced in place, the order checked below would change.
        s.library().rememberRecent(titleStub(QStringLiteral("t02")));
        s.library().rememberRecent(titleStub(QStringLiteral("t01")));
        const auto gets = [] { return g_service->requests("/api/v1/titles/t02", "GET").size(); };

        // The task starts running when it is called, so its load is already registered when the
        // second call comes and joins it.
        auto a = s.titleCache().fetchTitleDetails(titleStub(QStringLiteral("t02")));
        auto b = s.titleCache().fetchTitleDetails(titleStub(QStringLiteral("t02")));
        QCOMPARE(s.titleCache().titleLoads().size(), 1);
        const Title first = QCoro::waitFor(std::move(a));
        const Title second = QCoro::waitFor(std::move(b));
        // Two callers, one request.
        QCOMPARE(gets(), size_t(1));
        QVERIFY(first.isDetailed);
        QCOMPARE(second.id, first.id);
        QVERIFY(s.titleCache().titleLoads().isEmpty());
        // The recent copy is replaced in place, in memory and in the store.
        QCOMPARE(s.library().recent().keys(), QStringList({"t01", "t02"}));
        QCOMPARE(s.library().recent().find("t02")->titleEn, first.titleEn);
        QCOMPARE(fromStd(storedValue(rig.folder(), "library.recent.v2")[1].value("title_en", "")), first.titleEn);

        Clock::advanceForTest(600000); // exactly 600 s: still fresh
        QVERIFY(QCoro::waitFor(s.titleCache().fetchTitleDetails(titleStub(QStringLiteral("t02")))).isDetailed);
        QCOMPARE(gets(), size_t(1));
        // Together with the step before this makes 601 s, just past the limit. The plain lookup
        // then returns nothing, and the next fetch asks the service again.
        Clock::advanceForTest(1000);
        QVERIFY(!s.titleCache().cachedTitleDetails(titleStub(QStringLiteral("t02"))));
        QCoro::waitFor(s.titleCache().fetchTitleDetails(titleStub(QStringLiteral("t02"))));
        QCOMPARE(gets(), size_t(2));
        // The second argument forces a request although the entry was loaded a moment ago.
        QCoro::waitFor(s.titleCache().fetchTitleDetails(titleStub(QStringLiteral("t02")), true));
        QCOMPARE(gets(), size_t(3));
        // A detailed title is its own answer; a title without id too.
        QCOMPARE(QCoro::waitFor(s.titleCache().fetchTitleDetails(first)).id, first.id);
        QCOMPARE(QCoro::waitFor(s.titleCache().fetchTitleDetails(titleStub(QString()))).id, QString());
        QCOMPARE(gets(), size_t(3));
        // The lookup then finds nothing even for `first`, which is detailed itself:
        // cachedTitleDetails() answers from the cache and not from its argument.
        s.titleCache().clearTitleCache();
        QVERIFY(!s.titleCache().cachedTitleDetails(first));
    }

    void failedDetailLoadIsTriedAgain()
    {
        Rig rig;
        AppState& s = rig.start();
        // Scripted for one request, so a later attempt reaches the service's real answer.
        g_service->script(js("{'method':'GET','path':'/api/v1/titles/t03','status':503,'body':{'error':{'message':'بعدا'}}}"));
        auto a = failureOf(s.titleCache().fetchTitleDetails(titleStub(QStringLiteral("t03"))));
        auto b = failureOf(s.titleCache().fetchTitleDetails(titleStub(QStringLiteral("t03"))));
        // Tasks can be moved but not copied, so the loop goes over pointers. Both callers joined
        // the same load, and both have to receive its error.
        for (auto* task : {&a, &b}) {
            const std::optional<ApiError> failure = QCoro::waitFor(std::move(*task));
            QVERIFY(failure);
            QCOMPARE(failure->status(), 503);
            QCOMPARE(failure->message(), QStringLiteral("بعدا"));
        }
        QCOMPARE(g_service->requests("/api/v1/titles/t03", "GET").size(), size_t(1));
        // A failed load has to leave the table as well; if it stayed, later calls would join it
        // and the title could not be loaded again.
        QVERIFY(s.titleCache().titleLoads().isEmpty());
        QVERIFY(QCoro::waitFor(s.titleCache().fetchTitleDetails(titleStub(QStringLiteral("t03")))).isDetailed);
        QCOMPARE(g_service->requests("/api/v1/titles/t03", "GET").size(), size_t(2));
    }

    // ---- home ----

    void homeLoadsKeepOnlyTheLatest()
    {
        Rig rig;
        AppState& s = rig.start();
        QVERIFY(!s.home().homeError());
        QVERIFY(!s.home().homeFeed().sections.isEmpty());
        const int sections = int(s.home().homeFeed().sections.size());
        // Distinct titles of the sections, banners excluded.
        const QList<Title> titles = s.home().homeFeedTitles();
        QSet<QString> seen;
        for (const Title& t : titles) {
            QVERIFY(!seen.contains(t.id));
            seen.insert(t.id);
        }
        QVERIFY(!titles.isEmpty());

        // The first of two loads answers last: it changes nothing.
        g_service->script(js("{'method':'GET','path':'/api/v1/home','delay_ms':600,"
                             "'body':{'data':{'sections':[{'key':'late','items':[{'id':'zz'}]}]}}}"));
        const size_t homeGets = g_service->requests("/api/v1/home").size();
        auto slow = s.home().loadHome();
        // Waits until the slow request has reached the service and taken the delayed answer;
        // otherwise the second load might take it and the order would be reversed.
        QVERIFY(QTest::qWaitFor([&] { return g_service->requests("/api/v1/home").size() > homeGets; }, 3000));
        auto fast = s.home().loadHome();
        QCoro::waitFor(std::move(fast));
        // The slow load is still on its way here. The flag follows the newest load, so the older
        // one does not hold it up.
        QVERIFY(!s.home().homeLoading());
        QCoro::waitFor(std::move(slow));
        // The late answer has a single section, "late". The old count shows that it was dropped.
        QCOMPARE(int(s.home().homeFeed().sections.size()), sections);
        // The start-up load was 1, the slow one 2 and the fast one 3.
        QCOMPARE(s.home().homeGeneration(), 3);

        // The body is not JSON and carries no message, so the text is made from the status code,
        // written in Persian digits.
        g_service->script(js("{'method':'GET','path':'/api/v1/home','status':500,'raw':'<html>'}"));
        QCoro::waitFor(s.home().loadHome());
        // A failed load empties the feed; the sections shown before are not kept beside the error.
        QVERIFY(s.home().homeFeed().isEmpty());
        QCOMPARE(s.home().homeError().value_or(QString()), QStringLiteral("درخواست ناموفق بود (کد ۵۰۰)."));
        QVERIFY(!s.home().homeLoading());
    }

    // ---- sign-out and ended sessions ----

    void signOutClearsTheUserAndKeepsTheDevice()
    {
        Rig rig;
        AppState& s = rig.start();
        signInViewer(s);
        // These calls leave one item of each kind (recent title, intro point, preference, cached
        // details), so the checks after the sign-out show which are cleared and which stay.
        s.library().rememberRecent(titleStub(QStringLiteral("t04")));
        s.prefs().rememberIntroEnd(titleStub(QStringLiteral("t04")).id, 80);
        s.prefs().updatePlayerPrefs([](const PlayerPrefs& p) { return copyPlayerPrefs(p, {.seekStep = 30}); });
        QCoro::waitFor(s.titleCache().fetchTitleDetails(titleStub(QStringLiteral("t04"))));
        // Read before the sign-out, because the session is gone afterwards.
        const QString refresh = s.apiClient().session()->refresh;

        QCoro::waitFor(s.signOut());
        const Json logout = g_service->requests("/api/v1/auth/logout", "POST");
        QCOMPARE(logout.size(), size_t(1));
        Json expectedBody = Json::object();
        expectedBody["refresh_token"] = toStd(refresh);
        // The whole body is compared, so an additional field would fail too.
        QCOMPARE(Json::parse(logout[0]["body"].get<std::string>()), expectedBody);
        QVERIFY(!s.session().isSignedIn());
        QVERIFY(!s.session().currentUser());
        QVERIFY(s.library().myList().isEmpty());
        QVERIFY(s.progress().entries().isEmpty());
        QVERIFY(s.home().forYouTitles().isEmpty());
        QVERIFY(s.titleCache().titleDetails().isEmpty());
        // The sets are emptied but their three entries stay, as after construction.
        for (const auto& [reaction, ids] : s.library().reactionSets())
            QVERIFY(ids.isEmpty());
        QCOMPARE(s.library().reactionSets().size(), size_t(3));
        QCOMPARE(s.library().recent().keys(), QStringList({"t04"}));
        QCOMPARE(s.prefs().playerPrefs().seekStep, 30);
        QCOMPARE(s.prefs().introPoints().size(), 1);
        QVERIFY(!QCoro::waitFor(rig.store()->readSession()));
        // Read without polling, so the stored lists have to be empty by the time signOut()
        // completes.
        QCOMPARE(storedValue(rig.folder(), "library.myList.v2"), Json::array());
        QCOMPARE(storedValue(rig.folder(), "library.progress.v1"), Json::array());
        // The service ended the session: its refresh token is refused.
        const auto r = g_service->call("POST", "/api/v1/auth/refresh", jsonBytes(expectedBody));
        QCOMPARE(r.status, 401);
    }

    // A service that rotates refresh tokens and wants the bearer on logout
    // (set in its data file): an expired access token makes the logout
    // refresh the pair, and the repeat names the new refresh token, so the
    // service really ends the session.
    void signOutWithAnExpiredAccessTokenEndsTheSession()
    {
        // The shared demo data is read and a changed copy is written to a temporary folder, so
        // other tests keep the original settings.
        QFile demo(QStringLiteral(QV_SERVICE_DEMO_DATA));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        Json data = parseJsonBytes(demo.readAll());
        data["settings"]["rotate_refresh_tokens"] = true;
        data["settings"]["logout_requires_bearer"] = true;
        QTemporaryDir dir;
        const QString dataFile = dir.filePath(QStringLiteral("strict.json"));
        QFile out(dataFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(jsonBytes(data));
        // Closing flushes the buffered data; the service started below has to find the complete
        // file.
        out.close();
        // Has its own log, so the requests of this test are looked up in `strict` and not in
        // g_service.
        ServiceFixture strict;
        QVERIFY(strict.start(dataFile));
        setServiceOrigin(strict.origin());
        // Puts the shared origin back on each way out, including the early return of a failed
        // check. Declared between `strict` and the rig, it runs after the state is destroyed and
        // before the strict service ends.
        struct Restore
        {
            ~Restore() { setServiceOrigin(g_service->origin()); }
        } restore;

        Rig rig;
        AppState& s = rig.start();
        signInViewer(s);
        const QString firstRefresh = s.apiClient().session()->refresh;
        // Done after the sign-in, so its requests still pass and the logout is the first to meet
        // an expired token.
        strict.call("POST", "/__service/set", jsonBytes(Json{{"expire_access_tokens", true}}));
        QCoro::waitFor(s.signOut());
        QVERIFY(!s.session().isSignedIn());

        const Json logouts = strict.requests("/api/v1/auth/logout", "POST");
        QCOMPARE(logouts.size(), size_t(2)); // the 401, then the repeat after the refresh
        QCOMPARE(strict.requests("/api/v1/auth/refresh", "POST").size(), size_t(1));
        const Json first = Json::parse(logouts[0]["body"].get<std::string>());
        const Json repeat = Json::parse(logouts[1]["body"].get<std::string>());
        QCOMPARE(first["refresh_token"], Json(toStd(firstRefresh)));
        // The repeat has to be built anew: sending the first body again would name the token that
        // the refresh has just replaced.
        QVERIFY(repeat["refresh_token"] != first["refresh_token"]);
        // The session is over at the service: the pair the refresh gave is refused.
        const auto r = strict.call("POST", "/api/v1/auth/refresh", jsonBytes(Json{{"refresh_token", repeat["refresh_token"]}}));
        // Rotation alone would explain a refusal of the first token. The refusal of the newer one
        // shows that the repeated logout took effect.
        QCOMPARE(r.status, 401);
    }

    void refusedRefreshDuringSynchronisationSignsOut()
    {
        Rig rig;
        AppState& s = rig.start();
        signInViewer(s);
        QVERIFY(!s.library().myList().isEmpty());
        // Kept for comparison: the epoch has to be different once the session has ended, so that
        // work begun under the old one can be told apart.
        const quint64 epoch = s.session().sessionEpoch();
        g_service->call("POST", "/__service/set", jsonBytes(Json{{"revoke_all_sessions", true}}));
        const int mark = logMark();
        // Completes normally although the service refuses the session; waitFor would pass an
        // exception on and end the test.
        QCoro::waitFor(s.syncAfterSignIn());
        // A synchronisation sends several requests, and however many are refused, one refresh is
        // sent.
        QCOMPARE(requestsSince(mark).count("POST /api/v1/auth/refresh"), 1);
        QVERIFY(!s.session().isSignedIn());
        QVERIFY(s.session().sessionEpoch() != epoch);
        QVERIFY(s.library().myList().isEmpty());
        QVERIFY(s.progress().entries().isEmpty());
        QVERIFY(!s.session().currentUser());
        QVERIFY(!QCoro::waitFor(rig.store()->readSession()));
    }

    void lateAnswersForAnEndedSessionChangeNothing()
    {
        Rig rig;
        AppState& s = rig.start();
        // The viewer's synchronisation gets answers that arrive late, after
        // the viewer signed out and someone else signed in.
        const char* late[][2] = {
            {"/api/v1/auth/me", "{'data':{'id':'u1','display_name':'late'}}"},
            {"/api/v1/me/favorites", "{'data':{'items':[{'title_id':'t01','title_en':'Late'}],'total':1}}"},
            {"/api/v1/me/progress",
             "{'data':{'items':[{'title_id':'t01','season':0,'episode':0,'fraction':0.5,'updated_at':'2030-01-01T00:00:00Z'}]}}"},
            {"/api/v1/me/preferences", "{'data':{'player':{'seek_step':30,'updated_at':'2030-01-01T00:00:00Z'}}}"},
            {"/api/v1/me/reactions/like", "{'data':{'items':[{'id':'t01'}],'total':1}}"},
        };
        // Each answer waits a second, long enough to sign out meanwhile. The stamps of 2030 are
        // newer than any local one, so if these answers were applied they would win the merge and
        // show up in the checks.
        for (const auto& [path, body] : late)
            g_service->script(Json{{"method", "GET"}, {"path", path}, {"delay_ms", 1000}, {"body", js(body)}});

        Json body = Json{{"identifier", "viewer"}, {"password", "viewer-pass-1"}};
        const Json data = QCoro::waitFor(s.apiClient().apiPost(QStringLiteral("/auth/login"), body));
        // The sign-in is done in two steps here, because the test has to hold the running
        // synchronisation and act in the middle of it.
        auto viewerSync = s.completeSignIn(data);
        QVERIFY(QTest::qWaitFor([] {
            return !g_service->requests("/api/v1/me/favorites").empty()
                && !g_service->requests("/api/v1/me/reactions/like").empty();
        }, 5000));
        // Ends the viewer's session while the delayed answers are still outstanding.
        QCoro::waitFor(s.signOut());
        QCoro::waitFor(signIn(s, QStringLiteral("staff"), QStringLiteral("staff-pass-1")));
        // Waits for the old synchronisation to finish, so its late answers have been handled
        // before anything is checked.
        QCoro::waitFor(std::move(viewerSync));

        QCOMPARE(s.session().currentUser()->userId(), QStringLiteral("u2"));
        QVERIFY(!s.library().myList().contains(QStringLiteral("t01")));
        QVERIFY(!s.progress().entries().contains(QStringLiteral("t01")));
        QVERIFY(!s.library().reactionSet(Reaction::like).contains(QStringLiteral("t01")));
        // 10 is the default; the late answer carried 30.
        QCOMPARE(s.prefs().playerPrefs().seekStep, 10);
        // The stored value is searched as text, so t01 is found wherever in the list it might
        // appear.
        QVERIFY(!fromStd(storedValue(rig.folder(), "library.myList.v2").dump()).contains("t01"));
        QVERIFY(!fromStd(storedValue(rig.folder(), "library.progress.v1").dump()).contains("t01"));
        // Nothing of the viewer went up into the staff account.
        QVERIFY(g_service->requests("/api/v1/me/favorites/t01", "POST").empty());
        // The late preferences must not be taken as the staff account's own and sent on to it.
        QVERIFY(g_service->requests("/api/v1/me/preferences", "PUT").empty());
    }
};

// Supplies main() with an application object, which the nested event loops of QCoro::waitFor and
// qWait need.
QTEST_MAIN(TestAppStateIt)
#include "tst_app_state_it.moc"
