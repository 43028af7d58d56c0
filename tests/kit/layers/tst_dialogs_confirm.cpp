// The dialog card's layout and the yes/no confirmation.
#include "kit/layers/navigator.h"
#include "kit/motion/animation.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/dialog_route.h"
#include "kit/paint/icon_badge.h"
#include "kit/controls/primary_button.h"
#include "kit/text/text_view.h"
#include "support/navigator_window.h"

#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QtTest>

namespace {
// Right-to-left is fixed here because the checks on badge and button positions depend on it. The
// card is null when the top page is some other widget, so once a dialog has closed this no longer
// finds it.
struct Window : NavigatorWindow
{
    explicit Window(QSize size = {800, 600}) : NavigatorWindow({.size = size, .direction = Qt::RightToLeft}) {}
    DialogCard* card() const { return nav->topRoute() ? qobject_cast<DialogCard*>(nav->topRoute()->page()) : nullptr; }
};

// Relies on the order in which the confirmation adds its actions: cancel at 0, confirm at 1. A
// change of that order or of the button types shows up as a null pointer in the tests.
QPushButton* cancelOf(DialogCard* card)
{
    return qobject_cast<QPushButton*>(card->actions().at(0));
}

PrimaryButton* confirmOf(DialogCard* card)
{
    return qobject_cast<PrimaryButton*>(card->actions().at(1));
}

// A body of a fixed natural height.
class TallBody : public QWidget
{
public:
    // Reports the given height only as a size hint and sets no minimum. A layout is therefore free
    // to make it smaller, which the tall body test relies on.
    explicit TallBody(int h) : m_h(h) {}
    QSize sizeHint() const override { return {200, m_h}; }

private:
    int m_h;
};
} // namespace

class TestDialogsConfirm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("expected");
        QTest::newRow("confirm") << "confirm" << true;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("tap outside") << "outside" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("keyboard confirm") << "enter" << true;
    }
    void answers()
    {
        QFETCH(QString, how);
        QFETCH(bool, expected);
        Window w;
        // The answer is pending until the dialog closes, so the task is kept aside while the row's
        // action is carried out and awaited only after it.
        auto task = confirmDialog(w.first, QStringLiteral("این نظر حذف شود؟"));
        w.advance(300);
        DialogCard* card = w.card();
        QVERIFY(card);
        if (how == QLatin1String("confirm")) {
            QTest::mouseClick(confirmOf(card), Qt::LeftButton);
        } else if (how == QLatin1String("cancel")) {
            QTest::mouseClick(cancelOf(card), Qt::LeftButton);
        } else if (how == QLatin1String("outside")) {
            // The card is 400 wide and centred in a window of 800, which leaves 200 on each side.
            // The point (5, 5) is thus well clear of it and counts as a tap outside.
            QTest::mouseClick(w.nav->topRoute()->host(), Qt::LeftButton, {}, QPoint(5, 5));
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(card, Qt::Key_Escape);
        } else {
            // Gives the button the focus explicitly, so this row tests the key on the button and
            // does not depend on where the focus went on opening.
            confirmOf(card)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(confirmOf(card), Qt::Key_Return);
        }
        QCOMPARE(QCoro::waitFor(std::move(task)), expected);
        // The answer may be there before the closing has finished, so the depth is read only after
        // some more time.
        w.advance(300);
        QCOMPARE(w.nav->depth(), 1);
    }

    void looksAsAQuestion()
    {
        Window w;
        auto task = confirmDialog(w.first, QStringLiteral("جلسه بسته شود؟"), QStringLiteral("This device will sign out."));
        w.advance(300);
        DialogCard* card = w.card();
        QCOMPARE(card->title(), QStringLiteral("جلسه بسته شود؟"));
        QCOMPARE(card->accent(), Palette::danger);
        QCOMPARE(card->maxWidth(), 400.0);
        QCOMPARE(card->width(), 400);
        QCOMPARE(cancelOf(card)->text(), QStringLiteral("انصراف"));
        QCOMPARE(confirmOf(card)->label(), QStringLiteral("حذف"));   // the default
        auto* body = qobject_cast<TextView*>(card->body());
        QVERIFY(body);
        QCOMPARE(body->style().color, Palette::textSecondary);
        QCOMPARE(body->style().height, 1.6);
        // The body is English inside a right-to-left window, so a direction taken from the parent
        // instead of from the text would fail here.
        QCOMPARE(body->block().direction(), Qt::LeftToRight);   // direction by content
        // Under right-to-left the badge is at the right and the actions at the
        // left end, "انصراف" first (nearer the start).
        QVERIFY(card->badge()->geometry().right() > card->width() / 2);
        // In a right-to-left row the end is on the left, so the last action, confirm, touches the
        // left padding and cancel stands to its right.
        QVERIFY(confirmOf(card)->geometry().left() == DialogCard::kPadSide);
        QVERIFY(cancelOf(card)->geometry().left() > confirmOf(card)->geometry().right());
        // Closing the dialog from code gives the same answer as cancelling.
        closeDialog(card);
        QVERIFY(!QCoro::waitFor(std::move(task)));

        // The fourth argument replaces the default label. Without a body text the card has no body
        // widget at all, which is checked below.
        auto named = confirmDialog(w.first, QStringLiteral("خروج؟"), std::nullopt, QStringLiteral("خروج"));
        w.advance(300);
        QCOMPARE(confirmOf(w.card())->label(), QStringLiteral("خروج"));
        QVERIFY(!w.card()->body());
        // Completes the dialog with true and without a click, so the task awaited next must give
        // true.
        popTrue(w.card());
        QVERIFY(QCoro::waitFor(std::move(named)));
    }

    void tallBodyShrinksAloneAndCardIsCentred()
    {
        Window w(QSize(800, 500));
        auto* body = new TallBody(2000);
        QWidget* action = nullptr;
        openAppDialog(w.first, [&] {
            auto* ok = new QPushButton(QStringLiteral("باشه"));
            action = ok;
            return new DialogCard(QStringLiteral("عنوان"), body, {ok}, Icon("info"), Palette::info, 480);
        });
        w.advance(300);
        DialogCard* card = w.card();
        // The card may take 88 percent of the window's height: 500 * 0.88 = 440. The body asks for
        // 2000, so the limit is reached.
        QCOMPARE(card->height(), int(500 * 0.88));
        QCOMPARE(card->width(), 480);
        // QRect counts its right edge inclusively: the card spans 160 to 639, and their middle
        // rounds down to 399.
        QCOMPARE(card->geometry().center().x(), 400 - 1);
        // Header and actions keep their size; the body takes what is left.
        QCOMPARE(card->badge()->height(), 40);
        QCOMPARE(action->height(), action->sizeHint().height());
        // The bottom edge is inclusive as well, hence the extra 1 here and in the similar checks
        // below.
        QCOMPARE(action->geometry().bottom(), card->height() - DialogCard::kPadBottom - 1);
        QVERIFY(body->geometry().bottom() < action->geometry().top() - DialogCard::kActionsGap + 1);
        QVERIFY(body->height() < 2000);

        // In a narrow window the card keeps 16 from each side.
        w.window.resize(300, 500);
        w.nav->resize(300, 500);
        QCOMPARE(card->geometry().left(), 16);
        QCOMPARE(card->width(), 300 - 32);
    }

    // A body held to a minimum height above its natural one (the JSON viewer's
    // text box) gets that height and stays clear of the actions.
    void bodyKeepsItsMinimumClearOfTheActions_data()
    {
        // In the wide window the card can have its full 640. In the compact one it must be
        // narrower than that, and the heights must come out the same.
        QTest::addColumn<QSize>("window");
        QTest::newRow("wide") << QSize(1280, 800);
        QTest::newRow("compact") << QSize(420, 800);
    }
    void bodyKeepsItsMinimumClearOfTheActions()
    {
        QFETCH(QSize, window);
        Window w(window);
        auto* body = new TallBody(100);
        // The minimum of 160 lies above the natural height of 100. A card that reserved room by
        // the size hint alone would be 60 short, and the body would run into the actions.
        body->setMinimumHeight(160);
        QWidget* action = nullptr;
        openAppDialog(w.first, [&] {
            auto* ok = new QPushButton(QStringLiteral("بستن"));
            action = ok;
            return new DialogCard(QStringLiteral("نتیجه"), body, {ok}, Icon("data_object"), Palette::info, 640);
        });
        w.advance(300);
        QCOMPARE(body->height(), 160);
        QCOMPARE(body->geometry().bottom() + DialogCard::kActionsGap, action->geometry().top() - 1);
        QCOMPARE(action->geometry().bottom(), w.card()->height() - DialogCard::kPadBottom - 1);
    }

    void actionsWrapAtTheEnd()
    {
        Window w(QSize(360, 600));
        std::vector<QWidget*> actions;
        openAppDialog(w.first, [&] {
            for (const char* label : {"گزینهٔ نخست بلند", "گزینهٔ دوم بلند", "گزینهٔ سوم بلند"}) {
                auto* b = new QPushButton(QString::fromUtf8(label));
                // Three buttons of at least 120 need 360 before any spacing, while the card can be
                // at most 360 - 32 = 328 wide, so they cannot share a row.
                b->setMinimumSize(120, 40);
                actions.push_back(b);
            }
            return new DialogCard(QStringLiteral("انتخاب"), nullptr, actions, Icon("tune"), Palette::brandRed, 480);
        });
        w.advance(300);
        DialogCard* card = w.card();
        // Too wide for one line: more than one row, 8 apart, each against the left end.
        QVERIFY(actions[0]->geometry().top() < actions[2]->geometry().top());
        const int lastRowTop = actions[2]->geometry().top();
        QCOMPARE(actions[2]->geometry().left(), DialogCard::kPadSide);
        // Finds the lowest edge among the buttons above the last row. This works whether they wrap
        // into two rows or three, which depends on the width of the labels in the font in use.
        int rowAbove = -1;
        for (QWidget* a : actions)
            if (a->geometry().top() < lastRowTop)
                rowAbove = std::max(rowAbove, a->geometry().bottom());
        // The bottom edge is inclusive, so with a gap of 8 the next row starts 9 below it. The 1
        // is taken off to compare the gap itself.
        QCOMPARE(lastRowTop - rowAbove - 1, DialogCard::kActionSpacing);
        QVERIFY(card->height() <= int(600 * 0.88));
    }
};

// A QApplication is needed, as these tests create widgets, and this macro sets it up before
// running them.
QTEST_MAIN(TestDialogsConfirm)
#include "tst_dialogs_confirm.moc"
