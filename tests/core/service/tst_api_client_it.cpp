// The service client against the local service: envelope and error mapping,
// the shared token refresh, the GET cache, the time and size limits and the
// event stream.
#include "core/service/api_client.h"
#include "core/base/clock.h"
#include "core/base/clock_timer.h"
#include "core/service/event_stream.h"
#include "support/client_sign_in.h"
#include "support/outcome.h"
#include "support/service_fixture.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTimer>
#include <QFile>
#include <QTest>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test for the feature is nested inside the test for __has_feature itself, because a
// preprocessor that lacks it cannot parse the call, even behind an && on the same line.
#define QV_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef QV_ADDRESS_SANITIZER
// Defined as 0 and not left undefined, so that peakGrowth() can use it in an ordinary condition.
#define QV_ADDRESS_SANITIZER 0
#endif

namespace {
// Waits for the call to end and gives back either its data or its error, so a test can check a
// failure without a try block.
Outcome<Json> run(QCoro::Task<Json> call) { return waitForOutcome(std::move(call)); }

// Every (event, data) pair of a stream until it ends.
QList<QStringList> collectEvents(std::shared_ptr<QNetworkReply> reply)
{
    // The reply is a parameter and not a capture: a coroutine keeps its own copy of its parameters
    // across suspensions, while captures stay in the lambda object.
    auto collect = [](std::shared_ptr<QNetworkReply> reply) -> QCoro::Task<QList<QStringList>> {
        QList<QStringList> got;
        auto events = parseEventStream(reply);
        QCORO_FOREACH(const StreamEvent& ev, events) { got.append({ev.event, ev.data}); }
        co_return got;
    };
    return QCoro::waitFor(collect(std::move(reply)));
}

// The process's resident memory now, and the most it held since the last
// resetPeakMemory(), in bytes (Linux: /proc/self/status).
qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   2048 kB" is cut down to "2048" and gives 2048 * 1024 = 2097152
    // bytes. A missing field ends in -1, as does a file that cannot be opened.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}
// Writing 5 to clear_refs sets the kernel's peak (VmHWM) back to the current resident size. Where
// the file is missing or not writable this gives false, and peakGrowth() then reports no figure.
bool resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Builds the least a scripted answer needs: method, path under /api/v1 and status. Tests add
// members such as raw, body, headers or delay_ms to the result before handing it to
// service.script().
Json script(const char* method, const QString& path, int status)
{
    return Json{{"method", method}, {"path", toStd(QStringLiteral("/api/v1") + path)}, {"status", status}};
}

// A body made as it goes out, in chunked framing, 1 MiB at a time as fast as
// the socket takes it: `head`, then `text` `times` times, then `tail`.
Json fastChunkedBody(Json s, const std::string& head, const std::string& text, qint64 times, const std::string& tail)
{
    s["chunked"] = true;
    s["body_parts"] = Json::array({Json{{"text", head}, {"times", 1}}, Json{{"text", text}, {"times", times}},
                                   Json{{"text", tail}, {"times", 1}}});
    return s;
}

// Runs the client's clock `step` ms ahead every 10 ms of real time while it
// lives (clock timers fire as it goes), so the service's real trickles meet
// the client's limits in a fraction of their length.
class FastClock
{
public:
    explicit FastClock(qint64 step)
    {
        // A step of 500 every 10 ms makes the clock run 50 times as fast as real time. The
        // connection ends with m_tick, so no tick outlives this object.
        QObject::connect(&m_tick, &QTimer::timeout, [step] { Clock::advanceForTest(step); });
        m_tick.start(10);
    }
    // Takes the clock back, so code after the block does not see the time that was skipped.
    ~FastClock() { Clock::resetForTest(); }

private:
    QTimer m_tick;
};

// The growth of the process's peak resident memory while `work` runs, in
// bytes; none where it cannot be measured (no reset of the peak, or the
// sanitizer's allocator, which holds freed memory).
template <typename Work>
std::optional<qint64> peakGrowth(Work work)
{
    // The start is what is held now, and the peak is then reset. Without the reset, a peak reached
    // by an earlier test would be counted as growth of this one.
    const qint64 before = statusBytes("VmRSS:");
    const bool measured = before > 0 && resetPeakMemory();
    // Runs even when nothing can be measured, because callers check the outcome of the work first
    // and only then ask for the figure.
    work();
    const qint64 grown = statusBytes("VmHWM:") - before;
    qInfo("peak growth: %.1f MiB", double(grown) / (1 << 20));
    if (!measured || QV_ADDRESS_SANITIZER)
        return std::nullopt;
    return grown;
}
} // namespace

// Each test queues scripted answers on the local service, calls the client, waits for the result
// and compares both the outcome and the requests the service logged. The service process and its
// origin are shared by the whole run, while init() resets the service and the clock and builds a
// new client before each test and each data row. State set inside a test, such as a session,
// cached answers or a head limit, therefore does not reach the next one.
class TestApiClientIt : public QObject
{
    Q_OBJECT

    ServiceFixture service;
    std::unique_ptr<ApiClient> client;
    int signedOutCalls = 0;
    // Filled by onSessionChanged, one item per change in order; an empty item stands for a session
    // that was dropped.
    QList<OptionalSession> storedSessions;

    // Goes through the client itself, so it leaves an item in storedSessions. Tests that count
    // changes either clear the list afterwards or include the sign-in in their number.
    void signIn()
    {
        signInClient(*client, QStringLiteral("viewer@quorvane.test"), QStringLiteral("viewer-pass-1"));
    }

private Q_SLOTS:
    // Runs once before all tests. The origin has to be set before a client sends anything, as the
    // service's address is known only after it has started.
    void initTestCase()
    {
        QVERIFY(service.start());
        setServiceOrigin(service.origin());
    }

    void init()
    {
        // Drops scripts and logged requests of the test before, so the counts below start from
        // nothing.
        service.reset();
        Clock::resetForTest();
        client = std::make_unique<ApiClient>();
        signedOutCalls = 0;
        storedSessions.clear();
        client->onSignedOut = [this] { ++signedOutCalls; };
        client->onSessionChanged = [this](const OptionalSession& s) { storedSessions.append(s); };
    }

    // A row gives its body either as "raw" or through "script"; raw is used only when script is
    // empty. An errorStatus of 0 marks failures that do not come from an HTTP error status, such
    // as an unreadable body or a lost connection.
    void envelopeAndErrors_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("raw");      // body text sent as is
        QTest::addColumn<QString>("script");   // or: members of the script that make the body (JSON)
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("data");     // expected data (JSON) on success
        QTest::addColumn<QString>("message");  // expected message on failure
        QTest::addColumn<int>("errorStatus");
        QTest::addColumn<QString>("code");
        const QString invalid = QStringLiteral("پاسخ سرور نامعتبر بود.");
        const QString noConnection = QStringLiteral("ارتباط با سرور Quorvane برقرار نشد.");
        QTest::newRow("data object") << 200 << R"({"data":{"a":1}})" << "" << true << R"({"a":1})" << "" << 0 << "";
        // Data that is a list, or no data at all, still succeeds and reaches the caller as an
        // empty object.
        QTest::newRow("data list") << 200 << R"({"data":[1,2]})" << "" << true << "{}" << "" << 0 << "";
        QTest::newRow("data missing") << 200 << R"({"ok":true})" << "" << true << "{}" << "" << 0 << "";
        // A success status does not make up for a missing envelope: the empty body is reported as
        // an invalid answer with status 0, not 204.
        QTest::newRow("204 without body") << 204 << "" << "" << false << "" << invalid << 0 << "";
        QTest::newRow("200 list body") << 200 << "[1]" << "" << false << "" << invalid << 0 << "";
        QTest::newRow("html 500") << 500 << "<html>oops</html>" << "" << false << ""
                                  << "درخواست ناموفق بود (کد ۵۰۰)." << 500 << "";
        QTest::newRow("502") << 502 << "" << "" << false << "" << "درخواست ناموفق بود (کد ۵۰۲)." << 502 << "";
        // Message and code are both trimmed before they reach the caller, and the HTTP status is
        // kept beside them.
        QTest::newRow("service message") << 422 << R"({"error":{"message":"  نام تکراری است  ","code":" taken "}})"
                                         << "" << false << "" << "نام تکراری است" << 422 << "taken";
        // A message of blanks alone counts as none, so the general text with the status in Persian
        // digits takes its place, while the code is still passed on.
        QTest::newRow("blank message") << 400 << R"({"error":{"message":"   ","code":"bad"}})" << "" << false << ""
                                       << "درخواست ناموفق بود (کد ۴۰۰)." << 400 << "bad";
        // A code that is not a string is dropped and leaves the message as it was.
        QTest::newRow("numeric code") << 409 << R"({"error":{"message":"x","code":12}})" << "" << false << "" << "x" << 409 << "";
        QTest::newRow("error not an object") << 400 << R"({"error":"nope"})" << "" << false << ""
                                             << "درخواست ناموفق بود (کد ۴۰۰)." << 400 << "";
        // The byte 0xFF cannot occur in UTF-8. It travels as base64 because the script is JSON
        // text, which could not hold it.
        QTest::newRow("malformed utf-8") << 200 << ""
                                         << QString(R"({"raw_base64":"%1"})")
                                                .arg(QString::fromLatin1(QByteArray("{\"data\":{\"a\":\"\xFF\"}}").toBase64()))
                                         << false << "" << invalid << 0 << "";
        // A text cut inside an emoji voids nothing else.
        QTest::newRow("lone surrogates") << 200
                                         << "{\"data\":{\"t\":\"cut \\ud83d\",\"u\":\"\\udc00x\",\"ok\":\"\\ud83d\\ude00\"}}" << ""
                                         << true << "{\"t\":\"cut \uFFFD\",\"u\":\"\uFFFDx\",\"ok\":\"\U0001F600\"}" << "" << 0 << "";
        QTest::newRow("byte-order mark") << 200 << "\uFEFF{\"data\":{\"a\":1}}" << "" << true << "{\"a\":1}" << "" << 0 << "";
        // Bodies made of repeated parts: {"body_parts": [{"text", "times"}, ...]}.
        auto parts = [](std::initializer_list<std::pair<const char*, int>> list) {
            Json all = Json::array();
            for (const auto& [text, times] : list)
                all.push_back(Json{{"text", text}, {"times", times}});
            // Returned as JSON text, since the script column holds a string that the test body
            // parses again.
            return QString::fromUtf8(jsonBytes(Json{{"body_parts", all}}));
        };
        // The brackets sit inside two objects, so n arrays make n + 2 levels: 510 arrays give 512
        // levels, which are accepted, and 511 give 513, which are refused.
        auto nested = [&](int arrays) { return parts({{"{\"data\":{\"a\":", 1}, {"[", arrays}, {"]", arrays}, {"}}", 1}}); };
        // The expected data is left empty, which makes the test body skip comparing the contents.
        QTest::newRow("nesting at the limit") << 200 << "" << nested(510) << true << "" << "" << 0 << "";
        QTest::newRow("nesting over the limit") << 200 << "" << nested(511) << false << "" << invalid << 0 << "";
        QTest::newRow("nesting 100000 deep") << 200 << "" << nested(100000) << false << "" << invalid << 0 << "";
        // 16 bytes times 2097152 are exactly 32 MiB, and the 17 bytes of JSON around them carry
        // the body over the limit.
        QTest::newRow("over 32 MiB") << 200 << ""
                                     << parts({{"{\"data\":{\"a\":\"", 1}, {"xxxxxxxxxxxxxxxx", 2097152}, {"\"}}", 1}})
                                     << false << "" << invalid << 0 << "";
        // A body the network layer itself fails on: its own failure, not the answer's.
        QTest::newRow("broken gzip")
            << 200 << "" << QString::fromUtf8(jsonBytes(Json{{"headers", {{"Content-Encoding", "gzip"}}}, {"raw", "{\"data\":{}} is not gzip"}}))
            << false << "" << noConnection << 0 << "";
        QTest::newRow("chunk size not hexadecimal")
            << 200 << ""
            << QString::fromUtf8(jsonBytes(Json{{"headers", {{"Transfer-Encoding", "chunked"}}},
                                                {"raw", "zz\r\n{\"data\":{}}\r\n0\r\n\r\n"}}))
            << false << "" << noConnection << 0 << "";
        // Only 12 of the body's 26 bytes are sent. The client has to report a lost connection
        // here, not an invalid answer.
        QTest::newRow("body cut off") << 200 << ""
                                      << QString::fromUtf8(jsonBytes(Json{{"raw", "{\"data\":{\"a\":\"long text\"}}"},
                                                                          {"cut_after_bytes", 12}}))
                                      << false << "" << noConnection << 0 << "";
    }
    void envelopeAndErrors()
    {
        QFETCH(int, status);
        QFETCH(QString, raw);
        QFETCH(QString, script);
        QFETCH(bool, succeeds);
        QFETCH(QString, data);
        QFETCH(QString, message);
        QFETCH(int, errorStatus);
        QFETCH(QString, code);
        // The leading colons reach the helper function, which the fetched variable of the same
        // name hides.
        Json s = ::script("GET", QStringLiteral("/probe"), status);
        if (script.isEmpty())
            s["raw"] = toStd(raw);
        else
            s.update(parseJsonBytes(script.toUtf8()));
        service.script(s);
        const Outcome<Json> o = run(client->apiGet(QStringLiteral("/probe")));
        // Compares success with the row's expectation first, so the branches below can use the
        // data or the error without testing for it.
        QVERIFY2(bool(o.data) == succeeds, o.error ? qPrintable(o.error->message()) : "succeeded");
        if (succeeds) {
            if (!data.isEmpty())
                QCOMPARE(*o.data, parseJsonBytes(data.toUtf8()));
        } else {
            QCOMPARE(o.error->message(), message);
            QCOMPARE(o.error->status(), errorStatus);
            QCOMPARE(o.error->code(), code);
        }
    }

    // A chunked answer of 1 GiB (no declared length), sent as fast as the
    // socket takes it, is refused as it arrives, for a read and for a write
    // (a request that carries data): the memory held stays within a few MiB
    // over the 32 MiB limit.
    void chunkedAnswerBoundedWhileArriving_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("read") << "GET";
        QTest::newRow("write") << "POST";
    }
    void chunkedAnswerBoundedWhileArriving()
    {
        QFETCH(QString, method);
        // 1024 characters times 2^20 make the 1 GiB. A client that gathered the whole body before
        // checking its size would show that in the peak.
        service.script(fastChunkedBody(script(qPrintable(method), QStringLiteral("/probe"), 200), "{\"data\":{\"a\":\"",
                                       std::string(1024, 'x'), 1 << 20, "\"}}"));
        Outcome<Json> o;
        const std::optional<qint64> grown = peakGrowth([&] {
            o = run(method == QLatin1String("GET") ? client->apiGet(QStringLiteral("/probe"))
                                                   : client->apiPost(QStringLiteral("/probe"), Json{{"a", 1}}));
        });
        QVERIFY(o.error);
        QCOMPARE(o.error->message(), QStringLiteral("پاسخ سرور نامعتبر بود."));
        // The skip comes after the checks of the error, so those still count where memory cannot
        // be measured.
        if (!grown)
            QSKIP("no peak of resident memory to judge here");
        // Allows 8 MiB over the body limit, 40 MiB in all, against the 1 GiB on offer.
        QVERIFY2(*grown < ApiClient::kBodyLimitBytes + 8 * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 MiB").arg(double(*grown) / (1 << 20))));
    }

    // A party's event stream sent as fast as the socket takes it holds no
    // more than a few MiB over the parser's 1 MiB line limit: 256 MiB of
    // comments (read through and dropped), or one line that never ends
    // (refused once it passes the limit).
    void eventStreamBoundedWhileArriving_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("times");
        QTest::addColumn<bool>("fails");
        // 1 + 1022 + 1 characters make a line of 1024 bytes, and 256 * 1024 of them make 256 MiB.
        QTest::newRow("comments") << QString(QStringLiteral(":") + QString(1022, QLatin1Char('c')) + QStringLiteral("\n"))
                                  << qint64(256) * 1024 << false;
        // The text has no line break, so 2^20 repeats form a single line of 1 GiB.
        QTest::newRow("endless line") << QString(1024, QLatin1Char('d')) << (qint64(1) << 20) << true;
    }
    void eventStreamBoundedWhileArriving()
    {
        QFETCH(QString, line);
        QFETCH(qint64, times);
        QFETCH(bool, fails);
        // The head "data: " joins the first repeat. In the comments row the first line thus reads
        // "data: :ccc..." and is real data, the lines after it start with a colon and are dropped,
        // and the blank line at the end closes the one event that the test counts.
        Json s = fastChunkedBody(script("GET", QStringLiteral("/parties/ABC/events"), 200), "data: ", toStd(line), times,
                                 "\n\n");
        s["content_type"] = "text/event-stream";
        service.script(s);
        int events = 0;
        bool failed = false;
        const std::optional<qint64> grown = peakGrowth([&] {
            AbortTrigger trigger;
            const EventStreamResponse response =
                QCoro::waitFor(client->openEventStream(QStringLiteral("/parties/ABC/events"), &trigger));
            auto read = [](std::shared_ptr<QNetworkReply> reply, int& events, bool& failed) -> QCoro::Task<> {
                try {
                    auto stream = parseEventStream(reply);
                    QCORO_FOREACH(const StreamEvent& ev, stream) { Q_UNUSED(ev); ++events; }
                } catch (const EventStreamError&) {
                    failed = true;
                    // Ends the transfer: the parser gives up shortly after 1 MiB, while the
                    // service still has most of the 1 GiB to send.
                    reply->abort();
                }
            };
            QCoro::waitFor(read(response.reply, events, failed));
        });
        QCOMPARE(failed, fails);
        QCOMPARE(events, fails ? 0 : 1); // the comments' one data line ends with the stream
        if (!grown)
            QSKIP("no peak of resident memory to judge here");
        // Twice the parser's limit for pending text plus 8 MiB comes to 10 MiB.
        QVERIFY2(*grown < EventStreamParser::kMaxPending * 2 + 8 * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 MiB").arg(double(*grown) / (1 << 20))));
    }

    // A stream that keeps sending small events never holds the thread: a
    // 50 ms timer keeps firing while 50 MB of them are read.
    void eventStreamFloodLetsTimersRun()
    {
        Json s = fastChunkedBody(script("GET", QStringLiteral("/parties/ABC/events"), 200), "",
                                 "event: chat\ndata: {\"t\":\"hi\"}\n\n", 2 * 1024 * 1024, "");
        s["content_type"] = "text/event-stream";
        service.script(s);
        AbortTrigger trigger;
        const EventStreamResponse response =
            QCoro::waitFor(client->openEventStream(QStringLiteral("/parties/ABC/events"), &trigger));
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        int ticks = 0;
        ClockTimer tick;
        QObject::connect(&tick, &ClockTimer::timeout, [&] {
            // restart() gives the time since the last tick and starts the next measurement in one
            // step, so no time falls between two gaps.
            longestGap = std::max(longestGap, sinceTick.restart());
            ++ticks;
            // Started again from its own handler, so the next 50 ms count from this tick.
            tick.start(50);
        });
        QElapsedTimer flood;
        flood.start();
        sinceTick.start();
        tick.start(50);
        auto read = [](std::shared_ptr<QNetworkReply> reply) -> QCoro::Task<int> {
            int events = 0;
            auto stream = parseEventStream(reply);
            QCORO_FOREACH(const StreamEvent& ev, stream) { Q_UNUSED(ev); ++events; }
            co_return events;
        };
        const int events = QCoro::waitFor(read(response.reply));
        const qint64 took = flood.elapsed();
        tick.stop();
        qInfo("%d events in %lld ms, %d ticks, longest gap %lld ms", events, took, ticks, longestGap);
        // One event per repeat, 2097152 in all: giving the timers their turn must not cost a
        // single event.
        QCOMPARE(events, 2 * 1024 * 1024);
        QVERIFY2(longestGap < 250, qPrintable(QStringLiteral("a gap of %1 ms").arg(longestGap)));
        // A timer that did not fire at all would leave the longest gap at 0 and pass the check
        // above. This one asks for a tick per 250 ms on average, so a flood of 2000 ms needs at
        // least 8.
        QVERIFY(ticks >= took / 250);
    }

    // The body of an answer that a screen waits on may not fall silent for
    // 60 s, nor take more than 120 s with its head; the service's trickles
    // meet the limits on a clock running 50 times faster.
    void bodyTimeLimits_data()
    {
        // Intervals in the scripts are real milliseconds, so each counts 50 times over on the
        // client's clock.
        QTest::addColumn<QString>("members"); // of the script, beside a 616-byte body
        QTest::addColumn<bool>("tooSlow");
        QTest::newRow("head then silence") << R"({"stall_after_bytes": 0})" << true;
        QTest::newRow("silent after a part") << R"({"stall_after_bytes": 100})" << true;
        // 3000 ms of real time are 150 s on the fast clock, well past the 60 s of silence allowed,
        // although a byte does follow each time.
        QTest::newRow("a byte after each long silence") << R"({"trickle": {"chunk_bytes": 1, "interval_ms": 3000}})" << true;
        // A byte every 5 s of clock time keeps clear of the silence limit, but 616 of them would
        // take about 3080 s, so here the 120 s limit on the whole answer has to act.
        QTest::newRow("never silent, never done") << R"({"trickle": {"chunk_bytes": 1, "interval_ms": 100}})" << true;
        // 616 bytes in pieces of 64 are 10 pieces. At 20 ms each they need about 200 ms, or 10 s
        // on the fast clock, which is inside both limits.
        QTest::newRow("slow but in time") << R"({"trickle": {"chunk_bytes": 64, "interval_ms": 20}})" << false;
    }
    void bodyTimeLimits()
    {
        QFETCH(QString, members);
        QFETCH(bool, tooSlow);
        Json s = script("GET", QStringLiteral("/probe"), 200);
        // The JSON around the text takes 17 bytes, and 599 + 17 gives the 616 that the rows are
        // reckoned with. The check below guards that sum.
        const std::string text(599, 'x');
        s["raw"] = "{\"data\":{\"t\":\"" + text + "\"}}";
        QCOMPARE(s["raw"].get<std::string>().size(), size_t(616));
        s.update(parseJsonBytes(members.toUtf8()));
        service.script(s);
        Outcome<Json> o;
        {
            // The inner block ends the fast clock as soon as the call is over, before the results
            // are checked.
            FastClock fast(500);
            o = run(client->apiGet(QStringLiteral("/probe")));
        }
        if (tooSlow) {
            QVERIFY2(o.error, "the answer was taken");
            QCOMPARE(o.error->message(), QStringLiteral("پاسخ سرور بیش از حد طول کشید."));
            QCOMPARE(o.error->status(), 0);
        } else {
            QVERIFY2(o.data, o.error ? qPrintable(o.error->message()) : "");
            QCOMPARE((*o.data)["t"].get<std::string>(), text);
        }
    }

    // Looks at the request as the service received it. The session is opened first because the
    // Authorization header is compared with the client's current access token.
    void requestShape()
    {
        signIn();
        service.reset();
        service.script(script("POST", QStringLiteral("/me/favorites/t1"), 200));
        run(client->request(QStringLiteral("POST"), QStringLiteral("/me/favorites/t1"), Json{{"x", "ی"}},
                            QueryMap{{"b", "2 3"}, {"a", "1+1"}}));
        const Json reqs = service.requests(QStringLiteral("/api/v1/me/favorites/t1"));
        QCOMPARE(reqs.size(), size_t(1));
        const Json r = reqs[0];
        // The parameters keep the order they were given in, b before a. The space becomes %20, and
        // the plus sign becomes %2B, since a bare plus in a query is often read as a space.
        QCOMPARE(r["raw_query"].get<std::string>(), std::string("b=2%203&a=1%2B1"));
        QCOMPARE(r["body"].get<std::string>(), std::string("{\"x\":\"ی\"}"));
        QCOMPARE(r["headers"]["Authorization"].get<std::string>(), "Bearer " + toStd(client->session()->access));
        QCOMPARE(r["headers"]["User-Agent"].get<std::string>(), std::string(kClientUserAgent));
        // Only the start is compared, so a charset after the media type is allowed.
        QVERIFY(QString::fromStdString(r["headers"]["Content-Type"].get<std::string>()).startsWith("application/json"));
        QCOMPARE(r["headers"]["Accept"].get<std::string>(), std::string("application/json"));
    }

    void noConnection()
    {
        // Points the client at a local port where no service is expected to listen, so the
        // connection is refused.
        setServiceOrigin(QStringLiteral("http://127.0.0.1:1"));
        const Outcome<Json> o = run(client->apiGet(QStringLiteral("/home")));
        // Put back before the checks: a failing QVERIFY leaves the function at once, and the tests
        // after it would go on calling the dead address.
        setServiceOrigin(service.origin());
        QVERIFY(o.error);
        QCOMPARE(o.error->message(), QStringLiteral("ارتباط با سرور Quorvane برقرار نشد."));
        QCOMPARE(o.error->status(), 0);
    }

    void headLimit()
    {
        // Margins wide enough for a loaded machine: the head limit is 1 s.
        client->setHeadTimeoutMs(1000);
        Json slowHead = script("GET", QStringLiteral("/slow"), 200);
        slowHead["body"] = Json{{"data", Json::object()}};
        slowHead["delay_ms"] = 2500;
        service.script(slowHead);
        const Outcome<Json> late = run(client->apiGet(QStringLiteral("/slow")));
        QVERIFY(late.error);
        QCOMPARE(late.error->message(), QStringLiteral("پاسخ سرور بیش از حد طول کشید."));
        QCOMPARE(late.error->status(), 0);

        // The head arrives at once and the body trickles for longer than the limit.
        Json trickled = script("GET", QStringLiteral("/trickle"), 200);
        trickled["raw"] = R"({"data":{"text":"a body that takes its time to arrive"}})";
        // The 56 bytes go out as 7 pieces with 250 ms between them, which takes at least 1.5 s.
        // The answer must still succeed, because the 1 s limit covers only the wait for the head.
        trickled["trickle"] = Json{{"chunk_bytes", 8}, {"interval_ms", 250}};
        service.script(trickled);
        const Outcome<Json> slowBody = run(client->apiGet(QStringLiteral("/trickle")));
        QVERIFY2(slowBody.data, slowBody.error ? qPrintable(slowBody.error->message()) : "");
        QCOMPARE((*slowBody.data)["text"].get<std::string>(), std::string("a body that takes its time to arrive"));
    }

    void unauthorizedWhileSignedOut()
    {
        // With no session there is nothing to refresh, so the 401 goes straight to the caller and
        // no refresh request is sent.
        service.script(script("GET", QStringLiteral("/auth/me"), 401));
        const Outcome<Json> o = run(client->apiGet(QStringLiteral("/auth/me")));
        QCOMPARE(o.error->status(), 401);
        QVERIFY(service.requests(QStringLiteral("/api/v1/auth/refresh")).empty());
    }

    void concurrent401sShareOneRefresh()
    {
        signIn();
        const Session before = *client->session();
        // The access token expires: both requests carry it and are refused,
        // in whatever order they reach the service, and the repeats with the
        // refreshed one are answered.
        service.call("POST", "/__service/set", jsonBytes(Json{{"expire_access_tokens", true}}));
        // Both calls are started before either is waited on. Waiting for the first at once would
        // let the second go out with the new token, and the two would not meet in one refresh.
        auto a = attempt(client->apiGet(QStringLiteral("/auth/me")));
        auto b = attempt(client->apiGet(QStringLiteral("/auth/me")));
        const Outcome<Json> oa = QCoro::waitFor(std::move(a));
        const Outcome<Json> ob = QCoro::waitFor(std::move(b));
        QVERIFY2(oa.data && ob.data, oa.error ? qPrintable(oa.error->message()) : "b failed");
        QCOMPARE(service.requests(QStringLiteral("/api/v1/auth/refresh")).size(), size_t(1));
        QCOMPARE(service.requests(QStringLiteral("/api/v1/auth/me")).size(), size_t(4)); // two 401s, two repeats
        QVERIFY(client->session() && client->session() != before);
        QCOMPARE(storedSessions.size(), 2); // the sign-in and the refreshed pair
    }

    void repeatWithoutRefreshWhenPairChanged()
    {
        signIn();
        const QString old = client->session()->access;
        // Only one 401 is queued, so the repeat of the request gets the service's normal answer.
        service.script(script("GET", QStringLiteral("/auth/me"), 401));
        auto pending = attempt(client->apiGet(QStringLiteral("/auth/me")));
        // Another request replaced the pair while this one was out.
        QVERIFY(QCoro::waitFor(client->refreshTokens()));
        QVERIFY(client->session()->access != old);
        const Outcome<Json> o = QCoro::waitFor(std::move(pending));
        QVERIFY(o.data);
        // The explicit refresh is the only one. The refused request has to use the pair that this
        // refresh brings instead of asking for another.
        QCOMPARE(service.requests(QStringLiteral("/api/v1/auth/refresh")).size(), size_t(1));
    }

    // Statuses 400 and 403 count as a refusal of the refresh token and end the session. 429 and
    // 503 say nothing about the token, so the session is kept for a later try.
    void refreshOutcome_data()
    {
        QTest::addColumn<int>("refreshStatus");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("403 signs out") << 403 << true;
        QTest::newRow("400 signs out") << 400 << true;
        QTest::newRow("429 keeps") << 429 << false;
        QTest::newRow("503 keeps") << 503 << false;
    }
    void refreshOutcome()
    {
        QFETCH(int, refreshStatus);
        QFETCH(bool, signedOut);
        signIn();
        // Forgets the change made by the sign-in, so the list holds only what the refresh causes.
        storedSessions.clear();
        service.script(script("GET", QStringLiteral("/auth/me"), 401));
        service.script(script("POST", QStringLiteral("/auth/refresh"), refreshStatus));
        const Outcome<Json> o = run(client->apiGet(QStringLiteral("/auth/me")));
        QVERIFY(o.error);
        // The caller sees the 401 of its own request, whatever status the refresh ended with.
        QCOMPARE(o.error->status(), 401);
        QCOMPARE(!client->session(), signedOut);
        QCOMPARE(signedOutCalls, signedOut ? 1 : 0);
        // A refused refresh stores exactly one change, to no session; a refresh that merely failed
        // stores none.
        QCOMPARE(storedSessions, signedOut ? QList<OptionalSession>{std::nullopt} : QList<OptionalSession>{});
    }

    // A refresh that ends after a sign-out must not sign the user back in.
    void lateRefreshAfterSignOutChangesNothing()
    {
        signIn();
        Json slow = script("POST", QStringLiteral("/auth/refresh"), 200);
        slow["body"] = Json{{"data", {{"access_token", "late-a"}, {"refresh_token", "late-r"}}}};
        // The delay keeps the refresh under way while the session is cleared below. Its answer is
        // a valid pair, so only the sign-out in between can make it void.
        slow["delay_ms"] = 300;
        service.script(slow);
        auto refreshing = client->refreshTokens();
        client->setSession(std::nullopt);
        QVERIFY(!QCoro::waitFor(std::move(refreshing)));
        QVERIFY(!client->session());
        // Clearing the session through setSession() does not report a sign-out, and neither may
        // the late answer.
        QCOMPARE(signedOutCalls, 0);
    }

    void cacheSharingAndExpiry()
    {
        const QueryMap q{{"limit", "24"}};
        auto first = attempt(client->apiGet(QStringLiteral("/titles"), q));
        auto second = attempt(client->apiGet(QStringLiteral("/titles"), q)); // shares the one in flight
        QVERIFY(QCoro::waitFor(std::move(first)).data);
        QVERIFY(QCoro::waitFor(std::move(second)).data);
        // Asked after both have finished, so this one is answered from the store and not from a
        // shared request.
        QVERIFY(run(client->apiGet(QStringLiteral("/titles"), q)).data);
        QCOMPARE(service.requests(QStringLiteral("/api/v1/titles")).size(), size_t(1));

        // Another query on the same path is an entry of its own and needs its own request.
        run(client->apiGet(QStringLiteral("/titles"), QueryMap{{"limit", "12"}}));
        QCOMPARE(service.requests(QStringLiteral("/api/v1/titles")).size(), size_t(2));

        // At 119 s the entry is still used, and at exactly 120 s it has expired. The requests made
        // in between do not lengthen its life.
        Clock::advanceForTest(119000);
        run(client->apiGet(QStringLiteral("/titles"), q));
        QCOMPARE(service.requests(QStringLiteral("/api/v1/titles")).size(), size_t(2));
        Clock::advanceForTest(1000); // 120 s after it was stored
        run(client->apiGet(QStringLiteral("/titles"), q));
        QCOMPARE(service.requests(QStringLiteral("/api/v1/titles")).size(), size_t(3));

        // Never cached: details, the home feed, a path in another case.
        run(client->apiGet(QStringLiteral("/home")));
        run(client->apiGet(QStringLiteral("/home")));
        QCOMPARE(service.requests(QStringLiteral("/api/v1/home")).size(), size_t(2));
        service.script(script("GET", QStringLiteral("/Titles"), 404));
        service.script(script("GET", QStringLiteral("/Titles"), 404));
        run(client->apiGet(QStringLiteral("/Titles")));
        run(client->apiGet(QStringLiteral("/Titles")));
        QCOMPARE(service.requests(QStringLiteral("/api/v1/Titles")).size(), size_t(2));
    }

    void cacheEvictionAndFailures()
    {
        for (int i = 1; i <= 60; ++i)
            run(client->apiGet(QStringLiteral("/genres"), QueryMap{{"n", QString::number(i)}}));
        QCOMPARE(client->cachedEntryCount(), 60);
        run(client->apiGet(QStringLiteral("/genres"), QueryMap{{"n", "61"}})); // pushes out n=1
        QCOMPARE(client->cachedEntryCount(), 60);
        // n=2 is asked before n=1 on purpose. Fetching n=1 again stores it, which pushes out
        // another entry of the full cache. The count stays at 61 for the kept n=2 and rises to 62
        // for the lost n=1.
        run(client->apiGet(QStringLiteral("/genres"), QueryMap{{"n", "2"}}));
        QCOMPARE(service.requests(QStringLiteral("/api/v1/genres")).size(), size_t(61));
        run(client->apiGet(QStringLiteral("/genres"), QueryMap{{"n", "1"}}));
        QCOMPARE(service.requests(QStringLiteral("/api/v1/genres")).size(), size_t(62));

        // A failed GET leaves no entry behind.
        client->clearCache();
        // Only the first answer is scripted to fail. The same request then has to reach the
        // service again and succeed, which makes two requests.
        service.script(script("GET", QStringLiteral("/search"), 503));
        QVERIFY(run(client->apiGet(QStringLiteral("/search"), QueryMap{{"q", "x"}})).error);
        QVERIFY(run(client->apiGet(QStringLiteral("/search"), QueryMap{{"q", "x"}})).data);
        QCOMPARE(service.requests(QStringLiteral("/api/v1/search")).size(), size_t(2));
    }

    void writesEmptyTheCache_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("empties");
        QTest::newRow("auth login") << "POST" << "/auth/login" << true;
        QTest::newRow("admin patch") << "PATCH" << "/admin/titles/t1" << true;
        QTest::newRow("favorites post") << "POST" << "/me/favorites/t1" << false;
    }
    // Stores one answer first, so the count of entries afterwards shows whether the write emptied
    // the cache.
    void writesEmptyTheCache()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, empties);
        run(client->apiGet(QStringLiteral("/genres")));
        QCOMPARE(client->cachedEntryCount(), 1);
        service.script(script(method.toLatin1().constData(), path, 200));
        run(client->apiWrite(method, path, Json::object()));
        QCOMPARE(client->cachedEntryCount(), empties ? 0 : 1);
    }

    void eventStream()
    {
        Json stream = script("GET", QStringLiteral("/parties/ABC/events"), 200);
        // The pieces break in awkward places: inside the field name "data", and between the \r and
        // \n of one line end. Both must be joined again, and \r\n and \n may be mixed within a
        // stream.
        stream["events"] = Json::array({Json{{"delay_ms", 20}, {"text", "event: state\nda"}},
                                        Json{{"delay_ms", 40}, {"text", "ta: {\"v\":1}\r"}},
                                        Json{{"delay_ms", 40}, {"text", "\n\r\nevent: chat\ndata: hi\n\n"}}});
        service.script(stream);
        AbortTrigger trigger;
        const EventStreamResponse response =
            QCoro::waitFor(client->openEventStream(QStringLiteral("/parties/ABC/events"), &trigger));
        QCOMPARE(response.status, 200);
        auto collect = [](std::shared_ptr<QNetworkReply> reply) -> QCoro::Task<QList<QStringList>> {
            QList<QStringList> got;
            auto events = parseEventStream(reply);
            QCORO_FOREACH(const StreamEvent& ev, events) { got.append({ev.event, ev.data}); }
            co_return got;
        };
        const QList<QStringList> got = QCoro::waitFor(collect(response.reply));
        QCOMPARE(got, (QList<QStringList>{{"state", "{\"v\":1}"}, {"chat", "hi"}}));
        const Json r = service.requests(QStringLiteral("/api/v1/parties/ABC/events"))[0];
        QCOMPARE(r["headers"]["Accept"].get<std::string>(), std::string("text/event-stream"));
    }

    void eventStreamRefreshesOnce()
    {
        signIn();
        // Scripts for the same path are used up in the order they were queued: first the 401, then
        // the stream for the repeat after the refresh.
        service.script(script("GET", QStringLiteral("/parties/ABC/events"), 401));
        Json ok = script("GET", QStringLiteral("/parties/ABC/events"), 200);
        ok["events"] = Json::array({Json{{"delay_ms", 0}, {"text", "event: a\ndata: 1\n\n"}}});
        service.script(ok);
        AbortTrigger trigger;
        const EventStreamResponse response =
            QCoro::waitFor(client->openEventStream(QStringLiteral("/parties/ABC/events"), &trigger));
        QCOMPARE(response.status, 200);
        QCOMPARE(service.requests(QStringLiteral("/api/v1/auth/refresh")).size(), size_t(1));
        trigger.trigger();
    }

    // ---- redirects ----

    // Followed once per call: the original request is never sent twice (as
    // Qt's own following does at times on a kept-alive connection).
    void sameOriginRedirectIsFollowed()
    {
        signIn();
        service.reset();
        Json moved = script("GET", QStringLiteral("/moved"), 302);
        moved["headers"] = Json{{"Location", "/api/v1/target"}};
        // Lets one script answer all five rounds of the loop.
        moved["repeat"] = 5;
        service.script(moved);
        Json target = script("GET", QStringLiteral("/target"), 200);
        target["body"] = Json{{"data", {{"here", true}}}};
        target["repeat"] = 5;
        service.script(target);
        for (int i = 0; i < 5; ++i) {
            const Outcome<Json> o = run(client->apiGet(QStringLiteral("/moved")));
            QVERIFY2(o.data, o.error ? qPrintable(o.error->message()) : "");
            QCOMPARE((*o.data)["here"], Json(true));
        }
        // Exactly one request per round: a sixth would mean that an original request was sent
        // again.
        QCOMPARE(service.requests(QStringLiteral("/api/v1/moved")).size(), size_t(5));
        const Json followed = service.requests(QStringLiteral("/api/v1/target"));
        QCOMPARE(followed.size(), size_t(5));
        // Within the same origin the token goes along to the new address.
        QCOMPARE(followed[0]["headers"]["Authorization"].get<std::string>(), "Bearer " + toStd(client->session()->access));
    }

    // The bearer token never leaves the origin: the redirect is refused
    // before any request reaches the other host, for answers and streams.
    void crossOriginRedirectIsRefused()
    {
        // A second service running beside the first, with an origin of its own to redirect to.
        ServiceFixture other;
        QVERIFY(other.start());
        signIn();
        Json away = script("GET", QStringLiteral("/away"), 302);
        away["headers"] = Json{{"Location", toStd(other.origin() + QStringLiteral("/api/v1/secret"))}};
        // One answer for the plain call and one for the event stream.
        away["repeat"] = 2;
        service.script(away);
        const Outcome<Json> o = run(client->apiGet(QStringLiteral("/away")));
        QVERIFY(o.error);
        QCOMPARE(o.error->message(), QStringLiteral("درخواست ناموفق بود."));
        QCOMPARE(o.error->status(), 0);

        AbortTrigger trigger;
        const std::optional<ApiError> streamError = QCoro::waitFor(failureOf(client->openEventStream(QStringLiteral("/away"), &trigger)));
        QVERIFY(streamError);
        QCOMPARE(streamError->message(), QStringLiteral("درخواست ناموفق بود."));
        // The log of the other service is the real proof. An error alone could also come after the
        // request, and the token with it, had already gone out.
        QVERIFY(other.log().empty());
    }

    // The head limit covers the whole wait for the final head, redirects
    // included; a refresh behind such a redirect ends with the limit too.
    void headLimitAfterRedirect()
    {
        client->setHeadTimeoutMs(1000);
        Json moved = script("GET", QStringLiteral("/moved"), 302);
        moved["headers"] = Json{{"Location", "/api/v1/slow"}};
        service.script(moved);
        Json slow = script("GET", QStringLiteral("/slow"), 200);
        slow["body"] = Json{{"data", Json::object()}};
        // The redirect itself is quick and only the second head is late, so this fails unless the
        // limit goes on counting after the redirect.
        slow["delay_ms"] = 2500;
        service.script(slow);
        const Outcome<Json> o = run(client->apiGet(QStringLiteral("/moved")));
        QVERIFY(o.error);
        QCOMPARE(o.error->message(), QStringLiteral("پاسخ سرور بیش از حد طول کشید."));

        signIn();
        service.script(script("GET", QStringLiteral("/auth/me"), 401));
        // Status 307 keeps the method, so the refresh arrives at the new path as a POST, which is
        // what the next script expects.
        Json refreshMoved = script("POST", QStringLiteral("/auth/refresh"), 307);
        refreshMoved["headers"] = Json{{"Location", "/api/v1/auth/refresh-later"}};
        service.script(refreshMoved);
        Json hanging = script("POST", QStringLiteral("/auth/refresh-later"), 200);
        hanging["delay_ms"] = 2500;
        hanging["body"] = Json{{"data", Json::object()}};
        service.script(hanging);
        const Outcome<Json> me = run(client->apiGet(QStringLiteral("/auth/me")));
        QVERIFY(me.error);
        QCOMPARE(me.error->status(), 401);
        // A refresh left marked as running would hold up later calls that share it, so the limit
        // has to clear that mark as well.
        QVERIFY(!client->refreshInFlight());
        QVERIFY(client->session()); // no answer is no refusal
    }

    // ---- event streams ----

    void eventStreamBehindRedirect()
    {
        Json moved = script("GET", QStringLiteral("/parties/ABC/events"), 302);
        moved["headers"] = Json{{"Location", "/api/v1/parties/ABC/events-here"}};
        service.script(moved);
        Json stream = script("GET", QStringLiteral("/parties/ABC/events-here"), 200);
        stream["events"] = Json::array({Json{{"delay_ms", 0}, {"text", "event: a\ndata: 1\n\n"}}});
        service.script(stream);
        AbortTrigger trigger;
        const EventStreamResponse response =
            QCoro::waitFor(client->openEventStream(QStringLiteral("/parties/ABC/events"), &trigger));
        QCOMPARE(response.status, 200); // the final answer's, not the redirect's
        QCOMPARE(collectEvents(response.reply), (QList<QStringList>{{"a", "1"}}));
    }

    void eventStreamHeadLimit()
    {
        client->setHeadTimeoutMs(1000);
        Json silent = script("GET", QStringLiteral("/parties/ABC/events"), 200);
        silent["delay_ms"] = 2500;
        silent["events"] = Json::array();
        service.script(silent);
        AbortTrigger trigger;
        const std::optional<ApiError> e =
            QCoro::waitFor(failureOf(client->openEventStream(QStringLiteral("/parties/ABC/events"), &trigger)));
        QVERIFY(e);
        QCOMPARE(e->message(), QStringLiteral("پاسخ سرور بیش از حد طول کشید."));
        QCOMPARE(e->status(), 0);

        // The body has no limit of its own.
        Json slowBody = script("GET", QStringLiteral("/parties/ABC/events"), 200);
        // The event comes 1.5 s after the opening, beyond the 1 s head limit set above, and still
        // has to arrive because the head was in time.
        slowBody["events"] = Json::array({Json{{"delay_ms", 1500}, {"text", "event: a\ndata: 1\n\n"}}});
        service.script(slowBody);
        const EventStreamResponse response =
            QCoro::waitFor(client->openEventStream(QStringLiteral("/parties/ABC/events"), &trigger));
        QCOMPARE(collectEvents(response.reply), (QList<QStringList>{{"a", "1"}}));
    }
};

// The core application supplies the event loop that the network, the timers and the waits on tasks
// depend on.
QTEST_GUILESS_MAIN(TestApiClientIt)
#include "tst_api_client_it.moc"
