// The player's keys and gestures: the key table with its focus and repeat
// rules, the handler's focus and activity checks on real widgets, the
// gesture arithmetic, the gesture layer's drags, long press, double taps and
// feedback timer, and the ripple's curve.
#include "playback/player/engine/player_controller.h"
#include "playback/player/screen/gesture_math.h"
#include "playback/player/screen/player_gesture_layer.h"
#include "playback/player/screen/player_keys.h"
#include "playback/player/screen/seek_ripple.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Checks the player's input from plain functions up to live objects. The key table and the gesture
// arithmetic are called directly with numbers, the key handler gets real key events on focused
// widgets, and the gesture layer is driven by calling its gesture methods in the order a touch
// would. The gesture layer reads and changes a PlayerController, whose volume, zoom and rate carry
// over from one step of that test to the next, so its steps cannot be reordered freely. The ripple
// is read at fixed points of its curve and then for the side on which it appears.
Title film()
{
    Title t;
    t.id = QStringLiteral("f1");
    t.titleEn = QStringLiteral("Film");
    // Ten minutes, so the 02:00 target of the seek drag in gestureLayer lies well inside the film.
    t.durationMinutes = 10;
    Link l;
    l.id = QStringLiteral("l");
    t.links << l;
    return t;
}
} // namespace

class TestPlayerInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keyTable_data()
    {
        // The columns are plain text to keep the rows readable; keyTable turns them into the key
        // code and the enum values.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QStringList>("actions");
        const QStringList play{"togglePlay", "showControls"};
        const QStringList shown{"showControls"};
        QTest::newRow("space down") << "Space" << "down" << "player" << true << play;
        // A repeat must not toggle again, or holding the key would flip between play and pause; it
        // still keeps the controls up.
        QTest::newRow("space held") << "Space" << "repeat" << "player" << true << shown;
        QTest::newRow("space on a button") << "Space" << "down" << "button" << true << play;
        // Not handled means that the field gets the key and can type the space.
        QTest::newRow("space in a text field") << "Space" << "down" << "text" << false << QStringList();
        QTest::newRow("k") << "K" << "down" << "player" << true << play;
        QTest::newRow("media play") << "MediaPlay" << "down" << "button" << true << play;
        QTest::newRow("media play/pause") << "MediaPlayPause" << "down" << "player" << true << play;
        QTest::newRow("enter on the player") << "Enter" << "down" << "player" << true << play;
        // Enter is left to a focused button, which can then act on it itself, whereas Space plays
        // even there.
        QTest::newRow("enter on a button") << "Enter" << "down" << "button" << false << QStringList();
        QTest::newRow("select on a button") << "Select" << "down" << "button" << false << QStringList();
        QTest::newRow("left") << "Left" << "down" << "player" << true << QStringList{"seekBack"};
        // Seeking goes on with each repeat, and the action list does not ask for the controls.
        QTest::newRow("left held") << "Left" << "repeat" << "player" << true << QStringList{"seekBack"};
        QTest::newRow("j") << "J" << "down" << "button" << true << QStringList{"seekBack"};
        QTest::newRow("media rewind") << "MediaRewind" << "down" << "player" << true << QStringList{"seekBack"};
        QTest::newRow("l") << "L" << "repeat" << "player" << true << QStringList{"seekForward"};
        QTest::newRow("media fast-forward") << "MediaFastForward" << "down" << "player" << true
                                            << QStringList{"seekForward"};
        QTest::newRow("up") << "Up" << "repeat" << "player" << true << QStringList{"volumeUp", "showControls"};
        QTest::newRow("down") << "Down" << "down" << "player" << true << QStringList{"volumeDown", "showControls"};
        // Unlike Space, M gives its action on a repeat as well.
        QTest::newRow("m held") << "M" << "repeat" << "player" << true << QStringList{"toggleMute", "showControls"};
        QTest::newRow("f") << "F" << "down" << "player" << true << QStringList{"fullScreen", "showControls"};
        QTest::newRow("c") << "C" << "down" << "player" << true << QStringList{"toggleSubtitles", "showControls"};
        QTest::newRow("p") << "P" << "down" << "player" << true << shown;
        QTest::newRow("n held") << "N" << "repeat" << "player" << true
                                << QStringList{"playNextEpisode", "showControls"};
        // Escape is the exception to the text field rule: it goes back even while typing, where C
        // below is left to the field.
        QTest::newRow("escape in a text field") << "Escape" << "down" << "text" << true
                                                << QStringList{"handleBack", "showControls"};
        QTest::newRow("other key") << "Tab" << "down" << "player" << false << QStringList();
        QTest::newRow("letter in a text field") << "C" << "down" << "text" << false << QStringList();
    }
    void keyTable()
    {
        QFETCH(QString, key);
        QFETCH(QString, event);
        QFETCH(QString, focus);
        QFETCH(bool, handled);
        QFETCH(QStringList, actions);
        const PlayerKeyFocus f = focus == QLatin1String("text")     ? PlayerKeyFocus::text
                                 : focus == QLatin1String("button") ? PlayerKeyFocus::button
                                                                    : PlayerKeyFocus::player;
        const int code = playerKeyOfName(key);
        // Without this check, a mistyped key name could pass as a key that is rightly not handled.
        QVERIFY(code != 0);
        const PlayerKeyDecision d =
            playerKeyAction(code, event == QLatin1String("repeat") ? PlayerKeyEvent::repeat : PlayerKeyEvent::down, f);
        QCOMPARE(d.handled, handled);
        QCOMPARE(d.actions, actions);
    }

    // The filter on real widgets: the focus decides, key presses are judged
    // once, an inactive screen handles nothing.
    void handlerOnWidgets()
    {
        QWidget window;
        auto* box = new QVBoxLayout(&window);
        auto* screen = new QWidget;
        // A plain QWidget has no focus policy by default; this one lets it take the focus by click
        // and by Tab.
        screen->setFocusPolicy(Qt::StrongFocus);
        auto* field = new QLineEdit;
        auto* button = new QPushButton(QStringLiteral("b"));
        // The layout makes window the parent of the three widgets, so window deletes them. The
        // handler is declared later and is therefore destroyed first, while screen still exists.
        box->addWidget(screen);
        box->addWidget(field);
        box->addWidget(button);
        QStringList ran;
        bool active = true;
        // Only the callbacks reached by the keys pressed below are filled in.
        PlayerKeyActions a;
        a.togglePlay = [&] { ran << "play"; };
        a.showControls = [&] { ran << "show"; };
        a.handleBack = [&] { ran << "back"; };
        // Volume up and volume down share one callback and differ in the sign of the step.
        a.changeVolume = [&](double d) { ran << (d > 0 ? "up" : "down"); };
        // Reads the local variable by reference, so the test can switch the screen off and on
        // without a new handler.
        a.isActive = [&] { return active; };
        PlayerKeyHandler handler(screen, a);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A widget receives the keyboard focus only within the active window.
        window.activateWindow();

        screen->setFocus();
        QTest::keyClick(screen, Qt::Key_Return);
        // keyClick sends a press and a release, yet there is one "play": the release runs nothing.
        QCOMPARE(ran, (QStringList{"play", "show"}));
        ran.clear();
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY(ran.isEmpty());
        QTest::keyClick(button, Qt::Key_Up);
        // A focused button keeps Return but not Up, which still changes the volume.
        QCOMPARE(ran, (QStringList{"up", "show"}));
        ran.clear();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Space);
        // The typed space shows that the handler passed the event on instead of swallowing it.
        QCOMPARE(field->text(), QStringLiteral(" "));
        QVERIFY(ran.isEmpty());
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(ran, (QStringList{"back", "show"}));
        ran.clear();
        // Held Space: one toggle, the controls kept shown.
        screen->setFocus();
        QTest::keyPress(screen, Qt::Key_Space);
        // The last argument marks the event as an auto-repeat, which QTest::keyPress cannot do.
        // sendEvent delivers it at once, so the list is complete on the next line.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(screen, &repeat);
        // The first two entries come from the press, the last "show" from the repeat.
        QCOMPARE(ran, (QStringList{"play", "show", "show"}));
        ran.clear();
        active = false;
        QTest::keyClick(screen, Qt::Key_Space);
        QVERIFY(ran.isEmpty());
        // Active again before stop(), so the silence that follows is due to stop() and not to
        // isActive.
        active = true;
        handler.stop();
        QTest::keyClick(screen, Qt::Key_Space);
        QVERIFY(ran.isEmpty());
    }

    void gestureArithmetic()
    {
        // The decision: 14 px, ties to the vertical drags, halves by the start.
        QCOMPARE(gestureMode(10, 0, 100, 400, 1), DragMode::none);
        QCOMPARE(gestureMode(0, -10, 100, 400, 1), DragMode::none);
        // Exactly 14 px is already enough.
        QCOMPARE(gestureMode(14, 0, 100, 400, 1), DragMode::seek);
        // Neither axis reaches 14 px alone, but the distance does: the root of 10² + 10² is about
        // 14.1. The tie goes to the vertical drag, and a start at 300 of 400 is in the right half,
        // hence volume.
        QCOMPARE(gestureMode(10, 10, 300, 400, 1), DragMode::volume);
        // A start at 199 is just left of the middle at 200, hence brightness.
        QCOMPARE(gestureMode(-3, 20, 199, 400, 1), DragMode::brightness);
        // Two fingers mean zoom without any movement.
        QCOMPARE(gestureMode(0, 0, 0, 400, 2), DragMode::zoom);
        // Half the width from 01:00: +60 s, applied later.
        SeekDragResult s = seekDrag(60000, 200, 400, 600000);
        // A full width is worth 120 s, so 200 of 400 px adds 60000 ms to the 60000 ms at the
        // start.
        QCOMPARE(s.targetMs, qint64(120000));
        QCOMPARE(s.feedback.icon, QStringLiteral("fast_forward"));
        QCOMPARE(s.feedback.text, QStringLiteral("۰۲:۰۰  (+۶۰ ثانیه)"));
        s = seekDrag(20000, -400, 400, 600000);
        // 20000 − 120000 would be negative and stops at 0. The text then shows the 20 s really
        // moved, not the 120 s dragged.
        QCOMPARE(s.targetMs, qint64(0));
        QCOMPARE(s.feedback.icon, QStringLiteral("fast_rewind"));
        QCOMPARE(s.feedback.text, QStringLiteral("۰۰:۰۰  (−۲۰ ثانیه)"));
        // 590000 + 120000 goes past the end and stops at the duration.
        QCOMPARE(seekDrag(590000, 400, 400, 600000).targetMs, qint64(600000));
        // Volume: up raises, a muted start counts as 0, 0 mutes.
        LevelDragResult v = volumeDrag(0.5, false, 400, 500);
        // Dragging down 400 of 500 px takes off more than the 0.5 there was, so the value stops at
        // 0.
        QCOMPARE(v.value, 0.0);
        QCOMPARE(v.feedback.icon, QStringLiteral("volume_off"));
        v = volumeDrag(0.8, true, -100, 500);
        // Counted from 0 and not from the stored 0.8: 100 of 500 px upwards, times 1.25, gives
        // 0.25.
        QCOMPARE(v.value, 0.25);
        QCOMPARE(v.feedback.level, 0.25);
        // Brightness never below 0.15, its level is then 0.
        LevelDragResult b = brightnessDrag(0.5, 1000, 500);
        QCOMPARE(b.value, 0.15);
        // The level measures the way up from the 0.15 floor, so the bar is empty there although
        // the value is not 0.
        QCOMPARE(b.feedback.level, 0.0);
        QCOMPARE(brightnessDrag(0.5, -200, 500).value, 1.0);
        // Pinch: 1 × 4 stops at 3.
        LevelDragResult z = pinchZoom(1, 4);
        QCOMPARE(z.value, 3.0);
        QCOMPARE(z.feedback.text, QStringLiteral("۳۰۰٪"));
    }

    void gestureLayer()
    {
        QList<qint64> seeks;
        PlayerControllerCallbacks cb;
        cb.seekTo = [&](qint64 ms) { seeks << ms; };
        PlayerController c(film(), 1, 1, 0, cb);
        c.started = true;
        // The position that the seek drag starts from.
        c.positionNotifier->setValue(60000);
        int taps = 0;
        QList<bool> doubles;
        PlayerGestureLayer layer(&c, [&] { ++taps; }, [&](bool right) { doubles << right; });
        // The same 400 by 500 as in the arithmetic above, so the same numbers apply and the halves
        // meet at x = 200.
        layer.resize(400, 500);

        // A seek drag shows its target and seeks only when lifted.
        layer.scaleStart(QPointF(100, 250), 1);
        // 10 px decides nothing yet, but the gesture stays open for the next update.
        layer.scaleUpdate(QPointF(110, 250), 1, 1);
        QCOMPARE(layer.mode, DragMode::none);
        layer.scaleUpdate(QPointF(300, 255), 1, 1);
        QCOMPARE(layer.mode, DragMode::seek);
        // Measured from the start at 100 and not from the last point at 110: 200 px of 400 is 60
        // s, added to 60 s.
        QCOMPARE(layer.pendingTarget, std::optional<qint64>(120000));
        QVERIFY(seeks.isEmpty());
        QCOMPARE(layer.feedbackText, QStringLiteral("۰۲:۰۰  (+۶۰ ثانیه)"));
        // Lifting the finger sends the pending target, returns the mode to none and starts the
        // timer that takes the feedback away.
        layer.finishSeekGesture();
        QCOMPARE(seeks, QList<qint64>{120000});
        QCOMPARE(layer.mode, DragMode::none);
        QVERIFY(layer.isFeedbackTimerActive());
        // The icon is cleared by the timer, so the event loop has to run; the wait ends early once
        // it is gone.
        QVERIFY(QTest::qWaitFor([&] { return !layer.feedbackIcon.has_value(); }, 2000));

        // A drag that starts on the right half and moves left still changes the volume.
        c.muted = true;
        layer.scaleStart(QPointF(300, 400), 1);
        layer.scaleUpdate(QPointF(250, 300), 1, 1);
        QCOMPARE(layer.mode, DragMode::volume);
        // 100 px up outweighs 50 px sideways. The muted start counts as 0, so the volume becomes
        // 0.25 and the sound is switched on again.
        QCOMPARE(c.volume, 0.25);
        QVERIFY(!c.muted);
        layer.finishSeekGesture();
        // A second finger during a drag switches to zoom from the present zoom.
        c.setZoom(1.5);
        layer.scaleStart(QPointF(100, 400), 1);
        layer.scaleUpdate(QPointF(100, 380), 1, 1);
        QCOMPARE(layer.mode, DragMode::brightness);
        layer.scaleUpdate(QPointF(100, 380), 2, 1.2);
        QCOMPARE(layer.mode, DragMode::zoom);
        // The scale of 1.2 at the moment of the switch is not applied, which would have given 1.8,
        // so the picture does not jump when the second finger lands.
        QCOMPARE(c.zoom, 1.5);
        layer.scaleUpdate(QPointF(100, 380), 2, 2.4);
        // Spreading on to 2.4 brings the zoom to 3.0, which is also where pinchZoom stops.
        QCOMPARE(c.zoom, 3.0);
        layer.finishSeekGesture();

        // Long press: nothing while paused; 2× while playing, restored on release.
        c.rate = 1.25;
        layer.longPressStart();
        // With no rate saved, a later release has nothing to restore.
        QVERIFY(!layer.savedRate);
        c.playing = true;
        layer.longPressStart();
        QCOMPARE(c.rate, 2.0);
        QCOMPARE(layer.feedbackText, QStringLiteral("سرعت ۲×"));
        layer.endLongPress();
        QCOMPARE(c.rate, 1.25);
        // A second release finds nothing saved and must leave the rate alone.
        layer.endLongPress();
        QCOMPARE(c.rate, 1.25);

        // Double taps report the half, taps the tap callback.
        layer.doubleTapDown(QPointF(350, 10));
        layer.doubleTap();
        // The exact middle, 200 of 400, counts as the left half.
        layer.doubleTapDown(QPointF(200, 10));
        layer.doubleTap();
        QCOMPARE(doubles, (QList<bool>{true, false}));
        layer.tap();
        QCOMPARE(taps, 1);
    }

    void ripple()
    {
        QCOMPARE(SeekRipple::scaleAt(0), 0.8);
        QCOMPARE(SeekRipple::opacityAt(0), 0.0);
        // A third has no exact double value, so the comparison allows for rounding.
        QVERIFY(qFuzzyCompare(SeekRipple::scaleAt(1.0 / 3), 1.0));
        QVERIFY(qFuzzyCompare(SeekRipple::opacityAt(0.5), 1.0));
        QVERIFY(SeekRipple::opacityAt(0.8) < 1 && SeekRipple::opacityAt(0.8) > 0);
        // Compared with a small bound because qFuzzyCompare does not work against zero.
        QVERIFY(SeekRipple::opacityAt(1) < 1e-6);
        SeekRipple r;
        r.resize(1000, 400);
        r.play(15);
        // The sign of the seconds picks the side: forward is centred at four fifths of the width,
        // back at one fifth, so 800 and 200 of 1000.
        QCOMPARE(r.circleRect().center().x(), 800.0);
        r.play(-15);
        QCOMPARE(r.circleRect().center().x(), 200.0);
    }
};

QTEST_MAIN(TestPlayerInput)
#include "tst_player_input.moc"
