// Ticket records and the rules the ticket screens share.
#include "core/support/ticket_record.h"

#include <QtTest>

namespace {
// JSON written with single quotes.
Json js(const char* text)
{
    return Json::parse(QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')).toStdString());
}
} // namespace

class TestTickets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusLook_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("icon");
        QTest::newRow("open") << "open" << QStringLiteral("باز") << int(Tone::info) << "#38bdf8" << "mark_chat_unread_rounded";
        QTest::newRow("answered") << "answered" << QStringLiteral("پاسخ داده‌شده") << int(Tone::success) << "#46d369"
                                  << "mark_chat_read_rounded";
        QTest::newRow("closed") << "closed" << QStringLiteral("بسته") << int(Tone::neutral) << "#b3b3bd" << "lock_rounded";
        QTest::newRow("other") << "pending" << "pending" << int(Tone::warning) << "#f59e0b" << "hourglass_top_rounded";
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
        QCOMPARE(ticketStatusLabel(status), label);
        QCOMPARE(int(look.tone), tone);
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
        QTest::newRow("other") << "pending" << QStringList{"open", "answered", "closed"};
    }
    void staffTargets()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, targets);
        QCOMPARE(staffStatusTargets(current), targets);
        QCOMPARE(staffStatusButtonLabel(QStringLiteral("closed")), QStringLiteral("تغییر وضعیت به «بسته»"));
    }

    void readsOddRecords()
    {
        const Json j = js("{'id': 7, 'subject': null, 'status': 'open', 'created_at': 1718000000,"
                          " 'messages': [1, 'x', {'by': 'admin', 'body': ' hi '}, {'body': 'me'}, null]}");
        const TicketRecord t = readTicket(j);
        QCOMPARE(t.id, QStringLiteral("7"));
        QCOMPARE(t.subject, QString());
        QCOMPARE(t.user, QString());
        QCOMPARE(t.messages.size(), 2);
        QVERIFY(t.messages[0].isFromStaff());
        QCOMPARE(t.messages[0].body, QStringLiteral("hi"));
        QVERIFY(!t.messages[1].isFromStaff());
        // Without "updated_at" the list shows the age of "created_at".
        QCOMPARE(t.listTime(), Json(1718000000));
        const TicketRecord u = readTicket(js("{'created_at': 1, 'updated_at': '2024-06-10T12:30:00Z'}"));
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
        QCOMPARE(isOwnSideMessage(viewerIsStaff, m), own);
    }

    void userSideName()
    {
        Json data = Json::object();
        data["display_name"] = "Sara";
        data["role"] = "admin";
        QCOMPARE(userSideDisplayName(true, CurrentUser(data)), QStringLiteral("کاربر"));
        QCOMPARE(userSideDisplayName(false, CurrentUser(data)), QStringLiteral("Sara"));
        QCOMPARE(userSideDisplayName(false, std::nullopt), QStringLiteral("شما"));
        // The newest message enters first.
        QCOMPARE(bubbleEntranceIndex(3, 2), 0);
        QCOMPARE(bubbleEntranceIndex(3, 0), 2);
    }
};

QTEST_GUILESS_MAIN(TestTickets)
#include "tst_tickets.moc"
