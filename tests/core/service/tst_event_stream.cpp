/*
 * Feeds byte chunks to an EventStreamParser and compares what comes back with the expected events.
 * Each row is a list of chunks, so the same text can be cut at awkward places; every chunk goes
 * through feed() in order and finish() closes the stream. A second table holds streams that must
 * throw EventStreamError, with the number of events handed out before that. The last test sends
 * one line close to kMaxPending in 64-byte pieces.
 */
#include "core/service/event_stream.h"

#include <QTest>

using Chunks = QList<QByteArray>;
using Events = QList<QStringList>;

class TestEventStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<Events>("expected");
        QTest::newRow("one event") << Chunks{"event: state\ndata: {\"a\":1}\n\n"}
                                   << Events{{"state", "{\"a\":1}"}};
        // Only one space after the colon belongs to the syntax, so "data:  two " adds " two " with
        // its trailing space, joined to "one" by a line feed.
        QTest::newRow("two data lines join") << Chunks{"event: chat\ndata: one\ndata:  two \n\n"}
                                             << Events{{"chat", "one\n two "}};
        QTest::newRow("final block without empty line dropped") << Chunks{"event: a\ndata: 1\n\nevent: b\ndata: 2\n"}
                                                                << Events{{"a", "1"}};
        QTest::newRow("crlf") << Chunks{"event: a\r\ndata: 1\r\n\r\n"} << Events{{"a", "1"}};
        // The stream ends in a CR that an LF could still follow. The row accepts the event from
        // either feed() or finish(), as parse() puts both in one list.
        QTest::newRow("lone cr") << Chunks{"event: a\rdata: 1\r\r"} << Events{{"a", "1"}};
        // Each of the three CR LF pairs is cut in the middle. If the LF that opens the second
        // chunk counted as a line end of its own, it would make an empty line, forget the name "a"
        // and give a "message" event.
        QTest::newRow("cr at chunk end waits for lf") << Chunks{"event: a\r", "\ndata: 1\r", "\n\r", "\n"}
                                                     << Events{{"a", "1"}};
        // Counting that LF as an empty line would give "1" as an event by itself and then "2" as
        // an unnamed one.
        QTest::newRow("lf after a split cr is not a second line end")
            << Chunks{"event: a\ndata: 1\r", "\ndata: 2\n\n"} << Events{{"a", "1\n2"}};
        // Put together, the name line is "event:  state " and the name expected is "state": a name
        // loses all its outer spaces, whereas data loses just one after the colon.
        QTest::newRow("split inside a line") << Chunks{"eve", "nt:  st", "ate \nda", "ta: x\n", "\n"}
                                            << Events{{"state", "x"}};
        // The cut falls between the two bytes of the first letter, so text can't be decoded chunk
        // by chunk.
        QTest::newRow("split utf-8 sequence") << Chunks{"event: m\ndata: \xD8", "\xB3\xD9\x84\xD8\xA7\xD9\x85\n\n"}
                                              << Events{{"m", QStringLiteral("سلام")}};
        QTest::newRow("comments and ids ignored") << Chunks{": ping\nid: 4\nretry: 10\nevent: a\ndata: z\n\n"}
                                                  << Events{{"a", "z"}};
        QTest::newRow("later event line wins") << Chunks{"event: a\nevent: b\ndata: z\n\n"} << Events{{"b", "z"}};
        QTest::newRow("empty line resets") << Chunks{"event: a\n\ndata: z\n\n"} << Events{{"message", "z"}};
        // The event-stream format where the party protocol needs nothing else.
        QTest::newRow("unnamed event is a message") << Chunks{"data: x\n\n"} << Events{{"message", "x"}};
        QTest::newRow("one space after the colon dropped") << Chunks{"event: a\ndata:  x\ndata:y\n\n"}
                                                           << Events{{"a", " x\ny"}};
        // The three lines hold "", "x" and "", which joined by line feeds give "\nx\n".
        QTest::newRow("data line without colon is an empty line of data")
            << Chunks{"event: a\ndata\ndata: x\ndata\n\n"} << Events{{"a", "\nx\n"}};
        QTest::newRow("empty data still an event") << Chunks{"event: a\ndata:\n\n"} << Events{{"a", ""}};
        // It is the presence of a data line that makes an event, not its content; compare the row
        // above.
        QTest::newRow("no data line, no event") << Chunks{"event: a\nid: 3\n\n"} << Events{};
        // The bare line sets an empty name, which replaces "a" and then falls back to "message".
        QTest::newRow("event line without colon names a message")
            << Chunks{"event: a\nevent\ndata: x\n\n"} << Events{{"message", "x"}};
        QTest::newRow("unknown fields and field-like text ignored")
            << Chunks{"event: a\nda ta: no\ndatax: no\nDATA: no\ndata: yes\n\n"} << Events{{"a", "yes"}};
        QTest::newRow("colon inside the value kept") << Chunks{"event: a\ndata: {\"k\": 1}\n\n"}
                                                     << Events{{"a", "{\"k\": 1}"}};
    }
    void parse()
    {
        QFETCH(Chunks, chunks);
        QFETCH(Events, expected);
        EventStreamParser parser;
        Events got;
        for (const QByteArray& c : chunks)
            for (const StreamEvent& e : parser.feed(c))
                got.append(QStringList{e.event, e.data});
        // Events from finish() count too, so the row with an unfinished last block also proves
        // that finish() does not give that block out.
        for (const StreamEvent& e : parser.finish())
            got.append(QStringList{e.event, e.data});
        QCOMPARE(got, expected);
    }

    // Each ends the stream with a failure, in feed() or at the end (finish()).
    void failures_data()
    {
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<int>("eventsBefore"); // events given before the failure
        const QByteArray longText(EventStreamParser::kMaxPending + 1, 'x');
        // Every line here is short; only their sum, 1100 times 1000 bytes of data, is meant to
        // pass the limit.
        QByteArray manyLines = "event: a\n";
        for (int i = 0; i < 1100; ++i)
            manyLines += "data: " + QByteArray(1000, 'y') + "\n";
        QTest::newRow("malformed utf-8") << Chunks{"event: a\ndata: \xFF\xFE\n\n"} << 0;
        // The whole stream is one chunk and one event is expected, so feed() must return normally
        // and the failure must come from finish().
        QTest::newRow("ends inside a utf-8 sequence") << Chunks{"event: a\ndata: 1\n\ndata: \xD8"} << 1;
        // The good event has a chunk of its own because events are counted only when feed()
        // returns; a throw in the same call would lose it.
        QTest::newRow("line over the limit") << Chunks{"event: a\ndata: 1\n\n", "data: " + longText} << 1;
        QTest::newRow("line over the limit in pieces") << Chunks{longText.left(600000), longText.mid(600000)} << 0;
        QTest::newRow("event over the limit") << Chunks{manyLines} << 0;
    }
    void failures()
    {
        QFETCH(Chunks, chunks);
        QFETCH(int, eventsBefore);
        EventStreamParser parser;
        int events = 0;
        bool failed = false;
        try {
            for (const QByteArray& c : chunks)
                events += int(parser.feed(c).size());
            events += int(parser.finish().size());
        } catch (const EventStreamError&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(events, eventsBefore);
    }

    // Lines just under the limit pass, and a long line fed in small pieces is
    // not scanned again from its start for every piece.
    void longLineInSmallPieces()
    {
        EventStreamParser parser;
        // With the 6 bytes of "data: " the line is kMaxPending - 10 bytes long, just inside the
        // limit.
        QByteArray line = "event: big\ndata: " + QByteArray(EventStreamParser::kMaxPending - 16, 'z');
        int events = 0;
        for (qsizetype at = 0; at < line.size(); at += 64)
            events += int(parser.feed(line.mid(at, 64)).size());
        const std::vector<StreamEvent> end = parser.feed("\n\n");
        QCOMPARE(events, 0);
        QCOMPARE(end.size(), size_t(1));
        QCOMPARE(end[0].data.size(), EventStreamParser::kMaxPending - 16);
    }
};

QTEST_GUILESS_MAIN(TestEventStream)
#include "tst_event_stream.moc"
