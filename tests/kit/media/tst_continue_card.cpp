/*
 * Checks the card of a title being watched: its label, its size, and what a tap and the entries of
 * its options sheet run. The label is asked for twice, from the free function and from a card
 * built with the same values, so the two can't drift apart. The actions only append their names to
 * a list, which shows what ran and in what order.
 */
#include "kit/media/continue_watching_card.h"

#include "core/base/origin.h"
#include "kit/layers/bottom_sheet.h"
#include "kit/layers/navigator.h"
#include "kit/lists/list_tile.h"
#include "kit/tokens/fonts.h"
#include "support/navigator_window.h"

#include <QtTest>

namespace {
// The kind is the only part that varies, because it decides which form the label takes.
Title titleOf(MediaType kind)
{
    Title t = titleStub(QStringLiteral("c1"));
    t.titleEn = QStringLiteral("Card");
    t.kind = kind;
    return t;
}
} // namespace

class TestContinueCard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other tests, so fonts and the right-to-left direction are
    // in place before a card is built.
    void initTestCase()
    {
        registerAppFonts();
        setServiceOrigin(QStringLiteral("http://service.test"));
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    }

    void labels_data()
    {
        QTest::addColumn<bool>("series");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("label");
        QTest::newRow("series") << true << 1 << 3 << 0.5 << QStringLiteral("فصل ۱ · قسمت ۳");
        // A series names its season and episode even at fraction 0. For a film the fraction
        // decides: 0.4 gives the "continue" label and 0.0 the "play" one.
        QTest::newRow("series, next episode") << true << 2 << 10 << 0.0 << QStringLiteral("فصل ۲ · قسمت ۱۰");
        QTest::newRow("film started") << false << 0 << 0 << 0.4 << QStringLiteral("ادامه");
        QTest::newRow("film not started") << false << 0 << 0 << 0.0 << QStringLiteral("پخش");
    }
    void labels()
    {
        QFETCH(bool, series);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(double, fraction);
        QFETCH(QString, label);
        const Title title = titleOf(series ? MediaType::series : MediaType::movie);
        QCOMPARE(continueCardLabel(title, season, episode, fraction), label);
        ContinueWatchingCard card(title, 172, season, episode, fraction, {});
        QCOMPARE(card.label(), label);
        // The height follows from the width at 2:3, so 172 gives 172 * 3 / 2 = 258.
        QCOMPARE(card.size(), QSize(172, 258));
    }

    void tapPlaysAndSheetRemoves_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("ran");
        QTest::newRow("details") << 0 << QStringLiteral("details");
        QTest::newRow("remove") << 1 << QStringLiteral("remove");
    }
    void tapPlaysAndSheetRemoves()
    {
        QFETCH(int, entry);
        QFETCH(QString, ran);
        NavigatorWindow w;
        QStringList calls;
        ContinueCardActions actions;
        actions.play = [&calls] { calls << QStringLiteral("play"); };
        actions.details = [&calls] { calls << QStringLiteral("details"); };
        actions.remove = [&calls] { calls << QStringLiteral("remove"); };
        auto* card = new ContinueWatchingCard(titleOf(MediaType::series), 146, 1, 2, 0.3, actions, w.first);
        card->show();
        card->activate();
        // Comparing the whole list shows that the tap ran play once and nothing else.
        QCOMPARE(calls, QStringList{QStringLiteral("play")});

        card->openOptions();
        w.advance(600);
        auto* options = w.window.findChild<ContinueCardOptions*>();
        QVERIFY(options);
        QCOMPARE(options->entries().size(), 2);
        QCOMPARE(qobject_cast<ListTile*>(options->entries()[0])->title(), QStringLiteral("جزئیات عنوان"));
        QCOMPARE(qobject_cast<ListTile*>(options->entries()[1])->title(), QStringLiteral("حذف از ادامه\u200Cی تماشا"));
        options->entries()[entry]->activate();
        // Checked before time is advanced: the action has to run within activate(), not after the
        // sheet has gone.
        QCOMPARE(calls.last(), ran);
        w.advance(600);
        // Either entry also closes the sheet. The check is retried because a widget may be deleted
        // only once the event loop runs.
        QTRY_VERIFY(!w.window.findChild<ContinueCardOptions*>());
    }
};

QTEST_MAIN(TestContinueCard)
#include "tst_continue_card.moc"
