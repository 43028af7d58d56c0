// The window crossing 640 px while a page or the player covers the tab shell:
// every bar and back control follows the window's class, the focus stays in
// the window, and Escape still goes back. With several pages (or a dialog)
// over the shell, each page and the shell come back with their bars shown,
// drawn in the window's picture and answering a real click. The test runs on
// the offscreen platform and again in a real X11 window (xcb on Xvfb).
#include "core/base/launch.h"
#include "core/chrome/bottom_nav_bar.h"
#include "core/chrome/compact_header.h"
#include "core/chrome/destinations.h"
#include "core/chrome/main_nav_bar.h"
#include "core/chrome/tab.h"
#include "core/models/title.h"
#include "core/service/auth_api.h"
#include "core/service/catalogue_api.h"
#include "core/service/secret_store.h"
#include "core/shell/app_root.h"
#include "core/shell/home_shell.h"
#include "core/state/app_state.h"
#include "core/state/local_store.h"
#include "kit/controls/pressable.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/navigator.h"
#include "library/downloads/downloads_folder.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "support/fake_media_player.h"
#include "support/outcome.h"
#include "support/service_fixture.h"
#include "support/window_picture.h"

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
// The widget and everything in it draw when asked (a widget built while Qt
// had updates switched off for a render keeps them off: shown, never drawn).
bool drawsItself(QWidget* w)
{
    if (!w->updatesEnabled())
        return false;
    for (QWidget* child : w->findChildren<QWidget*>())
        if (child->isVisibleTo(w) && !child->updatesEnabled())
            return false;
    return true;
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

    QImage picture() const { return windowPicture(m_root.get()); }

    // `w` is drawn in the window's picture: taking it away changes what its place shows.
    void checkDrawn(QWidget* w, const char* what)
    {
        QVERIFY2(drawsItself(w), qPrintable(QStringLiteral("%1 is shown but never drawn").arg(QLatin1String(what))));
        const QRect pixels = QRect(w->mapTo(m_root.get(), QPoint(0, 0)), w->size()) & m_root->rect();
        QImage with;
        QTRY_VERIFY((with = picture().copy(pixels)).size() == pixels.size());
        w->hide();
        const bool changed = QTest::qWaitFor([&] { return picture().copy(pixels) != with; }, 3000);
        w->show();
        QVERIFY2(changed, qPrintable(QStringLiteral("%1 is not in the window's picture").arg(QLatin1String(what))));
    }

    // A real click lands on `w` (nothing covers its centre).
    void checkHit(QWidget* w, const char* what)
    {
        const QPoint centre = w->mapTo(m_root.get(), w->rect().center());
        QWidget* hit = m_root->childAt(centre);
        QVERIFY2(hit && (hit == w || w->isAncestorOf(hit)),
                 qPrintable(QStringLiteral("%1 is covered at its centre").arg(QLatin1String(what))));
    }

    void click(QWidget* w)
    {
        QTest::mouseClick(m_root->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(m_root.get(), w->rect().center()));
    }

    // The shell's bars are shown, drawn and answer a real click: the search
    // control opens the search tab, and a tab of the bar brings back the one
    // that was shown.
    void checkShellBarsWork(bool compact)
    {
        checkShell(compact);
        HomeShell* s = shell();
        const Tab was = s->currentTab();
        if (compact) {
            checkDrawn(s->compactHeader(), "the compact header");
            checkDrawn(s->bottomBar(), "the bottom bar");
            checkHit(s->compactHeader()->searchButton(), "the compact header's search");
            click(s->compactHeader()->searchButton());
            QTRY_COMPARE(s->currentTab(), Tab::search);
            BottomNavItem* back = nullptr;
            for (BottomNavItem* item : s->bottomBar()->items())
                if (item->tab() == was)
                    back = item;
            QVERIFY(back);
            checkHit(back, "the bottom bar's tab");
            click(back);
        } else {
            checkDrawn(s->mainNavBar(), "the navigation bar");
            checkHit(s->mainNavBar()->searchButton(), "the navigation bar's search");
            click(s->mainNavBar()->searchButton());
            QTRY_COMPARE(s->currentTab(), Tab::search);
            NavTabItem* back = nullptr;
            for (NavTabItem* item : s->mainNavBar()->tabItems())
                if (item->label() == tabLabel(was))
                    back = item;
            QVERIFY(back);
            checkHit(back, "the navigation bar's tab");
            click(back);
        }
        QTRY_COMPARE(s->currentTab(), was);
        QVERIFY(QTest::qWaitFor([&] { return settled(); }, 5000));
    }

    void waitDepth(int depth)
    {
        QVERIFY2(QTest::qWaitFor([&] { return nav()->depth() == depth && settled(); }, 10000),
                 qPrintable(QStringLiteral("depth %1, expected %2").arg(nav()->depth()).arg(depth)));
        QApplication::processEvents();
    }

    void open(const QString& what)
    {
        Destinations* d = destinationsOf(shell());
        QVERIFY(d);
        QWidget* context = nav()->topRoute()->page();
        const int depth = nav()->depth();
        if (what == QLatin1String("title"))
            launchDetached(d->openTitle(context, m_series, std::nullopt), "Open a title in the test");
        else if (what == QLatin1String("playlist"))
            launchDetached(d->openPlaylist(context, QStringLiteral("pl-cosy")), "Open a playlist in the test");
        else if (what == QLatin1String("notifications"))
            launchDetached(d->openNotifications(context), "Open the notifications in the test");
        else if (what == QLatin1String("admin"))
            launchDetached(d->openAccountDestination(context, AccountMenuDestination::admin), "Open the panel in the test");
        else if (what == QLatin1String("dialog"))
            launchDetached([](QWidget* c) -> QCoro::Task<> { co_await confirmDialog(c, QStringLiteral("حذف شود؟")); }(context),
                           "A question in the test");
        else
            launchDetached(d->openPlayer(context, {.title = m_series, .season = 1, .episode = 1}),
                           "Open the player in the test");
        waitDepth(depth + 1);
    }

    // The page on top after going back: the shell with its bars, or a page
    // whose back control is shown, drawn and not covered.
    void checkTopAfterBack(bool compact)
    {
        if (nav()->depth() == 1) {
            checkShellBarsWork(compact);
            return;
        }
        QWidget* top = nav()->topRoute()->page();
        QCOMPARE(top->size(), m_root->size());
        QWidget* back = backControl(top, m_root.get());
        QVERIFY2(back, "the page shows no back control");
        checkDrawn(back, "the back control");
        checkHit(back, "the back control");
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
        // Keys go to the active window (an X server without a window manager activates none by itself).
        m_root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_root.get()));
        QVERIFY(QTest::qWaitFor([&] { return shell() && settled(); }, 5000));
    }

    void cleanupTestCase()
    {
        m_root.reset();
        setPlayerEngineOverrides(std::nullopt);
        QTest::qWait(0);
    }

    // Pages (or a dialog) stacked over the shell while the window crosses
    // 640 px. Steps: wide, compact (the window's size), a page to open
    // (title, player, playlist, notifications, admin, dialog), myList (the
    // shell's tab), escape (the key) and back (a real click on the top
    // page's back control); after each step back, the page on top (or the
    // shell) is checked.
    void strandedBars_data()
    {
        QTest::addColumn<QStringList>("steps");
        const auto steps = [](const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        QTest::newRow("title, play, narrow, back twice") << steps("wide title player compact escape escape");
        QTest::newRow("title, play narrow, widen, back twice") << steps("compact title player wide escape escape");
        QTest::newRow("title, play, narrow and widen again") << steps("wide title player compact wide escape back");
        QTest::newRow("title over playlist over notifications, narrow")
            << steps("wide myList notifications playlist title compact back back back");
        QTest::newRow("title over playlist, widen") << steps("compact myList playlist title wide back back");
        QTest::newRow("a dialog over a page, narrow") << steps("wide myList playlist dialog compact escape back");
        QTest::newRow("a dialog over a page, widen") << steps("compact myList playlist dialog wide escape escape");
        QTest::newRow("the panel, narrow and widen") << steps("wide admin compact wide back");
        QTest::newRow("the panel, widen") << steps("compact admin wide escape");
    }
    void strandedBars()
    {
        QFETCH(QStringList, steps);
        bool compact = false;
        for (const QString& step : steps) {
            if (step == QLatin1String("wide") || step == QLatin1String("compact")) {
                compact = step == QLatin1String("compact");
                resizeTo(compact ? kCompact : kWide);
                if (nav()->depth() == 1)
                    checkShell(compact);
            } else if (step == QLatin1String("myList")) {
                shell()->selectTab(Tab::myList);
                QVERIFY(QTest::qWaitFor([&] { return settled(); }, 5000));
            } else if (step == QLatin1String("escape") || step == QLatin1String("back")) {
                const int depth = nav()->depth();
                if (step == QLatin1String("escape")) {
                    pressEscape();
                } else {
                    QWidget* back = backControl(nav()->topRoute()->page(), m_root.get());
                    QVERIFY2(back, "the page shows no back control");
                    checkHit(back, "the back control");
                    click(back);
                }
                waitDepth(depth - 1);
                checkTopAfterBack(compact);
            } else {
                open(step);
            }
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(nav()->depth(), 1);
        shell()->selectTab(Tab::home);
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
            launchDetached(d->openPlayer(context, {.title = m_series, .season = 1, .episode = 1}),
                           "Open the player in the test");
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
