// The party's records as the service sends them, the clock estimate and the
// expected position of a state.
#include "core/models/party_snapshot.h"
#include "playback/party/party_clock.h"
#include "playback/party/party_session.h"

#include <QTest>

// The tests feed hand-written JSON to the party readers, sample times to a PartyClock and
// hand-made states to partyExpectedPosition, with no service or window. Clock times are whole
// milliseconds since the epoch, with 0 for an unknown one; positions are seconds in a state and
// milliseconds once computed. A slot ending in _data fills the table for the slot of the same
// name, which runs once per row and fetches its columns by name. The declaration here lets a list
// of times be such a column.
Q_DECLARE_METATYPE(QList<qint64>)

class TestPartyRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateTime_data()
    {
        QTest::addColumn<QString>("at"); // JSON value of "at"
        QTest::addColumn<qint64>("ms");
        // The fraction .123999 gives 123 ms; rounding would give 124.
        QTest::newRow("microseconds cut to ms") << "\"2024-05-01T10:00:00.123999Z\"" << qint64(1714557600123);
        // 13:30 at +03:30 is 10:00 UTC, the same moment as in the row above without its fraction.
        QTest::newRow("offset") << "\"2024-05-01T13:30:00+03:30\"" << qint64(1714557600000);
        QTest::newRow("missing") << "null" << qint64(0);
        QTest::newRow("not a time") << "\"yesterday\"" << qint64(0);
        // The value would be a correct time in milliseconds, but only a text is read, so it gives
        // 0 like a missing one.
        QTest::newRow("a number") << "1714557600000" << qint64(0);
    }
    void stateTime()
    {
        QFETCH(QString, at);
        QFETCH(qint64, ms);
        // The column is pasted into the JSON as it stands, which is why the rows with texts carry
        // their own quotes and the others do not.
        const Json state = Json::parse("{\"at\": " + at.toStdString() + "}");
        QCOMPARE(readPartyState(state).at, ms);
    }

    // Every field kept by its own rule; wrong kinds read as defaults.
    void lenientSnapshot()
    {
        const Json raw = Json::parse(R"({
            "code": "abc123", "title_id": "t01", "host_id": "u1",
            "members": [{"id": "u1", "name": " Ali ", "avatar_url": "zol:3"}, 5, "x", {"id": 7}],
            "state": {"playing": "true", "position": 12.5, "season": 2.9, "episode": "3",
                      "source_id": "l1", "audio": "fa|", "by": "u1", "seq": 41},
            "chat": [{"id": 1, "user_id": "u1", "text": " hi ", "system": 1},
                     {"id": 2, "system": true, "kind": "seek", "position": 30, "at": "bad"}, null],
            "server_time": 1714557600000.7})");
        const PartySnapshot s = readPartySnapshot(raw);
        QCOMPARE(s.code, QStringLiteral("abc123"));
        QCOMPARE(s.titleId, QStringLiteral("t01"));
        // The entries 5 and "x" are not objects and are dropped. The object with the numeric id
        // stays with an empty id, so two of four remain.
        QCOMPARE(s.members.size(), 2);
        // Reading does not trim: the spaces around the name survive, as they do in the chat text
        // below.
        QCOMPARE(s.members[0].name, QStringLiteral(" Ali "));
        QCOMPARE(s.members[0].avatarUrl, QStringLiteral("zol:3"));
        QCOMPARE(s.members[1].id, QString()); // a number is not a text
        QCOMPARE(s.state.playing, false);     // only the JSON value true
        QCOMPARE(s.state.position, 12.5);
        // Fractions are cut, so 2.9 gives 2 and the server time ending in .7 loses it. A text is
        // not parsed as a number, so the episode "3" reads as 0.
        QCOMPARE(s.state.season, 2);
        QCOMPARE(s.state.episode, 0);
        QCOMPARE(s.state.seq, qint64(41));
        QCOMPARE(s.state.at, qint64(0));
        // The null entry is dropped; the message with an unreadable time is kept.
        QCOMPARE(s.chat.size(), 2);
        QCOMPARE(s.chat[0].text, QStringLiteral(" hi "));
        // The number 1 does not count as true, just as the text "true" did not for playing.
        QCOMPARE(s.chat[0].system, false);
        QCOMPARE(s.chat[1].kind, QStringLiteral("seek"));
        QCOMPARE(s.chat[1].position, 30.0);
        QVERIFY(!s.chat[1].at);
        QCOMPARE(s.serverTime, qint64(1714557600000));

        // Containers of the wrong kind, a list for the state and an object for the members, give
        // the default state and an empty list.
        const PartySnapshot empty = readPartySnapshot(Json::parse(R"({"state": [1], "members": {}})"));
        QCOMPARE(empty.state, PartyState());
        QVERIFY(empty.members.isEmpty());
    }

    // What a peer sends is bounded when read: texts, members, a snapshot's chat.
    void readingIsBounded()
    {
        const std::string longText(5000, 'x');
        const std::string emoji = "\xF0\x9F\x98\x80"; // one character, two UTF-16 units
        Json members = Json::array();
        // Fifty members too many: the first ones are kept, unlike the chat, which keeps its last
        // ones.
        for (int i = 0; i < kPartyMemberLimit + 50; ++i)
            members.push_back(Json{{"id", std::to_string(i)}, {"name", longText}});
        Json chat = Json::array();
        // Each text is 1999 letters plus two units, 2001 in all and one over the limit. A plain
        // cut at 2000 would leave half of the emoji's surrogate pair.
        for (int i = 1; i <= kPartyChatLimit + 30; ++i)
            chat.push_back(Json{{"id", i}, {"text", std::string(1999, 'a') + emoji}});
        const PartySnapshot s = readPartySnapshot(Json{{"members", members}, {"chat", chat},
                                                       {"state", {{"position", 1e308}}}});
        QCOMPARE(s.members.size(), kPartyMemberLimit);
        QCOMPARE(s.members.first().id, QStringLiteral("0"));
        QCOMPARE(s.members.first().name.size(), kPartyTextLimit);
        QCOMPARE(s.chat.size(), kPartyChatLimit);
        // With 30 messages too many, ids 1 to 30 fall away and 31 becomes the first.
        QCOMPARE(s.chat.first().id, qint64(31)); // the latest ones, oldest first
        QCOMPARE(s.chat.last().id, qint64(kPartyChatLimit + 30));
        // Cut before an emoji that would not fit whole.
        QCOMPARE(s.chat.first().text, QString(1999, QLatin1Char('a')));
        // Reading keeps a huge finite position; the cap is applied later, by
        // partyExpectedPosition.
        QCOMPARE(s.state.position, 1e308);
        // 1998 letters and two units make exactly 2000, so the emoji stays.
        const PartyChatMessage fits = readPartyChatMessage(Json{{"name", std::string(1998, 'b') + emoji}});
        QCOMPARE(fits.name.size(), kPartyTextLimit);
        QCOMPARE(readPartyMembers(Json{{"id", "x"}}).size(), 0); // not a list
    }

    // The text is the value's name behind the name of its type, so renaming either one changes it.
    void connectionText()
    {
        QCOMPARE(partyConnectionText(PartyConnection::reconnecting), QStringLiteral("PartyConnection.reconnecting"));
        QCOMPARE(partyConnectionText(PartyConnection::connecting), QStringLiteral("PartyConnection.connecting"));
    }

    void clockOffset_data()
    {
        QTest::addColumn<QList<qint64>>("serverTimes"); // each against local time 1000
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QList<qint64>>("kept");
        // The samples are server time minus 1000, so 100, 500 and 200. The largest gives 500,
        // where the average would be about 267.
        QTest::newRow("largest, not the average") << QList<qint64>{1100, 1500, 1200} << qint64(500)
                                                  << QList<qint64>{100, 500, 200};
        // Server times of 0 and -5 are not stored at all, so they take no place among the kept
        // samples.
        QTest::newRow("zero and below ignored") << QList<qint64>{0, -5, 1010} << qint64(10) << QList<qint64>{10};
        QTest::newRow("none") << QList<qint64>{0} << qint64(0) << QList<qint64>{};
        // 9000 gives a sample of 8000, by far the largest. Twelve more push it out, and the offset
        // falls to 12, so the maximum covers only the samples still kept.
        QList<qint64> thirteen{9000};
        QList<qint64> keptTwelve;
        for (int i = 1; i <= 12; ++i) {
            thirteen << 1000 + i;
            keptTwelve << i;
        }
        QTest::newRow("the 13th removes the first") << thirteen << qint64(12) << keptTwelve;
    }
    void clockOffset()
    {
        QFETCH(QList<qint64>, serverTimes);
        QFETCH(qint64, offset);
        QFETCH(QList<qint64>, kept);
        PartyClock clock;
        for (qint64 t : serverTimes)
            clock.addSample(t, 1000);
        QCOMPARE(clock.offset(), offset);
        QCOMPARE(clock.samples(), kept);
    }

    void expectedPosition_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("position");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("expected"); // -1: none (the player keeps its own)
        const qint64 t = 1714557600000;
        QTest::newRow("paused stays") << false << 12.5 << t << t + 60000 << qint64(12500);
        // 12.5 s is 12500 ms, and the 2250 ms since the state was made bring it to 14750.
        QTest::newRow("playing adds the time since at") << true << 12.5 << t << t + 2250 << qint64(14750);
        // The elapsed time would be -5000 ms; it counts as 0, so the position does not go
        // backwards.
        QTest::newRow("at in the future") << true << 12.5 << t + 5000 << t << qint64(12500);
        // Taking 0 as a real time would add all the milliseconds since the epoch.
        QTest::newRow("at unknown adds nothing") << true << 12.5 << qint64(0) << t << qint64(12500);
        // 1.0006 s is 1000.6 ms, which rounds up to 1001.
        QTest::newRow("rounded to whole ms") << false << 1.0006 << t << t << qint64(1001);
        QTest::newRow("infinite is none") << false << qInf() << t << t << qint64(-1);
        QTest::newRow("not a number is none") << true << qQNaN() << t << t + 1000 << qint64(-1);
        QTest::newRow("negative is none") << false << -3.0 << t << t << qint64(-1);
        // The value is finite but far too large for a 64-bit count of milliseconds, so the cap is
        // the result, and the second of playing time adds nothing to it.
        QTest::newRow("huge stays past any end") << true << 1e308 << t << t + 1000 << qint64(kPartyPositionCapMs);
        QTest::newRow("zero is the start") << false << 0.0 << t << t << qint64(0);
    }
    void expectedPosition()
    {
        QFETCH(bool, playing);
        QFETCH(double, position);
        QFETCH(qint64, at);
        QFETCH(qint64, now);
        QFETCH(qint64, expected);
        PartyState s;
        s.playing = playing;
        s.position = position;
        s.at = at;
        // Since negative positions give no result, -1 cannot be confused with a real one, and 0
        // remains a valid start.
        QCOMPARE(partyExpectedPosition(s, now).value_or(-1), expected);
    }
};

// Only a core application is created, so these tests need no display.
QTEST_GUILESS_MAIN(TestPartyRecords)
#include "tst_party_records.moc"
