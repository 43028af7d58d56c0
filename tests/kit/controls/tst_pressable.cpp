// The pressable wrapper and the controls built on it: scale rules and their
// timing, pointer and keyboard activation, the focus ring, inert controls,
// busy buttons, hover cards, entrances and the busy layer.
#include "kit/motion/animation.h"
#include "kit/layers/busy_overlay.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/style/focus_highlight.h"
#include "kit/controls/hover_card.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/pressable.h"
#include "support/manual_animation_clock.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QtTest>

namespace {
// The tests put the controls into a state with synthetic events or setters, then read their scale,
// focus, opacity or tap count. Where the clock matters, a ManualAnimationClock is advanced by
// hand, with steps chosen to fall just short of a duration and then just past it. Slots ending in
// _data supply the rows for the slot of the same name, which runs once per row. FocusHighlight is
// reached through one shared instance, so its keyboard mode outlives the widgets of a single test.
void hover(QWidget* w, bool in)
{
    // The event is sent straight to the widget, so the hover state does not depend on where the
    // real cursor stands. The point (5, 5) lies inside the 80 by 40 box that makePressable gives.
    if (in) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
}


Pressable* makePressable(QWidget* parent, int* taps)
{
    // With a null parent the caller owns the result, until a layout or a delete takes it over.
    auto* p = new Pressable(parent);
    p->setFixedSize(80, 40);
    p->setHoverScale(1.06);
    p->setPressScale(0.96);
    // Passing null leaves the pressable without a tap handler, and that absence is what the inert
    // cases test; an empty handler would not do the same.
    if (taps)
        p->setOnTap([taps] { ++*taps; });
    return p;
}
} // namespace

class TestPressable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void targetScale_data()
    {
        QTest::addColumn<qreal>("hoverScale");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("rest") << 1.06 << false << false << false << 1.0;
        QTest::newRow("hovered") << 1.06 << true << false << false << 1.06;
        QTest::newRow("focused") << 1.06 << false << false << true << 1.06;
        // All three states are set at once to fix the order of precedence: 0.96 must win although
        // hover and focus each ask for 1.06.
        QTest::newRow("pressed wins over hover and focus") << 1.06 << true << true << true << 0.96;
        QTest::newRow("hover scale 1, pointer") << 1.0 << true << false << false << 1.0;
        // With a hover scale of 1 the pointer causes no growth, but keyboard focus still expects
        // 1.04. That number is not set anywhere in the test, so it belongs to the control.
        QTest::newRow("hover scale 1, keyboard focus") << 1.0 << false << false << true << 1.04;
        QTest::newRow("hover scale 1, pressed") << 1.0 << true << true << false << 0.96;
    }
    void targetScale()
    {
        QFETCH(qreal, hoverScale);
        QFETCH(bool, hovered);
        QFETCH(bool, pressed);
        QFETCH(bool, focused);
        QFETCH(qreal, expected);
        int taps = 0;
        Pressable* p = makePressable(nullptr, &taps);
        p->setHoverScale(hoverScale);
        // No clock is advanced after this call, so the current scale has to equal the target
        // immediately: forced states jump instead of animating.
        p->forceStatesForPreview(hovered, pressed, focused);
        QCOMPARE(p->targetScale(), expected);
        QCOMPARE(p->currentScale(), expected);
        delete p;
    }

    void pointerPressAndTiming()
    {
        // Declared before the window, the clock is in place when the first animation starts and is
        // destroyed only after the widgets.
        ManualAnimationClock clock;
        QWidget window;
        int taps = 0;
        Pressable* p = makePressable(&window, &taps);
        window.show();
        hover(p, true);
        // The target changes with the event itself; the current scale follows it as the clock
        // moves.
        QCOMPARE(p->targetScale(), 1.06);
        // Halfway through, only the bounds are checked, so the easing curve can change without
        // breaking the test.
        clock.advance(140); // 280 ms to grow
        QVERIFY(p->currentScale() > 1.0 && p->currentScale() < 1.06);
        // 140 + 144 = 284 ms, just past the 280 ms that growing takes.
        clock.advance(144);
        QCOMPARE(p->currentScale(), 1.06);

        QTest::mousePress(p, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(p->isPressed());
        clock.advance(156);
        // At 156 of 160 ms the press must not have settled yet; the next 8 ms bring it to 164 and
        // so to the end.
        QVERIFY(p->currentScale() > 0.96);
        clock.advance(8); // 160 ms while pressed
        QCOMPARE(p->currentScale(), 0.96);
        QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!p->isPressed());
        // The tap has been counted by the time the release returns, so no event loop needs to run
        // first.
        QCOMPARE(taps, 1);

        // A press released outside the box is cancelled: no tap.
        QTest::mousePress(p, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(p, QPoint(200, 200));
        // The point (200, 200) is outside the box, and leaving it ends the press during the move,
        // before the button is released. The release that follows therefore finds nothing to
        // complete and the count stays at 1.
        QVERIFY(!p->isPressed());
        QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(200, 200));
        QCOMPARE(taps, 1);
    }

    void hoverCallbackOncePerChange()
    {
        QWidget window;
        Pressable* p = makePressable(&window, nullptr);
        QList<bool> calls;
        p->setOnHoverChanged([&calls](bool h) { calls << h; });
        window.show();
        hover(p, true);
        // The repeated enter, like the repeated leave below, must add no entry: four events give
        // the two calls true and false.
        hover(p, true);
        hover(p, false);
        hover(p, false);
        QCOMPARE(calls, (QList<bool>{true, false}));
    }

    void keyboardActivationAndFocusRing()
    {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        int tapsA = 0, tapsB = 0;
        // The three pressables start without a parent; adding them to the layout hands them to the
        // window, which then deletes them.
        Pressable* a = makePressable(nullptr, &tapsA);
        Pressable* inert = makePressable(nullptr, nullptr);
        Pressable* b = makePressable(nullptr, &tapsB);
        row->addWidget(a);
        row->addWidget(inert);
        row->addWidget(b);
        auto* start = new QPushButton(QStringLiteral("start"));
        row->insertWidget(0, start);
        window.show();
        window.activateWindow();
        // Keyboard focus is given only within an active window. Without this wait
        // QApplication::focusWidget() could still be null.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        start->setFocus();

        QTest::keyClick(start, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), a);
        QVERIFY(a->isFocusHighlighted());
        QCOMPARE(a->targetScale(), 1.06);
        // Return, Enter and Space each count as one activation, hence three taps.
        QTest::keyClick(a, Qt::Key_Return);
        QTest::keyClick(a, Qt::Key_Enter);
        QTest::keyClick(a, Qt::Key_Space);
        QCOMPARE(tapsA, 3);

        // The inert control is skipped.
        QTest::keyClick(a, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), b);
        QVERIFY(!a->isFocusHighlighted());
        QTest::keyClick(b, Qt::Key_Space);
        QCOMPARE(tapsB, 1);

        // A pointer press leaves keyboard navigation: the ring goes, the focus stays.
        QTest::mouseClick(start, Qt::LeftButton);
        start->setFocus();
        b->setFocus(Qt::OtherFocusReason);
        QVERIFY(b->hasFocus());
        // Having the focus is not enough for a ring: the click above ended keyboard mode, and
        // moving the focus by code does not bring it back.
        QVERIFY(!b->isFocusHighlighted());
        FocusHighlight::instance().setKeyboardMode(true);
        // The focus has not moved since the last check, so the ring must follow the mode alone,
        // without a new focus event.
        QVERIFY(b->isFocusHighlighted());
    }

    // After keys, a click on a button that takes the focus: when the focus
    // reaches it the ring is already off, so nothing paints one.
    void clickAfterKeysShowsNoRing()
    {
        struct Probe : QPushButton
        {
            using QPushButton::QPushButton;
            // Starts as true so that the test also fails if focusInEvent never runs.
            bool ringOnFocus = true;
            void focusInEvent(QFocusEvent* e) override
            {
                // Read before the base class handles the event, which catches the mode exactly as
                // the focus arrives. Checking after the click would miss a ring that showed for a
                // moment.
                ringOnFocus = FocusHighlight::instance().isKeyboardMode();
                QPushButton::focusInEvent(e);
            }
        };
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* first = new QPushButton(QStringLiteral("first"));
        auto* clicked = new Probe(QStringLiteral("شکلک من"));
        row->addWidget(first);
        row->addWidget(clicked);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        // The key goes to the native window, not to a widget, so Qt routes it as it would a real
        // one. An ordinary letter is enough to turn keyboard mode on.
        QTest::keyClick(window.windowHandle(), Qt::Key_A);
        QVERIFY(FocusHighlight::instance().isKeyboardMode());
        // Events for the native window take window coordinates, so the button's centre has to be
        // mapped first.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          clicked->mapTo(&window, clicked->rect().center()));
        QVERIFY(clicked->hasFocus());
        QVERIFY(!clicked->ringOnFocus);
        QVERIFY(!FocusHighlight::instance().isKeyboardMode());
    }

    void withoutTapIsInert()
    {
        QWidget window;
        Pressable* p = makePressable(&window, nullptr);
        int longPresses = 0;
        // One millisecond makes the long press due almost at once; this test uses the real timer,
        // not the manual clock.
        p->longPressMs = 1;
        p->setOnLongPress([&longPresses] { ++longPresses; });
        window.show();
        QCOMPARE(p->focusPolicy(), Qt::NoFocus);
        QVERIFY(p->cursor().shape() != Qt::PointingHandCursor);
        hover(p, true);
        QCOMPARE(p->targetScale(), 1.06); // hover still works
        QTest::mousePress(p, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!p->isPressed());
        // The scale stays at the hover value instead of dropping to 0.96, since a press without a
        // tap handler is not shown as one.
        QCOMPARE(p->targetScale(), 1.06);
        // Runs the event loop while the button is still held, so the timer can fire. A long press
        // works without a tap handler.
        QTRY_COMPARE(longPresses, 1);
        QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(5, 5));
    }

    void busyAndActionlessPrimaryButtons_data()
    {
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("ready") << true << false << true;
        QTest::newRow("busy") << true << true << false;
        QTest::newRow("no action") << false << false << false;
    }
    void busyAndActionlessPrimaryButtons()
    {
        QFETCH(bool, withAction);
        QFETCH(bool, busy);
        QFETCH(bool, enabled);
        QWidget window;
        int taps = 0;
        auto* button = new PrimaryButton(QStringLiteral("ادامه"), &window);
        if (withAction)
            button->setOnTap([&taps] { ++taps; });
        button->setBusy(busy);
        // The button takes the size it asks for, so the height of 50 checked below is its own.
        button->resize(button->sizeHint());
        window.show();
        QCOMPARE(button->height(), 50);
        QCOMPARE(button->isActionEnabled(), enabled);
        // A button that cannot act must also leave the tab order, whether it is busy or has no
        // action.
        QCOMPARE(button->focusPolicy() != Qt::NoFocus, enabled);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(taps, enabled ? 1 : 0);
        // Busy: the spinner takes the icon's place.
        button->setBusy(false);
        // Ending the busy state must not deliver the click that was made during it: in the busy
        // row the count is still 0.
        QCOMPARE(taps, enabled ? 1 : 0);
    }

    void hoverCardLiftsOnlyWithAction()
    {
        QWidget window;
        auto* still = new HoverCard(new QWidget, {}, QMargins(), 18, &window);
        // The action does nothing, but its presence is what makes the card live; the other card is
        // given an empty function.
        auto* live = new HoverCard(new QWidget, [] {}, QMargins(), 18, &window);
        window.show();
        QCOMPARE(still->pressScale(), 1.0);
        QCOMPARE(live->pressScale(), 0.985);
        hover(still, true);
        hover(live, true);
        QVERIFY(!still->isLifted());
        QVERIFY(live->isLifted());
        QCOMPARE(still->targetScale(), 1.0);
    }

    void staggerDelays()
    {
        for (int i = 0; i < 20; ++i) {
            std::unique_ptr<FadeSlideIn> f(staggeredFadeIn(i, new QWidget));
            // Each index adds 35 ms until the cap: index 3 waits 105 ms, index 14 waits 490 ms,
            // and 15 to 19 wait 490 ms as well.
            QCOMPARE(f->delayMs(), std::min(i, 14) * 35);
            QCOMPARE(f->rise(), 18.0);
            QCOMPARE(f->durationMs(), 520);
        }
    }

    void fadeSlideInRunsOnceAfterItsDelay()
    {
        ManualAnimationClock clock;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* entering = new FadeSlideIn(new QWidget, 70);
        // The last argument switches the entrance off: such a widget is at full progress from the
        // start and carries no graphics effect.
        auto* off = new FadeSlideIn(new QWidget, 70, 18, 520, false);
        column->addWidget(entering);
        column->addWidget(off);
        window.show();
        QCOMPARE(off->progress(), 1.0);
        QVERIFY(!off->graphicsEffect());
        QCOMPARE(entering->progress(), 0.0);
        clock.advance(68);
        QCOMPARE(entering->progress(), 0.0);
        // 188 ms in all, of which 118 belong to the movement. That is under a quarter of 520 ms,
        // yet more than half of the way must be done.
        clock.advance(120);
        QVERIFY(entering->progress() > 0.5); // a fast start
        // 588 ms, 2 ms before the end at 590; the next step reaches 592.
        clock.advance(400); // 70 + 520 ms in all
        QVERIFY(entering->progress() < 1.0);
        clock.advance(4);
        QCOMPARE(entering->progress(), 1.0);
        // The effect has to be gone once the entrance is over, not merely left at full opacity.
        QVERIFY(!entering->graphicsEffect());

        // One removed before its delay ends never starts moving.
        auto* late = new FadeSlideIn(new QWidget, 400);
        column->addWidget(late);
        // This turns true while the manual clock stands still, so it marks the wait as begun, not
        // the movement.
        QTRY_VERIFY(late->hasStarted());
        delete late;
        // Passes the 400 ms delay after the widget is gone; a callback left behind by the deletion
        // would run here.
        clock.advance(600);
    }

    void busyOverlayBlocksAtOnceAndShowsLate()
    {
        ManualAnimationClock clock;
        QWidget window;
        window.resize(300, 200);
        int clicks = 0;
        auto* below = new QPushButton(QStringLiteral("x"), &window);
        below->setGeometry(0, 0, 300, 200);
        QObject::connect(below, &QPushButton::clicked, [&clicks] { ++clicks; });
        window.show();
        BusyOverlay* busy = BusyOverlay::showOver(below);
        QVERIFY(busy);
        // The overlay is asked for over the button but covers the whole window.
        QCOMPARE(busy->geometry(), window.rect());
        clock.advance(144);
        // Still fully transparent at 144 ms, although the clicks that follow are already held
        // back.
        QCOMPARE(busy->currentOpacity(), 0.0);
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(150, 100));
        QTest::mouseClick(busy, Qt::LeftButton, {}, QPoint(150, 100));
        QCOMPARE(clicks, 0);
        clock.advance(280);
        QCOMPARE(busy->currentOpacity(), 1.0);
        busy->dismiss();
        // Carries out pending deferred deletions now, because the test is not inside an event loop
        // that would do it. The click below then has to reach the button.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::mouseClick(below, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }
};

// Creates the QApplication that widgets need and runs the slots. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPressable)
#include "tst_pressable.moc"
