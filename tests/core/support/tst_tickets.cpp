// Ticket records and the rules the ticket screens share, and the thread
// taking a newer answer in place.
#include "core/support/ticket_bubble.h"
#include "core/support/ticket_page.h"
#include "core/support/ticket_record.h"
#include "kit/motion/animation.h"
#include "kit/motion/fade_slide_in.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {
// JSON written with single quotes.
Json js(const char* text)
{
    // Each single quote in the text turns into a double quote, so a value can't hold an apostrophe
    // of its own: 'it's' would come out as broken JSON.
    return Json::parse(QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')).toStdString());
}
} // namespace

// Qt Test runs a slot once for each row of the table that its _data twin fills. Only the last test
// shows a window and moves the animation clock by hand; the others check plain functions and
// records.
class TestTickets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusLook_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        // The enum is stored as int and fetched as int. The type named in QFETCH has to match the
        // column's type exactly, or Qt Test stops the run.
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("icon");
        QTest::newRow("open") << "open" << QStringLiteral("باز") << int(Tone::info) << "#38bdf8" << "mark_chat_unread_rounded";
        QTest::newRow("answered") << "answered" << QStringLiteral("پاسخ داده‌شده") << int(Tone::success) << "#46d369"
                                  << "mark_chat_read_rounded";
        QTest::newRow("closed") << "closed" << QStringLiteral("بسته") << int(Tone::neutral) << "#b3b3bd" << "lock_rounded";
        // A status outside the three known ones is no error: its raw text becomes the label, with
        // the warning tone and the hourglass icon.
        QTest::newRow("other") << "pending" << "pending" << int(Tone::warning) << "#f59e0b" << "hourglass_top_rounded";
        // The match is exact, so "Open" takes the same fallback as "pending" and not the look of
        // "open".
        QTest::newRow("case matters") << "Open" << "Open" << int(Tone::warning) << "#f59e0b" << "hourglass_top_rounded";
    }
    void statusLook()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(int, tone);
        QFETCH(QString, colour);
        QFETCH(QString, icon);
        const TicketStatusLook look = ticketStatusLook(status);
        QCOMPARE(look.label, label);
        // The label alone and the label inside the look have to agree, the fallback rows included.
        QCOMPARE(ticketStatusLabel(status), label);
        QCOMPARE(int(look.tone), tone);
        // QColor::name() gives "#rrggbb" in lower case and leaves out the alpha, so the table's
        // colours have to be written in the same form.
        QCOMPARE(look.color.name(), colour);
        QCOMPARE(look.icon, icon);
    }

    void staffTargets_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("targets");
        QTest::newRow("open") << "open" << QStringList{"answered", "closed"};
        QTest::newRow("answered") << "answered" << QStringList{"open", "closed"};
        QTest::newRow("closed") << "closed" << QStringList{"open", "answered"};
        // A known status offers the other two; an unknown one offers all three, since none of them
        // is the current one. The order open, answered, closed counts too, because QStringList
        // compares item by item.
        QTest::newRow("other") << "pending" << QStringList{"open", "answered", "closed"};
    }
    void staffTargets()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, targets);
        QCOMPARE(staffStatusTargets(current), targets);
        // Does not depend on the row. The button's text quotes the same Persian label that
        // statusLook expects for "closed".
        QCOMPARE(staffStatusButtonLabel(QStringLiteral("closed")), QStringLiteral("تغییر وضعیت به «بسته»"));
    }

    void readsOddRecords()
    {
        // A record with a numeric id, a null subject, no "user" at all, and five entries under
        // "messages" of which only two are objects.
        const Json j = js("{'id': 7, 'subject': null, 'status': 'open', 'created_at': 1718000000,"
                          " 'messages': [1, 'x', {'by': 'admin', 'body': ' hi '}, {'body': 'me'}, null]}");
        const TicketRecord t = readTicket(j);
        // The number is read as text, and both the null subject and the missing user come out as
        // empty strings instead of failing the read.
        QCOMPARE(t.id, QStringLiteral("7"));
        QCOMPARE(t.subject, QString());
        QCOMPARE(t.user, QString());
        // The entries 1, 'x' and null are dropped, so the admin's message moves from index 2 to 0
        // and the one without a sender from 3 to 1.
        QCOMPARE(t.messages.size(), 2);
        QVERIFY(t.messages[0].isFromStaff());
        QCOMPARE(t.messages[0].body, QStringLiteral("hi"));
        // A message without "by" counts as the user's, not as staff's.
        QVERIFY(!t.messages[1].isFromStaff());
        // Without "updated_at" the list shows the age of "created_at".
        QCOMPARE(t.listTime(), Json(1718000000));
        const TicketRecord u = readTicket(js("{'created_at': 1, 'updated_at': '2024-06-10T12:30:00Z'}"));
        // "updated_at" wins over "created_at" when both are there. The value is handed on as it
        // came, a number above and a string here, so whoever formats the age has to accept both.
        QCOMPARE(u.listTime(), Json("2024-06-10T12:30:00Z"));
    }

    void sides_data()
    {
        QTest::addColumn<bool>("viewerIsStaff");
        QTest::addColumn<QString>("by");
        QTest::addColumn<bool>("own");
        QTest::newRow("user reads own") << false << "user" << true;
        QTest::newRow("user reads staff") << false << "admin" << false;
        QTest::newRow("user reads unknown sender") << false << "" << true;
        QTest::newRow("staff reads staff") << true << "admin" << true;
        QTest::newRow("staff reads user") << true << "user" << false;
    }
    void sides()
    {
        QFETCH(bool, viewerIsStaff);
        QFETCH(QString, by);
        QFETCH(bool, own);
        TicketMessage m;
        m.by = by;
        // In these rows a message is on the viewer's own side when viewer and sender are both
        // staff or both not. An empty sender counts as not staff, so a user sees it as own.
        QCOMPARE(isOwnSideMessage(viewerIsStaff, m), own);
    }

    void userSideName()
    {
        Json data = Json::object();
        data["display_name"] = "Sara";
        data["role"] = "admin";
        // The first argument decides, not the role in the user data: a staff viewer gets the
        // general word for a user, never the signed-in person's own name.
        QCOMPARE(userSideDisplayName(true, CurrentUser(data)), QStringLiteral("کاربر"));
        QCOMPARE(userSideDisplayName(false, CurrentUser(data)), QStringLiteral("Sara"));
        QCOMPARE(userSideDisplayName(false, std::nullopt), QStringLiteral("شما"));
        // The newest message enters first.
        QCOMPARE(bubbleEntranceIndex(3, 2), 0);
        // The index counts back from the end: of 3 messages, the one at 0 gets 3 - 1 - 0 = 2 and
        // so enters last.
        QCOMPARE(bubbleEntranceIndex(3, 0), 2);
    }

    // A newer answer for the shown ticket (after a reply, a status change or
    // any notification) keeps the shown bubbles, their finished entrances and
    // the reader's scroll position; only the new message enters.
    void keyedRebuildKeepsWidgetsAndScroll()
    {
        // From here the animations move only through advanceForTest, so the progress checks below
        // do not depend on how fast the machine is. The driver is one shared instance, so the last
        // line hands it back to normal running.
        AnimationDriver::instance().setManualForTest(true);
        TicketRecord ticket;
        ticket.id = QStringLiteral("tk-1");
        ticket.subject = QStringLiteral("زیرنویس هماهنگ نیست");
        ticket.status = QStringLiteral("open");
        // Twelve long messages, user and staff in turn and a minute apart, make the thread much
        // taller than the 360 px window; the scroll checks need that range.
        for (int i = 0; i < 12; ++i)
            ticket.messages << TicketMessage{i % 2 ? QStringLiteral("admin") : QStringLiteral("user"),
                                             QStringLiteral("پیام شماره‌ی %1 با متنی که چند خط می‌شود تا رشته بلند باشد.").arg(i),
                                             Json(1718000000 + i * 60)};
        TicketContent content(nullptr, ticket, {});
        content.resize(480, 360);
        content.show();
        QVERIFY(QTest::qWaitForWindowExposed(&content));
        // Brings the first entrances to their end, so that a later value under 1.0 can only come
        // from an entrance that began afterwards.
        AnimationDriver::instance().advanceForTest(2000, 20);
        // A QPointer turns null when its widget is deleted. If a rebuild replaced the bubble, the
        // comparisons below would fail cleanly instead of reading a dangling pointer.
        const QPointer<TicketMessageBubble> first = content.bubbles()[0];
        const QPointer<QWidget> header = content.headerCard();
        // Each bubble sits inside the FadeSlideIn that plays its entrance, so the entrance is
        // reached through the parent.
        auto* entrance = qobject_cast<FadeSlideIn*>(first->parentWidget());
        QVERIFY(entrance);
        QCOMPARE(entrance->progress(), 1.0);
        QScrollBar* bar = content.thread()->verticalScrollBar();
        // With a range above 200, the value 120 set next is neither the top nor the bottom, and a
        // jump to either end would show.
        QVERIFY(bar->maximum() > 200);
        bar->setValue(120);   // the reader scrolled up

        // The same answer again (an app-state notification): nothing changes.
        content.rebuildThread();
        QCOMPARE(content.bubbles()[0], first.data());
        QCOMPARE(content.headerCard(), header.data());

        // A reply: one more message.
        ticket.messages << TicketMessage{QStringLiteral("user"), QStringLiteral("ممنون"), Json(1718009999)};
        content.setTicket(ticket);
        // Lets posted layout and scroll bar work run before the sizes and the scroll position are
        // read.
        QCoreApplication::processEvents();
        QCOMPARE(content.bubbles().size(), 13);
        // Checked before entrance->progress(): entrance is a plain pointer, and QCOMPARE leaves
        // the test here if the first bubble was replaced.
        QCOMPARE(content.bubbles()[0], first.data());
        QCOMPARE(entrance->progress(), 1.0);
        QCOMPARE(content.headerCard(), header.data());
        QCOMPARE(bar->value(), 120);
        auto* newest = qobject_cast<FadeSlideIn*>(content.bubbles().last()->parentWidget());
        // The clock has not been advanced since setTicket, so an entrance that started with the
        // new message can't be finished yet.
        QVERIFY(newest && newest->progress() < 1.0);

        // A status change: the header card is built again inside its entrance,
        // the bubbles stay; the closed ticket shows its note.
        ticket.status = QStringLiteral("closed");
        content.setTicket(ticket);
        QCoreApplication::processEvents();
        // Holds whether the old card still waits for deletion or is already gone, in which case
        // header is null.
        QVERIFY(content.headerCard() != header.data());
        QCOMPARE(content.bubbles()[0], first.data());
        QVERIFY(content.closedNote());
        QCOMPARE(bar->value(), 120);
        AnimationDriver::instance().setManualForTest(false);
    }
};

QTEST_MAIN(TestTickets)
#include "tst_tickets.moc"
