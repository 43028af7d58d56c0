// The party screens' texts: reading a code or invite link, positions, clock
// texts, event lines, and how chat lines group into runs.
#include "core/models/party_snapshot.h"
#include "playback/party/party_chat_list.h"
#include "playback/party/party_texts.h"

#include <QTest>

namespace {
// First strong isolate and pop directional isolate. They keep a name or a time from changing the
// order of the right-to-left text around it.
const QString kIsolateStart = QString(QChar(0x2068));
const QString kIsolateEnd = QString(QChar(0x2069));
QString iso(const QString& s) { return kIsolateStart + s + kIsolateEnd; }

// A plain bubble. The name equals the user id and the kind stays unset, so grouping tests depend
// just on the sender and the order.
PartyChatMessage chat(const QString& user, qint64 id)
{
    PartyChatMessage m;
    m.id = id;
    m.userId = user;
    m.name = user;
    m.text = QStringLiteral("hi");
    return m;
}

// The displayed name is the same whatever the user id is. A row about the user's own event
// therefore shows that the id decides, and not the name.
PartyChatMessage eventLine(const QString& kind, qint64 id, const QString& user = QStringLiteral("u2"))
{
    PartyChatMessage m = chat(user, id);
    m.system = true;
    m.kind = kind;
    m.name = QStringLiteral("سارا");
    return m;
}
} // namespace

// Each test slot has the name of the function it tests and hides it inside the class, so the calls
// need the leading ::. Without it the slot would be meant.
class TestPartyTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parsePartyCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code"); // "" = none
        QTest::newRow("plain") << "abcd2345" << "abcd2345";
        QTest::newRow("upper case, spaces") << "  ABCD2345 \n" << "abcd2345";
        QTest::newRow("digits only") << "123456" << "123456";
        QTest::newRow("invite link") << "http://127.0.0.1:8790/?party=XY12ZW" << "xy12zw";
        // The parameter is percent-decoded, trimmed and lower-cased: "%20Abc123%20" becomes "
        // Abc123 " and then "abc123".
        QTest::newRow("link with other parameters") << " https://q.example/?a=1&party=%20Abc123%20&b=2 " << "abc123";
        // The value would be a valid code, but a link counts just through its party parameter.
        QTest::newRow("link without party") << "https://q.example/?p=abcd2345" << "";
        // This row and the next two fix the allowed length at 6 to 12 characters, both ends
        // included.
        QTest::newRow("5 long") << "abcd2" << "";
        QTest::newRow("13 long") << "abcdefghijklm" << "";
        QTest::newRow("12 long") << "abcdefghijkl" << "abcdefghijkl";
        QTest::newRow("hyphen") << "abc-12345" << "";
        // These are digits in Unicode, but a code takes just a-z and 0-9, so a general digit test
        // would be too wide.
        QTest::newRow("Persian digits") << "۱۲۳۴۵۶" << "";
        QTest::newRow("empty") << "   " << "";
    }
    void parsePartyCode()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        const std::optional<QString> parsed = ::parsePartyCode(text);
        QCOMPARE(parsed.value_or(QString()), code);
        // Tells no code apart from an empty one: the function must return nothing and never an
        // empty string.
        QCOMPARE(parsed.has_value(), !code.isEmpty());
    }

    void partyPositionText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "۰۰:۰۰";
        QTest::newRow("65 s") << 65.0 << "۰۱:۰۵";
        // Seconds are rounded before they are split. 59.9996 becomes 60 and then 01:00; splitting
        // first could give 00:60.
        QTest::newRow("rounded up") << 59.9996 << "۰۱:۰۰";
        // 3599.4 rounds down to 3599, which is 59 minutes and 59 seconds, so the hour part does
        // not appear yet.
        QTest::newRow("just under an hour") << 3599.4 << "۵۹:۵۹";
        QTest::newRow("an hour") << 3600.0 << "۱:۰۰:۰۰";
        // 3725 is 3600 + 2 * 60 + 5. Minutes and seconds keep two digits, the hour takes as many
        // as it needs.
        QTest::newRow("hours unpadded") << 3725.4 << "۱:۰۲:۰۵";
        QTest::newRow("ten hours") << 36000.0 << "۱۰:۰۰:۰۰";
    }
    void partyPositionText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(::partyPositionText(seconds), text);
    }

    void chatClockText()
    {
        QCOMPARE(::chatClockText(std::nullopt), QString());
        // The 59 seconds are cut off and not rounded, so the text stays at 9:05. A message without
        // a time gives empty text.
        QCOMPARE(::chatClockText(QDateTime(QDate(2026, 1, 2), QTime(9, 5, 59))), QStringLiteral("۰۹:۰۵"));
    }

    void partyEventText_data()
    {
        QTest::addColumn<PartyChatMessage>("message");
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("text");
        const QString sara = iso(QStringLiteral("سارا"));
        QTest::newRow("join") << eventLine("join", 1) << "u1" << "waving_hand" << "#46d369"
                              << sara + QStringLiteral(" وارد دورهمی شد");
        // The line's user equals the reader, so the word for "you" replaces the name.
        QTest::newRow("my join") << eventLine("join", 1, "u1") << "u1" << "waving_hand" << "#46d369"
                                 << iso(QStringLiteral("تو")) + QStringLiteral(" وارد دورهمی شد");
        // Both ids are empty and therefore equal, yet the name is shown: an empty id must not
        // match the reader.
        QTest::newRow("no user is never me") << eventLine("leave", 1, "") << "" << "logout" << "#7c7c88"
                                             << sara + QStringLiteral(" از دورهمی رفت");
        PartyChatMessage pause = eventLine("pause", 1);
        // Formatted as in the position test: 3725.4 gives 1:02:05, wrapped in its own isolate.
        pause.position = 3725.4;
        QTest::newRow("pause") << pause << "u1" << "pause" << "#f5c518"
                               << sara + QStringLiteral(" پخش را در ") + iso(QStringLiteral("۱:۰۲:۰۵")) +
                                      QStringLiteral(" نگه داشت");
        PartyChatMessage play = eventLine("play", 1);
        play.position = 65;
        QTest::newRow("play") << play << "u1" << "play_arrow" << "#46d369"
                              << sara + QStringLiteral(" پخش را از ") + iso(QStringLiteral("۰۱:۰۵")) +
                                     QStringLiteral(" ادامه داد");
        // No position was set, and the default gives 00:00.
        QTest::newRow("seek") << eventLine("seek", 1) << "u1" << "fast_forward" << "#d98a4e"
                              << sara + QStringLiteral(" رفت به ") + iso(QStringLiteral("۰۰:۰۰"));
        PartyChatMessage episode = eventLine("episode", 1);
        episode.season = 2;
        episode.episode = 11;
        QTest::newRow("episode") << episode << "u1" << "video_library" << "#ff6a2b"
                                 << sara + QStringLiteral(" فصل ۲، قسمت ۱۱ را گذاشت");
        // The season and episode are left at their defaults, so a general sentence without numbers
        // is used.
        QTest::newRow("episode without a season") << eventLine("episode", 1) << "u1" << "video_library" << "#ff6a2b"
                                                  << sara + QStringLiteral(" قسمت را عوض کرد");
        QTest::newRow("source") << eventLine("source", 1) << "u1" << "swap_horiz" << "#ff6a2b"
                                << sara + QStringLiteral(" نسخه‌ی پخش را برای همه عوض کرد");
        QTest::newRow("audio") << eventLine("audio", 1) << "u1" << "translate" << "#ff6a2b"
                               << sara + QStringLiteral(" زبان صدا را برای همه عوض کرد");
        PartyChatMessage other = eventLine("confetti", 1);
        // An unknown kind shows its text without adding the name. The tags come back unchanged, so
        // escaping is not done by this function.
        other.text = QStringLiteral("<b>جشن</b>");
        QTest::newRow("unknown kind: its own text") << other << "u1" << "info" << "#b3b3bd"
                                                    << QStringLiteral("<b>جشن</b>");
    }
    void partyEventText()
    {
        QFETCH(PartyChatMessage, message);
        QFETCH(QString, me);
        QFETCH(QString, icon);
        QFETCH(QString, color);
        QFETCH(QString, text);
        const PartyEventLook look = ::partyEventText(message, me);
        QCOMPARE(look.icon.name, icon);
        // QColor::name gives lower-case #rrggbb, so the expected colours must be written that way.
        QCOMPARE(look.color.name(), color);
        QCOMPARE(look.text, text);
    }

    void chatRuns_data()
    {
        QTest::addColumn<QList<PartyChatMessage>>("chat");
        // Per message: e event, m mine, then n (name) / a (avatar) / - for others' bubbles.
        QTest::addColumn<QStringList>("shapes");
        // In a run of one sender, the first bubble carries the name and the last the avatar, so
        // two bubbles give "n-" and "-a".
        QTest::newRow("event then one run") << QList{eventLine("join", 1), chat("u2", 2), chat("u2", 3)}
                                            << QStringList{"e", "n-", "-a"};
        // The sender is the same before and after, but the event splits the run, so each bubble is
        // both first and last and shows name and avatar.
        QTest::newRow("event between breaks the run")
            << QList{chat("u2", 1), eventLine("pause", 2), chat("u2", 3)} << QStringList{"na", "e", "na"};
        // The middle bubble of three shows neither, and a new sender starts a new run without an
        // event in between.
        QTest::newRow("three of one, then another")
            << QList{chat("u2", 1), chat("u2", 2), chat("u2", 3), chat("u3", 4)}
            << QStringList{"n-", "--", "-a", "na"};
        // The user's own lines also end another sender's run.
        QTest::newRow("mine in between") << QList{chat("u2", 1), chat("u1", 2), chat("u1", 3), chat("u2", 4)}
                                         << QStringList{"na", "m", "m", "na"};
    }
    void chatRuns()
    {
        QFETCH(QList<PartyChatMessage>, chat);
        QFETCH(QStringList, shapes);
        const QList<ChatLineShape> got = chatLineShapes(chat, QStringLiteral("u1"));
        QStringList text;
        // The event flag is tested first, so an event line is "e" whoever caused it. The name and
        // avatar flags are read just for other people's bubbles.
        for (const ChatLineShape& s : got)
            text << (s.event  ? QStringLiteral("e")
                     : s.mine ? QStringLiteral("m")
                              : QString(s.showName ? 'n' : '-') + QString(s.showAvatar ? 'a' : '-'));
        QCOMPARE(text, shapes);
    }
};

QTEST_GUILESS_MAIN(TestPartyTexts)
#include "tst_party_texts.moc"
