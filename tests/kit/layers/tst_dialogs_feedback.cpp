// Snack bars, the modal presenter and the sheet route.
#include "kit/layers/navigator.h"
#include "kit/motion/animation.h"
#include "kit/paint/decoration_effect.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/sheet_route.h"
#include "kit/layers/snack_bar.h"
#include "kit/text/text_view.h"
#include "support/navigator_window.h"

#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Exercises the transient layers shown over a navigator's pages: snack bars queued by a host,
// dialogs that answer with an optional value, and a sheet that fades over the page below. Tests
// that need a window build their own, show a layer from its first page, step time with advance(),
// then read geometry, opacity or pixels at chosen moments. Tasks returned by the openers are
// awaited after the layer has been told to close. Expected positions rest on the window size, 800
// x 600 unless a test passes another.
struct Window : NavigatorWindow
{
    explicit Window(QSize size = {800, 600}) : NavigatorWindow({.size = size}) {}
};

// A null widget, or one with no decoration effect, counts as fully opaque. A value strictly
// between 0 and 1 therefore also proves that the widget still exists and carries the effect.
qreal opacityOf(QWidget* w)
{
    auto* e = w ? qobject_cast<DecorationEffect*>(w->graphicsEffect()) : nullptr;
    return e ? e->opacity() : 1.0;
}
} // namespace

class TestDialogsFeedback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void snackWidth_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("width");
        // The expected widths fit 32 px less than the window, held between 0 and 380: 300 gives
        // 268, 412 lands exactly on 380, and 20 would go negative, so it gives 0.
        QTest::newRow("300") << 300 << 268;
        QTest::newRow("1200") << 1200 << 380;
        QTest::newRow("412") << 412 << 380;
        QTest::newRow("20") << 20 << 0;
    }
    void snackWidth()
    {
        QFETCH(int, window);
        QFETCH(int, width);
        QCOMPARE(snackBarWidth(window), qreal(width));
        Window w(QSize(window, 400));
        showAppSnackBar(w.first, QStringLiteral("ذخیره شد"));
        SnackBar* bar = SnackBarHost::of(w.first)->current();
        QVERIFY(bar);
        QCOMPARE(bar->width(), width);
        // Floating at the bottom, centred.
        QCOMPARE(bar->geometry().bottom(), 400 - 1 - SnackBar::kBottomMargin);
        // QRect::center() halves left + right, and right is left + width - 1, so an even width
        // centred in an even window reads one less than the middle. For 300 and 268 the bar spans
        // 16 to 283 and the centre is 149, not 150.
        QCOMPARE(bar->geometry().center().x(), window / 2 - (width % 2 == 0 && window % 2 == 0 ? 1 : 0));
    }

    void snackContentFollowsTheLayout()
    {
        Window w;
        w.window.setLayoutDirection(Qt::RightToLeft);
        showAppSnackBar(w.first, QStringLiteral("Saved"), Icon("check_circle_rounded"));
        SnackBar* bar = SnackBarHost::of(w.first)->current();
        QCOMPARE(bar->message(), QStringLiteral("Saved"));
        // A Latin message keeps its own direction but sits at the start (right) of the row.
        QCOMPARE(bar->textView()->block().direction(), Qt::LeftToRight);
        // The text must end at least 46 px before the bar's right edge, which leaves the start of
        // the right-to-left row to the icon.
        QVERIFY(bar->textView()->geometry().right() <= bar->width() - 16 - 20 - 10);
    }

    void secondSnackFollowsTheFirst()
    {
        Window w;
        showAppSnackBar(w.first, QStringLiteral("اول"));
        SnackBarHost* host = SnackBarHost::of(w.first);
        // A QPointer turns null when the bar is destroyed, which the check after the handover
        // relies on.
        QPointer<SnackBar> first = host->current();
        w.advance(300);
        QCOMPARE(opacityOf(first), 1.0);

        showAppSnackBar(w.first, QStringLiteral("دوم"));
        // The first leaves with its exit animation before the second appears.
        QCOMPARE(host->current(), first.data());
        QVERIFY(host->isLeaving());
        w.advance(120);
        // 120 ms into the exit the bar is partly faded, so it is neither cut off at once nor left
        // waiting.
        QVERIFY(opacityOf(first) > 0 && opacityOf(first) < 1);
        w.advance(200);
        QVERIFY(host->current() && host->current() != first);
        QCOMPARE(host->current()->message(), QStringLiteral("دوم"));
        // deleteLater() only posts an event, so the deferred deletes are delivered by hand before
        // the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);

        // The second stays its full 2.4 s, then leaves by itself.
        QPointer<SnackBar> second = host->current();
        w.advance(260);
        QCoreApplication::processEvents();
        // With the 260 ms before it this makes 2650 ms, yet the bar must still be up: its 2.4 s do
        // not count from the moment it appears. The next 30 ms carry it past the limit.
        w.advance(2390);
        QCOMPARE(host->current(), second.data());
        QVERIFY(!host->isLeaving());
        w.advance(30);
        QVERIFY(host->isLeaving());
        w.advance(300);
        QVERIFY(!host->current());
    }

    void snackWithoutHostIsDropped()
    {
        QWidget lonely;
        showAppSnackBar(&lonely, QStringLiteral("x"));
        showAppSnackBar(nullptr, QStringLiteral("x"));
        // The lookup returns null too, so asking for a snack bar does not create a host on a
        // widget that lacks one.
        QVERIFY(!SnackBarHost::of(&lonely));
    }

    void dialogBackdropAndContentFollowTheTransition()
    {
        Window w;
        QWidget* content = nullptr;
        // The builder writes to the local content pointer by reference, which lets the test check
        // the placement of the widget it made.
        AppDialogRoute* route = openAppDialog(w.first, [&] {
            content = new QWidget;
            content->setFixedSize(200, 100);
            return content;
        });
        QVERIFY(route);
        QCOMPARE(route->barrierLabel, QStringLiteral("بستن"));
        QVERIFY(route->barrierDismissible);
        QCOMPARE(route->forwardDuration, 280);
        QCOMPARE(route->reverseDuration, 280);
        QCOMPARE(route->barrierBlurSigma(0.5), 6.0);
        // QColor stores alpha as an integer, so 0.3 is compared with a tolerance.
        QVERIFY(std::abs(route->barrierColor(0.5).alphaF() - 0.3) < 0.005);
        // black() is the CMYK black part; 255 means red, green and blue are all zero, whatever the
        // alpha.
        QCOMPARE(route->barrierColor(0.5).black(), 255);
        QCOMPARE(route->barrierColor(0).alpha(), 0);
        QCOMPARE(route->scaleAt(0), 0.94);
        QCOMPARE(route->scaleAt(1), 1.0);
        QCOMPARE(route->opacityAt(0.25), 0.25);
        // Forward through the entrance curve, back through the exit curve.
        QCOMPARE(route->curved(0.3, true), Motion::emphasizedDecelerate().valueForProgress(0.3));
        QCOMPARE(route->curved(0.3, false), Motion::emphasizedAccelerate().valueForProgress(0.3));
        w.advance(300);
        // Centred in 800 x 600: (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250.
        QCOMPARE(content->geometry(), QRect(300, 250, 200, 100));
    }

    void dialogResults_data()
    {
        QTest::addColumn<int>("how");   // 0 tap outside, 1 popTrue, 2 popFalse, 3 closeDialog, 4 Escape
        QTest::addColumn<QString>("expected");
        QTest::newRow("tap outside") << 0 << "none";
        QTest::newRow("popTrue") << 1 << "true";
        QTest::newRow("popFalse") << 2 << "false";
        QTest::newRow("closeDialog") << 3 << "none";
        QTest::newRow("escape") << 4 << "none";
    }
    void dialogResults()
    {
        QFETCH(int, how);
        QFETCH(QString, expected);
        Window w;
        QWidget* content = nullptr;
        auto task = showAppDialog(w.first, [&] {
            content = new QWidget;
            content->setFixedSize(200, 100);
            content->setFocusPolicy(Qt::StrongFocus);
            return content;
        });
        w.advance(300);
        QVERIFY(content);
        switch (how) {
        // The content spans x 300 to 499 and y 250 to 349, so (5, 5) on the route's host falls
        // outside it.
        case 0: QTest::mouseClick(w.nav->topRoute()->host(), Qt::LeftButton, {}, QPoint(5, 5)); break;
        case 1: popTrue(content); break;
        case 2: popFalse(content); break;
        case 3: closeDialog(content); break;
        case 4:
            content->setFocus();
            QTest::keyClick(content, Qt::Key_Escape);
            break;
        }
        const RouteResult r = QCoro::waitFor(std::move(task));
        // An empty result and a stored false are different answers, so the optional is tested
        // before its value is read. isTrueResult() below folds both into false.
        QCOMPARE(!r ? QStringLiteral("none") : r->toBool() ? QStringLiteral("true") : QStringLiteral("false"), expected);
        QCOMPARE(isTrueResult(r), expected == QLatin1String("true"));
        w.advance(300);
        QCOMPARE(w.nav->depth(), 1);
    }

    void dialogWithoutNavigatorAnswersNone()
    {
        QWidget lonely;
        bool built = false;
        const RouteResult r = QCoro::waitFor(showAppDialog(&lonely, [&] {
            built = true;
            return new QWidget;
        }));
        QVERIFY(!r);
        // The builder must not run when there is no navigator, since nothing would take over the
        // widget it returns.
        QVERIFY(!built);
    }

    void screenOpenFollowsItsRoute()
    {
        Window w;
        auto* page = new QWidget;
        w.nav->pushRoute(std::make_unique<Route>([page] { return page; }), false);
        QPointer<QWidget> screen(page);
        QVERIFY(isScreenOpen(screen));
        w.nav->pop();
        QVERIFY(!isScreenOpen(screen));   // on its way out
        w.advance(400);
        // Holds whether the page still exists or the QPointer has become null by now.
        QVERIFY(!isScreenOpen(screen));
    }

    void sheetRouteFadesOnly()
    {
        Window w;
        QPalette red = w.first->palette();
        red.setColor(QPalette::Window, Qt::red);
        w.first->setPalette(red);
        w.first->setAutoFillBackground(true);
        w.window.repaint();
        auto* page = new QPushButton;
        QPalette blue = page->palette();
        blue.setColor(QPalette::Button, Qt::blue);
        page->setPalette(blue);
        page->setFlat(true);
        // A flat button leaves its background unpainted in most styles; auto-fill makes it a plain
        // area of the palette's Button colour, which the pixel checks need.
        page->setAutoFillBackground(true);
        QSignalSpy taps(page, &QPushButton::clicked);
        auto task = pushSheet(w.first, [page] { return page; });
        Route* route = w.nav->topRoute();
        QVERIFY(qobject_cast<SheetRoute*>(route));
        QCOMPARE(route->forwardDuration, 480);
        QCOMPARE(route->reverseDuration, 360);
        QVERIFY(route->opaque);
        QVERIFY(!route->barrierDismissible);
        QCOMPARE(route->scaleAt(0.3), 1.0);
        QCOMPARE(route->shiftAt(0.3), QPointF());
        QCOMPARE(route->curved(0.5, true), Motion::easeOut().valueForProgress(0.5));
        // The same curve serves both directions, unlike the dialog route, which switches curves on
        // the way back.
        QCOMPARE(route->curved(0.5, false), Motion::easeOut().valueForProgress(0.5));
        w.advance(240);
        // Halfway, the window shows the page blended over what it covers, in place.
        const qreal in = Motion::easeOut().valueForProgress(0.5);
        const QColor mid = w.window.grab().toImage().pixelColor(400, 300);
        // Red below and blue above make the blend readable per channel: red keeps the share 1 - in
        // and blue has the share in. The tolerance absorbs colour rounding.
        QVERIFY2(std::abs(mid.redF() - (1 - in)) < 0.03 && std::abs(mid.blueF() - in) < 0.03,
                 qPrintable(mid.name()));
        // A part of the covered page that changes (a card giving its poster to
        // a flight) is drawn anew into the cover, in place.
        auto* green = new QWidget(w.first);
        green->setGeometry(100, 100, 50, 50);
        green->setStyleSheet(QStringLiteral("background: #00ff00"));
        green->show();
        w.nav->redrawCovered(route, QRect(100, 100, 50, 50));
        const QImage shown = w.window.grab().toImage();
        QVERIFY2(std::abs(shown.pixelColor(120, 120).greenF() - (1 - in)) < 0.03, qPrintable(shown.pixelColor(120, 120).name()));
        // The redrawn square ends at pixel 149, so (160, 160) lies outside it and must keep the
        // earlier blend.
        QCOMPARE(shown.pixelColor(160, 160), mid);
        // A tap at the page's place reaches it while it comes in.
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, QPoint(400, 300));
        // The click went to the native window, so Qt itself chose the receiver; one count shows
        // that nothing above the page took it.
        QCOMPARE(taps.count(), 1);
        // 240 + 250 = 490 ms, just past the 480 ms entrance.
        w.advance(250);
        // Once in, it covers the page below and shows alone; a tap on it does not close it.
        QVERIFY(w.nav->routeAt(0)->host()->isHidden());
        QCOMPARE(w.window.grab().toImage().pixelColor(400, 300), QColor(Qt::blue));
        QTest::mouseClick(route->host(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.nav->depth(), 2);
        w.nav->pop(QVariant(7));
        // The value given to pop() reaches the task that pushSheet() returned.
        QCOMPARE(QCoro::waitFor(std::move(task))->toInt(), 7);
    }
};

// Supplies main() with a QApplication and runs the private slots; a slot named with _data fills
// the rows for its namesake.
QTEST_MAIN(TestDialogsFeedback)
#include "tst_dialogs_feedback.moc"
