// The one-time code field: its input rule, the boxes' sizes and which box
// is active, and typing and pasting through the real line edit.
#include "core/signin/code_field.h"
#include "core/signin/sign_in_text_controller.h"
#include "kit/motion/animation.h"
#include "kit/tokens/fonts.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

namespace {
// Types text the way a keyboard does, character by character (any script).
void typeText(QWidget* target, const QString& text)
{
    // Steps through UTF-16 units, which is enough here because the digits and letters typed are
    // one unit each.
    for (QChar c : text) {
        // The character travels in the event's text, which is what a line edit inserts.
        // Key_unknown therefore serves for Persian and Arabic digits that have no key code of
        // their own.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}
} // namespace

class TestCodeField : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The application runs right to left, so the left-to-right box order checked below has to
        // come from the field itself.
        registerAppFonts();
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    }

    void formatter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Filtering has to come before the cut to six. Cutting first would keep the label's two
        // letters, the colon, the blank and two digits, and yield "12".
        QTest::newRow("pasted label, colon, blank and seven Persian digits")
            << QStringLiteral("کد: ۱۲۳۴۵۶۷") << QStringLiteral("123456");
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٤٥٦") << QStringLiteral("456");
        QTest::newRow("mixed scripts") << QStringLiteral("۱2٣") << QStringLiteral("123");
        QTest::newRow("separators dropped") << QStringLiteral(" 12-34 56 ") << QStringLiteral("123456");
        QTest::newRow("more than six") << QStringLiteral("123456789") << QStringLiteral("123456");
        QTest::newRow("no digits") << QStringLiteral("abc کد") << QString();
        QTest::newRow("other digit forms are not ASCII digits")
            << QStringLiteral("१२३") << QString(); // Devanagari
        QTest::newRow("empty") << QString() << QString();
    }
    void formatter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(otpDigitsFormatter(typed), kept);
    }

    void boxSizes_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("side");
        QTest::newRow("wide stays 54") << 800.0 << 54.0;
        // 364 is the narrowest width that still holds full boxes: 6 * 54 plus five gaps of 8.
        QTest::newRow("exactly enough") << 364.0 << 54.0;
        // (300 - 40) / 6 gives a side of about 43.3. Only the boxes shrink; the gaps stay 8, so
        // the row fills the 300 exactly.
        QTest::newRow("narrow shrinks") << 300.0 << (300.0 - 40) / 6;
    }
    void boxSizes()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, side);
        const OtpBoxLayout l = otpBoxLayout(width);
        QCOMPARE(l.side, side);
        QCOMPARE(l.height, 1.18 * side);
        QCOMPARE(l.gap, 8.0);
        QCOMPARE(l.rowWidth(), 6 * side + 40);
    }

    void typingAndPastingKeepOnlyDigits()
    {
        // Declared before the window, so the controller outlives the field, which the window owns
        // and deletes.
        TextController code;
        int submitted = 0;
        QWidget window;
        auto* field = new OtpCodeField(&code, [&] { ++submitted; }, 6, &window);
        field->setGeometry(0, 0, 400, 80);
        window.resize(400, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit* input = field->input();

        typeText(input, QStringLiteral("1a٢"));
        QCOMPARE(code.text(), QStringLiteral("12"));
        QCOMPARE(input->text(), QStringLiteral("12"));
        // The rule applies to the whole resulting text and not just to the pasted part: "12" is
        // followed by 3456789, and the cut leaves 123456.
        input->insert(QStringLiteral("کد: ۳۴۵۶۷۸۹"));
        QCOMPARE(code.text(), QStringLiteral("123456"));
        // The field rewrites the text while filtering; the cursor must still end up behind the
        // last digit.
        QCOMPARE(input->cursorPosition(), 6);
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(submitted, 1);

        // The controller drives the field as well (the screen empties it).
        code.clear();
        QCOMPARE(input->text(), QString());
        code.setText(QStringLiteral("98"));
        QCOMPARE(input->text(), QStringLiteral("98"));
        QCOMPARE(field->boxText(1), QStringLiteral("8"));
    }

    void activeBoxFollowsTextAndFocus()
    {
        TextController code;
        QWidget window;
        auto* field = new OtpCodeField(&code, {}, 6, &window);
        field->setBoxAnimationMs(0);
        // A second widget that can take the focus, needed to see the field lose it.
        auto* other = new QLineEdit(&window);
        field->setGeometry(0, 0, 400, 80);
        other->setGeometry(0, 90, 100, 30);
        window.resize(400, 130);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // It takes the focus when it is first shown.
        QTRY_VERIFY(field->input()->hasFocus());
        QCOMPARE(field->activeBox(), 0);

        code.setText(QStringLiteral("123"));
        // The active box is the next one to fill: three digits occupy boxes 0 to 2.
        QCOMPARE(field->activeBox(), 3);
        QCOMPARE(field->boxText(3), QString());
        code.setText(QStringLiteral("123456"));
        // A full code has no next box, so the index stays at the last one, 5, instead of becoming
        // 6.
        QCOMPARE(field->activeBox(), 5);
        QCOMPARE(field->boxText(5), QStringLiteral("6"));

        other->setFocus();
        QTRY_VERIFY(!field->input()->hasFocus());
        // Without focus no box is active, even though the code is still full.
        QCOMPARE(field->activeBox(), -1);
    }

    void boxesAreCentredLeftToRight()
    {
        TextController code;
        OtpCodeField field(&code, {}, 6);
        field.setContentsMargins(10, 20, 10, 16);
        field.resize(600, field.heightForWidth(600));
        // ceil(63.72) is 64, and the vertical margins 20 + 16 bring it to 100.
        QCOMPARE(field.heightForWidth(600), int(std::ceil(1.18 * 54)) + 36);
        const QRectF first = field.boxRect(0);
        const QRectF last = field.boxRect(5);
        QCOMPARE(first.width(), 54.0);
        QVERIFY(first.left() < last.left()); // left to right even in a right-to-left window
        QCOMPARE(first.top(), 20.0);
        // The contents are 580 wide and the row 364, which leaves 108 on either side: the first
        // box starts at 118 and the last ends at 482.
        QCOMPARE(first.left() - 10, 600 - 10 - last.right()); // centred in the contents
    }
};

QTEST_MAIN(TestCodeField)
#include "tst_code_field.moc"
