// The party views without a service: the composer's rules and the chat
// bubbles' timing over the picture.
#include "core/base/clock.h"
#include "core/models/party_snapshot.h"
#include "playback/party/party_chat_overlay.h"
#include "playback/party/party_composer.h"
#include "playback/party/party_members_view.h"
#include "support/service_fixture.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTest>

namespace {
// Builds a sample message in which only the id and the number at the end of the text vary, so a
// test can tell messages apart by id alone.
PartyChatMessage message(qint64 id)
{
    PartyChatMessage m;
    m.id = id;
    m.userId = QStringLiteral("u2");
    m.name = QStringLiteral("سارا");
    m.text = QStringLiteral("پیام ") + QString::number(id);
    return m;
}

// Keeps the order of the list, so a comparison of ids checks the order of the bubbles as well as
// which ones are there.
QList<qint64> ids(const QList<PartyChatMessage>& list)
{
    QList<qint64> out;
    for (const PartyChatMessage& m : list)
        out << m.id;
    return out;
}
} // namespace

// Drives the party widgets directly, with plain values in place of a service, and reads the
// results back through their accessors. The composer tests set text and press keys, the member
// tests fill a summary and a list, and the overlay tests add messages while moving a test clock.
// The clock is shared by the whole process, so it is put back after each test function.
class TestPartyViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prepareRightToLeftViews(); }
    // Qt Test calls this after each test function and each data row, also after a failed one, so a
    // fixed clock from an overlay test can't reach the next test.
    void cleanup() { Clock::resetForTest(); }

    void composerSendRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sending");
        QTest::addColumn<bool>("canSend");
        QTest::newRow("empty") << "" << false << false;
        // Spaces, line ends and tabs alone count as nothing to send.
        QTest::newRow("blank") << "  \n\t " << false << false;
        QTest::newRow("text") << " سلام " << false << true;
        // The same word is sendable when idle, so here the refusal comes from the sending flag
        // alone.
        QTest::newRow("text while sending") << "سلام" << true << false;
    }
    // Sets the text and the sending flag, asks canSend(), then presses Enter and counts the
    // callback's calls. Both ways of sending must agree on every row.
    void composerSendRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, sending);
        QFETCH(bool, canSend);
        PartyComposer composer;
        int sends = 0;
        composer.setOnSend([&] { ++sends; });
        composer.show();
        composer.field()->setPlainText(text);
        composer.setSending(sending);
        QCOMPARE(composer.canSend(), canSend);
        // Enter sends only when the button would.
        composer.field()->setFocus();
        QTest::keyClick(composer.field(), Qt::Key_Return);
        QCOMPARE(sends, canSend ? 1 : 0);
        // The text also stays after a successful send, with its outer spaces: emptying the field
        // is a separate call to clear().
        QCOMPARE(composer.text(), text); // Enter never adds a line
    }

    void composerKeepsFiveHundredCharacters()
    {
        PartyComposer composer;
        composer.show();
        // 498 letters and the two at the end make 500, so the field is exactly full before
        // anything is typed.
        composer.field()->setPlainText(QString(498, QLatin1Char('a')) + QStringLiteral("yz"));
        // Typed in the middle: the characters over the limit are refused, the text after the caret stays.
        QTextCursor c = composer.field()->textCursor();
        // The caret must not stand at the end. Typing three letters at 10 would make 503, and
        // cutting the tail back to 500 would lose "yz", which the check below would notice.
        c.setPosition(10);
        // textCursor() returns a copy, so the moved caret takes effect only once it is set back.
        composer.field()->setTextCursor(c);
        QTest::keyClicks(composer.field(), QStringLiteral("bcd"));
        QCOMPARE(composer.text().size(), PartyComposer::kMaxLength);
        QVERIFY(composer.text().endsWith(QStringLiteral("yz")));
        // A surrogate pair at the limit is never cut in half.
        composer.field()->setPlainText(QString(499, QLatin1Char('a')) + QStringLiteral("😀"));
        // The emoji takes two UTF-16 units, which would make 501. Keeping 500 would leave half a
        // pair, so the whole emoji is dropped and 499 letters remain.
        QCOMPARE(composer.text(), QString(499, QLatin1Char('a')));
    }

    // Follows the height from one line to two, up to the cap, and back to one after clear().
    void composerGrowsToFourLines()
    {
        PartyComposer composer;
        composer.resize(320, 100);
        composer.show();
        QCOMPARE(composer.visibleLines(), 1);
        // Kept as the reference for both directions: two lines must be higher than this, and a
        // cleared field must return to exactly this height.
        const int oneLine = composer.field()->height();
        composer.field()->setPlainText(QStringLiteral("۱\n۲"));
        QCOMPARE(composer.visibleLines(), 2);
        QVERIFY(composer.field()->height() > oneLine);
        composer.field()->setPlainText(QStringLiteral("۱\n۲\n۳\n۴\n۵\n۶"));
        // Six lines of text are given, so the cap decides the result and not the text.
        QCOMPARE(composer.visibleLines(), PartyComposer::kMaxLines);
        composer.clear();
        QCOMPARE(composer.visibleLines(), 1);
        QCOMPARE(composer.field()->height(), oneLine);
    }

    // With six members the summary shows four avatars, but its count and accessible name still
    // give the full number, in Persian digits.
    void membersSummaryShowsFourOfSix()
    {
        QList<PartyMember> members;
        for (int i = 1; i <= 6; ++i)
            members << PartyMember{QStringLiteral("u%1").arg(i), QStringLiteral("عضو %1").arg(i), QString()};
        PartyMembersSummary summary;
        summary.setMembers(members, false);
        QCOMPARE(summary.shownAvatarCount(), 4);
        QCOMPARE(summary.countText(), QStringLiteral("۶"));
        QCOMPARE(summary.accessibleName(), QStringLiteral("۶ نفر در دورهمی"));
        PartyMemberList list;
        // The second argument is the viewer's own id: u2 gets the "(شما)" suffix and u1 doesn't.
        list.setMembers(members.mid(0, 2), QStringLiteral("u2"));
        // U+2068 and U+2069 isolate the name, so its own direction can't reorder the text around
        // it. The suffix stands outside the isolate.
        QCOMPARE(list.chipTexts(), (QStringList{QChar(0x2068) + QStringLiteral("عضو 1") + QChar(0x2069),
                                                QChar(0x2068) + QStringLiteral("عضو 2") + QChar(0x2069) +
                                                    QStringLiteral(" (شما)")}));
        // A closed list asks for no height, although it already holds its members and answers
        // chipTexts().
        QCOMPARE(list.heightForWidth(300), 0); // closed
        list.setExpanded(true);
        QVERIFY(list.heightForWidth(300) > 0);
    }

    // A party of a thousand members paints the rows in view, not every chip.
    void memberListPaintsOnlyWhatIsInView()
    {
        QList<PartyMember> members;
        for (int i = 1; i <= kPartyMemberLimit; ++i)
            members << PartyMember{QStringLiteral("u%1").arg(i), QStringLiteral("عضو %1").arg(i), QString()};
        // The small window plays the part of a scroll area: it clips the list, which is far taller
        // than its 200 pixels.
        QWidget window;
        window.resize(360, 200);
        auto* list = new PartyMemberList(&window);
        list->setMembers(members, QStringLiteral("u1"));
        list->setExpanded(true);
        // Measured after setExpanded(true), because a closed list reports 0.
        const int fullHeight = list->heightForWidth(360);
        list->setGeometry(0, 0, 360, fullHeight);
        QVERIFY(fullHeight > 20 * window.height()); // hundreds of rows
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // repaint() paints at once, unlike update(), so the count read next belongs to this paint.
        list->repaint();
        QVERIFY2(list->paintedChipCount() > 0 && list->paintedChipCount() < 40,
                 qPrintable(QString::number(list->paintedChipCount())));
        // Moved up, the rows that come into view are painted.
        list->move(0, -fullHeight + 100);
        // The list now stands so high that only its last 100 pixels lie inside the window. This
        // catches a painter that handles just the first rows.
        list->repaint();
        QVERIFY(list->paintedChipCount() > 0 && list->paintedChipCount() < 40);
    }

    // Two rules remove a bubble: a fourth message pushes out the oldest, and each bubble ends five
    // seconds after it came. The messages come at 0, 1, 2 and 3 s on the test clock, so the test
    // never has to wait.
    void overlayKeepsThreeForFiveSeconds()
    {
        Clock::setForTest([] { return qint64(1'000'000); });
        int taps = 0;
        PartyChatOverlay overlay(nullptr, [&] { ++taps; });
        overlay.resize(320, 400);
        overlay.show();
        // Four messages within 5 s: the last three stay.
        overlay.addMessage(message(1));
        Clock::advanceForTest(1000);
        overlay.addMessage(message(2));
        Clock::advanceForTest(1000);
        overlay.addMessage(message(3));
        Clock::advanceForTest(1000);
        overlay.addMessage(message(4));
        QCOMPARE(ids(overlay.shownMessages()), (QList<qint64>{2, 3, 4}));
        // 2 came at 1 s: gone at 6 s, not before.
        Clock::advanceForTest(2999);
        // The clock stands at 5999 ms and message 2 came at 1000, so it is 4999 ms old. One more
        // millisecond makes it 5000 and removes it.
        QCOMPARE(ids(overlay.shownMessages()), (QList<qint64>{2, 3, 4}));
        Clock::advanceForTest(1);
        QCOMPARE(ids(overlay.shownMessages()), (QList<qint64>{3, 4}));
        Clock::advanceForTest(1000);
        QCOMPARE(ids(overlay.shownMessages()), (QList<qint64>{4}));
        Clock::advanceForTest(1000);
        QVERIFY(overlay.shownMessages().isEmpty());
        // An empty overlay asks for no height.
        QCOMPARE(overlay.sizeHint().height(), 0);
        // The removed first entry's timer was cancelled: nothing fires for it later.
        Clock::advanceForTest(10000);
        QVERIFY(overlay.shownMessages().isEmpty());
        Q_UNUSED(taps);
    }

    void overlayEntriesStackOldestOnTop()
    {
        Clock::setForTest([] { return qint64(1'000'000); });
        int taps = 0;
        PartyChatOverlay overlay(nullptr, [&] { ++taps; });
        overlay.addMessage(message(1));
        overlay.addMessage(message(2));
        // Sized after both messages are in, so that the hint covers both entries and their
        // geometry can be compared.
        overlay.resize(overlay.sizeHint());
        overlay.show();
        // The checks below take entries[0] as the older message, which holds as long as the
        // entries stay in the order they were added as children.
        const QList<PartyOverlayEntry*> entries = overlay.findChildren<PartyOverlayEntry*>();
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries[0]->geometry().bottom() < entries[1]->geometry().top());
        QVERIFY(entries[0]->width() <= PartyChatOverlay::kMaxEntryWidth);
        QTest::mouseClick(entries[1], Qt::LeftButton);
        // Waits with the event loop running, so the tap may be reported later than the click
        // itself.
        QTRY_COMPARE(taps, 1);
    }
};

QTEST_MAIN(TestPartyViews)
#include "tst_party_views.moc"
