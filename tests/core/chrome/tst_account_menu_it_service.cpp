// The account controls in the running root view against the local service:
// what a signed-out, a signed-in and a staff user see, the drop-down and the
// sheet, opening pages from the menu, the bell's refresh, and sign-out while
// the service is down.
#include "core/chrome/account_menu.h"
#include "core/chrome/account_menu_button.h"
#include "core/service/api_client.h"
#include "core/shell/app_root.h"
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "core/state/library_store.h"
#include "core/state/session_store.h"
#include "core/chrome/compact_header.h"
#include "core/chrome/downloads_button.h"
#include "core/shell/home_shell.h"
#include "core/state/local_store.h"
#include "core/chrome/main_nav_bar.h"
#include "kit/layers/navigator.h"
#include "core/chrome/notification_bell.h"
#include "core/service/secret_store.h"
#include "core/signin/sign_in_screen.h"
#include "kit/controls/primary_button.h"
#include "kit/motion/animation.h"
#include "kit/tokens/fonts.h"
#include "kit/layers/snack_bar.h"
#include "library/downloads/downloads_folder.h"
#include "library/downloads_screen/downloads_page.h"
#include "library/notifications/notifications_page.h"
#include "support/service_fixture.h"

#include <QCoro/QCoroTask>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QAbstractScrollArea>
#include <QtTest>

namespace {
// Gives an origin where nothing listens. Port 0 lets the system choose a free port, and closing
// the probe at once means connections to it are refused quickly instead of timing out.
QString deadOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Moves animations on by a given time without waiting for it. Events are processed afterwards so
// that what the animation's end queued, such as a route closing, has happened before the next
// check.
void advance(int ms)
{
    AnimationDriver::instance().advanceForTest(ms);
    QCoreApplication::processEvents();
}

// One root view at "/home" over its own state, folder and in-memory secrets.
struct Rig
{
    // Declared first and so destroyed last: the store and the downloads folder keep their files in
    // it.
    QTemporaryDir dir;
    // Shared with the store, so a test can look at what was really saved or erased.
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::unique_ptr<AppState> state;
    std::unique_ptr<AppRoot> root;

    // The size decides between the wide bar and the compact header, so it is set before the window
    // is shown.
    explicit Rig(QSize size = QSize(1280, 720))
    {
        state = std::make_unique<AppState>(std::make_unique<LocalStore>(secrets, dir.filePath(QStringLiteral("app"))),
                                           std::make_shared<DownloadsFolder>(dir.filePath(QStringLiteral("downloads"))));
        // The stored session has to be restored before the root is built. The wait for the home
        // feed that follows ignores its result: a slow feed doesn't fail a test about the account
        // controls.
        QCoro::waitFor(state->restored().wait());
        (void)QTest::qWaitFor([&] { return !state->home().homeLoading(); }, 10000);
        // The root gets a plain pointer to the state, which must therefore outlive it.
        root = std::make_unique<AppRoot>(state.get(), kHomeRoute);
        root->resize(size);
        root->show();
        QCoreApplication::processEvents();
    }
    ~Rig()
    {
        // Widgets go first because they still use the state.
        root.reset();
        // Let requests in flight end before the state goes.
        QTest::qWait(0);
    }

    // The shell is the bottom route, so it is found even while a menu or page lies on top of it.
    HomeShell* shell() const { return qobject_cast<HomeShell*>(root->navigator()->routeAt(0)->page()); }
    // Looks the controls up afresh on each call. A wide window has them in the navigation bar, a
    // narrow one in the compact header, and the bar's pointer is null in the second case.
    AccountMenuButton* controls() const
    {
        HomeShell* s = shell();
        return s->mainNavBar() ? s->mainNavBar()->accountButton() : s->compactHeader()->accountButton();
    }
    // Signs in through the real login request, then hands the reply to the state as the sign-in
    // screen would. The events at the end let the controls rebuild before a test looks at them.
    void signIn(const char* identifier, const char* password)
    {
        Json body = Json::object();
        body["identifier"] = identifier;
        body["password"] = password;
        const Json data = QCoro::waitFor(state->apiClient().apiPost(QStringLiteral("/auth/login"), body));
        QCoro::waitFor(state->completeSignIn(data));
        QCoreApplication::processEvents();
    }
    // Opens the menu and lets it come in.
    AccountMenu* openMenu()
    {
        controls()->openAccountMenu();
        // Long enough for the opening animation to finish, so geometry and focus are read at rest.
        advance(400);
        return controls()->openMenu();
    }
    QWidget* topPage() const { return root->navigator()->topRoute()->page(); }
};
} // namespace

class TestAccountMenuService : public QObject
{
    Q_OBJECT
    ServiceFixture m_service;

private Q_SLOTS:
    // Runs once, before any rig exists. Fonts and right-to-left direction affect layout, and with
    // the driver in manual mode animations only move through advance().
    void initTestCase()
    {
        registerAppFonts();
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        QVERIFY(m_service.start());
        AnimationDriver::instance().setManualForTest(true);
    }
    // Each test gets a fresh service. The origin is set again too, because the sign-out test
    // leaves it pointing at a dead port.
    void init()
    {
        m_service.reset();
        setServiceOrigin(m_service.origin());
    }

    void signedOut()
    {
        Rig rig;
        AccountMenuButton* controls = rig.controls();
        QVERIFY(controls->appState() == rig.state.get());
        QVERIFY(!controls->downloadsButton()->isVisible()); // no downloads
        QVERIFY(controls->notificationBell() == nullptr);
        QVERIFY(!controls->accountButton()->showsAvatar());
        QVERIFY(controls->accountButton()->showsArrow());

        // The menu is a route of its own, so the navigator's depth shows whether it opened, opened
        // twice or was replaced by a page.
        const int depth = rig.root->navigator()->depth();
        AccountMenu* menu = rig.openMenu();
        QVERIFY(menu);
        QVERIFY(controls->isMenuOpen());
        QVERIFY(!controls->menuIsSheet());
        QVERIFY(!menu->hasUser());
        QVERIFY(qobject_cast<SignInPromptCard*>(menu->header()));
        // Downloads, joining a watch party and playlists; the sign-in card is the header and isn't
        // counted. With no account entries after them, there is no divider either.
        QCOMPARE(menu->tiles().size(), 3);
        QVERIFY(!menu->hasDivider());
        // Half a turn: the arrow points the other way while the menu is open.
        QCOMPARE(controls->accountButton()->arrowTurn(), 0.5);
        QCOMPARE(rig.root->navigator()->depth(), depth + 1);

        // A second tap while the menu is open does nothing.
        controls->accountButton()->activate();
        advance(50);
        // A second menu would make this depth + 2.
        QCOMPARE(rig.root->navigator()->depth(), depth + 1);
        QCOMPARE(controls->openMenu(), menu);

        // The drop-down sits under the button, 340 px wide, at its left edge.
        QWidget* panel = controls->menuRoute()->page();
        // The button's rectangle in the navigator's coordinates, the same ones the panel's
        // position is compared in.
        const QRect button(controls->accountButton()->mapTo(rig.root->navigator(), QPoint()),
                           controls->accountButton()->size());
        QCOMPARE(panel->width(), 340);
        QCOMPARE(panel->x(), std::max(8, button.left()));
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the edge
        // before the gap of 10.
        QCOMPARE(panel->y(), button.bottom() + 1 + 10);

        // Choosing an entry closes the menu, then opens its page.
        menu->tileTitled(QStringLiteral("دانلود‌ها"))->activate();
        // Covers two animations in a row, the menu closing and the page coming in.
        advance(700);
        QVERIFY(!controls->isMenuOpen());
        QVERIFY(qobject_cast<DownloadsPage*>(rig.topPage()));
        // Still only one above the start: the menu's route is gone and the page has taken its
        // place. A page pushed on top of an open menu would give two.
        QCOMPARE(rig.root->navigator()->depth(), depth + 1);
        // Back on the shell, the arrow has turned back.
        rig.root->navigator()->pop();
        advance(700);
        QCOMPARE(controls->accountButton()->arrowTurn(), 0.0);
    }

    void compactWindowsGetTheSheet_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sheet");
        QTest::newRow("700") << 700 << false;
        QTest::newRow("600") << 600 << true;
    }
    // Shows that the drop-down and its arrow go together: 700 wide still has both, 600 gets a
    // bottom sheet and a button without an arrow.
    void compactWindowsGetTheSheet()
    {
        QFETCH(int, width);
        QFETCH(bool, sheet);
        Rig rig(QSize(width, 800));
        QCOMPARE(rig.controls()->accountButton()->showsArrow(), !sheet);
        QVERIFY(rig.openMenu());
        QCOMPARE(rig.controls()->menuIsSheet(), sheet);
        if (sheet) {
            auto* page = qobject_cast<BottomSheet*>(rig.controls()->menuRoute()->page());
            QVERIFY(page);
            auto* panel = qobject_cast<AccountMenuPanel*>(page->panel());
            QVERIFY(panel && panel->isSheetStyle());
            // The sheet floats 8 above the window's bottom. The extra 1 is there because
            // QRect::bottom() is inclusive: 800 - 1 - 8 = 791.
            QCOMPARE(page->geometry().bottom(), 800 - 1 - 8);
            QCOMPARE(page->x(), 8);
            // At most 85% of the height, here 680, so part of the barrier stays visible above the
            // sheet and can be tapped.
            QVERIFY(page->height() <= 800 * 0.85);
        }
        // A tap on the barrier closes it.
        closeRouteOf(rig.controls()->menuRoute()->page());
        advance(400);
        QVERIFY(!rig.controls()->isMenuOpen());
    }

    void signedInUsers_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<bool>("admin");
        // The three common tiles plus support and sign-out make 5; staff also get management,
        // which makes 6.
        QTest::newRow("viewer") << QStringLiteral("viewer") << 5 << false;
        QTest::newRow("staff") << QStringLiteral("staff") << 6 << true;
    }
    void signedInUsers()
    {
        QFETCH(QString, who);
        QFETCH(int, tiles);
        QFETCH(bool, admin);
        Rig rig;
        rig.signIn(who.toUtf8().constData(), who == QLatin1String("staff") ? "staff-pass-1" : "viewer-pass-1");
        // Fetched after signing in, since the controls change with the session.
        AccountMenuButton* controls = rig.controls();
        QVERIFY(controls->notificationBell());
        QVERIFY(controls->accountButton()->showsAvatar());
        AccountMenu* menu = rig.openMenu();
        QVERIFY(menu->hasUser());
        QVERIFY(qobject_cast<AccountHeaderCard*>(menu->header()));
        QCOMPARE(menu->tiles().size(), tiles);
        // tileTitled() gives null when there is no such tile, so one comparison covers both
        // presence and absence.
        QCOMPARE(menu->tileTitled(QStringLiteral("مدیریت")) != nullptr, admin);
        QVERIFY(menu->hasDivider());
    }

    // There is a short time when a session exists but the user's record hasn't been loaded. The
    // bell depends on the session alone, while the avatar and the account entries need the record.
    void signedInBeforeTheRecordArrives()
    {
        Rig rig;
        // Sets the tokens directly and skips completeSignIn(), so no user record comes with them.
        rig.state->apiClient().setSession(Session{QStringLiteral("a"), QStringLiteral("r")});
        // Setting the session this way isn't relied on to refresh the controls; remembering a
        // title sends the notification that does.
        rig.state->library().rememberRecent(titleStub(QStringLiteral("t01"))); // any change that notifies
        AccountMenuButton* controls = rig.controls();
        QVERIFY(controls->notificationBell());
        QVERIFY(!controls->accountButton()->showsAvatar());
        AccountMenu* menu = rig.openMenu();
        QVERIFY(!menu->hasUser());
        // The menu goes by the missing record and looks signed out, even though the bell is
        // showing.
        QCOMPARE(menu->tiles().size(), 3);
        // Its sign-in card still opens the sign-in screen.
        auto* card = qobject_cast<SignInPromptCard*>(menu->header());
        QVERIFY(card);
        card->button()->activate();
        advance(800);
        QVERIFY(!rig.controls()->isMenuOpen());
        QVERIFY(qobject_cast<SignInScreen*>(rig.topPage()));
    }

    // Tab goes through the top bar in its reading order (right to left), with
    // no stop that shows nothing; Return on the account button opens the menu
    // with the focus on its first control, and Tab then goes down the menu.
    void keyboardThroughTheBarAndIntoTheMenu()
    {
        // A signed-in viewer, so that the bell is among the stops.
        Rig rig;
        rig.signIn("viewer", "viewer-pass-1");
        rig.root->activateWindow();
        // Key focus is only given within an active window; without this wait the focus checks
        // could fail by timing.
        QVERIFY(QTest::qWaitForWindowActive(rig.root.get()));
        advance(100);
        MainNavBar* bar = rig.shell()->mainNavBar();
        QVERIFY(bar);
        QWidget* first = bar->tabItems().value(0);
        QVERIFY(first);
        first->setFocus(Qt::TabFocusReason);
        // The bar's own stops; the page's content (cards that arrive with the
        // feed) may follow them.
        QStringList names;
        // Eight steps match the eight stops expected below: five tabs, search, the bell and the
        // account button. The loop ends early if focus wraps round to the first tab, and a shorter
        // list then fails the comparison.
        for (int i = 0; i < 8; ++i) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            QVERIFY2(!qobject_cast<QAbstractScrollArea*>(focused), "a scroll area is no Tab stop");
            // Noted before Tab is pressed, so the first tab is included.
            names << focused->accessibleName();
            QTest::keyClick(focused, Qt::Key_Tab);
            if (QApplication::focusWidget() == first)
                break;
        }
        QStringList expected;
        for (Tab tab : {Tab::home, Tab::series, Tab::films, Tab::newHot, Tab::myList})
            expected << tabLabel(tab);
        // Expected names come from the widgets themselves, so the test pins the order and not the
        // wording.
        expected << tabLabel(Tab::search) << rig.controls()->notificationBell()->accessibleName()
                 << rig.controls()->accountButton()->accessibleName();
        QCOMPARE(names, expected);

        // The account button, by keyboard.
        AccountButton* account = rig.controls()->accountButton();
        // Focus is set directly, because after the loop it may be somewhere in the page's content.
        account->setFocus(Qt::TabFocusReason);
        QTest::keyClick(account, Qt::Key_Return);
        advance(400);
        AccountMenu* menu = rig.controls()->openMenu();
        QVERIFY(menu);
        // Opening by keyboard moves the focus into the menu, to its header card, so Tab continues
        // with the tiles instead of the bar behind.
        QCOMPARE(QApplication::focusWidget(), menu->header());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), menu->tiles().value(0));
        // Escape closes it and gives the focus back to the account button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        advance(400);
        QVERIFY(!rig.controls()->isMenuOpen());
        // If the focus weren't handed back, a keyboard user would have to start again from the top
        // of the window.
        QCOMPARE(QApplication::focusWidget(), account);
    }

    // Signing out has to work on the device even when the service can't be told: the session, the
    // user and the stored secret all go.
    void signOutWithTheServiceDown()
    {
        Rig rig;
        rig.signIn("viewer", "viewer-pass-1");
        QVERIFY(rig.state->session().isSignedIn());
        // Makes sure the secret was stored at all; otherwise the check for its removal below would
        // prove nothing.
        QVERIFY(rig.secrets->peek(LocalStore::kSessionSecretKey).has_value());
        // Only switched after signing in, which needs the real service. From here on requests are
        // refused.
        setServiceOrigin(deadOrigin());

        AccountMenu* menu = rig.openMenu();
        menu->tileTitled(QStringLiteral("خروج از حساب"))->activate();
        // The sign-out finishes some time after the tap, once the failed request is dealt with, so
        // this waits on the state and not for a fixed time.
        QVERIFY(QTest::qWaitFor([&] { return !rig.state->session().isSignedIn(); }, 10000));
        advance(400);
        QVERIFY(!rig.controls()->isMenuOpen());
        QVERIFY(!rig.state->session().currentUser().has_value());
        // The secret is erased separately from the session's change in memory and may take longer,
        // hence its own wait.
        QVERIFY(QTest::qWaitFor([&] { return !rig.secrets->peek(LocalStore::kSessionSecretKey).has_value(); }, 5000));
        SnackBarHost* snacks = SnackBarHost::of(rig.shell());
        QVERIFY(snacks && snacks->current());
        // The user is told they are signed out, with no mention of the failed request.
        QCOMPARE(snacks->current()->message(), kSignedOutText);
        // The controls look signed out again.
        QVERIFY(rig.controls()->notificationBell() == nullptr);
        QVERIFY(!rig.controls()->accountButton()->showsAvatar());
    }

    // The user's record is fetched again when the notifications page is left, not when it is
    // opened.
    void bellRefreshesTheUserAfterTheNotifications()
    {
        Rig rig;
        rig.signIn("viewer", "viewer-pass-1");
        // Counts the requests the service has really received for the user's record.
        const auto meCalls = [&] { return int(m_service.requests(QStringLiteral("/api/v1/auth/me"), QStringLiteral("GET")).size()); };
        // Signing in may already have fetched the record, so later counts are compared with this
        // one and not with zero.
        const int before = meCalls();
        rig.controls()->notificationBell()->activate();
        advance(600);
        QVERIFY(qobject_cast<NotificationsPage*>(rig.topPage()));
        // No extra request while the page is open.
        QCOMPARE(meCalls(), before);
        rig.root->navigator()->pop();
        advance(400);
        // Exactly one more after returning. The request is asynchronous, so the count is polled
        // for up to five seconds.
        QVERIFY(QTest::qWaitFor([&] { return meCalls() == before + 1; }, 5000));
    }
};

QTEST_MAIN(TestAccountMenuService)
#include "tst_account_menu_it_service.moc"
