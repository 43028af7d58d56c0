// The animation driver at rest: its timer runs only while a clock runs
// unpaused, wakes again when a paused clock's widget is shown, and sleeps
// between the frames of a paced clock. Real time here, not the manual clock.
#include "kit/motion/animation.h"

#include <QtTest>
#include <QWidget>

namespace {
AnimationDriver& driver() { return AnimationDriver::instance(); }
} // namespace

class TestAnimationDriver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(!driver().isManual()); }

    void timerStopsWhenEveryClockHasEndedOrIsPaused()
    {
        QWidget window;
        window.resize(200, 200);
        auto* page = new QWidget(&window);
        page->setGeometry(0, 0, 200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!driver().isTimerActive());

        // Runs, then ends: the timer stops with it.
        auto* clock = new AnimationClock(page, 80);
        clock->forward(0.0);
        QVERIFY(driver().isTimerActive());
        QVERIFY(QTest::qWaitFor([&] { return clock->status() == AnimationClock::Status::completed; }, 3000));
        QVERIFY(QTest::qWaitFor([&] { return !driver().isTimerActive(); }, 1000));

        // A clock without end, on a page that gets covered (hidden): the clock
        // stays registered, but nothing ticks.
        auto* spinner = new AnimationClock(page, 400);
        spinner->repeat();
        QVERIFY(driver().isTimerActive());
        page->hide();
        QVERIFY(QTest::qWaitFor([&] { return !driver().isTimerActive(); }, 1000));
        QCOMPARE(driver().runningCount(), 1);
        const qint64 ticks = driver().tickCount();
        const qreal held = spinner->value();
        QTest::qWait(100);
        QCOMPARE(driver().tickCount(), ticks);
        QCOMPARE(spinner->value(), held);

        // Uncovered: it goes on from where it stopped.
        page->show();
        QVERIFY(QTest::qWaitFor([&] { return driver().isTimerActive(); }, 1000));
        QVERIFY(QTest::qWaitFor([&] { return spinner->value() != held; }, 1000));

        // A clock started on a hidden widget does not wake a parked driver.
        auto* hidden = new QWidget(&window);
        hidden->hide();
        spinner->stop();
        QVERIFY(QTest::qWaitFor([&] { return !driver().isTimerActive(); }, 1000));
        auto* badge = new AnimationClock(hidden, 300);
        badge->forward(0.0);
        QVERIFY(!driver().isTimerActive());
        hidden->show();
        QVERIFY(QTest::qWaitFor([&] { return driver().isTimerActive(); }, 1000));
        QVERIFY(QTest::qWaitFor([&] { return badge->status() == AnimationClock::Status::completed; }, 3000));
        QVERIFY(QTest::qWaitFor([&] { return !driver().isTimerActive(); }, 1000));
        QCOMPARE(driver().runningCount(), 0);
    }

    void pausedThroughItsPauseWidget()
    {
        QWidget window;
        window.resize(100, 100);
        auto* view = new QWidget(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QObject owner; // not a widget: the view given decides
        auto* clock = new AnimationClock(&owner, 500);
        clock->setPauseWith(view);
        clock->repeat();
        QVERIFY(driver().isTimerActive());
        view->hide();
        QVERIFY(QTest::qWaitFor([&] { return !driver().isTimerActive(); }, 1000));
        view->show();
        QVERIFY(QTest::qWaitFor([&] { return driver().isTimerActive(); }, 1000));
        // The widget gone, nothing pauses the clock any more.
        view->hide();
        QVERIFY(QTest::qWaitFor([&] { return !driver().isTimerActive(); }, 1000));
        delete view;
        QVERIFY(QTest::qWaitFor([&] { return driver().isTimerActive(); }, 1000));
        clock->stop();
        QVERIFY(QTest::qWaitFor([&] { return !driver().isTimerActive(); }, 1000));
    }

    void pacedClockTicksOnlyForItsFrames()
    {
        QWidget window;
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* clock = new AnimationClock(&window, 10000);
        clock->setFrameIntervalMs(100);
        int frames = 0;
        connect(clock, &AnimationClock::valueChanged, this, [&] { ++frames; });
        const qint64 ticks = driver().tickCount();
        clock->repeat();
        QElapsedTimer elapsed;
        elapsed.start();
        QTest::qWait(600);
        const qint64 ms = elapsed.elapsed();
        const qint64 ticked = driver().tickCount() - ticks;
        clock->stop();
        // About one tick per frame (every 100 ms) instead of one every 16 ms.
        QVERIFY2(frames >= 2, qPrintable(QString::number(frames)));
        QVERIFY2(ticked <= ms / 100 + 2, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticked).arg(ms)));
        // The value still follows the time between frames.
        QVERIFY(clock->value() > 0.03);
    }
};

QTEST_MAIN(TestAnimationDriver)
#include "tst_animation_driver.moc"
