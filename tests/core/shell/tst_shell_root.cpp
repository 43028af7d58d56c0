// The root view: its named routes, the player's overlay layer, the start-up
// steps, and leaving full screen.
#include "core/base/origin.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/home_store.h"
#include "core/shell/home_shell.h"
#include "core/intro/intro_screen.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "core/service/secret_store.h"
#include "core/chrome/window_full_screen.h"
#include "kit/motion/animation.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/images/network_image_cache.h"
#include "library/downloads/downloads_folder.h"
#include "playback/mpv/mpv_factory.h"
#include "playback/player/player_overlay_layer.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Binding to port 0 lets the system pick a free port. The number is read before close(), because a
// closed server reports port 0. With the listener gone, connections to the returned address are
// refused at once, so the tests need no service.
QString deadOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Member order matters: `dir` is declared first, so it is destroyed last and the store and
// downloads folders outlive the state that uses them.
struct StateRig
{
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    StateRig()
    {
        state = std::make_unique<AppState>(
            std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), dir.filePath(QStringLiteral("app"))),
            std::make_shared<DownloadsFolder>(dir.filePath(QStringLiteral("downloads"))));
    }
    // Runs the event loop until the home load has ended, so the state is not destroyed in the
    // middle of it. The result is dropped: after 5 seconds teardown goes on without failing the
    // test.
    ~StateRig() { (void)QTest::qWaitFor([&] { return !state->home().homeLoading(); }, 5000); }
};
} // namespace

class TestShellRoot : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Set before any test builds an AppState, so that the home load meets the closed port.
        setServiceOrigin(deadOrigin());
        // Animation time now moves by advanceForTest(), which introHandsOverToTheShell() uses to
        // step through the intro without waiting in real time.
        AnimationDriver::instance().setManualForTest(true);
    }

    // An unknown name is expected to behave exactly as "/": the intro, with a start scale of 1.0,
    // which means no scaling. The shell's route starts slightly enlarged, at 1.06.
    void namedRoutes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shell");
        QTest::addColumn<qreal>("startScale");
        QTest::newRow("/home") << QStringLiteral("/home") << true << 1.06;
        QTest::newRow("/") << QStringLiteral("/") << false << 1.0;
        QTest::newRow("unknown") << QStringLiteral("/nowhere") << false << 1.0;
    }
    void namedRoutes()
    {
        QFETCH(QString, name);
        QFETCH(bool, shell);
        QFETCH(qreal, startScale);
        StateRig rig;
        std::unique_ptr<Route> route = generateAppRoute(name, *rig.state);
        auto* fade = dynamic_cast<FadeScaleRoute*>(route.get());
        QVERIFY(fade);
        QCOMPARE(fade->startScale(), startScale);
        QCOMPARE(fade->forwardDuration, 520);
        QCOMPARE(fade->reverseDuration, 280);
        // The test owns the built page. Locals are destroyed in reverse order, so the page goes
        // first, then its route, then the state both were built from.
        std::unique_ptr<QWidget> page(route->buildPage());
        QCOMPARE(qobject_cast<HomeShell*>(page.get()) != nullptr, shell);
        QCOMPARE(qobject_cast<IntroScreen*>(page.get()) != nullptr, !shell);
    }

    void rootHoldsTheNavigatorInTheOverlayLayer()
    {
        StateRig rig;
        AppRoot root(rig.state.get(), kHomeRoute);
        root.resize(1000, 700);
        root.show();
        QCOMPARE(root.locale(), QLocale(QLocale::Persian, QLocale::Iran));
        QCOMPARE(root.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(appStateOf(&root), rig.state.get());
        QCOMPARE(appNavigator(), root.navigator());
        QCOMPARE(root.playerOverlay()->child(), root.navigator());
        // The navigator fills the root while the overlay's own layer stays at 0 by 0, so the layer
        // takes no room from the pages.
        QCOMPARE(root.navigator()->geometry(), root.rect());
        QCOMPARE(root.playerOverlay()->layer()->size(), QSize(0, 0));
        QCOMPARE(root.navigator()->depth(), 1);
        auto* shell = qobject_cast<HomeShell*>(root.navigator()->topRoute()->page());
        QVERIFY(shell);
        QCOMPARE(appStateOf(shell), rig.state.get());

        // The layer follows the player's route and still draws nothing.
        const int before = root.playerOverlay()->rebuildCount();
        // A plain QObject is enough to stand for the player's route. Each change must cause
        // exactly one rebuild: before + 1 when it is set, before + 2 when it is cleared.
        QObject route;
        PlayerRouteNotifier::instance().setRoute(&route);
        QCOMPARE(root.playerOverlay()->rebuildCount(), before + 1);
        // The notifier is shared and outlives this test, so it must drop the pointer before the
        // local `route` is destroyed.
        PlayerRouteNotifier::instance().setRoute(nullptr);
        QCOMPARE(root.playerOverlay()->rebuildCount(), before + 2);
        QCOMPARE(root.playerOverlay()->layer()->size(), QSize(0, 0));
    }

    void introHandsOverToTheShell()
    {
        StateRig rig;
        AppRoot root(rig.state.get());
        root.resize(1000, 700);
        root.show();
        auto* intro = qobject_cast<IntroScreen*>(root.navigator()->topRoute()->page());
        QVERIFY(intro);
        // The clock is stepped by hand below, so the intro has to be running first.
        QVERIFY(QTest::qWaitFor([&] { return intro->hasStarted(); }, 5000));
        AnimationDriver::instance().advanceForTest(4500);
        AnimationDriver::instance().advanceForTest(800);
        QCoreApplication::processEvents();
        // A depth of 1 shows that the shell replaced the intro; a shell pushed over it would give
        // 2 and leave the intro underneath.
        QVERIFY(QTest::qWaitFor([&] { return root.navigator()->depth() == 1
                                          && qobject_cast<HomeShell*>(root.navigator()->topRoute()->page()); },
                                5000));
    }

    void startUp()
    {
        std::optional<StartedApp> started = startQuorvane(*qApp, kHomeRoute);
        QVERIFY(started.has_value());
        QCOMPARE(DecodedImageCache::shared().maxBytes(), qint64(200) * 1024 * 1024);
        QCOMPARE(DecodedImageCache::shared().maxCount(), 1500);
        // This reference is valid until started->window.reset() below; after that, appWindow() is
        // the thing to ask.
        QMainWindow& window = *started->window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Quorvane"));
        QCOMPARE(window.geometry(), QRect(10, 10, 1280, 720));
        QCOMPARE(window.centralWidget(), started->root);
        QCOMPARE(QLocale().name(), QStringLiteral("fa_IR"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(appWindow(), &window);
        window.show();
        QVERIFY(qobject_cast<HomeShell*>(started->root->navigator()->topRoute()->page()));

        // Leaving full screen: only when the window is in it.
        QVERIFY(!isWindowFullScreen());
        QCoro::waitFor(exitWindowFullScreen());
        QVERIFY(!window.isFullScreen());
        toggleWindowFullScreen();
        QVERIFY(isWindowFullScreen());
        QCoro::waitFor(exitWindowFullScreen());
        QVERIFY(!window.isFullScreen());

        (void)QTest::qWaitFor([&] { return !started->state->home().homeLoading(); }, 5000);
        started->window.reset();
        QVERIFY(appWindow() == nullptr);
        QCoro::waitFor(exitWindowFullScreen()); // no window: nothing happens
    }

    // Start-up checks that the player library is there before anything is
    // shown; without it, it stops with the diagnostic.
    void startUpStopsWithoutThePlayerLibrary()
    {
        // Compared as a difference rather than with zero, so widgets that were already there do
        // not matter.
        const int windows = QApplication::topLevelWidgets().size();
        resetMpvLibraryForTest();
        setMpvLibraryNamesForTest({QStringLiteral("libquorvane-no-such-player.so.9")});
        // Registered before the start, since QtTest matches messages as they arrive; it also fails
        // the test if this one never comes.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("libmpv.*is not installed")));
        std::optional<StartedApp> started = startQuorvane(*qApp, kHomeRoute);
        // Cleared before the checks, because a failing QVERIFY returns at once and would leave the
        // false name in place for the next test.
        setMpvLibraryNamesForTest({});
        QVERIFY(!started.has_value());
        QCOMPARE(QApplication::topLevelWidgets().size(), windows); // no window, no content
        QVERIFY(!isMpvLoadSettled());                          // and no load
    }

    // The load itself waits for the first frame; when it fails, the program
    // ends with the same error.
    void aPlayerLibraryThatFailsToLoadEndsTheProgram()
    {
        QTemporaryDir dir;
        // The file exists, so the start-up check passes, but its text is no shared library, so the
        // later load must fail.
        const QString path = dir.filePath(QStringLiteral("libmpv.so.2"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a shared library");
        file.close();
        resetMpvLibraryForTest();
        setMpvLibraryNamesForTest({path});
        std::optional<StartedApp> started = startQuorvane(*qApp, kHomeRoute);
        QVERIFY(started.has_value());
        QVERIFY(!isMpvLoadSettled());
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("libmpv.*could not be loaded")));
        QEventLoop loop;
        // A guard against hanging: after 10 seconds the loop ends with -1, which cannot pass for
        // the expected exit code.
        QTimer::singleShot(10000, &loop, [&] { loop.exit(-1); });
        showQuorvane(*started);
        // showQuorvane() is never given this loop. The exit code reaches it because leaving the
        // application also ends the event loops running in its thread.
        QCOMPARE(loop.exec(), kPlayerLibraryExitCode);
        QVERIFY(isMpvLoadSettled());
        QVERIFY(!started->window->isVisible());

        // Both the names and the load result are shared by the whole process, so the failed load
        // is wiped here.
        setMpvLibraryNamesForTest({});
        resetMpvLibraryForTest();
        (void)QTest::qWaitFor([&] { return !started->state->home().homeLoading(); }, 5000);
        started->window.reset();
    }
};

// Creates the QApplication that the widgets and `*qApp` need before any slot runs.
QTEST_MAIN(TestShellRoot)
#include "tst_shell_root.moc"
