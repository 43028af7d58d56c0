// The library operations and the because-you-watched build against
// qv-service: the progress push throttle on the clock, removal and watched
// marks with their requests, my list rolled back on failure, and the seed
// key, the shared taken set, a failing seed and a newer build.
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "core/state/library_store.h"
#include "core/state/progress_store.h"
#include "core/state/title_cache.h"
#include "core/base/clock.h"
#include "core/models/models_json.h"
#include "library/downloads/downloads_folder.h"
#include "support/client_sign_in.h"
#include "support/service_fixture.h"
#include "support/store_folder.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Shared by the helpers and tests. It is set in initTestCase() and deleted in cleanupTestCase(),
// so count() may only be called between the two.
ServiceFixture* g_service = nullptr;

// The tests compare absolute numbers, which works because init() resets the fixture before each of
// them.
int count(const QString& path, const QString& method)
{
    return int(g_service->requests(path, method).size());
}

// Derives the fields from the id without a request: "t05" becomes "Title t05" with a poster
// reference ending in poster-t05. Tests can thus name a service title without fetching it first.
Title demoTitle(const char* id, MediaType kind = MediaType::movie)
{
    Title t = titleStub(QString::fromLatin1(id));
    t.titleEn = QStringLiteral("Title ") + t.id;
    t.kind = kind;
    t.posterUrl = QStringLiteral("/api/v1/image?ref=poster-") + t.id;
    return t;
}

// Hands out a state that has settled: restored, its first home load ended and, if asked, signed
// in. Later requests and signals then come from the test's own steps.
struct Rig : StoreFolder
{
    std::unique_ptr<AppState> state;

    AppState& start(bool signedIn)
    {
        state = std::make_unique<AppState>(store(), std::make_shared<DownloadsFolder>(dir.filePath("downloads")));
        // Waiting for the restore first keeps stored data from arriving after the test has begun
        // to change the state.
        QCoro::waitFor(state->restored().wait());
        // Running out of time only warns; the test goes on and its own checks decide.
        if (!QTest::qWaitFor([&] { return !state->home().homeLoading(); }, 10000))
            qWarning("the home load did not end");
        // Signing in decides whether changes are sent at all: signed out, they stay local, as
        // signedOutChangesStayLocal() checks.
        if (signedIn)
            signInClient(state->apiClient(), QStringLiteral("viewer"), QStringLiteral("viewer-pass-1"));
        return *state;
    }
    ~Rig()
    {
        // A destructor body runs before the members are destroyed, so the state is still alive
        // while the event loop turns here.
        if (state)
            QTest::qWait(50); // requests started without waiting end before the state goes
    }
};

// Keeps the order of the entries, which is the order of the seeds with the most recently watched
// first.
QStringList seedIds(const AppState& s)
{
    QStringList out;
    for (const BecauseYouWatchedEntry& e : s.home().becauseYouWatched())
        out << e.seed.id;
    return out;
}

QStringList relatedIds(const BecauseYouWatchedEntry& e)
{
    QStringList out;
    for (const Title& t : e.related)
        out << t.id;
    return out;
}

// Progress of the titles, the first one the most recent (no push: signed out).
void watch(AppState& s, const QStringList& ids)
{
    // Walks the list backwards so the first id is recorded last and becomes the newest: {"t03",
    // "t09"} records t09, then t03. The bytes from toLatin1() live until the end of the statement,
    // long enough for demoTitle().
    for (auto it = ids.crbegin(); it != ids.crend(); ++it)
        s.progress().recordProgress(demoTitle(it->toLatin1().constData()), 0, 0, 30000, 100000);
}
} // namespace

class TestLibraryIt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Created here and not as a static object, because the application object exists by now.
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    void init() { g_service->reset(); }
    // The clock is shared by the whole process; without the reset, time added by one test would
    // carry over into the next.
    void cleanup() { Clock::resetForTest(); }

    // ---- progress ----

    void pushesAreThrottledPerTitle()
    {
        Rig rig;
        AppState& s = rig.start(true);
        // A short interval keeps the real waits below short. The throttle counts both real time
        // and time added to the clock.
        s.progress().setPushIntervalMs(600);
        const QString path = QStringLiteral("/api/v1/me/progress/t05");
        const Title film = demoTitle("t05");

        s.progress().recordProgress(film, 0, 0, 10000, 100000);
        QVERIFY(QTest::qWaitFor([&] { return count(path, "PUT") == 1; }, 3000)); // the first change: at once
        // Leaves at most 400 of the 600 ms, so the next change falls inside the interval and has
        // to wait.
        Clock::advanceForTest(200);
        s.progress().recordProgress(film, 0, 0, 20000, 100000);
        QVERIFY(s.progress().progressTimers().contains(film.id));
        s.progress().recordProgress(film, 0, 0, 30000, 100000); // nothing more while one is pending
        // About 350 ms have passed in all, still less than 600, so no second push may have gone
        // out.
        QTest::qWait(150);
        QCOMPARE(count(path, "PUT"), 1);
        QVERIFY(QTest::qWaitFor([&] { return count(path, "PUT") == 2; }, 3000)); // the rest of the interval
        QVERIFY(!s.progress().progressTimers().contains(film.id));
        const Json last = g_service->requests(path, "PUT").back();
        // 30000 of 100000 is 0.3. The waiting push sends the entry as it stands when it fires, not
        // the 20000 that started the wait.
        QCOMPARE(parseJsonBytes(QByteArray::fromStdString(last["body"].get<std::string>()))["fraction"].get<double>(), 0.3);
        // Longer than a whole interval, so a third push left over from the skipped change would
        // show up here.
        QTest::qWait(700);
        QCOMPARE(count(path, "PUT"), 2);

        // After a quiet spell the first change goes at once again.
        Clock::advanceForTest(1000);
        s.progress().recordProgress(film, 0, 0, 40000, 100000);
        QVERIFY(QTest::qWaitFor([&] { return count(path, "PUT") == 3; }, 3000));
    }

    // The 30 s wait runs on the injectable clock: moving it fires the push.
    void thePushWaitsOnTheClock()
    {
        Rig rig;
        AppState& s = rig.start(true);
        const QString path = QStringLiteral("/api/v1/me/progress/t05");
        const Title film = demoTitle("t05");
        s.progress().recordProgress(film, 0, 0, 10000, 100000);
        QVERIFY(QTest::qWaitFor([&] { return count(path, "PUT") == 1; }, 3000));
        // At 10 s of the 30 s interval the next change starts a wait for the remaining 20 s.
        Clock::advanceForTest(10000);
        s.progress().recordProgress(film, 0, 0, 20000, 100000);
        // Now at 29 s. The change that follows joins the pending push and must not start the wait
        // anew.
        Clock::advanceForTest(19000);
        s.progress().recordProgress(film, 0, 0, 25000, 100000);
        QTest::qWait(150);
        QCOMPARE(count(path, "PUT"), 1);
        // Reaches 30 s, so the push is due. A full wait restarted at 29 s would not end here.
        Clock::advanceForTest(1000);
        QVERIFY(QTest::qWaitFor([&] { return count(path, "PUT") == 2; }, 3000));
        // The log keeps the request body as text inside its own JSON, so it has to be parsed a
        // second time.
        const Json body = parseJsonBytes(QByteArray::fromStdString(g_service->requests(path, "PUT").back()["body"].get<std::string>()));
        QCOMPARE(body["fraction"].get<double>(), 0.25); // the newest entry
        const QString sentAt = QString::fromStdString(body["updated_at"].get<std::string>());
        QVERIFY2(sentAt.endsWith(QLatin1Char('Z')), qPrintable(sentAt));
        // The time sent must parse back to exactly the instant stored locally, so nothing may be
        // lost in the conversion.
        QCOMPARE(parseDateOrNull(sentAt).value(), s.progress().progressFor(film)->updatedAt);
    }

    void removalCancelsThePushAndDeletes()
    {
        Rig rig;
        AppState& s = rig.start(true);
        s.progress().setPushIntervalMs(400);
        const Title film = demoTitle("t06");
        const QString path = QStringLiteral("/api/v1/me/progress/t06");
        s.progress().recordProgress(film, 0, 0, 10000, 100000);
        // The first change went out at once; this one falls within the 400 ms and leaves the
        // pending push that the removal has to cancel.
        s.progress().recordProgress(film, 0, 0, 20000, 100000);
        QVERIFY(s.progress().progressTimers().contains(film.id));
        QSignalSpy progress(&s, &AppState::progressChanged);
        QSignalSpy home(&s, &AppState::homeChanged);
        s.progress().removeProgress(film);
        // Checked without waiting: the local removal and its signal do not depend on the service's
        // answer.
        QCOMPARE(progress.count(), 1);
        QCOMPARE(home.count(), 0);
        QVERIFY(!s.progress().progressFor(film));
        QVERIFY(!s.progress().progressTimers().contains(film.id));
        QVERIFY(QTest::qWaitFor([&] { return count(path, "DELETE") == 1; }, 3000));
        // Longer than the 400 ms interval, so a push that was not cancelled would have been sent
        // by now. The single PUT below is the one from the first change.
        QTest::qWait(600);
        QCOMPARE(count(path, "PUT"), 1);
        s.progress().removeProgress(film); // nothing left: nothing sent
        QTest::qWait(100);
        QCOMPARE(count(path, "DELETE"), 1);
    }

    void watchedMarksPushAtOnce()
    {
        Rig rig;
        AppState& s = rig.start(true);
        const Title show = demoTitle("t11", MediaType::series);
        const QString path = QStringLiteral("/api/v1/me/progress/t11");
        // The play order of the episodes, from which the next one to watch is found: with 1 and 2
        // marked, progress moves to 3.
        const QList<EpisodePair> order{{1, 1}, {1, 2}, {1, 3}};
        s.progress().setWatched(show, {{1, 1}, {1, 2}}, order, true);
        QVERIFY(s.progress().isEpisodeWatched(show, 1, 2));
        QCOMPARE(s.progress().progressFor(show)->episode, 3);
        QVERIFY(QTest::qWaitFor([&] { return count(path, "PUT") == 1; }, 3000));
        s.progress().setWatched(show, {{1, 3}}, order, true); // not throttled
        QVERIFY(QTest::qWaitFor([&] { return count(path, "PUT") == 2; }, 3000));
        // The last episode of the order is now marked, so there is none to move on to and the
        // entry counts as finished.
        QCOMPARE(s.progress().progressFor(show)->fraction, 1.0);

        // Clearing every mark removes the entry and sends DELETE.
        s.progress().setWatched(show, {{1, 1}, {1, 2}, {1, 3}}, order, false);
        QVERIFY(!s.progress().progressFor(show));
        QVERIFY(QTest::qWaitFor([&] { return count(path, "DELETE") == 1; }, 3000));
    }

    // ---- my list ----

    void myListFollowsTheServiceAndRollsBack()
    {
        Rig rig;
        AppState& s = rig.start(true);
        QSignalSpy library(&s, &AppState::libraryChanged);
        QSignalSpy progress(&s, &AppState::progressChanged);

        // Added here, but the service held it already: its toggle says no.
        const Title t09 = demoTitle("t09", MediaType::series);
        // The toggle returns the new local membership at once; the service's answer comes later
        // and may correct it.
        QVERIFY(s.library().toggleMyList(t09));
        QVERIFY(s.library().isInMyList(t09));
        QVERIFY(QTest::qWaitFor([&] { return !s.library().isInMyList(t09); }, 3000));

        // A failed request undoes the change.
        g_service->script(Json{{"method", "POST"}, {"path", "/api/v1/me/favorites/t05"}, {"status", 500},
                               {"body", {{"error", {{"message", "x"}}}}}});
        const Title t05 = demoTitle("t05");
        QVERIFY(s.library().toggleMyList(t05));
        QVERIFY(s.library().isInMyList(t05));
        QVERIFY(QTest::qWaitFor([&] { return !s.library().isInMyList(t05); }, 3000));

        // Accepted: it stays, first.
        QVERIFY(s.library().toggleMyList(t05));
        // Success changes nothing that could be waited for, so a fixed time is given in which a
        // rollback would have shown.
        QTest::qWait(300);
        QVERIFY(s.library().isInMyList(t05));
        QCOMPARE(s.library().myList().keys().first(), QStringLiteral("t05"));
        // At least five changes: t09 added and taken back, t05 added and rolled back, then t05
        // added again.
        QVERIFY(library.count() >= 5);
        QCOMPARE(progress.count(), 0);
    }

    void signedOutChangesStayLocal()
    {
        Rig rig;
        AppState& s = rig.start(false);
        // Starting the state has already sent requests, so only growth beyond this number counts.
        // The whole log is compared, which covers requests to any path.
        const int before = int(g_service->log().size());
        QVERIFY(s.library().toggleMyList(demoTitle("t05")));
        s.progress().recordProgress(demoTitle("t05"), 0, 0, 10000, 100000);
        s.progress().removeProgress(demoTitle("t05"));
        QTest::qWait(200);
        QCOMPARE(int(g_service->log().size()), before);
        QVERIFY(s.library().isInMyList(demoTitle("t05")));
        QVERIFY(!s.library().alertFlagFor(demoTitle("t05")));
    }

    // ---- because you watched ----

    void becauseYouWatchedSharesTheTakenSet()
    {
        Rig rig;
        AppState& s = rig.start(false);
        // With t09 as the only seed nothing is taken yet, so it can offer t01. The next build uses
        // that to show t01 going to t03 instead.
        watch(s, {"t09"});
        QCoro::waitFor(s.home().buildBecauseYouWatched());
        QCOMPARE(seedIds(s), QStringList({"t09"}));
        QVERIFY(relatedIds(s.home().becauseYouWatched().first()).contains("t01"));
        QVERIFY(!relatedIds(s.home().becauseYouWatched().first()).contains("t18")); // no usable poster

        // t03's related titles come first and are not offered again for t09,
        // which keeps too few of its own.
        watch(s, {"t03"});
        QSignalSpy home(&s, &AppState::homeChanged);
        QCoro::waitFor(s.home().buildBecauseYouWatched());
        QCOMPARE(home.count(), 1);
        // The key lists the seeds, not the entries: t09 is in it although its entry was dropped.
        QCOMPARE(s.home().becauseSeedKey(), QStringLiteral("t03,t09"));
        QCOMPARE(seedIds(s), QStringList({"t03"}));
        QCOMPARE(relatedIds(s.home().becauseYouWatched().first()), QStringList({"t01", "t07", "t08", "t11", "t15", "t16"}));
        // The watched title was a local stub, so a detailed seed shows that the entry holds the
        // fetched title.
        QVERIFY(s.home().becauseYouWatched().first().seed.isDetailed);

        // The same seeds: nothing is fetched again, the entries stay.
        s.titleCache().clearTitleCache();
        const int gets = count("/api/v1/titles/t03", "GET");
        QCoro::waitFor(s.home().buildBecauseYouWatched());
        QCOMPARE(count("/api/v1/titles/t03", "GET"), gets);
        QCOMPARE(seedIds(s), QStringList({"t03"}));
    }

    void aFailingSeedIsSkipped()
    {
        Rig rig;
        AppState& s = rig.start(false);
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/titles/t03"}, {"status", 500},
                               {"body", {{"error", {{"message", "x"}}}}}});
        watch(s, {"t03", "t09"});
        QCoro::waitFor(s.home().buildBecauseYouWatched());
        QCOMPARE(seedIds(s), QStringList({"t09"}));
        // t03 failed before it could take any titles, so t01 is free for t09, unlike in the build
        // where both seeds succeed.
        QVERIFY(relatedIds(s.home().becauseYouWatched().first()).contains("t01"));
    }

    void aNewerBuildWins()
    {
        Rig rig;
        AppState& s = rig.start(false);
        // The older build's first fetch answers late (the same answer, later).
        const ServiceFixture::Reply t03 = g_service->call("GET", "/api/v1/titles/t03");
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/titles/t03"}, {"delay_ms", 600},
                               {"body", parseJsonBytes(t03.body)}});
        watch(s, {"t03", "t09"});
        auto older = s.home().buildBecauseYouWatched();
        // Makes sure the older build is already waiting for its slow answer before the seeds
        // change under it.
        QVERIFY(QTest::qWaitFor([&] { return count("/api/v1/titles/t03", "GET") == 2; }, 3000));
        // Three titles now have progress, but the key below names only the two most recent; t09
        // drops out.
        watch(s, {"t05"});
        auto newer = s.home().buildBecauseYouWatched();
        QCoro::waitFor(std::move(newer));
        // Waited for last, so if the older build still wrote its result, the checks below would
        // see it.
        QCoro::waitFor(std::move(older));
        QCOMPARE(s.home().becauseSeedKey(), QStringLiteral("t05,t03"));
        QCOMPARE(seedIds(s), QStringList({"t05", "t03"}));
        // Shorter than the list t03 gets as first seed: t11 and t16 are gone, as the t05 entry
        // comes first and takes from the shared set before it.
        QCOMPARE(relatedIds(s.home().becauseYouWatched()[1]), QStringList({"t01", "t07", "t08", "t15"}));
    }
};

QTEST_GUILESS_MAIN(TestLibraryIt)
#include "tst_library_it_service.moc"
