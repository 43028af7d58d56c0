// The intro screen: the first start plays the whole animation and marks
// "intro_seen" before it ends, later starts (and reduced motion) play only
// the end, and the screen hands over to "/home" only while it is on top.
#include "core/intro/intro_screen.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "kit/motion/animation.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct Fixture
{
    // `folder`: where the preferences file lives (a temporary folder by default).
    explicit Fixture(QString folder = QString(), int durationMs = kIntroDurationMs)
        : store(std::make_shared<MemorySecretStore>(), folder.isNull() ? dir.path() : folder), durationMs(durationMs)
    {
        AnimationDriver::instance().setManualForTest(true);
        window.resize(800, 600);
        nav = new Navigator(&window);
        nav->resize(800, 600);
        nav->setRouteGenerator([this](const QString& name) -> std::unique_ptr<Route> {
            if (name == QLatin1String("/home"))
                return std::make_unique<Route>([this] { return home = new QWidget; });
            return nullptr;
        });
    }
    ~Fixture()
    {
        AnimationDriver::instance().setManualForTest(false);
        IntroScreen::setReduceMotion(false);
    }

    // Opens "/" and shows the window, as the root does at start-up.
    void start()
    {
        introRoute = nav->pushRoute(std::make_unique<Route>([this] {
            intro = new IntroScreen(&store);
            intro->setDurationMs(durationMs);
            return intro.data();
        }), false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(intro->hasStarted());
    }
    void advance(int ms) { AnimationDriver::instance().advanceForTest(ms, 10); }
    bool onHome() const { return home && nav->topRoute() && nav->topRoute()->page() == home; }

    // What a fresh read of the preferences file says.
    std::optional<bool> storedSeen() const
    {
        auto prefs = PreferencesStore::open(dir.path());
        return prefs ? prefs->readBool(PrefKey::introSeen) : std::nullopt;
    }

    QTemporaryDir dir;
    LocalStore store;
    int durationMs;
    QWidget window;
    Navigator* nav = nullptr;
    Route* introRoute = nullptr;
    QPointer<IntroScreen> intro;
    QPointer<QWidget> home;
};

void markSeen(const QString& folder)
{
    auto prefs = PreferencesStore::open(folder);
    QVERIFY(prefs && prefs->writeBool(PrefKey::introSeen, true));
}
} // namespace

class TestIntroScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstStartPlaysEverything()
    {
        Fixture f;
        QVERIFY(!f.storedSeen());
        f.start();
        QVERIFY(f.intro->isPrecached());
        QCOMPARE(f.intro->accessibleName(), QStringLiteral("Quorvane"));
        QCOMPARE(f.intro->controller()->value(), 0.0);
        QCOMPARE(f.intro->timelineValue(), 0.0);
        // Marked before the animation ends.
        QCOMPARE(f.storedSeen(), std::optional<bool>(true));

        QSignalSpy finished(f.intro, &IntroScreen::finished);
        f.advance(2000);
        QVERIFY(qAbs(f.intro->timelineValue() - 1.75) < 0.02);
        f.advance(1980);
        QCOMPARE(finished.count(), 0);
        QVERIFY(!f.onHome());
        f.advance(30);
        QCOMPARE(finished.count(), 1);
        QVERIFY(f.onHome());
        // The intro leaves once the home screen has come in.
        f.advance(400);
        QCOMPARE(f.nav->depth(), 1);
    }

    void laterStartPlaysTheEnd()
    {
        Fixture f;
        markSeen(f.dir.path());
        f.start();
        QCOMPARE(f.intro->controller()->value(), kIntroLaterStartValue);
        QCOMPARE(f.intro->timelineValue(), 2.75);
        // 3/14 of 4000 ms: about 857 ms.
        f.advance(845);
        QVERIFY(!f.onHome());
        f.advance(20);
        QVERIFY(f.onHome());
        QCOMPARE(f.storedSeen(), std::optional<bool>(true));
    }

    void reducedMotionOnFirstStart()
    {
        Fixture f;
        IntroScreen::setReduceMotion(true);
        f.start();
        QCOMPARE(f.intro->timelineValue(), 2.75);
        // Still a first start: the key is written.
        QCOMPARE(f.storedSeen(), std::optional<bool>(true));
        f.advance(870);
        QVERIFY(f.onHome());
    }

    // A store that cannot be opened (here: its folder is a file) counts as a
    // first start, and nothing is written.
    void unusableStoreCountsAsFirstStart()
    {
        QTemporaryDir dir;
        const QString blocked = dir.filePath(QStringLiteral("not-a-folder"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Fixture f(blocked);
        f.start();
        QCOMPARE(f.intro->timelineValue(), 0.0);
        QCOMPARE(QFileInfo(blocked).size(), 0);
        QVERIFY(!f.storedSeen());
        f.advance(4010);
        QVERIFY(f.onHome());
    }

    void noStoreCountsAsFirstStart()
    {
        AnimationDriver::instance().setManualForTest(true);
        IntroScreen screen(nullptr);
        screen.setDurationMs(400);
        QSignalSpy finished(&screen, &IntroScreen::finished);
        screen.resize(320, 240);
        screen.show();
        QTRY_VERIFY(screen.hasStarted());
        QCOMPARE(screen.timelineValue(), 0.0);
        // A shortened animation, and no navigator: it only reports its end.
        AnimationDriver::instance().advanceForTest(390, 10);
        QCOMPARE(finished.count(), 0);
        AnimationDriver::instance().advanceForTest(20, 10);
        QCOMPARE(finished.count(), 1);
        AnimationDriver::instance().setManualForTest(false);
    }

    // Something pushed above the intro before its end stays; the intro does not navigate.
    void pushedAboveKeepsItsPlace()
    {
        Fixture f(QString(), 400);
        f.start();
        QSignalSpy finished(f.intro, &IntroScreen::finished);
        auto* above = new QWidget;
        // A page that does not cover the intro, so the intro keeps running.
        auto route = std::make_unique<Route>([above] { return above; });
        route->opaque = false;
        f.nav->pushRoute(std::move(route), false);
        f.advance(420);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!f.home);
        QCOMPARE(f.nav->topRoute()->page(), above);
        QCOMPARE(f.nav->routeAt(0), f.introRoute);
    }

    // The stage is painted from the screen's current size on every frame.
    void resizeMovesTheStage()
    {
        Fixture f;
        markSeen(f.dir.path());
        f.start();
        f.advance(200);
        const QImage before = f.intro->grab().toImage();
        f.window.resize(500, 700);
        f.nav->resize(500, 700);
        QCOMPARE(f.intro->size(), QSize(500, 700));
        const QImage after = f.intro->grab().toImage();
        QCOMPARE(after.size() / after.devicePixelRatio(), QSize(500, 700));
        const auto barRow = [](const QImage& image, const IntroLayout& l) {
            // The loading bar's first pixel on its row: the bar's left end.
            const int y = int(l.barCenter.y() * image.devicePixelRatio());
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).red() > 120)
                    return x / image.devicePixelRatio();
            return -1.0;
        };
        const IntroLayout small = IntroLayout::of(QSizeF(500, 700));
        const IntroLayout large = IntroLayout::of(QSizeF(800, 600));
        QVERIFY(qAbs(barRow(before, large) - (large.barCenter.x() - large.barWidth / 2)) < 4);
        QVERIFY(qAbs(barRow(after, small) - (small.barCenter.x() - small.barWidth / 2)) < 4);
    }
};

QTEST_MAIN(TestIntroScreen)
#include "tst_intro_screen.moc"
