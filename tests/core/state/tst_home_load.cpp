// The home load over scripted answers: overlapping loads in both arrival
// orders, a failure after a success, failures that are not ApiErrors, the
// stored-answer hook of the fetch, and the areas its notifications name.
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "core/base/clock.h"
#include "core/service/catalogue_api.h"
#include "library/downloads/downloads_folder.h"
#include "support/outcome.h"
#include "support/pending_answer.h"
#include "support/store_folder.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <stdexcept>

namespace {
// Port 0 lets the system pick a free port. Once the probe is closed nothing listens there, so
// requests to this origin fail without leaving the machine.
QString deadOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before close(), since a server that no longer listens reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// One section with one item is enough: the section key alone tells which answer reached the state,
// so feedData("old") shows up as {"old"} in sectionKeys().
Json feedData(const char* sectionKey)
{
    return Json{{"sections", Json::array({Json{{"key", sectionKey}, {"kind", "new"}, {"title", "T"},
                                               {"items", Json::array({Json{{"id", "a"}}})}}})}};
}

// The pointer is taken by value so the coroutine frame shares ownership of the answer while it is
// suspended; a reference could dangle by the time the test answers.
QCoro::Task<HomeFeed> feedFrom(std::shared_ptr<PendingAnswer> answer)
{
    const Json data = co_await awaitAnswer(std::move(answer));
    HomeFeed feed = readHomeFeed(data);
    co_return feed;
}

// Keeps feed order, so comparing with a list checks the number of sections and their order as well
// as the keys.
QStringList sectionKeys(const AppState& s)
{
    QStringList keys;
    for (const HomeSection& section : s.home().homeFeed().sections)
        keys << section.key;
    return keys;
}

// A state whose home loads wait for answers the test gives, in any order.
struct Rig : StoreFolder
{
    // Destroyed before the StoreFolder base, so the folder outlives the state that uses it.
    std::unique_ptr<AppState> state;
    // One entry per load started after start(), in call order: answers[0] is the oldest, back()
    // the newest. The construction's own load is not among them.
    std::vector<std::shared_ptr<PendingAnswer>> answers;

    AppState& start()
    {
        state = std::make_unique<AppState>(store(), std::make_shared<DownloadsFolder>(dir.filePath("downloads")));
        // The construction's own load goes to a dead origin; let it end first.
        if (!QTest::qWaitFor([&] { return !state->home().homeLoading(); }, 5000))
            qWarning("the first home load did not end");
        // Installed only once the first load has ended, so the indexes in answers match the test's
        // own calls. The lambda captures this, so the Rig must stay in place while the state can
        // load.
        state->home().setHomeFeedSourceForTest([this](ApiClient&) {
            auto answer = std::make_shared<PendingAnswer>();
            // Stored before the task is returned, so a test can answer as soon as loadHome() hands
            // back its task.
            answers.push_back(answer);
            return feedFrom(answer);
        });
        return *state;
    }
};

QCoro::Task<std::optional<QString>> storedText(QString text)
{
    co_return text;
}

QCoro::Task<std::optional<QString>> storedFailure()
{
    throw std::runtime_error("stored answer unreadable");
    // Not reached, but it makes this function a coroutine. Without it the exception would leave at
    // the call itself instead of being held in the task until it is awaited.
    co_return std::nullopt;
}
} // namespace

class TestHomeLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, so the states and clients they create all start with the dead
    // origin.
    void initTestCase() { setServiceOrigin(deadOrigin()); }
    void cleanup() { Clock::resetForTest(); }

    void overlappingLoadsKeepOnlyTheLatest_data()
    {
        QTest::addColumn<bool>("olderAnswersFirst");
        QTest::newRow("older answer first") << true;
        QTest::newRow("older answer last") << false;
    }
    void overlappingLoadsKeepOnlyTheLatest()
    {
        QFETCH(bool, olderAnswersFirst);
        Rig rig;
        AppState& s = rig.start();
        // The construction's load may already have moved the counter, so the test compares against
        // this value instead of a fixed number.
        const int before = s.home().homeGeneration();
        // A task runs at once up to its first suspension. Both loads are therefore in flight after
        // these two lines, each holding its own pending answer.
        auto first = s.home().loadHome();
        auto second = s.home().loadHome();
        QCOMPARE(s.home().homeGeneration(), before + 2);
        QCOMPARE(int(rig.answers.size()), 2);
        QVERIFY(s.home().homeLoading());
        QVERIFY(!s.home().homeError()); // cleared by the newer start

        if (olderAnswersFirst) {
            // The stale answer is a valid feed, so only its age can be the reason for dropping it.
            rig.answers[0]->answer(feedData("old"));
            QCoro::waitFor(std::move(first));
            QVERIFY(s.home().homeLoading()); // the newer load still owns the flag
            QVERIFY(sectionKeys(s).isEmpty());
            rig.answers[1]->answer(feedData("new"));
            QCoro::waitFor(std::move(second));
        } else {
            rig.answers[1]->answer(feedData("new"));
            QCoro::waitFor(std::move(second));
            QVERIFY(!s.home().homeLoading());
            rig.answers[0]->fail(QStringLiteral("late failure")); // changes nothing either
            // The stale task has to finish before the final checks, otherwise its failure might
            // not have been handled yet. It must also end without throwing, as waitFor would pass
            // the exception on.
            QCoro::waitFor(std::move(first));
        }
        QVERIFY(!s.home().homeLoading());
        QVERIFY(!s.home().homeError());
        QCOMPARE(sectionKeys(s), QStringList({"new"}));
    }

    void failuresEmptyTheFeed_data()
    {
        QTest::addColumn<bool>("apiError");
        QTest::addColumn<QString>("shown");
        // The text given to fail() is expected to be shown unchanged.
        QTest::newRow("service error") << true << QStringLiteral("سرور در دسترس نیست.");
        // The text of the exception, "boom", must not be shown; a fixed message takes its place.
        QTest::newRow("any other failure") << false << QStringLiteral("بارگذاری ناموفق بود.");
    }
    // Three loads run on one state: a success to have something to lose, the failure, then a retry
    // that must recover fully.
    void failuresEmptyTheFeed()
    {
        QFETCH(bool, apiError);
        QFETCH(QString, shown);
        Rig rig;
        AppState& s = rig.start();
        auto ok = s.home().loadHome();
        // Each loadHome() appends its answer, so back() belongs to the load just started.
        rig.answers.back()->answer(feedData("first"));
        QCoro::waitFor(std::move(ok));
        QCOMPARE(sectionKeys(s), QStringList({"first"}));

        auto failing = s.home().loadHome();
        QVERIFY(s.home().homeLoading());
        QCOMPARE(sectionKeys(s), QStringList({"first"})); // the feed stays while loading
        if (apiError)
            rig.answers.back()->fail(QStringLiteral("سرور در دسترس نیست."));
        else
            rig.answers.back()->fail(std::make_exception_ptr(std::runtime_error("boom")));
        // Returns normally although the load fails: loadHome() turns the exception into
        // homeError() and does not pass it to its caller.
        QCoro::waitFor(std::move(failing));
        QVERIFY(s.home().homeFeed().isEmpty());
        // With no error set, value_or gives an empty string, which fails the comparison instead of
        // reading an empty optional.
        QCOMPARE(s.home().homeError().value_or(QString()), shown);
        QVERIFY(!s.home().homeLoading());

        // The next load clears the error and shows loading again.
        auto retry = s.home().loadHome();
        QVERIFY(!s.home().homeError());
        QVERIFY(s.home().homeLoading());
        rig.answers.back()->answer(feedData("again"));
        QCoro::waitFor(std::move(retry));
        QCOMPARE(sectionKeys(s), QStringList({"again"}));
    }

    void loadsNotifyTheHomeAreaOnly()
    {
        Rig rig;
        AppState& s = rig.start();
        // The spies are attached after start(), so the signals of the construction's load are not
        // counted.
        QSignalSpy home(&s, &AppState::homeChanged);
        QSignalSpy progress(&s, &AppState::progressChanged);
        QSignalSpy library(&s, &AppState::libraryChanged);
        QSignalSpy any(&s, &AppState::changed);
        auto load = s.home().loadHome();
        rig.answers.back()->answer(feedData("x"));
        QCoro::waitFor(std::move(load));
        QCOMPARE(home.count(), 2); // started, ended
        // The general signal comes once with each home signal, so the two counts match.
        QCOMPARE(any.count(), 2);
        QCOMPARE(progress.count(), 0);
        QCOMPARE(library.count(), 0);
    }

    // The stored-answer hook: a stored answer of the right shape is used
    // without asking the service (nothing listens at the origin here).
    void storedAnswersOfTheRightShapeOnly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("used");
        QTest::newRow("right shape")
            << QStringLiteral(R"({"ok":true,"data":{"sections":[{"key":"kept","items":[]}]}})") << true;
        QTest::newRow("not JSON") << QStringLiteral("{oops") << false;
        // The data here has a usable shape, so this row shows that the ok flag is checked by
        // itself.
        QTest::newRow("ok false") << QStringLiteral(R"({"ok":false,"data":{"sections":[]}})") << false;
        // The reverse case: ok is true, but data is an array where an object is needed.
        QTest::newRow("data not an object") << QStringLiteral(R"({"ok":true,"data":[1]})") << false;
    }
    void storedAnswersOfTheRightShapeOnly()
    {
        QFETCH(QString, stored);
        QFETCH(bool, used);
        ApiClient client;
        // The reader captures the text by value and passes it on by value, so the coroutine has
        // its own copy however long the fetch takes.
        const Outcome<HomeFeed> outcome = waitForOutcome(fetchHomeFeed(client, [stored] { return storedText(stored); }));
        // With nothing at the origin, a result without an error can only have come from the stored
        // text.
        QCOMPARE(outcome.error.has_value(), !used); // else it went to the service, which is not there
        if (used)
            QCOMPARE(outcome.data->sections.first().key, QStringLiteral("kept"));
    }

    void aFailingStoredReaderFailsTheLoad()
    {
        Rig rig;
        AppState& s = rig.start();
        // Replaces the source set by start(), so rig.answers stays empty and the real fetch runs
        // with a reader that throws.
        s.home().setHomeFeedSourceForTest([](ApiClient& client) { return fetchHomeFeed(client, storedFailure); });
        QCoro::waitFor(s.home().loadHome());
        // The same text as for "boom" in failuresEmptyTheFeed: an exception from the reader counts
        // as a failure that is not an ApiError.
        QCOMPARE(s.home().homeError().value_or(QString()), QStringLiteral("بارگذاری ناموفق بود."));
        QVERIFY(QCoro::waitFor(readStoredHomeFeed()) == std::nullopt); // this client keeps none
    }
};

// No GUI is needed, but the event loop of the core application is: the waits, sockets and
// coroutines here depend on it.
QTEST_GUILESS_MAIN(TestHomeLoad)
#include "tst_home_load.moc"
