// Dialogs at the keyboard: where the focus is when one opens (typing at once
// is kept), what Enter does, and Ctrl+Enter in a multi-line box.
#include "kit/forms/field.h"
#include "kit/forms/form_dialog.h"
#include "kit/forms/form_text_input.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/navigator.h"
#include "support/navigator_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// The key doubles as the label, and it is the name that comes back in the sent JSON, which is why
// the rows expect "text", "multiline" or "choice" there. A choice field also gets two options, so
// that it has something to send.
Field field(const char* key, FieldType type)
{
    Field f;
    f.key = QString::fromUtf8(key);
    f.label = QString::fromUtf8(key);
    f.type = type;
    if (type == FieldType::choice)
        f.choices = {{QStringLiteral("a"), QStringLiteral("الف")}, {QStringLiteral("b"), QStringLiteral("ب")}};
    return f;
}
} // namespace

class TestDialogKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each dialog opens, the user types "salam" at once into whatever has the
    // focus and presses the keys of the row, as the keyboard sends them.
    void keys_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("focused");   // "line", "multi", "confirm", "cancel"
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("outcome");   // "sent:<json>", "yes", "no", "open"
        // The expected JSON names only the field that was typed into: the multi-line field left
        // empty is not sent as an empty text.
        QTest::newRow("form: the first field, Enter sends")
            << "text,multiline" << "line" << int(Qt::NoModifier) << R"(sent:{"text":"salam"})";
        QTest::newRow("form: a multi-line first field, Enter is a new line")
            << "multiline,text" << "multi" << int(Qt::NoModifier) << "open";
        QTest::newRow("form: a multi-line first field, Ctrl+Enter sends")
            << "multiline,text" << "multi" << int(Qt::ControlModifier) << R"(sent:{"multiline":"salam"})";
        // "submit" matches neither text kind below, so the last action is expected to have the
        // focus. Nothing is picked in this row, yet "a", the first option, is sent.
        QTest::newRow("form: no text field, Enter runs the submit button")
            << "choice" << "submit" << int(Qt::NoModifier) << R"(sent:{"choice":"a"})";
        QTest::newRow("confirm: Enter confirms") << "confirm" << "confirm" << int(Qt::NoModifier) << "yes";
        // The dialog's name only has to start with "confirm", so this row opens the same dialog as
        // the one above. The focus is moved to the cancel button further down.
        QTest::newRow("confirm: Enter on a focused cancel") << "confirm, cancel" << "cancel" << int(Qt::NoModifier)
                                                            << "no";
    }
    void keys()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, focused);
        QFETCH(int, modifiers);
        QFETCH(QString, outcome);
        // Waits for the window to be active, because keyboard focus is reported only for an active
        // window. Without that the focus widget read below could be null.
        NavigatorWindow w({.size = {800, 900}, .direction = Qt::RightToLeft, .wait = NavigatorWindowSetup::Wait::active});

        // Declared before the tasks and so destroyed after them: the submit function keeps a
        // reference to this list for as long as the form may call it.
        std::vector<Json> sent;
        // Only one of the two tasks is filled in a row. The optional lets it start inside a branch
        // and still be awaited at the end, after the keys have been pressed.
        std::optional<QCoro::Task<bool>> form;
        std::optional<QCoro::Task<bool>> confirm;
        if (dialog.startsWith(QLatin1String("confirm"))) {
            confirm.emplace(confirmDialog(w.first, QStringLiteral("حذف شود؟")));
        } else {
            std::vector<Field> fields;
            for (const QString& kind : dialog.split(QLatin1Char(',')))
                fields.push_back(field(qPrintable(kind), kind == QLatin1String("text")        ? FieldType::text
                                                           : kind == QLatin1String("multiline") ? FieldType::multiline
                                                                                                 : FieldType::choice));
            // The co_return makes this a coroutine that finishes without waiting, so the form sees
            // its submit succeed directly after the values are recorded.
            FormSubmit submit = [&sent](Json values) -> QCoro::Task<> {
                sent.push_back(std::move(values));
                co_return;
            };
            form.emplace(showFormDialog(w.first, fields, submit, QStringLiteral("فرم")));
        }
        // The dialog needs time to open before its card and the focus can be examined.
        w.advance(400);
        auto* card = qobject_cast<DialogCard*>(w.nav->topRoute()->page());
        QVERIFY(card);

        // Where the focus went by itself.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && card->isAncestorOf(focus));
        if (focused == QLatin1String("line"))
            QVERIFY(qobject_cast<QLineEdit*>(focus));
        else if (focused == QLatin1String("multi"))
            QVERIFY(qobject_cast<QPlainTextEdit*>(focus));
        else
            QCOMPARE(focus, card->actions().back());
        // The dialog opens with the focus on its last action, so one Shift+Tab steps back to the
        // first. The focus is then read again, since the old pointer still names the confirming
        // button.
        if (focused == QLatin1String("cancel")) {
            QTest::keyClick(focus, Qt::Key_Tab, Qt::ShiftModifier);
            focus = QApplication::focusWidget();
            QCOMPARE(focus, card->actions().front());
        }

        // Typed into the widget that took the focus by itself, with no click first: that is the
        // promise being tested. Rows that land on a button type nothing.
        if (focused == QLatin1String("line") || focused == QLatin1String("multi"))
            QTest::keyClicks(focus, QStringLiteral("salam"));
        // Enter goes to whatever has the focus now, which after the Shift+Tab is the cancel
        // button. The modifiers travel through the data table as an int and are cast back here.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        w.advance(400);

        // The form must still be there with nothing sent, and the line break must be in the text.
        // The test then closes the dialog itself, because waiting on the task of an open form
        // would not end. A form closed this way gives false.
        if (outcome == QLatin1String("open")) {
            QVERIFY(sent.empty());
            QCOMPARE(w.nav->topRoute()->page(), card);
            auto* box = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
            QVERIFY(box);
            QCOMPARE(box->toPlainText(), QStringLiteral("salam\n"));
            closeDialog(card);
            w.advance(400);
            QVERIFY(!QCoro::waitFor(std::move(*form)));
        } else if (outcome.startsWith(QLatin1String("sent:"))) {
            // Exactly one submit is allowed, so a key press handled both by the text box and by
            // the dialog would fail here.
            QCOMPARE(sent.size(), size_t(1));
            // Cuts off the five characters of "sent:" and compares the rest with the compact JSON,
            // so spacing in the data rows matters.
            QCOMPARE(QString::fromStdString(sent[0].dump()), outcome.mid(5));
            QVERIFY(QCoro::waitFor(std::move(*form)));
        } else {
            QCOMPARE(QCoro::waitFor(std::move(*confirm)), outcome == QLatin1String("yes"));
        }
    }
};

QTEST_MAIN(TestDialogKeys)
#include "tst_dialog_keys.moc"
