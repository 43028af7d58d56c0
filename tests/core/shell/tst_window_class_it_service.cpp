// The window crossing 640 px while a page or the player covers the tab shell:
// every bar and back control follows the window's class, the focus stays in
// the window, and Escape still goes back.
#include "core/base/launch.h"
#include "core/chrome/bottom_nav_bar.h"
#include "core/chrome/compact_header.h"
#include "core/chrome/destinations.h"
#include "core/chrome/main_nav_bar.h"
#include "core/models/title.h"
#include "core/service/auth_api.h"
#include "core/service/catalogue_api.h"
#include "core/service/secret_store.h"
#include "core/shell/app_root.h"
#include "core/shell/home_shell.h"
#include "core/state/app_state.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "library/downloads/downloads_folder.h"
#include "playback/player/player_engine_overrides.h"
#include "support/fake_media_player.h"
#include "support/outcome.h"
#include "support/service_fixture.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QSize kWide(1280, 800);
const QSize kCompact(420, 800);

// A control the user can see and reach: shown, inside the window, not
// covered by a route above the one that holds it.
bool reachable(const QWidget* w, const QWidget* window)
{
    if (!w || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return false;
    const QRect box(w->mapTo(window, QPoint(0, 0)), w->size());
    return window->rect().contains(box.center());
}

// The back control of a page: the one named "بازگشت" (tooltip or accessible name).
QWidget* backControl(QWidget* page, const QWidget* window)
{
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const bool named = w->accessibleName() == QStringLiteral("بازگشت") || w->toolTip().contains(QStringLiteral("بازگشت"));
        if (named && reachable(w, window))
            return w;
    }
    return nullptr;
}
} // namespace

class TestWindowClass : public QObject
{
    Q_OBJECT

    ServiceFixture m_service;
    QTemporaryDir m_dir;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<AppRoot> m_root;
    Title m_series;

    Navigator* nav() const { return m_root->navigator(); }
    HomeShell* shell() const { return qobject_cast<HomeShell*>(nav()->routeAt(0)->page()); }

    bool settled() const { return !nav()->isTransitioning(); }

    void resizeTo(QSize size)
    {
        m_root->resize(size);
        QApplication::processEvents();
        QVERIFY(QTest::qWaitFor([&] { return m_root->size() == size; }, 2000));
        QApplication::processEvents();
    }

    // The bars of the tab shell are those of the window's class, shown and in place.
    void checkShell(bool compact)
    {
        HomeShell* s = shell();
        QVERIFY(s);
        QCOMPARE(s->isCompactLayout(), compact);
        QCOMPARE(s->size(), m_root->size());
        if (compact) {
            QVERIFY(!s->mainNavBar());
            QVERIFY(reachable(s->compactHeader(), m_root.get()));
            QVERIFY(reachable(s->bottomBar(), m_root.get()));
            QCOMPARE(s->compactHeader()->width(), m_root->width());
            QCOMPARE(s->bottomBar()->mapTo(m_root.get(), QPoint(0, 0)).y() + s->bottomBar()->height(), m_root->height());
        } else {
            QVERIFY(!s->compactHeader());
            QVERIFY(!s->bottomBar());
            QVERIFY(reachable(s->mainNavBar(), m_root.get()));
            QCOMPARE(s->mainNavBar()->width(), m_root->width());
        }
    }

    // Escape as the keyboard sends it: to the widget that has the focus.
    void pressEscape()
    {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && (focus == m_root.get() || m_root->isAncestorOf(focus)), "the focus left the window");
        QTest::keyClick(focus, Qt::Key_Escape);
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        QVERIFY(m_service.startAsServiceOrigin());
        PlayerEngineOverrides o;
        o.timings = PlayerTimings{0.01};
        o.mediaFactory = [](QObject* parent) {
            auto* m = new FakeMediaPlayer(parent);
            m->onOpen = [](FakeMediaPlayer& player, const QString&) { player.startPlaying(45 * 60 * 1000); };
            return m;
        };
        setPlayerEngineOverrides(o);

        m_state = std::make_unique<AppState>(
            std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), m_dir.filePath(QStringLiteral("app"))),
            std::make_shared<DownloadsFolder>(m_dir.filePath(QStringLiteral("downloads"))));
        QCoro::waitFor(m_state->restored().wait());
        const Outcome<Json> signedIn = waitForOutcome(
            AuthApi(m_state->apiClient()).login(QStringLiteral("staff"), QStringLiteral("staff-pass-1"), Json::object()));
        QVERIFY(signedIn.data);
        QCoro::waitFor(m_state->completeSignIn(*signedIn.data));
        const Outcome<Json> details = waitForOutcome(CatalogueApi(m_state->apiClient()).titleDetails(QStringLiteral("t09")));
        QVERIFY(details.data);
        m_series = readTitle(*details.data, true);
        QVERIFY(m_series.isSeries());

        m_root = std::make_unique<AppRoot>(m_state.get(), kHomeRoute);
        m_root->resize(kWide);
        m_root->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));
        QVERIFY(QTest::qWaitFor([&] { return shell() && settled(); }, 5000));
    }

    void cleanupTestCase()
    {
        m_root.reset();
        setPlayerEngineOverrides(std::nullopt);
        QTest::qWait(0);
    }

    void crossingTheWidth_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("toCompact");
        for (const char* page : {"title", "playlists", "playlist", "downloads", "admin", "player"}) {
            QTest::addRow("%s, wide to compact", page) << QString::fromLatin1(page) << true;
            QTest::addRow("%s, compact to wide", page) << QString::fromLatin1(page) << false;
        }
    }
    void crossingTheWidth()
    {
        QFETCH(QString, page);
        QFETCH(bool, toCompact);
        resizeTo(toCompact ? kWide : kCompact);
        checkShell(!toCompact);

        Destinations* d = destinationsOf(shell());
        QVERIFY(d);
        QWidget* context = shell();
        if (page == QLatin1String("title"))
            launchDetached(d->openTitle(context, m_series, std::nullopt), "Open a title in the test");
        else if (page == QLatin1String("playlists"))
            launchDetached(d->openAccountDestination(context, AccountMenuDestination::playlists), "Open playlists in the test");
        else if (page == QLatin1String("playlist"))
            launchDetached(d->openPlaylist(context, QStringLiteral("pl-cosy")), "Open a playlist in the test");
        else if (page == QLatin1String("downloads"))
            launchDetached(d->openDownloads(context), "Open downloads in the test");
        else if (page == QLatin1String("admin"))
            launchDetached(d->openAccountDestination(context, AccountMenuDestination::admin), "Open the panel in the test");
        else
            launchDetached(d->openPlayer(context, m_series, 1, 1, 0, std::nullopt, std::nullopt), "Open the player in the test");
        QVERIFY(QTest::qWaitFor([&] { return nav()->depth() == 2 && settled(); }, 10000));
        QWidget* top = nav()->topRoute()->page();
        QVERIFY(top);

        resizeTo(toCompact ? kCompact : kWide);
        QCOMPARE(top->size(), m_root->size());
        if (page != QLatin1String("player"))
            QVERIFY2(backControl(top, m_root.get()), "the page shows no back control");

        pressEscape();
        QVERIFY(QTest::qWaitFor([&] { return nav()->depth() == 1 && settled(); }, 10000));
        checkShell(toCompact);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && m_root->isAncestorOf(focus), "the focus left the window");
    }
};

QTEST_MAIN(TestWindowClass)
#include "tst_window_class_it_service.moc"
