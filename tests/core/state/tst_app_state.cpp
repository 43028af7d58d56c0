// The app state without a service: records it reads, the scope lookups, the
// start-up restore, local-only changes and sign-out with the service away.
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/service/api_client_scope.h"
#include "library/downloads/download_manager_scope.h"
#include "core/state/home_store.h"
#include "core/state/library_store.h"
#include "core/state/prefs_store.h"
#include "core/state/progress_store.h"
#include "core/state/search_history_store.h"
#include "core/state/session_store.h"
#include "core/base/clock.h"
#include "core/state/local_store.h"
#include "core/models/models_json.h"
#include "support/store_folder.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {
// An origin where nothing listens: every request fails at once.
QString deadOrigin()
{
    // Port 0 lets the system pick a free port, and closing the probe leaves it without a listener,
    // so connections are refused instead of running into a timeout. The port has to be read before
    // close(), since a closed QTcpServer reports port 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// The English name is derived from the id, so "m1" reads back as "Title m1".
Json titleJson(const QString& id)
{
    Json t = Json::object();
    t["id"] = toStd(id);
    t["title_en"] = toStd(QStringLiteral("Title ") + id);
    return t;
}

// Secrets that take a moment to answer, as the credential store does: the
// restore is still running when the test acts.
class SlowSecretStore : public MemorySecretStore
{
public:
    // The key is a by-value parameter, so the coroutine frame owns it across the wait; a reference
    // could outlive the caller's string by the time the timer fires.
    QCoro::Task<std::optional<QString>> readSecret(QString key) override
    {
        // Awaiting a QTimer resumes at its next timeout. It lives in the coroutine frame, so it
        // exists for as long as the wait does.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(20);
        co_await timer;
        co_return co_await MemorySecretStore::readSecret(key);
    }
};

// One state over its own folder and an in-memory secret store.
struct Rig : StoreFolder
{
    // Null until start() or a test fills it. As a member of the derived struct it is destroyed
    // before the StoreFolder base, so the state never outlives the folder it works on.
    std::unique_ptr<AppState> state;

    // Waits for the restore and the home load, so a test starts with both finished. make_unique
    // runs before an older state is released, so a test that restarts resets `state` first;
    // otherwise two states would share the folder for a moment.
    AppState& start()
    {
        state = std::make_unique<AppState>(store(), std::make_shared<DownloadsFolder>(dir.filePath("downloads")));
        QCoro::waitFor(state->restored().wait());
        settle();
        return *state;
    }
    // Lets the home load (and anything else in flight) end.
    void settle() const
    {
        // qWaitFor keeps the event loop running, which the load needs in order to end. A QVERIFY
        // in a helper returns from the helper alone: the test is marked failed, but its body goes
        // on.
        QVERIFY(QTest::qWaitFor([&] { return !state->home().homeLoading(); }, 5000));
    }
    // The body runs while `state` is still alive, so a load in flight ends before the state is
    // destroyed. The check covers a rig whose state was never made or has been reset.
    ~Rig()
    {
        if (state)
            settle();
    }
};
} // namespace

// Each slot that needs a state builds its own Rig, so the tests share just the application names,
// the service origin and the clock. A slot ending in _data supplies the rows for the slot of the
// same name without the suffix.
class TestAppState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the tests. The origin has to be set before the first AppState exists,
    // because constructing one already starts a home request.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
        QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
        setServiceOrigin(deadOrigin());
    }
    // Qt Test calls this after each test and each data row, also after a failed one, so a replaced
    // clock cannot leak into the next.
    void cleanup() { Clock::resetForTest(); }

    // ---- player preferences ----

    void copyPlayerPrefsReplacesOnlyNamedFields()
    {
        const PlayerPrefs base = defaultPlayerPrefs();
        const QDateTime stamp = QDateTime::fromString(QStringLiteral("2024-05-01T10:20:30Z"), Qt::ISODate);
        // Fields left out of the designated initialiser stay unset in the change, and for those
        // the base value is kept.
        const PlayerPrefs changed = copyPlayerPrefs(base, {.quality = QStringLiteral("1080p"), .seekStep = 30, .updatedAt = stamp});
        QCOMPARE(changed.quality, QStringLiteral("1080p"));
        QCOMPARE(changed.seekStep, 30);
        QCOMPARE(*changed.updatedAt, stamp);
        QCOMPARE(changed.subtitleFont, base.subtitleFont);
        QCOMPARE(changed.subtitleColor, base.subtitleColor);
        QCOMPARE(changed.audio, base.audio);
        // Nothing is clamped, and the stamp cannot be cleared.
        const PlayerPrefs wild = copyPlayerPrefs(changed, {.subtitleScale = 9.0, .seekStep = 7});
        // This change names no stamp, so the one set by the first copy is carried over.
        QCOMPARE(wild.subtitleScale, 9.0);
        QCOMPARE(wild.seekStep, 7);
        QCOMPARE(*wild.updatedAt, stamp);
    }

    // -1 stands for the stamp, and 0 to 10 match the cases of the switch in prefsEquality(). The
    // bound of 11 has to grow with that switch: an index without a case leaves the change empty,
    // the copy equals the original, and the row fails.
    void prefsEquality_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("equal");
        QTest::newRow("only the stamp differs") << -1 << true;
        for (int i = 0; i < 11; ++i)
            QTest::newRow(qPrintable(QStringLiteral("field %1 differs").arg(i))) << i << false;
    }
    void prefsEquality()
    {
        QFETCH(int, field);
        QFETCH(bool, equal);
        // Each case has to choose a value other than the default. With the default itself the copy
        // would be equal and the row, which expects a difference, would fail.
        const PlayerPrefs a = defaultPlayerPrefs();
        PlayerPrefsChange c;
        switch (field) {
        case -1: c.updatedAt = QDateTime::currentDateTimeUtc(); break;
        case 0: c.audio = AudioPref::dubbed; break;
        case 1: c.quality = QStringLiteral("720p"); break;
        case 2: c.subtitleLanguage = QStringLiteral("fa"); break;
        case 3: c.subtitleScale = 1.5; break;
        case 4: c.subtitleFontSize = 40; break;
        case 5: c.subtitleFont = QStringLiteral("sahel"); break;
        case 6: c.subtitleStyle = QStringLiteral("box"); break;
        case 7: c.subtitleColor = 0xFFFFFF00u; break;
        case 8: c.subtitleBackground = 0x80000000u; break;
        case 9: c.subtitleBorder = 0xFF222222u; break;
        case 10: c.seekStep = 15; break;
        }
        QCOMPARE(::playerPrefsEqual(a, copyPlayerPrefs(a, c)), equal);
    }

    // ---- home records ----

    void readBanner_data()
    {
        // An empty expected string stands for a missing field as well as an empty one, because the
        // test reads the optional fields with value_or(QString()).
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("poster");
        QTest::addColumn<QString>("backdrop");
        QTest::addColumn<QString>("cta");
        // image_url equals the title's own poster, so it adds nothing and the backdrop stays
        // /b.jpg.
        QTest::newRow("title, picture is the poster")
            << "{'image_url':'/p.jpg','title':{'id':'t1','title_en':'A','poster_url':'/p.jpg','backdrop_url':'/b.jpg'}}"
            << "t1" << "A" << "/p.jpg" << "/b.jpg" << "";
        // The picture differs from the poster, so it takes the place of /b.jpg. The blanks around
        // it are trimmed first.
        QTest::newRow("title, another picture becomes the backdrop")
            << "{'image_url':'  /wide.jpg ','title':{'id':'t1','title_en':'A','poster_url':'/p.jpg','backdrop_url':'/b.jpg'}}"
            << "t1" << "A" << "/p.jpg" << "/wide.jpg" << "";
        // Just the Persian name is given, and it is expected in titleEn as well. Without a poster
        // to match, the picture goes to the backdrop and the poster stays empty.
        QTest::newRow("title without poster, picture becomes the backdrop")
            << "{'image_url':'/wide.jpg','title':{'id':'t2','title_fa':'ب'}}"
            << "t2" << "ب" << "" << "/wide.jpg" << "";
        QTest::newRow("title, no picture")
            << "{'title':{'id':'t3','title_en':'C','backdrop_url':'/b.jpg'}}" << "t3" << "C" << "" << "/b.jpg" << "";
        // Without a title object the one picture serves as both poster and backdrop, and the
        // trimmed headline becomes the name. The link is kept because title_id is empty.
        QTest::newRow("placeholder with a call to action")
            << "{'title_id':'','headline':' Watch ','subtext':'s','image_url':'/x.jpg','cta_href':'https://q.test/e'}"
            << "" << "Watch" << "/x.jpg" << "/x.jpg" << "https://q.test/e";
        // A title_id makes the banner lead to that title, so its cta_href is dropped.
        QTest::newRow("placeholder of a title keeps no link")
            << "{'title_id':'t9','headline':'H','image_url':'/x.jpg','cta_href':'https://q.test/e'}"
            << "t9" << "H" << "/x.jpg" << "/x.jpg" << "";
        // A number, an array, a null and a string stand where other kinds belong. Each is read as
        // absent, so the result is an empty title and not an exception.
        QTest::newRow("placeholder of wrong kinds")
            << "{'title_id':5,'headline':[],'image_url':null,'title':'not an object'}" << "" << "" << "" << "" << "";
    }
    void readBanner()
    {
        QFETCH(QString, banner);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, poster);
        QFETCH(QString, backdrop);
        QFETCH(QString, cta);
        // The :: is needed: inside this slot the plain name would find the slot itself, which
        // hides the free function.
        const Title t = ::readBanner(js(banner.toUtf8().constData()));
        QCOMPARE(t.id, id);
        QCOMPARE(t.titleEn, name);
        QCOMPARE(t.posterUrl.value_or(QString()), poster);
        QCOMPARE(t.backdropUrl.value_or(QString()), backdrop);
        QCOMPARE(t.ctaLink.value_or(QString()), cta);
        // A banner holds part of a title. Marking it detailed would stop a later detail load,
        // because the title cache hands a detailed title straight back.
        QVERIFY(!t.isDetailed);
    }

    void readHomeFeedNamesGenreSections()
    {
        const HomeFeed feed = readHomeFeed(js(
            "{'genres':[{'slug':'drama','name':'درام'},{'slug':'war','name':''},{'slug':'drama','name':'درام ۲'}],"
            "'sections':[{'key':'genre:drama','genre':'drama','title':'x','kind':'by_genre','items':[{'id':'a'},3]},"
            "{'key':'genre:war','genre':'war','title':'y','kind':'by_genre','items':[]},"
            "{'key':'genre:none','genre':'none','title':'Fallback','kind':'by_genre'},"
            "{'key':'top','title':7,'kind':'top_rated','items':[{'id':'b'}]}],"
            "'banners':[{'title':{'id':'c'}},'junk']}"));
        // All four sections survive, including the one with an empty item list and the one with no
        // list at all. Filtering applies to the elements inside the lists.
        QCOMPARE(feed.sections.size(), 4);
        QCOMPARE(feed.sections[0].title, QStringLiteral("درام ۲")); // the later genre wins
        // The second element is the number 3, which is no title, so two elements give one item.
        QCOMPARE(feed.sections[0].items.size(), 1);
        QCOMPARE(feed.sections[1].title, QStringLiteral("war"));    // a nameless genre is named by its slug
        // No genre has the slug "none", so the section's own title is kept.
        QCOMPARE(feed.sections[2].title, QStringLiteral("Fallback"));
        // The title is the number 7, which is read as missing and not turned into text.
        QCOMPARE(feed.sections[3].title, QString());
        QCOMPARE(feed.sections[3].kind, QStringLiteral("top_rated"));
        // The string among the banners is dropped in the same way.
        QCOMPARE(feed.banners.size(), 1);
        // An answer that is an array at the top level gives an empty feed instead of an error.
        QVERIFY(readHomeFeed(Json::array()).isEmpty());
    }

    // ---- scope lookups ----

    void scopeLookupsWalkUpToTheWindow()
    {
        Rig rig;
        AppState& state = rig.start();
        // Declared after the rig, so the widgets are destroyed before the state they refer to.
        QWidget root;
        provideAppState(&root, &state);
        auto* page = new QWidget(&root);
        auto* button = new QWidget(page);
        QCOMPARE(appStateOf(button), &state);
        QCOMPARE(appStateOf(&root), &state);
        // The service client and the download manager come with the state.
        QCOMPARE(apiClientOf(button), &state.apiClient());
        QCOMPARE(downloadManagerOf(button), &state.downloads());

        // Without a provided state the lookups return null, so a widget used on its own has to
        // check the result.
        QWidget orphan;
        QCOMPARE(appStateOf(&orphan), nullptr);
        QCOMPARE(apiClientOf(&orphan), nullptr);
        QCOMPARE(downloadManagerOf(&orphan), nullptr);
        int orphanRebuilds = 0;
        QCOMPARE(watchAppState(&orphan, [&] { ++orphanRebuilds; }), nullptr);

        // A separate top-level window below the root does not look past itself.
        auto* popup = new QWidget(page, Qt::Window);
        // The popup still has `page` as its parent; the Qt::Window flag makes it a window, and the
        // walk ends there.
        QCOMPARE(appStateOf(popup), nullptr);
        QCOMPARE(apiClientOf(popup), nullptr);
    }

    void watchRebuildsUntilTheViewIsGone()
    {
        Rig rig;
        AppState& state = rig.start();
        QWidget root;
        provideAppState(&root, &state);
        auto* view = new QWidget(&root);
        int first = 0, second = 0;
        // Registering returns the state but does not run the rebuild: `first` is still 0 here and
        // becomes 1 with the first change.
        QCOMPARE(watchAppState(view, [&] { ++first; }), &state);
        // The notification arrives during the call, since the count is checked right after it with
        // no event loop in between. Each call in this test uses a new id, so each is a real
        // change.
        state.library().rememberRecent(readTitle(titleJson("r1")));
        QCOMPARE(first, 1);
        // Watching again replaces the rebuild instead of adding one.
        watchAppState(view, [&] { ++second; });
        state.library().rememberRecent(readTitle(titleJson("r2")));
        QCOMPARE(first, 1);
        QCOMPARE(second, 1);
        // A rebuild that throws does not break the notification.
        auto* fragile = new QWidget(&root);
        // Qt does not support exceptions that leave a slot, so the watcher has to catch this one
        // before it reaches the signal.
        watchAppState(fragile, [] { throw std::runtime_error("boom"); });
        state.library().rememberRecent(readTitle(titleJson("r3")));
        QCOMPARE(second, 2);
        // Deleting the view ends its watch: the change to r4 leaves `second` at 2.
        delete view;
        delete fragile;
        state.library().rememberRecent(readTitle(titleJson("r4")));
        QCOMPARE(second, 2);
    }

    // ---- construction and restore ----

    void constructionStartsEmptyAndLoadsHome()
    {
        Rig rig;
        // Built by hand because start() would wait, and the checks below need the state as the
        // constructor leaves it, before the event loop has run.
        rig.state = std::make_unique<AppState>(rig.store(), std::make_shared<DownloadsFolder>(rig.dir.filePath("dl")));
        AppState& s = *rig.state;
        QVERIFY(s.home().homeLoading());
        // The load begun by the constructor counts as generation 1.
        QCOMPARE(s.home().homeGeneration(), 1);
        // The three sets exist before any sign-in, so code that looks one up finds an entry for
        // each reaction.
        QCOMPARE(s.library().reactionSets().size(), size_t(3));
        QCOMPARE(s.library().reactionSets().begin()->first, Reaction::like);
        QVERIFY(::playerPrefsEqual(s.prefs().playerPrefs(), defaultPlayerPrefs()));
        // Defaults carry no stamp; updatePlayerPrefs() adds one with the first real change.
        QVERIFY(!s.prefs().playerPrefs().updatedAt);
        QCOMPARE(s.downloads().limit(), 2);
        QVERIFY(s.downloads().downloadItemsSnapshot().isEmpty());
        QCOMPARE(s.downloads().activeDownloadCount(), 0);
        // The restore started by construction is the one every caller gets.
        QVERIFY(s.downloads().ensureDownloadsLoaded().sameAs(s.downloads().ensureDownloadsLoaded()));
        QCOMPARE(s.downloads().folder().path(), rig.dir.filePath("dl"));

        rig.settle();
        // The service does not answer: an empty feed and the client's message.
        QVERIFY(s.home().homeFeed().isEmpty());
        // homeError() is optional. A missing error turns into an empty string here and fails the
        // comparison.
        QCOMPARE(s.home().homeError().value_or(QString()), QStringLiteral("ارتباط با سرور Quorvane برقرار نشد."));
        QVERIFY(s.home().homeFeedTitles().isEmpty());
    }

    void downloadsKeptAcrossRestarts()
    {
        Rig rig;
        {
            // The inner block ends the reference and the signal spy before the state they belong
            // to is reset further down.
            AppState& s = rig.start();
            // The stored list is loaded first, so the new download is not added while a load is
            // still running.
            QCoro::waitFor(s.downloads().ensureDownloadsLoaded().wait());
            QSignalSpy changed(&s.downloads(), &DownloadManager::changed);
            // The id of the link, "l1", becomes the id of the download; the title's id is found
            // through downloadTitleId().
            s.downloads().enqueueDownload(readTitle(titleJson("t1")), readLink(Json{{"id", "l1"}, {"quality", "720p"}}));
            QCOMPARE(s.downloads().activeDownloadCount(), 1); // the top bar's count
            QVERIFY(changed.count() > 0);
            // Waits for the write to end, so the second state reads a complete list.
            QCoro::waitFor(s.downloads().saveDownloads().wait());
        }
        rig.settle();
        // Released explicitly, because start() would otherwise build the new state over the same
        // folder while the old one still exists.
        rig.state.reset();
        AppState& again = rig.start();
        QCoro::waitFor(again.downloads().ensureDownloadsLoaded().wait());
        const QList<DownloadItem> items = again.downloads().downloadItemsSnapshot();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].id, QStringLiteral("l1"));
        QCOMPARE(downloadTitleId(items[0]), QStringLiteral("t1"));
        QVERIFY(isActiveDownload(items[0].status)); // queued again, and started
    }

    void restoreReadsEverythingStored()
    {
        Rig rig;
        {
            // This store writes the records and is gone before the state opens its own over the
            // same folder. Each waitFor ends one write before the next begins.
            auto store = rig.store();
            QCoro::waitFor(store->saveMyList({readTitle(titleJson("m1")), readTitle(titleJson("m2"))}));
            QCoro::waitFor(store->saveRecent({readTitle(titleJson("r1"))}));
            ProgressEntry e;
            e.media = readTitle(titleJson("p1"));
            e.fraction = 0.5;
            // The text has no zone, so Qt::ISODate reads it as local time.
            e.updatedAt = QDateTime::fromString(QStringLiteral("2024-06-01T10:00:00"), Qt::ISODate);
            QCoro::waitFor(store->saveProgress({e}));
            QCoro::waitFor(store->saveSearchHistory({QStringLiteral("dune"), QStringLiteral("matrix")}));
            PlayerPrefs p = copyPlayerPrefs(defaultPlayerPrefs(), {.seekStep = 30, .updatedAt = QDateTime::currentDateTimeUtc()});
            QCoro::waitFor(store->savePlayerPrefs(p));
            QCoro::waitFor(store->saveIntroPoints({{QStringLiteral("s1"), 85}}));
        }
        AppState& s = rig.start();
        // No session was stored, so the restore has just the local records to work with.
        QVERIFY(!s.session().isSignedIn());
        // The stored order is kept: m1 was saved first and comes back first.
        QCOMPARE(s.library().myList().keys(), QStringList({"m1", "m2"}));
        QCOMPARE(s.library().recent().keys(), QStringList({"r1"}));
        QCOMPARE(s.progress().entries().keys(), QStringList({"p1"}));
        QCOMPARE(s.searchHistory().entries(), QStringList({"dune", "matrix"}));
        QCOMPARE(s.prefs().playerPrefs().seekStep, 30);
        QCOMPARE(s.prefs().introPoints().value(QStringLiteral("s1")).value_or(-1), 85);
    }

    void restoreLetsEarlierChangesWin()
    {
        Rig rig;
        {
            auto store = rig.store();
            QCoro::waitFor(store->saveRecent({readTitle(titleJson("r1")), readTitle(titleJson("r2"))}));
            QCoro::waitFor(store->savePlayerPrefs(
                copyPlayerPrefs(defaultPlayerPrefs(), {.seekStep = 30, .updatedAt = QDateTime::currentDateTimeUtc()})));
        }
        // start() would wait for the restore, so the state is built here. Just this store is slow;
        // the one above wrote its records with the plain secret store.
        rig.state = std::make_unique<AppState>(std::make_unique<LocalStore>(std::make_shared<SlowSecretStore>(), rig.folder()),
                                               std::make_shared<DownloadsFolder>(rig.dir.filePath("dl")));
        AppState& s = *rig.state;
        // Makes sure the overlap is real: the changes below have to happen while the restore is
        // still waiting for its secret.
        QVERIFY(!s.restored().isFinished());
        // r2 is also in the stored list [r1, r2]. Joining it to the [r2] in memory skips the
        // stored r2 and appends r1, which gives [r2, r1].
        s.library().rememberRecent(readTitle(titleJson("r2")));
        s.prefs().updatePlayerPrefs([](const PlayerPrefs& p) { return copyPlayerPrefs(p, {.seekStep = 15}); });
        QCoro::waitFor(s.restored().wait());
        // The title opened meanwhile keeps its place; the stored copy is not added again.
        QCOMPARE(s.library().recent().keys(), QStringList({"r2", "r1"}));
        // The stored 30 does not replace the 15 chosen during the load, although it carries a
        // stamp.
        QCOMPARE(s.prefs().playerPrefs().seekStep, 15);
    }

    // ---- local changes ----

    void preferencesSignedOutAreSavedLocallyOnly()
    {
        Rig rig;
        AppState& s = rig.start();
        QSignalSpy spy(&s, &AppState::changed);
        // An updater that returns equal preferences has no effect at all: no notification, no
        // stamp and no write.
        s.prefs().updatePlayerPrefs([](const PlayerPrefs& p) { return p; });
        QCOMPARE(spy.count(), 0);
        QVERIFY(!s.prefs().playerPrefs().updatedAt);
        QVERIFY(storedValue(rig.folder(), "player.prefs.v1").is_null());

        s.prefs().updatePlayerPrefs([](const PlayerPrefs& p) { return copyPlayerPrefs(p, {.subtitleLanguage = QStringLiteral("fa")}); });
        QCOMPARE(spy.count(), 1);
        // The updater named no stamp, so updatePlayerPrefs() has set it.
        QVERIFY(s.prefs().playerPrefs().updatedAt);
        QVERIFY(!s.prefs().pushPending()); // signed out: no push
        // The write ends some time after the call, so the stored value is polled.
        QTRY_COMPARE(storedValue(rig.folder(), "player.prefs.v1").value("subtitle_language", ""), std::string("fa"));
        QVERIFY(storedValue(rig.folder(), "player.prefs.v1").contains("updated_at"));
    }

    void recentTitlesKeepTheNewest24()
    {
        Rig rig;
        AppState& s = rig.start();
        // The ids run from "0" to "24", 25 in all. The newest goes to the front and the cap of 24
        // drops the oldest, "0".
        for (int i = 0; i < 25; ++i)
            s.library().rememberRecent(readTitle(titleJson(QString::number(i))));
        QCOMPARE(s.library().recent().size(), 24);
        QCOMPARE(s.library().recent().keys().first(), QStringLiteral("24"));
        QVERIFY(!s.library().recent().contains(QStringLiteral("0")));
        // "10" is already in the list, so it moves to the front and the size stays at 24.
        s.library().rememberRecent(readTitle(titleJson(QStringLiteral("10"))));
        QCOMPARE(s.library().recent().keys().first(), QStringLiteral("10"));
        QCOMPARE(s.library().recent().size(), 24);
        QTRY_COMPARE(storedValue(rig.folder(), "library.recent.v2").size(), size_t(24));
        QCOMPARE(storedValue(rig.folder(), "library.recent.v2")[0].value("id", ""), std::string("10"));
    }

    void introPointsKeepTheLatest200()
    {
        Rig rig;
        AppState& s = rig.start();
        QSignalSpy spy(&s, &AppState::changed);
        // Of 201 ids the cap keeps 200 and drops "0". The list runs oldest first, the reverse of
        // the recent titles, and 60.9 is cut to 60, not rounded.
        for (int i = 0; i < 201; ++i)
            s.prefs().rememberIntroEnd(readTitle(titleJson(QString::number(i))).id, 60.9);
        QCOMPARE(s.prefs().introPoints().size(), 200);
        QVERIFY(!s.prefs().introPoints().contains(QStringLiteral("0")));
        QCOMPARE(s.prefs().introPoints().value(QStringLiteral("1")).value_or(-1), 60);
        // A new value moves the id to the end; the same value changes nothing.
        s.prefs().rememberIntroEnd(readTitle(titleJson(QStringLiteral("1"))).id, 75.2);
        QCOMPARE(s.prefs().introPoints().keys().last(), QStringLiteral("1"));
        // 60.0 is the same whole second as the stored 60, so "5" keeps its place and "1" stays
        // last.
        s.prefs().rememberIntroEnd(readTitle(titleJson(QStringLiteral("5"))).id, 60.0);
        QCOMPARE(s.prefs().introPoints().keys().last(), QStringLiteral("1"));
        s.prefs().rememberIntroEnd(titleStub(QString()).id, 10);
        QCOMPARE(s.prefs().introPoints().size(), 200);
        QCOMPARE(spy.count(), 0); // intro points do not notify
        QTRY_COMPARE(storedValue(rig.folder(), "player.intro.v1").value("1", 0), 75);
    }

    void signOutWithTheServiceAwayStillEndsTheSession()
    {
        Rig rig;
        {
            auto store = rig.store();
            // The pair is made up, which is enough here because no service ever sees it.
            QCoro::waitFor(store->persistSession(Session{QStringLiteral("a"), QStringLiteral("r")}));
            QCoro::waitFor(store->saveMyList({readTitle(titleJson("m1"))}));
            QCoro::waitFor(store->saveRecent({readTitle(titleJson("r1"))}));
            ProgressEntry e;
            e.media = readTitle(titleJson("p1"));
            e.updatedAt = QDateTime::currentDateTime();
            QCoro::waitFor(store->saveProgress({e}));
            QCoro::waitFor(store->saveSearchHistory({QStringLiteral("dune")}));
        }
        AppState& s = rig.start();
        // The stored pair is in place even though its synchronisation failed.
        QVERIFY(s.session().isSignedIn());
        // A synchronisation that cannot reach the service leaves the stored list as it was.
        QCOMPARE(s.library().myList().size(), 1);
        // With a session in place the same kind of change also schedules a push, unlike in
        // preferencesSignedOutAreSavedLocallyOnly().
        s.prefs().updatePlayerPrefs([](const PlayerPrefs& p) { return copyPlayerPrefs(p, {.seekStep = 5}); });
        QVERIFY(s.prefs().pushPending());

        // The service cannot be told, yet the sign-out completes. It clears what belongs to the
        // user (my list, progress) and keeps what belongs to the device (recent titles, searches,
        // preferences).
        QCoro::waitFor(s.signOut());
        QVERIFY(!s.session().isSignedIn());
        QVERIFY(s.library().myList().isEmpty());
        QVERIFY(s.progress().entries().isEmpty());
        QVERIFY(!s.session().currentUser());
        QCOMPARE(s.library().recent().keys(), QStringList({"r1"}));
        QCOMPARE(s.searchHistory().entries(), QStringList({"dune"}));
        QCOMPARE(s.prefs().playerPrefs().seekStep, 5);
        QVERIFY(s.prefs().pushPending()); // kept; it sends nothing without a session
        QTRY_VERIFY(!QCoro::waitFor(rig.store()->readSession()));
        // The lists are overwritten with empty arrays and not removed; a missing value would read
        // as null and not match.
        QTRY_COMPARE(storedValue(rig.folder(), "library.myList.v2"), Json::array());
        QTRY_COMPARE(storedValue(rig.folder(), "library.progress.v1"), Json::array());
        QCOMPARE(storedValue(rig.folder(), "library.recent.v2").size(), size_t(1));
    }
};

// The tests create widgets, so QTEST_MAIN has to supply a QApplication. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAppState)
#include "tst_app_state.moc"
