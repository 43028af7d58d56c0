// A window nobody sees moves nothing: unmapped (another workspace) or
// minimised, every running kit animation in it holds still, and exposed again
// each goes on from the progress it had, with no jump and no entrance played
// again. The window is unmapped and minimised from a connection of its own,
// the way a window manager does it, on a real X server.
#include "kit/controls/circular_progress.h"
#include "kit/controls/pulsing_dot.h"
#include "kit/controls/skeleton.h"
#include "kit/controls/spinner.h"
#include "kit/media/loading_backdrop.h"
#include "kit/motion/animation.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/tokens/tokens.h"
#include "support/manual_animation_clock.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QtTest>
#include <QWidget>

#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {
AnimationDriver& driver() { return AnimationDriver::instance(); }

struct XcbDeleter
{
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// What a window manager does to a client's window, from its own connection.
class WindowManagerStandIn
{
public:
    WindowManagerStandIn() : m_c(xcb_connect(nullptr, nullptr)) {}
    bool ok() const { return m_c && !xcb_connection_has_error(m_c.get()); }

    void unmap(WId window)
    {
        xcb_unmap_window(m_c.get(), xcb_window_t(window));
        xcb_flush(m_c.get());
    }
    void map(WId window)
    {
        xcb_map_window(m_c.get(), xcb_window_t(window));
        xcb_flush(m_c.get());
    }
    // WM_STATE: 1 normal, 3 iconic (minimised).
    void setState(WId window, quint32 state)
    {
        const xcb_atom_t wmState = atom("WM_STATE");
        const quint32 data[2] = {state, 0};
        xcb_change_property(m_c.get(), XCB_PROP_MODE_REPLACE, xcb_window_t(window), wmState, wmState, 32, 2, data);
        xcb_flush(m_c.get());
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_c.get(), xcb_intern_atom(m_c.get(), 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t out = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return out;
    }
    std::unique_ptr<xcb_connection_t, XcbDeleter> m_c;
};

enum class Unseen { unmapped, minimised };

// A window holding the kit's moving pieces: an entrance waiting out its delay,
// spinners, a pulse, a shimmer and the drifting backdrop glows.
struct KitWindow
{
    QWidget window;
    FadeSlideIn* entrance = nullptr;

    KitWindow()
    {
        window.resize(640, 360);
        auto* backdrop = new LoadingBackdrop(QString(), Palette::brandRed, Palette::white, &window);
        backdrop->setGeometry(window.rect());
        auto* row = new QHBoxLayout(&window);
        row->addWidget(new Spinner(40));
        row->addWidget(new CircularProgress(Palette::brandRed));
        row->addWidget(new PulsingDot(Palette::brandRed, 10));
        auto* shimmer = new Skeleton;
        shimmer->setFixedSize(120, 60);
        row->addWidget(shimmer);
        auto* content = new QWidget;
        content->setFixedSize(80, 40);
        entrance = new FadeSlideIn(content, 150);
        row->addWidget(entrance);
    }
    QList<AnimationClock*> running() const
    {
        QList<AnimationClock*> out;
        for (AnimationClock* clock : window.findChildren<AnimationClock*>())
            if (clock->isRunning())
                out << clock;
        return out;
    }
};

QList<qreal> valuesOf(const QList<AnimationClock*>& clocks)
{
    QList<qreal> out;
    for (const AnimationClock* clock : clocks)
        out << clock->value();
    return out;
}

void makeUnseen(WindowManagerStandIn& wm, QWidget& window, Unseen how)
{
    if (how == Unseen::unmapped)
        wm.unmap(window.winId());
    else
        wm.setState(window.winId(), 3);
    if (how == Unseen::unmapped)
        QTRY_VERIFY(!window.windowHandle()->isExposed());
    else
        QTRY_VERIFY(window.isMinimized());
}

void makeSeen(WindowManagerStandIn& wm, QWidget& window, Unseen how)
{
    if (how == Unseen::unmapped)
        wm.map(window.winId());
    else
        wm.setState(window.winId(), 1);
    QTRY_VERIFY(!window.isMinimized());
    QTRY_VERIFY(window.windowHandle()->isExposed());
}
} // namespace

Q_DECLARE_METATYPE(Unseen)

class TestAnimationWindowExposure : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
    }

    void unseenWindowHoldsEveryAnimation_data()
    {
        QTest::addColumn<Unseen>("how");
        QTest::newRow("unmapped") << Unseen::unmapped;
        QTest::newRow("minimised") << Unseen::minimised;
    }
    void unseenWindowHoldsEveryAnimation()
    {
        QFETCH(Unseen, how);
        WindowManagerStandIn wm;
        QVERIFY(wm.ok());
        ManualAnimationClock manual;
        KitWindow kit;
        kit.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&kit.window));

        // Partway: the entrance still waits out its delay.
        manual.advance(100);
        QVERIFY(!kit.entrance->hasStarted() || kit.entrance->progress() == 0);
        const QList<AnimationClock*> clocks = kit.running();
        QVERIFY2(clocks.size() >= 6, qPrintable(QString::number(clocks.size())));
        const QList<qreal> before = valuesOf(clocks);
        int told = 0;
        for (AnimationClock* clock : clocks)
            connect(clock, &AnimationClock::valueChanged, this, [&told] { ++told; });

        makeUnseen(wm, kit.window, how);
        manual.advance(20000);
        QCOMPARE(valuesOf(clocks), before);
        QCOMPARE(told, 0);
        QCOMPARE(kit.entrance->progress(), 0.0);
        for (AnimationClock* clock : clocks)
            QVERIFY(clock->isRunning());

        // Seen again: every clock goes on from where it stood, the entrance
        // from its remaining delay (shown once, not started again).
        makeSeen(wm, kit.window, how);
        QCOMPARE(valuesOf(clocks), before);
        manual.advance(16);
        const QList<qreal> after = valuesOf(clocks);
        for (int i = 0; i < clocks.size(); ++i) {
            const int period = std::max(1, clocks[i]->duration());
            // Moved by 16 ms of its own period at most (a repeat may wrap).
            qreal moved = std::abs(after[i] - before[i]);
            moved = std::min(moved, 1 - moved);
            QVERIFY2(moved <= 16.0 / period + 1e-9,
                     qPrintable(QStringLiteral("clock %1 moved %2").arg(i).arg(moved)));
        }
        // 34 ms of its 150 ms delay are left: it enters after them, once.
        QCOMPARE(kit.entrance->progress(), 0.0);
        manual.advance(30);
        QCOMPARE(kit.entrance->progress(), 0.0);
        manual.advance(40);
        QVERIFY(kit.entrance->progress() > 0);
    }

    // On the real timer: an unseen window leaves the driver asleep; exposed
    // again, the timer is armed again.
    void unseenWindowStopsTheTimer_data() { unseenWindowHoldsEveryAnimation_data(); }
    void unseenWindowStopsTheTimer()
    {
        QFETCH(Unseen, how);
        WindowManagerStandIn wm;
        QVERIFY(wm.ok());
        QVERIFY(!driver().isManual());
        KitWindow kit;
        kit.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&kit.window));
        QTRY_VERIFY(driver().isTimerActive());

        makeUnseen(wm, kit.window, how);
        QTRY_VERIFY(!driver().isTimerActive());
        const qint64 ticks = driver().tickCount();
        QTest::qWait(300);
        QCOMPARE(driver().tickCount(), ticks);

        makeSeen(wm, kit.window, how);
        QTRY_VERIFY(driver().isTimerActive());
        QTRY_VERIFY(driver().tickCount() > ticks);
    }
};

int main(int argc, char** argv)
{
    // A real window on the X display (the test runs under Xvfb).
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestAnimationWindowExposure test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_animation_window_exposure_x11.moc"
