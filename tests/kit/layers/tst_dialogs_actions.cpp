// Running a service change with a snack bar, and copying with its fallback dialog.
#include "core/base/api_error.h"
#include "kit/layers/navigator.h"
#include "kit/motion/animation.h"
#include "kit/layers/copy_fallback_dialog.h"
#include "kit/layers/copy_or_show.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/run_with_snack.h"
#include "kit/layers/snack_bar.h"
#include "support/navigator_window.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// Lets a Json value travel through the test data table, where columns are stored by meta type. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Json)

namespace {
// The snack bar is looked up from the first screen on each call. Null means that there is no host
// or that nothing is showing, so the tests can check for absence as well as for content.
struct Window : NavigatorWindow
{
    SnackBar* snack() const
    {
        SnackBarHost* host = SnackBarHost::of(first);
        return host ? host->current() : nullptr;
    }
};

QCoro::Task<Json> answer(Json value)
{
    co_return value;
}

// The co_return after the throw is not reached, but it makes this function a coroutine. The error
// is therefore stored in the task and comes out where the task is awaited, not at the call.
QCoro::Task<Json> refuse(QString message)
{
    throw ApiError(message, 400, QStringLiteral("bad"));
    co_return Json();
}

// Resolves after the test has had a chance to close the screen.
QCoro::Task<Json> refuseLater(QString message)
{
    // The timer lives in the coroutine's frame, so it survives the suspension and is destroyed
    // when the throw leaves the function. The 30 ms leave room for the caller to pop the screen
    // first.
    QTimer timer;
    timer.start(30);
    co_await timer;
    throw ApiError(message, 500);
}
} // namespace

class TestDialogsActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and data row. The replaced writer is global and
    // in one test refers to a local variable, so leaving it installed would carry a dangling
    // reference into the next test.
    void cleanup() { setClipboardWriterForTest({}); }

    void snackFromTheAnswer_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("successText");
        QTest::addColumn<QString>("shown");
        // The text in the service's answer takes precedence over the caller's own. The three rows
        // below cover the fallbacks: no message, a message that is a number, and an answer that is
        // a bare string and so has no fields.
        QTest::newRow("answer's message wins") << Json{{"message", "تیکت ثبت شد"}} << "ذخیره شد" << "تیکت ثبت شد";
        QTest::newRow("own text") << Json{{"ok", true}} << "ذخیره شد" << "ذخیره شد";
        QTest::newRow("message not a text") << Json{{"message", 5}} << "ذخیره شد" << "ذخیره شد";
        QTest::newRow("answer not an object") << Json("message") << "ذخیره شد" << "ذخیره شد";
        // A null string has two uses in this row: no text of the caller's own, and no snack bar
        // expected.
        QTest::newRow("nothing to show") << Json::object() << QString() << QString();
    }
    void snackFromTheAnswer()
    {
        QFETCH(Json, answer);
        QFETCH(QString, successText);
        QFETCH(QString, shown);
        Window w;
        // Turns the null string of the last row into "no text given", which is not the same as
        // passing an empty text.
        const std::optional<QString> own = successText.isNull() ? std::nullopt : std::optional(successText);
        // The local variable hides the function of the same name, so the leading :: is needed to
        // reach the coroutine.
        const bool ok = QCoro::waitFor(runWithSnack(w.first, [answer] { return ::answer(answer); }, own));
        QVERIFY(ok);
        if (shown.isNull()) {
            QVERIFY(!w.snack());
        } else {
            QVERIFY(w.snack());
            QCOMPARE(w.snack()->message(), shown);
            QCOMPARE(w.snack()->icon(), Icon("check_circle_rounded"));
        }
    }

    // The ApiError does not reach the caller: it ends as a result of false, and its message is
    // shown with the error icon in place of the success text.
    void serviceRefusalBecomesASnack()
    {
        Window w;
        const bool ok = QCoro::waitFor(
            runWithSnack(w.first, [] { return refuse(QStringLiteral("دسترسی ندارید.")); }, QStringLiteral("ذخیره شد")));
        QVERIFY(!ok);
        QVERIFY(w.snack());
        QCOMPARE(w.snack()->message(), QStringLiteral("دسترسی ندارید."));
        QCOMPARE(w.snack()->icon(), Icon("error_outline_rounded"));
    }

    void otherFailuresPassOn()
    {
        Window w;
        // A coroutine of its own, so that the try block surrounds the co_await where the exception
        // is rethrown. It gives true only if the exception got through runWithSnack.
        auto attempt = [](QWidget* screen) -> QCoro::Task<bool> {
            try {
                co_await runWithSnack(screen, []() -> QCoro::Task<Json> {
                    throw std::runtime_error("programming error");
                    co_return Json();
                });
            } catch (const std::runtime_error&) {
                co_return true;
            }
            co_return false;
        };
        QVERIFY(QCoro::waitFor(attempt(w.first)));
        QVERIFY(!w.snack());
    }

    void nothingShownAfterTheScreenClosed()
    {
        Window w;
        auto* page = new QWidget;
        w.nav->pushRoute(std::make_unique<Route>([page] { return page; }), false);
        // Started while the page is still open; the refusal arrives about 30 ms later, when the
        // pop below has already closed it. The result must still be false, only without a snack
        // bar.
        auto task = runWithSnack(page, [] { return refuseLater(QStringLiteral("دیر شد")); });
        w.nav->pop();
        QVERIFY(!QCoro::waitFor(std::move(task)));
        QVERIFY(!w.snack());

        // A success after closing completes with true, silently.
        auto* page2 = new QWidget;
        w.nav->pushRoute(std::make_unique<Route>([page2] { return page2; }), false);
        QPointer<QWidget> gone(page2);
        w.nav->pop();
        QVERIFY(QCoro::waitFor(runWithSnack(page2, [] { return answer(Json{{"message", "x"}}); })));
        QVERIFY(!w.snack());
    }

    // An action without an answer has no message to offer, so the caller's text is the one shown.
    void voidActions()
    {
        Window w;
        const bool ok = QCoro::waitFor(runWithSnack(
            w.first, []() -> QCoro::Task<> { co_return; }, QStringLiteral("حذف شد")));
        QVERIFY(ok);
        QCOMPARE(w.snack()->message(), QStringLiteral("حذف شد"));
    }

    void copySucceeds()
    {
        Window w;
        QString copied;
        // Takes the place of the system clipboard and reports success by returning true. The text
        // is recorded to show that it arrives unchanged.
        setClipboardWriterForTest([&](const QString& t) {
            copied = t;
            return true;
        });
        QVERIFY(QCoro::waitFor(copyOrShow(w.first, QStringLiteral("http://127.0.0.1/t/42"))));
        QCOMPARE(copied, QStringLiteral("http://127.0.0.1/t/42"));
        QCOMPARE(w.nav->depth(), 1);   // no dialog
    }

    // No writer is installed here, and cleanup has removed that of the test before, so the text
    // goes to the platform's clipboard. Where copying is refused the test is skipped, not failed.
    void systemClipboardRoundTrip()
    {
        // The offscreen platform keeps an in-process clipboard.
        if (!QCoro::waitFor(copyToClipboard(QStringLiteral("کد ABC"))))
            QSKIP("no clipboard on this platform");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("کد ABC"));
    }

    void refusedCopyShowsTheText()
    {
        Window w;
        setClipboardWriterForTest([](const QString&) { return false; });
        const QString link = QStringLiteral("http://127.0.0.1:8790/?party=AB12");
        // The task is kept and not awaited yet: it finishes only when the fallback dialog closes,
        // and the dialog must first be examined and clicked.
        auto task = copyOrShow(w.first, link);
        w.advance(300);
        QCOMPARE(w.nav->depth(), 2);
        auto* dialog = qobject_cast<CopyFallbackDialog*>(w.nav->topRoute()->page());
        QVERIFY(dialog);
        QCOMPARE(dialog->textBox()->toPlainText(), link);
        QVERIFY(dialog->textBox()->isReadOnly());
        // The link keeps its left-to-right order whatever the direction of the surrounding
        // interface.
        QCOMPARE(dialog->textBox()->layoutDirection(), Qt::LeftToRight);
        QVERIFY(dialog->width() <= CopyFallbackDialog::kMaxWidth);
        QCOMPARE(dialog->closeButton()->text(), QStringLiteral("بستن"));
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        // Showing the text is not counted as copying, so the result is false even though the user
        // had the chance to copy by hand.
        QVERIFY(!QCoro::waitFor(std::move(task)));
        w.advance(300);
        QCOMPARE(w.nav->depth(), 1);
    }

    void refusedCopyAfterTheScreenClosedShowsNothing()
    {
        Window w;
        setClipboardWriterForTest([](const QString&) { return false; });
        auto* page = new QWidget;
        w.nav->pushRoute(std::make_unique<Route>([page] { return page; }), false);
        w.nav->pop();
        QVERIFY(!QCoro::waitFor(copyOrShow(page, QStringLiteral("x"))));
        // Gives a dialog time to appear if one had been opened, so the depth of 1 below is not
        // just read too early.
        w.advance(400);
        QCOMPARE(w.nav->depth(), 1);
    }

    void fallbackDialogInANarrowWindow()
    {
        Window w;
        // Both the window and the navigator are resized, so the dialog is laid out for a width of
        // 300. Less 24 on each side, that leaves 252.
        w.window.resize(300, 600);
        w.nav->resize(300, 600);
        setClipboardWriterForTest([](const QString&) { return false; });
        // Two thousand letters without a space would need far more height than the box may take,
        // which puts its limit to the test.
        auto task = copyOrShow(w.first, QString(2000, QLatin1Char('x')));
        w.advance(300);
        auto* dialog = qobject_cast<CopyFallbackDialog*>(w.nav->topRoute()->page());
        QVERIFY(dialog);
        // 24 from each side; the long text scrolls inside a box at most 240 high.
        QCOMPARE(dialog->geometry().left(), 24);
        QCOMPARE(dialog->width(), 300 - 48);
        QVERIFY(dialog->textBox()->height() <= 240);
        // Closes the dialog without its button, and this too must count as not copied. It also
        // lets the pending task finish before the window goes.
        closeDialog(dialog);
        QVERIFY(!QCoro::waitFor(std::move(task)));
    }

    void neverSharesNatively() { QVERIFY(!QCoro::waitFor(canShareNatively())); }
};

// The application object created here is also what makes the clipboard available to the tests.
QTEST_MAIN(TestDialogsActions)
#include "tst_dialogs_actions.moc"
