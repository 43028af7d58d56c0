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
struct Window : NavigatorWindow
{
    Window() : NavigatorWindow({.size = {800, 900}, .direction = Qt::RightToLeft}) {}
    FormDialog* form() const
    {
        return nav->topRoute() ? qobject_cast<FormDialog*>(nav->topRoute()->page()) : nullptr;
    }
};

Field field(const char* key, const char* label, FieldType type, Json initial = Json(), bool required = false)
{
    Field f;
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
    std::vector<Json> sent;
    FormSubmit submit()
    {
        return [this](Json values) -> QCoro::Task<> { return receive(std::move(values)); };
    }
    void accept() { answer(nullptr); }
    void refuse(const QString& message) { answer(std::make_exception_ptr(ApiError(message, 422, QStringLiteral("invalid")))); }
    void crash() { answer(std::make_exception_ptr(std::logic_error("not a service error"))); }

Q_SIGNALS:
    void answered();

private:
    void answer(std::exception_ptr e)
    {
        m_next = e;
        Q_EMIT answered();
    }
    QCoro::Task<> receive(Json values)
    {
        sent.push_back(std::move(values));
        co_await qCoro(this, &Service::answered);
        if (m_next)
            std::rethrow_exception(m_next);
    }
    std::exception_ptr m_next;
};

void typeInto(FormTextInput* input, const QString& text)
{
    input->setText(text);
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
        auto task = showFormDialog(w.first, fields, service.submit(), QStringLiteral("تیکت تازه"), QStringLiteral("ارسال"));
        w.advance(300);
        FormDialog* form = w.form();
        QVERIFY(form);
        QCOMPARE(form->title(), QStringLiteral("تیکت تازه"));
        QCOMPARE(form->submitButton()->label(), QStringLiteral("ارسال"));
        QCOMPARE(form->cancelButton()->text(), QStringLiteral("انصراف"));
        QCOMPARE(form->accent(), Palette::brandRed);
        QCOMPARE(form->maxWidth(), 480.0);

        typeInto(form->textInput("subject"), QStringLiteral("  پخش قطع می‌شود  "));
        typeInto(form->textInput("count"), QStringLiteral("۱۲۳"));
        typeInto(form->textInput("tags"), QStringLiteral("پخش، صدا,\nزیرنویس"));
        typeInto(form->textInput("secret"), QStringLiteral(" a b "));
        QTest::mouseClick(form->toggleRow("notify"), Qt::LeftButton);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QCOMPARE(service.sent.size(), size_t(1));
        const Json expected{{"subject", "پخش قطع می‌شود"}, {"count", 123}, {"tags", {"پخش", "صدا", "زیرنویس"}},
                            {"secret", " a b "}, {"notify", true}};
        QCOMPARE(QString::fromStdString(service.sent[0].dump()), QString::fromStdString(expected.dump()));
        QVERIFY(form->isBusy());
        QVERIFY(form->submitButton()->isBusy());
        QVERIFY(!form->cancelButton()->isEnabled());
        service.accept();
        QVERIFY(QCoro::waitFor(std::move(task)));
        w.advance(300);
        QCOMPARE(w.nav->depth(), 1);
    }

    void validationStopsAtTheFirstField()
    {
        Window w;
        Service service;
        auto task = showFormDialog(w.first,
                                   {field("year", "سال", FieldType::number), field("title", "عنوان", FieldType::text, Json(), true)},
                                   service.submit(), QStringLiteral("ویرایش"));
        w.advance(300);
        FormDialog* form = w.form();
        typeInto(form->textInput("year"), QStringLiteral("12.5"));
        form->submitFormDialog();
        QCOMPARE(form->error(), std::optional(QStringLiteral("«سال» باید عدد صحیح باشد.")));
        QVERIFY(service.sent.empty());
        QVERIFY(!form->isBusy());
        w.advance(300);
        QVERIFY(form->errorArea()->banner()->isVisible());
        QCOMPARE(form->errorArea()->banner()->message(), QStringLiteral("«سال» باید عدد صحیح باشد."));
        QTRY_VERIFY(form->errorArea()->height() > 0);

        // The next message replaces it.
        typeInto(form->textInput("year"), QStringLiteral("1402"));
        form->submitFormDialog();
        QCOMPARE(form->error(), std::optional(QStringLiteral("«عنوان» الزامی است.")));
        QVERIFY(service.sent.empty());
        closeDialog(form);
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
        QCOMPARE(service.sent.size(), size_t(1));
        service.refuse(QStringLiteral("این نام پیش‌تر گرفته شده است."));
        QCoreApplication::processEvents();
        QVERIFY(!form->isBusy());
        QVERIFY(form->cancelButton()->isEnabled());
        QCOMPARE(form->error(), std::optional(QStringLiteral("این نام پیش‌تر گرفته شده است.")));
        QCOMPARE(edit->text(), QStringLiteral("سارا"));   // the values stay as typed
        QCOMPARE(w.nav->depth(), 2);

        // Submitting again clears the message while it runs.
        form->submitFormDialog();
        QVERIFY(!form->error());
        service.refuse(QStringLiteral("باز هم نه"));
        QCoreApplication::processEvents();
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
        QVERIFY(form->isBusy());
        QVERIFY(!form->error());
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);   // disabled while busy
        QCOMPARE(w.nav->depth(), 2);
        // A tap outside still closes it, with false.
        QTest::mouseClick(w.nav->topRoute()->host(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!QCoro::waitFor(std::move(task)));
    }

    void answerAfterTheDialogClosedChangesNothing()
    {
        Window w;
        Service service;
        auto task = showFormDialog(w.first, {field("name", "نام", FieldType::text, "x")}, service.submit(),
                                   QStringLiteral("نمایه"));
        w.advance(300);
        QPointer<FormDialog> form = w.form();
        form->submitFormDialog();
        QTest::mouseClick(w.nav->topRoute()->host(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!QCoro::waitFor(std::move(task)));
        service.refuse(QStringLiteral("دیر"));   // must not touch the closing dialog
        w.advance(400);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.nav->depth(), 1);
    }

    void inputsOfEveryKind()
    {
        Window w;
        Service service;
        Field hinted = field("body", "متن", FieldType::multiline, "سلام", true);
        hinted.hint = QStringLiteral("پیام خود را کامل بنویسید.");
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
        QCOMPARE(body->frame()->label(), QStringLiteral("متن *"));
        QVERIFY(body->hintView());
        QCOMPARE(body->hintView()->text(), QStringLiteral("پیام خود را کامل بنویسید."));
        QCOMPARE(body->visibleLines(), 3);
        body->setText(QStringLiteral("۱\n۲\n۳\n۴\n۵\n۶\n۷\n۸\n۹\n۱۰"));
        QCOMPARE(body->visibleLines(), 8);
        // Enter in a multi-line input starts a new line instead of submitting.
        body->textEdit()->setFocus();
        QTest::keyClick(body->textEdit(), Qt::Key_Return);
        QVERIFY(service.sent.empty());

        FormChoiceInput* choice = form->choiceInput("type");
        QCOMPARE(choice->frame()->label(), QStringLiteral("نوع"));
        QCOMPARE(choice->comboBox()->count(), 2);
        QCOMPARE(choice->comboBox()->currentText(), QStringLiteral("فیلم"));   // initial not among the keys
        choice->comboBox()->setCurrentIndex(1);
        QCOMPARE(choice->selection(), Json("series"));

        QCOMPARE(form->textInput("poster_url")->textDirection(), Qt::LeftToRight);
        QCOMPARE(form->textInput("starts_at")->textDirection(), Qt::LeftToRight);
        QCOMPARE(form->textInput("linked")->textDirection(), Qt::RightToLeft);
        QCOMPARE(form->textInput("pin")->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(form->textInput("pin")->textDirection(), Qt::LeftToRight);
        QCOMPARE(form->textInput("year")->lineEdit()->text(), QStringLiteral("1402"));
        QCOMPARE(form->textInput("year")->textDirection(), Qt::LeftToRight);
        QVERIFY(form->toggleRow("on")->isOn());

        // An empty field's direction follows the surrounding layout; typing Latin turns it.
        FormTextInput* linked = form->textInput("linked");
        linked->setText(QString());
        QCOMPARE(linked->textDirection(), Qt::RightToLeft);
        linked->setText(QStringLiteral("Dune"));
        QCOMPARE(linked->textDirection(), Qt::LeftToRight);
        QCOMPARE(linked->lineEdit()->layoutDirection(), Qt::LeftToRight);

        // The label floats once the input holds something.
        FormTextInput* starts = form->textInput("starts_at");
        QVERIFY(!starts->frame()->isLabelFloating());
        starts->setText(QStringLiteral("2024-01-01"));
        QVERIFY(starts->frame()->isLabelFloating());
        closeDialog(form);
        QVERIFY(!QCoro::waitFor(std::move(task)));
    }

    void reopeningStartsFromTheInitialValues()
    {
        Window w;
        Service service;
        const std::vector<Field> fields{field("name", "نام", FieldType::text, "اول")};
        auto first = showFormDialog(w.first, fields, service.submit(), QStringLiteral("نمایه"));
        w.advance(300);
        w.form()->textInput("name")->setText(QStringLiteral("دوم"));
        closeDialog(w.form());
        QVERIFY(!QCoro::waitFor(std::move(first)));
        w.advance(300);
        auto second = showFormDialog(w.first, fields, service.submit(), QStringLiteral("نمایه"));
        w.advance(300);
        QCOMPARE(w.form()->textInput("name")->text(), QStringLiteral("اول"));
        popFalse(w.form());
        QVERIFY(!QCoro::waitFor(std::move(second)));
    }
};

QTEST_MAIN(TestFormDialog)
#include "tst_form_dialog.moc"
