// The form dialog as a user meets it: its inputs, what a submission sends,
// validation and service messages inside the dialog, busy state, results.
#include "core/base/api_error.h"
#include "kit/layers/navigator.h"
#include "kit/motion/animation.h"
#include "kit/layers/dialog_route.h"
#include "kit/controls/notice_box.h"
#include "kit/forms/form_choice_input.h"
#include "kit/forms/form_dialog.h"
#include "kit/forms/form_field_frame.h"
#include "kit/forms/form_text_input.h"
#include "kit/forms/form_toggle_row.h"
#include "kit/controls/primary_button.h"
#include "kit/text/text_view.h"
#include "support/navigator_window.h"

#include <QComboBox>
#include <QCoro/QCoroSignal>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Each test opens a dialog with showFormDialog, advances 300 ms so that it has opened, and reaches
// it through the navigator's top route. Service stands in for the receiver of a submission: it
// records the values and holds its coroutine until the test calls accept, refuse or crash. The
// task from showFormDialog gives true after an accepted submission and false when the dialog is
// closed otherwise. QCoro::waitFor runs the event loop until that result is there, so the dialog
// must be ended before it is called. The small helpers send keys and clicks through the native
// window, where Qt finds the receiver.
struct Window : NavigatorWindow
{
    // Waits for the window to be active, since the tests that type depend on real keyboard focus.
    Window() : NavigatorWindow({.size = {800, 900}, .direction = Qt::RightToLeft, .wait = NavigatorWindowSetup::Wait::active}) {}
    FormDialog* form() const
    {
        // Null when there is no route, or when the top page is something other than a form dialog.
        return nav->topRoute() ? qobject_cast<FormDialog*>(nav->topRoute()->page()) : nullptr;
    }
};

// The default initial value is a null Json, meaning none. The check is not set here; tests that
// need one assign it afterwards.
Field field(const char* key, const char* label, FieldType type, Json initial = Json(), bool required = false)
{
    Field f;
    // Keys and labels come in as UTF-8 literals, and the labels are Persian, so a Latin-1
    // conversion would garble them.
    f.key = QString::fromUtf8(key);
    f.label = QString::fromUtf8(label);
    f.type = type;
    f.initial = std::move(initial);
    f.required = required;
    return f;
}

// The service's side of a submission: records what was sent and answers
// when the test says so.
class Service : public QObject
{
    Q_OBJECT
public:
    // One entry per submission, in order, so its size also shows whether a second submission got
    // through.
    std::vector<Json> sent;
    FormSubmit submit()
    {
        // The callback keeps a pointer to this object, so the service has to outlive the dialog's
        // use of it.
        return [this](Json values) -> QCoro::Task<> { return receive(std::move(values)); };
    }
    // A null exception pointer means success; receive then simply returns.
    void accept() { answer(nullptr); }
    // An ApiError is the kind of failure whose message the dialog shows to the user.
    void refuse(const QString& message) { answer(std::make_exception_ptr(ApiError(message, 422, QStringLiteral("invalid")))); }
    // Any exception that is not an ApiError would serve here; it stands for a fault the dialog
    // does not turn into a message.
    void crash() { answer(std::make_exception_ptr(std::logic_error("not a service error"))); }

Q_SIGNALS:
    void answered();

private:
    void answer(std::exception_ptr e)
    {
        // Stored before the signal is emitted, because the waiting coroutine reads it once the
        // signal wakes it.
        m_next = e;
        Q_EMIT answered();
    }
    // Taken by value so that the coroutine owns the values while it is suspended; a reference
    // could outlive what it points to.
    QCoro::Task<> receive(Json values)
    {
        // Recorded before the first suspension, which lets a test look at the values right after
        // the click, without running the event loop.
        sent.push_back(std::move(values));
        // Waits for the next signal only. An answer emitted while nothing waits here is not kept
        // for a later submission, so tests submit first and answer second.
        co_await qCoro(this, &Service::answered);
        // Rethrown inside the coroutine, so the failure reaches whoever awaits the submission.
        if (m_next)
            std::rethrow_exception(m_next);
    }
    std::exception_ptr m_next;
};

void typeInto(FormTextInput* input, const QString& text)
{
    // Replaces the whole text in one step and needs no focus, which suits Persian text that
    // typeKeys cannot send.
    input->setText(text);
}

// Keys as the keyboard sends them: to the window, which hands them to what
// has the focus.
void press(Window& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(w.window.windowHandle(), key, modifiers);
}
void typeKeys(Window& w, const QString& ascii)
{
    // Each character is narrowed to Latin-1 for the key event, so only plain ASCII text belongs
    // here.
    for (const QChar c : ascii)
        QTest::keyClick(w.window.windowHandle(), c.toLatin1());
}
void clickAt(Window& w, QWidget* target)
{
    // The target's centre is converted to window coordinates because the click is addressed to the
    // window.
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      target->mapTo(&w.window, target->rect().center()));
}
QWidget* focused(Window& w)
{
    // Asks the window, not the application, so the answer is the focus widget inside this window.
    return w.window.focusWidget();
}
} // namespace

class TestFormDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void submitsTheCollectedValues()
    {
        Window w;
        Service service;
        std::vector<Field> fields{field("subject", "موضوع", FieldType::text, Json(), true),
                                  field("count", "تعداد", FieldType::number),
                                  field("tags", "برچسب‌ها", FieldType::list),
                                  field("secret", "رمز", FieldType::password),
                                  field("notify", "اعلان", FieldType::toggle)};
        // The dialog opens while the returned task is still pending; the task is kept so that its
        // result can be awaited at the end.
        auto task = showFormDialog(w.first, fields, service.submit(), QStringLiteral("تیکت تازه"), QStringLiteral("ارسال"));
        w.advance(300);
        FormDialog* form = w.form();
        QVERIFY(form);
        QCOMPARE(form->title(), QStringLiteral("تیکت تازه"));
        QCOMPARE(form->submitButton()->label(), QStringLiteral("ارسال"));
        QCOMPARE(form->cancelButton()->text(), QStringLiteral("انصراف"));
        // Neither accent nor width was passed in, so these are the dialog's defaults.
        QCOMPARE(form->accent(), Palette::brandRed);
        QCOMPARE(form->maxWidth(), 480.0);

        // The spaces around the text must be gone in what is sent, whereas those around the
        // password below must stay, since they may be part of it.
        typeInto(form->textInput("subject"), QStringLiteral("  پخش قطع می‌شود  "));
        // Persian digits are typed, and the service must receive the number 123, not a string.
        typeInto(form->textInput("count"), QStringLiteral("۱۲۳"));
        // The entries are separated by a Persian comma, a Latin comma and a line break, and there
        // is a space after the first comma. All three separators must split, and the space must
        // not end up in an entry.
        typeInto(form->textInput("tags"), QStringLiteral("پخش، صدا,\nزیرنویس"));
        typeInto(form->textInput("secret"), QStringLiteral(" a b "));
        // The switch had no initial value, and one click makes it true.
        QTest::mouseClick(form->toggleRow("notify"), Qt::LeftButton);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QCOMPARE(service.sent.size(), size_t(1));
        const Json expected{{"subject", "پخش قطع می‌شود"}, {"count", 123}, {"tags", {"پخش", "صدا", "زیرنویس"}},
                            {"secret", " a b "}, {"notify", true}};
        // Comparing the JSON text also compares types, as 123 and "123" differ there, and a
        // failure prints both sides.
        QCOMPARE(QString::fromStdString(service.sent[0].dump()), QString::fromStdString(expected.dump()));
        // The service has not answered yet, so the dialog is busy and neither button can be used.
        QVERIFY(form->isBusy());
        QVERIFY(form->submitButton()->isBusy());
        QVERIFY(!form->cancelButton()->isEnabled());
        service.accept();
        // Accepting is the one way in these tests to get true from the task.
        QVERIFY(QCoro::waitFor(std::move(task)));
        w.advance(300);
        // Depth 1 is the window's first page alone; an open dialog makes it 2.
        QCOMPARE(w.nav->depth(), 1);
    }

    void validationStopsAtTheFirstField()
    {
        Window w;
        Service service;
        // Both fields would fail, the year by its content and the title by being empty. Only the
        // first in order may be reported.
        auto task = showFormDialog(w.first,
                                   {field("year", "سال", FieldType::number), field("title", "عنوان", FieldType::text, Json(), true)},
                                   service.submit(), QStringLiteral("ویرایش"));
        w.advance(300);
        FormDialog* form = w.form();
        typeInto(form->textInput("year"), QStringLiteral("12.5"));
        form->submitFormDialog();
        QCOMPARE(form->error(), std::optional(QStringLiteral("«سال» باید عدد صحیح باشد.")));
        // A value that fails the checks is never handed to the service, and the dialog must not
        // look busy either.
        QVERIFY(service.sent.empty());
        QVERIFY(!form->isBusy());
        w.advance(300);
        QVERIFY(form->errorArea()->banner()->isVisible());
        QCOMPARE(form->errorArea()->banner()->message(), QStringLiteral("«سال» باید عدد صحیح باشد."));
        // The error area opens by animation, so its height is retried instead of read once.
        QTRY_VERIFY(form->errorArea()->height() > 0);

        // The next message replaces it.
        typeInto(form->textInput("year"), QStringLiteral("1402"));
        form->submitFormDialog();
        // With the year corrected the check moves on to the next field, and its message takes the
        // place of the old one.
        QCOMPARE(form->error(), std::optional(QStringLiteral("«عنوان» الزامی است.")));
        QVERIFY(service.sent.empty());
        closeDialog(form);
        // Closing without an accepted submission gives false.
        QVERIFY(!QCoro::waitFor(std::move(task)));
    }

    void serviceRefusalStaysInTheDialog()
    {
        Window w;
        Service service;
        auto task = showFormDialog(w.first, {field("name", "نام", FieldType::text, "سارا")}, service.submit(),
                                   QStringLiteral("نمایه"));
        w.advance(300);
        FormDialog* form = w.form();
        // Enter in a one-line input submits, once while the first one runs.
        QLineEdit* edit = form->textInput("name")->lineEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Return);
        // The second Enter arrives while the first submission is still waiting and must not
        // produce another one.
        QCOMPARE(service.sent.size(), size_t(1));
        service.refuse(QStringLiteral("این نام پیش‌تر گرفته شده است."));
        // Gives the event loop a turn, so the waiting submission can resume and the dialog can
        // take in the refusal.
        QCoreApplication::processEvents();
        QVERIFY(!form->isBusy());
        QVERIFY(form->cancelButton()->isEnabled());
        QCOMPARE(form->error(), std::optional(QStringLiteral("این نام پیش‌تر گرفته شده است.")));
        QCOMPARE(edit->text(), QStringLiteral("سارا"));   // the values stay as typed
        // The dialog is still open above the first page: a refusal does not close it.
        QCOMPARE(w.nav->depth(), 2);

        // Submitting again clears the message while it runs.
        form->submitFormDialog();
        // The old message goes when the new submission starts, not when its answer comes.
        QVERIFY(!form->error());
        service.refuse(QStringLiteral("باز هم نه"));
        QCoreApplication::processEvents();
        // Cancel works again because the second refusal has ended the busy state.
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        QVERIFY(!QCoro::waitFor(std::move(task)));
    }

    void otherFailuresLeaveItBusy()
    {
        Window w;
        Service service;
        auto task = showFormDialog(w.first, {field("name", "نام", FieldType::text, "x")}, service.submit(),
                                   QStringLiteral("نمایه"));
        w.advance(300);
        FormDialog* form = w.form();
        form->submitFormDialog();
        service.crash();
        QCoreApplication::processEvents();
        // Only an ApiError brings the dialog back to an editable state; after any other exception
        // it keeps waiting and shows no message.
        QVERIFY(form->isBusy());
        QVERIFY(!form->error());
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);   // disabled while busy
        // The click on the disabled button changed nothing, so the dialog is still on top of the
        // first page.
        QCOMPARE(w.nav->depth(), 2);
        // A tap outside still closes it, with false.
        QTest::mouseClick(w.nav->topRoute()->host(), Qt::LeftButton, {}, QPoint(5, 5));
        // The point (5, 5) is in the corner of an 800 pixel wide window, well away from a dialog
        // at most 480 wide. The tap counts as outside and closes the dialog even while it is busy.
        QVERIFY(!QCoro::waitFor(std::move(task)));
    }

    void answerAfterTheDialogClosedChangesNothing()
    {
        Window w;
        Service service;
        auto task = showFormDialog(w.first, {field("name", "نام", FieldType::text, "x")}, service.submit(),
                                   QStringLiteral("نمایه"));
        w.advance(300);
        // A QPointer becomes null if the dialog is deleted, so it cannot dangle once the dialog
        // has closed.
        QPointer<FormDialog> form = w.form();
        form->submitFormDialog();
        QTest::mouseClick(w.nav->topRoute()->host(), Qt::LeftButton, {}, QPoint(5, 5));
        // The result is there as soon as the dialog closes, although its submission has not been
        // answered.
        QVERIFY(!QCoro::waitFor(std::move(task)));
        service.refuse(QStringLiteral("دیر"));   // must not touch the closing dialog
        w.advance(400);
        // Completes the deletion of the closed dialog within the test, so that a late access to it
        // would show up here and not in a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.nav->depth(), 1);
    }

    void inputsOfEveryKind()
    {
        Window w;
        Service service;
        Field hinted = field("body", "متن", FieldType::multiline, "سلام", true);
        hinted.hint = QStringLiteral("پیام خود را کامل بنویسید.");
        // The initial value is deliberately not one of the choices, to see what the input falls
        // back to.
        Field kind = field("type", "نوع", FieldType::choice, "nope");
        kind.choices = {{"movie", "فیلم"}, {"series", "سریال"}};
        std::vector<Field> fields{hinted,
                                  kind,
                                  field("poster_url", "پوستر", FieldType::text, "پوستر فارسی"),
                                  field("linked", "پیوسته", FieldType::text, "متن"),
                                  field("starts_at", "شروع", FieldType::text),
                                  field("pin", "رمز", FieldType::password, "1234"),
                                  field("year", "سال", FieldType::number, 1402),
                                  field("on", "روشن", FieldType::toggle, true)};
        auto task = showFormDialog(w.first, fields, service.submit(), QStringLiteral("همه"));
        w.advance(300);
        FormDialog* form = w.form();

        FormTextInput* body = form->textInput("body");
        QVERIFY(body->textEdit());
        // A required field is marked by a star after its label; the optional choice below has
        // none.
        QCOMPARE(body->frame()->label(), QStringLiteral("متن *"));
        QVERIFY(body->hintView());
        QCOMPARE(body->hintView()->text(), QStringLiteral("پیام خود را کامل بنویسید."));
        // One short line still shows three lines.
        QCOMPARE(body->visibleLines(), 3);
        body->setText(QStringLiteral("۱\n۲\n۳\n۴\n۵\n۶\n۷\n۸\n۹\n۱۰"));
        // Ten lines are entered and eight are shown, which is the upper limit of the growth.
        QCOMPARE(body->visibleLines(), 8);
        // Enter in a multi-line input starts a new line instead of submitting.
        body->textEdit()->setFocus();
        QTest::keyClick(body->textEdit(), Qt::Key_Return);
        // Nothing was sent, although the same key submits from a one-line input.
        QVERIFY(service.sent.empty());

        FormChoiceInput* choice = form->choiceInput("type");
        QCOMPARE(choice->frame()->label(), QStringLiteral("نوع"));
        QCOMPARE(choice->comboBox()->count(), 2);
        // An unknown initial value selects the first choice, so the box is never without a
        // selection.
        QCOMPARE(choice->comboBox()->currentText(), QStringLiteral("فیلم"));   // initial not among the keys
        choice->comboBox()->setCurrentIndex(1);
        // The selection is the choice's key, not the label that the user sees.
        QCOMPARE(choice->selection(), Json("series"));

        QCOMPARE(form->textInput("poster_url")->textDirection(), Qt::LeftToRight);
        // This field is empty inside a right-to-left window, so its left-to-right direction comes
        // from neither the text nor the layout.
        QCOMPARE(form->textInput("starts_at")->textDirection(), Qt::LeftToRight);
        QCOMPARE(form->textInput("linked")->textDirection(), Qt::RightToLeft);
        QCOMPARE(form->textInput("pin")->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(form->textInput("pin")->textDirection(), Qt::LeftToRight);
        // The initial number appears in Latin digits, without grouping.
        QCOMPARE(form->textInput("year")->lineEdit()->text(), QStringLiteral("1402"));
        QCOMPARE(form->textInput("year")->textDirection(), Qt::LeftToRight);
        QVERIFY(form->toggleRow("on")->isOn());

        // An empty field's direction follows the surrounding layout; typing Latin turns it.
        FormTextInput* linked = form->textInput("linked");
        linked->setText(QString());
        // With the text gone the direction falls back to that of the window, which is right to
        // left.
        QCOMPARE(linked->textDirection(), Qt::RightToLeft);
        linked->setText(QStringLiteral("Dune"));
        QCOMPARE(linked->textDirection(), Qt::LeftToRight);
        // The editor itself has to turn as well, not only the direction that the input reports.
        QCOMPARE(linked->lineEdit()->layoutDirection(), Qt::LeftToRight);

        // The label floats once the input holds something.
        FormTextInput* starts = form->textInput("starts_at");
        // While the input is empty and without focus, its label rests in the place of the text.
        QVERIFY(!starts->frame()->isLabelFloating());
        starts->setText(QStringLiteral("2024-01-01"));
        QVERIFY(starts->frame()->isLabelFloating());
        closeDialog(form);
        QVERIFY(!QCoro::waitFor(std::move(task)));
    }

    void enterOnASwitchSubmitsAndSpaceFlipsIt()
    {
        Window w;
        Service service;
        auto task = showFormDialog(w.first,
                                   {field("title", "عنوان", FieldType::text, "Road", true),
                                    field("description", "توضیحات", FieldType::multiline),
                                    field("is_public", "عمومی", FieldType::toggle, false)},
                                   service.submit(), QStringLiteral("ویرایش لیست پخش"));
        w.advance(300);
        FormDialog* form = w.form();
        // The dialog puts the focus into its first field when it opens, without a click.
        QCOMPARE(focused(w), form->textInput("title")->lineEdit());
        // The first Tab goes from the title to the multi-line description and the second to the
        // switch. Tab therefore has to leave a multi-line input instead of being typed into it.
        press(w, Qt::Key_Tab);
        press(w, Qt::Key_Tab);
        FormToggleRow* toggle = form->toggleRow("is_public");
        QCOMPARE(focused(w), toggle);
        press(w, Qt::Key_Space);
        QVERIFY(toggle->isOn());
        press(w, Qt::Key_Return);
        QVERIFY(toggle->isOn());   // Enter submits, it does not flip the switch
        QCOMPARE(service.sent.size(), size_t(1));
        // The description was left empty and has no entry at all in the sent object, neither an
        // empty string nor null.
        QCOMPARE(QString::fromStdString(service.sent[0].dump()),
                 QString::fromStdString(Json({{"title", "Road"}, {"is_public", true}}).dump()));
        service.accept();
        QVERIFY(QCoro::waitFor(std::move(task)));
    }

    // A field's own message goes as soon as the user corrects the field,
    // before any new submission; the other fields keep what they hold.
    void fieldMessageClearsOnceTheFieldIsValid_data()
    {
        // The enums travel as int because a QTest column needs a type known to Qt's meta-type
        // system; the test casts them back.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("replace");   // select everything before typing the correction
        QTest::addColumn<QString>("correction");
        const auto text = int(FieldType::text);
        QTest::newRow("ticket message") << int(FieldType::multiline) << int(FieldCheck::none) << QString()
                                        << QStringLiteral("«پیام» الزامی است.") << false << QStringLiteral("Hi");
        // Three spaces count as empty, so a required field made of them gets the same message as
        // one left untouched.
        QTest::newRow("playlist title") << text << int(FieldCheck::none) << QStringLiteral("   ")
                                        << QStringLiteral("«پیام» الزامی است.") << true << QStringLiteral("Road");
        QTest::newRow("new user's password") << int(FieldType::password) << int(FieldCheck::none) << QString()
                                             << QStringLiteral("«پیام» الزامی است.") << false << QStringLiteral("s3cret!!");
        QTest::newRow("year with a sign") << int(FieldType::number) << int(FieldCheck::none) << QStringLiteral("-1999")
                                          << QStringLiteral("«پیام» باید عدد صحیح بدون علامت باشد.") << true
                                          << QStringLiteral("1999");
        // A complete address is refused here because of its scheme. The characters U+2066 and
        // U+2069 in the message isolate the Latin parts, so they keep their order inside
        // right-to-left text.
        QTest::newRow("link address") << text << int(FieldCheck::webAddress) << QStringLiteral("ftp://cdn/x")
                                      << QStringLiteral("«پیام» باید نشانی کاملی با \u2066http://\u2069 یا \u2066https://\u2069 باشد.")
                                      << true << QStringLiteral("https://cdn.example/x.mp4");
        QTest::newRow("slug") << text << int(FieldCheck::slug) << QStringLiteral("my post")
                              << QStringLiteral("«پیام» فقط حرف، رقم، «-» و «_» می‌پذیرد؛ بدون فاصله و نشانه‌هایی مانند \u2066/ ? #\u2069.")
                              << true << QStringLiteral("my-post");
    }
    void fieldMessageClearsOnceTheFieldIsValid()
    {
        QFETCH(int, type);
        QFETCH(int, check);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, replace);
        QFETCH(QString, correction);
        Window w;
        Service service;
        // The field is required in every row, which is why the rows that type nothing already get
        // a message.
        Field checked = field("body", "پیام", FieldType(type), Json(), true);
        checked.check = FieldCheck(check);
        auto task = showFormDialog(w.first, {checked, field("subject", "موضوع", FieldType::text)}, service.submit(),
                                   QStringLiteral("فرم"));
        w.advance(300);
        FormDialog* form = w.form();
        // Makes sure that the keys sent next reach the field under test.
        QCOMPARE(focused(w), form->textInput("body")->editor());
        typeKeys(w, typed);
        clickAt(w, form->submitButton());
        QCOMPARE(form->error(), std::optional(message));
        QVERIFY(service.sent.empty());
        w.advance(300);
        QVERIFY(form->errorArea()->banner()->isVisible());

        // Typing elsewhere leaves the message; correcting the field clears it.
        clickAt(w, form->textInput("subject")->editor());
        typeKeys(w, QStringLiteral("x"));
        // The message belongs to the first field, so a change in another one must not clear it.
        QCOMPARE(form->error(), std::optional(message));
        clickAt(w, form->textInput("body")->editor());
        if (replace)
            press(w, Qt::Key_A, Qt::ControlModifier);
        // Neither returning to the field nor selecting its text counts as a correction; only
        // changed content does.
        QCOMPARE(form->error(), std::optional(message));
        typeKeys(w, correction);
        // No submission was made in between: typing alone has the field checked again and its
        // message removed.
        QVERIFY(!form->error());
        w.advance(300);
        // The area has to fold up completely; a hidden banner alone would leave a gap in the
        // dialog.
        QTRY_COMPARE(form->errorArea()->height(), 0);
        QVERIFY(!form->errorArea()->banner()->isVisible());
        QVERIFY(service.sent.empty());
        closeDialog(form);
        QVERIFY(!QCoro::waitFor(std::move(task)));
    }

    void serviceMessageStaysUntilTheNextSubmission()
    {
        Window w;
        Service service;
        auto task = showFormDialog(w.first, {field("title", "عنوان", FieldType::text, "Road", true)}, service.submit(),
                                   QStringLiteral("فرم"));
        w.advance(300);
        FormDialog* form = w.form();
        // Enter works without a click first, because the title has the focus from the start.
        press(w, Qt::Key_Return);
        service.refuse(QStringLiteral("این عنوان پیش‌تر گرفته شده است."));
        QCoreApplication::processEvents();
        typeKeys(w, QStringLiteral("s"));
        // The title is valid before and after the extra letter. The dialog cannot tell whether the
        // service would now accept it, so a refusal is not cleared by typing.
        QCOMPARE(form->error(), std::optional(QStringLiteral("این عنوان پیش‌تر گرفته شده است.")));
        closeDialog(form);
        QVERIFY(!QCoro::waitFor(std::move(task)));
    }

    // What is typed into a number, an address or a slug field and what the
    // dialog makes of it when the submit button is clicked.
    void checkedFieldsBeforeSending_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");   // empty: sent
        QTest::addColumn<QString>("sent");      // the value map, as JSON
        const auto number = int(FieldType::number);
        const auto text = int(FieldType::text);
        const auto none = int(FieldCheck::none);
        const QString signMessage = QStringLiteral("«مقدار» باید عدد صحیح بدون علامت باشد.");
        const QString addressMessage =
            QStringLiteral("«مقدار» باید نشانی کاملی با \u2066http://\u2069 یا \u2066https://\u2069 باشد.");
        const QString slugMessage =
            QStringLiteral("«مقدار» فقط حرف، رقم، «-» و «_» می‌پذیرد؛ بدون فاصله و نشانه‌هایی مانند \u2066/ ? #\u2069.");
        QTest::newRow("negative year") << number << none << QStringLiteral("-1999") << signMessage << QString();
        // The surrounding spaces are removed before the check, and what remains is still refused
        // for its sign.
        QTest::newRow("negative minutes") << number << none << QStringLiteral(" -90 ") << signMessage << QString();
        QTest::newRow("plus sign") << number << none << QStringLiteral("+5") << signMessage << QString();
        // Letters get the general number message; the one about signs is kept for numbers that
        // would be valid without theirs.
        QTest::newRow("letters") << number << none << QStringLiteral("12a")
                                 << QStringLiteral("«مقدار» باید عدد صحیح باشد.") << QString();
        QTest::newRow("year") << number << none << QStringLiteral("1999") << QString() << QStringLiteral("{\"v\":1999}");
        // Zero is a value like any other and must be sent, not mistaken for an empty field.
        QTest::newRow("zero") << number << none << QStringLiteral("0") << QString() << QStringLiteral("{\"v\":0}");
        const auto web = int(FieldCheck::webAddress);
        QTest::newRow("link without a scheme") << text << web << QStringLiteral("cdn.example/x.mp4") << addressMessage << QString();
        QTest::newRow("link of another scheme") << text << web << QStringLiteral("javascript:alert(1)") << addressMessage << QString();
        // The right scheme is not enough, the address must also name a host.
        QTest::newRow("link without a host") << text << web << QStringLiteral("https://") << addressMessage << QString();
        QTest::newRow("link with a space") << text << web << QStringLiteral("https://cdn.example/a b.mp4") << addressMessage << QString();
        // The scheme is accepted in capitals, and the address is sent exactly as typed, query
        // included.
        QTest::newRow("link") << text << web << QStringLiteral("HTTPS://cdn.example/x.mp4?t=1") << QString()
                              << QStringLiteral("{\"v\":\"HTTPS://cdn.example/x.mp4?t=1\"}");
        const auto image = int(FieldCheck::imageAddress);
        QTest::newRow("banner image path") << text << image << QStringLiteral("banners/1.jpg") << addressMessage << QString();
        // The image check also takes a path that starts with a slash. The row before it has no
        // leading slash and is refused with the same message as an incomplete link.
        QTest::newRow("banner image of the service") << text << image << QStringLiteral("/api/v1/image?ref=b1") << QString()
                                                     << QStringLiteral("{\"v\":\"/api/v1/image?ref=b1\"}");
        QTest::newRow("banner image") << text << image << QStringLiteral("http://img.example/b.jpg") << QString()
                                      << QStringLiteral("{\"v\":\"http://img.example/b.jpg\"}");
        const auto slug = int(FieldCheck::slug);
        QTest::newRow("slug with a space") << text << slug << QStringLiteral("hello world") << slugMessage << QString();
        QTest::newRow("slug with a slash") << text << slug << QStringLiteral("a/b") << slugMessage << QString();
        QTest::newRow("slug with a question mark") << text << slug << QStringLiteral("a?b=1") << slugMessage << QString();
        QTest::newRow("slug with a hash") << text << slug << QStringLiteral("a#b") << slugMessage << QString();
        // Letters, a digit, a hyphen and an underscore all pass, and the outer spaces are trimmed
        // first; only a space inside the slug is refused.
        QTest::newRow("slug") << text << slug << QStringLiteral(" neo_noir-2 ") << QString()
                              << QStringLiteral("{\"v\":\"neo_noir-2\"}");
    }
    void checkedFieldsBeforeSending()
    {
        QFETCH(int, type);
        QFETCH(int, check);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, sent);
        Window w;
        Service service;
        // The field is optional, so a message can only come from the content of what was typed.
        Field checked = field("v", "مقدار", FieldType(type));
        checked.check = FieldCheck(check);
        auto task = showFormDialog(w.first, {checked}, service.submit(), QStringLiteral("فرم"));
        w.advance(300);
        FormDialog* form = w.form();
        typeKeys(w, typed);
        clickAt(w, form->submitButton());
        // An empty expected message marks the rows that must be sent; they end with an accepted
        // submission and leave the test early.
        if (message.isEmpty()) {
            QVERIFY(!form->error());
            QCOMPARE(service.sent.size(), size_t(1));
            QCOMPARE(QString::fromStdString(service.sent[0].dump()), sent);
            service.accept();
            QVERIFY(QCoro::waitFor(std::move(task)));
            return;
        }
        QCOMPARE(form->error(), std::optional(message));
        // A refused value stays in the dialog, and the task still has to be ended by closing it.
        QVERIFY(service.sent.empty());
        closeDialog(form);
        QVERIFY(!QCoro::waitFor(std::move(task)));
    }

    void reopeningStartsFromTheInitialValues()
    {
        Window w;
        Service service;
        // Both dialogs are opened from the same list, which shows that editing in the first one
        // does not alter the fields it was given.
        const std::vector<Field> fields{field("name", "نام", FieldType::text, "اول")};
        auto first = showFormDialog(w.first, fields, service.submit(), QStringLiteral("نمایه"));
        w.advance(300);
        w.form()->textInput("name")->setText(QStringLiteral("دوم"));
        closeDialog(w.form());
        QVERIFY(!QCoro::waitFor(std::move(first)));
        // Time for the first dialog to finish closing, so that form() finds the second one
        // afterwards.
        w.advance(300);
        auto second = showFormDialog(w.first, fields, service.submit(), QStringLiteral("نمایه"));
        w.advance(300);
        // The edited text was discarded with the first dialog.
        QCOMPARE(w.form()->textInput("name")->text(), QStringLiteral("اول"));
        // Another way to end the dialog without submitting; the task gives false just as it does
        // after closeDialog.
        popFalse(w.form());
        QVERIFY(!QCoro::waitFor(std::move(second)));
    }
};

// Service and the test class both use Q_OBJECT in this source file, so the moc output included
// below is needed for each of them.
QTEST_MAIN(TestFormDialog)
#include "tst_form_dialog.moc"
