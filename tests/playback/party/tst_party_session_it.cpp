// The party session against the local service: scripted event streams for
// the event rules, the back-off and the refusals, and a live party of the
// service with two members. The clock stands still; the tests move it.
#include "playback/party/party_session.h"
#include "core/base/clock.h"
#include "core/service/api_client.h"
#include "core/service/party_api.h"
#include "support/client_sign_in.h"
#include "support/outcome.h"
#include "support/service_fixture.h"

#include <QTest>

namespace {
// Base for all times in these tests. The scripted snapshots carry a server time of kT0 + 1000, so
// a new session starts with a clock offset of 1000.
constexpr qint64 kT0 = 1714557600000; // the frozen local clock
// Has to match the code inside kEvents, because a session builds its stream path from the
// snapshot's code.
const char* const kCode = "abc123";
const QString kEvents = QStringLiteral("/api/v1/parties/abc123/events");
// The message a session shows when a refusal carries no usable text of its own.
const QString kEndedFallback = QStringLiteral("دورهمی تمام شد.");

// One event as the stream carries it: data is an envelope object, or raw text.
std::string eventText(const Json& pair)
{
    // The pair is [name, data]. A string goes out untouched, so a test can send broken JSON.
    // Anything else is dumped, which gives one line, so a single data: field is enough; the blank
    // line ends the event.
    const Json& data = pair[1];
    return "event: " + pair[0].get<std::string>() + "\ndata: " + (data.is_string() ? data.get<std::string>() : data.dump())
        + "\n\n";
}

// Builds the script for the party's event stream. With keepOpen false the connection ends after
// its last event, which is what drives the session into a retry; repeat is how many connections in
// a row get this script.
Json streamScript(const Json& events, bool keepOpen, int repeat = 1)
{
    Json list = Json::array();
    for (const Json& e : events)
        list.push_back(Json{{"delay_ms", 0}, {"text", eventText(e)}});
    return Json{{"method", "GET"}, {"path", toStd(kEvents)}, {"events", list}, {"keep_open", keepOpen}, {"repeat", repeat}};
}

// A full snapshot in which another member set the state. It leaves out the position, so tests
// expect 0 there until a state event brings one.
Json snapshotData(qint64 seq, const Json& chatIds)
{
    Json chat = Json::array();
    for (const Json& id : chatIds)
        chat.push_back(Json{{"id", id}, {"user_id", "other"}, {"text", "x"}});
    return Json{{"code", kCode}, {"title_id", "t01"}, {"members", Json::array({Json{{"id", "other"}}})},
                {"state", Json{{"seq", seq}, {"by", "other"}, {"season", 2}, {"audio", "fa|"}}},
                {"chat", chat}, {"server_time", kT0 + 1000}};
}

// The starting point the expectations build on: seq 5, chat ids 1 and 2, season 2, audio "fa|". It
// goes through the real reader, so it has the form a session gets from the service.
PartySnapshot initialSnapshot()
{
    return readPartySnapshot(snapshotData(5, Json::array({1, 2})));
}

// What a session told its listeners.
struct Heard
{
    int changed = 0;
    QList<qint64> states;  // seqs of stateChanges
    QList<qint64> chats;   // ids of chatMessages
    // Connects after the session is built, so whatever happened in the constructor is not counted.
    // The lambdas hold this, so a Heard must stay where it was made and the session must not
    // notify once it is gone.
    explicit Heard(PartySession& s)
    {
        QObject::connect(&s, &PartySession::changed, [this] { ++changed; });
        QObject::connect(&s, &PartySession::stateChanges, [this](const PartyState& st) { states << st.seq; });
        QObject::connect(&s, &PartySession::chatMessages, [this](const PartyChatMessage& m) { chats << m.id; });
    }
};

// The ApiError a task without a value ends with, or none.
std::optional<ApiError> failureOfCall(QCoro::Task<> call)
{
    // The task is passed as a parameter, not captured, so it moves into the coroutine's own frame.
    // An error of another type than ApiError is not turned into a value and leaves through
    // waitFor.
    auto run = [](QCoro::Task<> call) -> QCoro::Task<std::optional<ApiError>> {
        try {
            co_await std::move(call);
        } catch (const ApiError& e) {
            std::optional<ApiError> error = e;
            co_return error;
        }
        co_return std::nullopt;
    };
    // Runs the event loop until the task is done, so network replies can arrive while the test
    // waits.
    return QCoro::waitFor(run(std::move(call)));
}

// The ids in the order they are kept, so a comparison checks order as well as content.
QList<qint64> chatIds(const PartySession& s)
{
    QList<qint64> ids;
    for (const PartyChatMessage& m : s.chat())
        ids << m.id;
    return ids;
}
} // namespace

// Makes the list type known to QMetaType so that it can be a test data column. The macro
// specialises a template of the global namespace, so it has to stand outside the anonymous one.
Q_DECLARE_METATYPE(QList<qint64>)

class TestPartySessionIt : public QObject
{
    Q_OBJECT

    ServiceFixture service;
    // Replaced before each test, so no sign-in carries over. Sessions hold it as a raw pointer and
    // must be gone before the next test replaces it.
    std::unique_ptr<ApiClient> client;

    // Counts attempts to open the stream, refused ones included, which makes it the measure of how
    // often a session has reconnected.
    size_t streamRequests() { return service.requests(kEvents).size(); }

    // A session starts connecting as soon as it is built, so scripts must be queued before this
    // call. The user id "me" decides which states and chat lines count as the session's own.
    std::unique_ptr<PartySession> newSession(const PartySnapshot& snapshot = initialSnapshot())
    {
        return std::make_unique<PartySession>(client.get(), QStringLiteral("me"), snapshot);
    }

private Q_SLOTS:
    // One service serves all tests. If it does not start, the failed check here makes Qt Test skip
    // the rest.
    void initTestCase()
    {
        QVERIFY(service.startAsServiceOrigin());
    }

    // The clock is frozen before the client signs in, so everything the test does happens at kT0
    // until it moves the clock itself.
    void init()
    {
        service.reset();
        Clock::resetForTest();
        Clock::setForTest([] { return kT0; });
        client = std::make_unique<ApiClient>();
        signInClient(*client, QStringLiteral("viewer@quorvane.test"), QStringLiteral("viewer-pass-1"));
    }

    void cleanup()
    {
        service.reset(); // ends every open stream
        // Undoes the frozen time and any advance, so no test hands its clock to the next.
        Clock::resetForTest();
    }

    // ---- the event rules ----

    void eventRules_data()
    {
        QTest::addColumn<QString>("events");      // JSON: [[name, envelope or raw text], ...]
        // Counts the changed signals the listed events cause, without the one from the marker
        // event that the test appends.
        QTest::addColumn<int>("notifications");
        QTest::addColumn<QList<qint64>>("states"); // stateChanges seqs
        QTest::addColumn<QList<qint64>>("chats");  // chatMessages ids
        QTest::addColumn<qint64>("seq");
        QTest::addColumn<double>("position");
        QTest::addColumn<QList<qint64>>("chat");
        // A snapshot turns the session live. The other events here leave it at connecting, even
        // when they are applied.
        QTest::addColumn<QString>("status");
        // Server time minus local clock. It stays at the starting 1000 unless an event carries
        // another server time.
        QTest::addColumn<qint64>("offset");
        using L = QList<qint64>;
        const QString snapSame = QString::fromStdString(Json::array({Json::array({"snapshot", Json{{"data", snapshotData(5, Json::array({1}))}}})}).dump());
        const QString snapNew = QString::fromStdString(Json::array({Json::array({"snapshot", Json{{"data", snapshotData(6, Json::array())}}})}).dump());
        // The chat is replaced, from ids 1 and 2 to 1 alone, and the session goes live, but an
        // unchanged seq means no stateChanges. Chat lines inside a snapshot are not emitted as new
        // messages.
        QTest::newRow("snapshot with the same seq") << snapSame << 1 << L{} << L{} << qint64(5) << 0.0 << L{1} << "live" << qint64(1000);
        // Seq 6 is above the held 5, so this snapshot also emits its state. Its empty chat clears
        // the two lines held so far.
        QTest::newRow("snapshot with a new seq") << snapNew << 1 << L{6} << L{} << qint64(6) << 0.0 << L{} << "live" << qint64(1000);
        // A state must have a strictly higher seq to be taken. Position 99 would show up in the
        // result if an equal one got through.
        QTest::newRow("state with the same seq") << R"([["state", {"data": {"seq": 5, "by": "other", "position": 99}}]])"
                                                 << 0 << L{} << L{} << qint64(5) << 0.0 << L{1, 2} << "connecting" << qint64(1000);
        QTest::newRow("state with a lower seq") << R"([["state", {"data": {"seq": 4, "by": "other", "position": 99}}]])"
                                                << 0 << L{} << L{} << qint64(5) << 0.0 << L{1, 2} << "connecting" << qint64(1000);
        QTest::newRow("newer state of another") << R"([["state", {"data": {"seq": 6, "by": "other", "position": 99}}]])"
                                                << 1 << L{6} << L{} << qint64(6) << 99.0 << L{1, 2} << "connecting" << qint64(1000);
        // A broken number far ahead is dropped; the next real state is taken.
        QTest::newRow("state with the largest seq") << R"([["state", {"data": {"seq": 9223372036854775807, "by": "other", "position": 7}}],
                                                         ["state", {"data": {"seq": 6, "by": "other", "position": 99}}]])"
                                                    << 1 << L{6} << L{} << qint64(6) << 99.0 << L{1, 2} << "connecting" << qint64(1000);
        // The confirmed seq and position are stored, but listeners of stateChanges are not told to
        // follow a change the user made.
        QTest::newRow("my own state kept, not emitted") << R"([["state", {"data": {"seq": 6, "by": "me", "position": 99}}]])"
                                                        << 1 << L{} << L{} << qint64(6) << 99.0 << L{1, 2} << "connecting" << qint64(1000);
        // Ids 3, 3, 2 and 4 arrive. The second 3 and the 2 are already held and change nothing; 4
        // is kept but not emitted because it is the user's own. That leaves two notifications and
        // one emitted id.
        QTest::newRow("chat by id") << R"([["chat", {"data": {"id": 3, "user_id": "other"}}],
                                          ["chat", {"data": {"id": 3, "user_id": "other"}}],
                                          ["chat", {"data": {"id": 2, "user_id": "other"}}],
                                          ["chat", {"data": {"id": 4, "user_id": "me"}}]])"
                                    << 2 << L{} << L{3} << qint64(5) << 0.0 << L{1, 2, 3, 4} << "connecting" << qint64(1000);
        // Covers text that is not JSON, an envelope that is not an object, data of the wrong type
        // for its event, and an unknown event name. The seq 9 in the last one must not reach the
        // state.
        QTest::newRow("malformed events dropped") << R"([["state", "not json"], ["state", "[1, 2]"], ["state", {"data": [1]}],
                                                        ["chat", {"data": "x"}], ["members", {"data": {}}],
                                                        ["unknown", {"data": {"seq": 9}}]])"
                                                  << 0 << L{} << L{} << qint64(5) << 0.0 << L{1, 2} << "connecting" << qint64(1000);
        // The one JSON reader's nesting limit holds for events too: a member
        // list nested 100,000 deep (200 KB) is dropped, not read recursively.
        const std::string deep = "{\"data\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
        // The nested text is stored as a JSON string, so the test's own parse of the table sees a
        // long string and no nesting. eventText then sends it raw, and the session meets the real
        // depth.
        QTest::newRow("members nested 100,000 deep dropped")
            << QString::fromStdString(Json::array({Json::array({"members", deep})}).dump())
            << 0 << L{} << L{} << qint64(5) << 0.0 << L{1, 2} << "connecting" << qint64(1000);
        // The server time sits on the envelope and is read even when the event name is unknown.
        // The offset moves from 1000 to 5000 without a changed signal.
        QTest::newRow("server time of any event sampled") << QString(R"([["unknown", {"server_time": %1}]])").arg(kT0 + 5000)
                                                          << 0 << L{} << L{} << qint64(5) << 0.0 << L{1, 2} << "connecting" << qint64(5000);
    }
    void eventRules()
    {
        QFETCH(QString, events);
        QFETCH(int, notifications);
        QFETCH(QList<qint64>, states);
        QFETCH(QList<qint64>, chats);
        QFETCH(qint64, seq);
        QFETCH(double, position);
        QFETCH(QList<qint64>, chat);
        QFETCH(QString, status);
        QFETCH(qint64, offset);
        Json list = Json::parse(events.toStdString());
        // Events are handled in order, so once this marker member shows up, everything before it
        // has been processed. Without it, rows that expect nothing to happen would have nothing to
        // wait for.
        list.push_back(Json::array({"members", Json{{"data", Json::array({Json{{"id", "marker"}}})}}}));
        // The stream stays open so that no retry changes the status before the checks run.
        service.script(streamScript(list, true));
        auto session = newSession();
        Heard heard(*session);
        // The emptiness check comes first because the list may hold no member while the test
        // waits.
        QTRY_VERIFY(!session->members().isEmpty() && session->members()[0].id == QLatin1String("marker"));
        // Takes off the one notification the marker itself causes.
        QCOMPARE(heard.changed - 1, notifications);
        QCOMPARE(heard.states, states);
        QCOMPARE(heard.chats, chats);
        QCOMPARE(session->state().seq, seq);
        QCOMPARE(session->state().position, position);
        QCOMPARE(chatIds(*session), chat);
        QCOMPARE(partyConnectionText(session->status()), "PartyConnection." + status);
        QCOMPARE(session->clockOffset(), offset);
    }

    // A chat event keeps 200 messages, and so does a snapshot (its latest).
    void chatCap()
    {
        // 250 ids in the snapshot, 50 more than a session keeps.
        Json ids = Json::array();
        for (int i = 1; i <= 250; ++i)
            ids.push_back(i);
        service.script(streamScript(Json::array({Json::array({"snapshot", Json{{"data", snapshotData(5, ids)}}}),
                                                 Json::array({"chat", Json{{"data", Json{{"id", 251}}}}})}),
                                    true));
        auto session = newSession();
        QTRY_VERIFY(!session->chat().isEmpty() && session->chat().last().id == 251);
        QCOMPARE(session->chat().size(), 200);
        // With 251 as the newest of 200 messages, the oldest is 251 - 200 + 1 = 52. A first id of
        // 51 would mean the chat event added a line without dropping one.
        QCOMPARE(session->chat().first().id, qint64(52));
    }

    // ---- connections ----

    // Three connections without an event wait 1, 2 and 3 s, showing
    // reconnecting once; the fourth brings the party back to live.
    void backoffAfterEmptyConnections()
    {
        // Scripts for the same path are used up in the order they were queued: the first three
        // connections end empty, then the fourth gets the snapshot below.
        service.script(streamScript(Json::array(), false, 3));
        service.script(streamScript(Json::array({Json::array({"snapshot", Json{{"data", snapshotData(5, Json::array())}}})}), true));
        auto session = newSession();
        Heard heard(*session);
        for (int n = 1; n <= 3; ++n) {
            QTRY_VERIFY(session->reconnectDueMs().has_value());
            // The due time is absolute, so the wait is its distance from the frozen clock: 1000,
            // 2000, then 3000 ms.
            QCOMPARE(*session->reconnectDueMs() - Clock::nowMs(), qint64(n * 1000));
            QCOMPARE(session->status(), PartyConnection::reconnecting);
            // Stops 1 ms before the due time, where no new request may exist; the next single
            // millisecond makes the retry due. In round 2 that is 1999 ms with two requests, then
            // 2000 ms and a third.
            Clock::advanceForTest(n * 1000 - 1);
            QCOMPARE(streamRequests(), size_t(n));
            Clock::advanceForTest(1);
            QTRY_COMPARE(streamRequests(), size_t(n + 1));
        }
        QTRY_COMPARE(session->status(), PartyConnection::live);
        QCOMPARE(heard.changed, 2); // reconnecting once, then the snapshot
    }

    // A connection that delivered an event is retried after 150 ms with the
    // count back at 0 and the status kept; the next empty one waits 1 s.
    void quickRetryAfterEvents()
    {
        // Three connections in a row: a snapshot and then the end, an empty one that ends, and an
        // empty one that stays open to absorb the last retry.
        service.script(streamScript(Json::array({Json::array({"snapshot", Json{{"data", snapshotData(5, Json::array())}}})}), false));
        service.script(streamScript(Json::array(), false));
        service.script(streamScript(Json::array(), true));
        auto session = newSession();
        QTRY_VERIFY(session->reconnectDueMs().has_value());
        QCOMPARE(*session->reconnectDueMs() - Clock::nowMs(), qint64(150));
        // A break after a delivered event is not shown to the user, so the status stays live
        // during the short wait.
        QCOMPARE(session->status(), PartyConnection::live);
        Clock::advanceForTest(150);
        QTRY_COMPARE(streamRequests(), size_t(2));
        QTRY_VERIFY(session->reconnectDueMs().has_value());
        // The delivered event had set the count back to 0, so this empty connection is the first
        // failure again and waits 1 s.
        QCOMPARE(*session->reconnectDueMs() - Clock::nowMs(), qint64(1000));
        QCOMPARE(session->status(), PartyConnection::reconnecting);
    }

    // Connections that each deliver a snapshot and then break: the quick
    // retry is taken once in a row; after it they back off as failed ones
    // do, unless a connection stayed open long enough to count as steady.
    void shortLivedConnections_data()
    {
        QTest::addColumn<qint64>("openMs"); // how long each connection stays open
        // The expected wait after each connection ends. The number of entries also sets how many
        // connections break.
        QTest::addColumn<QList<qint64>>("waits");
        QTest::newRow("short-lived back off") << qint64(0) << QList<qint64>{150, 1000, 2000, 3000};
        // One millisecond under the limit still counts as short-lived, so the waits are those of a
        // connection that ended at once.
        QTest::newRow("just short of steady") << PartySession::kSteadyConnectionMs - 1 << QList<qint64>{150, 1000, 2000, 3000};
        // Reaching the limit exactly is enough. Each steady connection earns the quick retry anew,
        // so the wait never grows.
        QTest::newRow("steady ones retry quickly") << PartySession::kSteadyConnectionMs << QList<qint64>{150, 150, 150, 150};
    }
    void shortLivedConnections()
    {
        QFETCH(qint64, openMs);
        QFETCH(QList<qint64>, waits);
        const Json snapshot = Json::array({Json::array({"snapshot", Json{{"data", snapshotData(5, Json::array())}}})});
        // One breaking connection for each expected wait; the script after it holds the last retry
        // open.
        service.script(streamScript(snapshot, false, int(waits.size())));
        service.script(streamScript(snapshot, true));
        auto session = newSession();
        // Each connection lives `openMs` on the clock: from its snapshot to its end.
        QObject::connect(session.get(), &PartySession::changed, [&] {
            // The handler runs inside the signal, so the time passes before the session handles
            // the end of the stream. The check leaves out the change to reconnecting, which would
            // otherwise move the clock between connections.
            if (session->status() == PartyConnection::live)
                Clock::advanceForTest(openMs);
        });
        for (int n = 0; n < waits.size(); ++n) {
            QTRY_VERIFY(session->reconnectDueMs().has_value());
            QCOMPARE(*session->reconnectDueMs() - Clock::nowMs(), waits[n]);
            Clock::advanceForTest(waits[n]);
            // After round n there has been the first connection and n + 1 retries, so n + 2
            // requests.
            QTRY_COMPARE(streamRequests(), size_t(n + 2));
        }
    }

    // A 500 on the stream counts as a failed connection and not as a refusal: the session shows
    // reconnecting, has no end message and tries again after the first wait of 1 s.
    void serverErrorRetried()
    {
        service.script(Json{{"method", "GET"}, {"path", toStd(kEvents)}, {"status", 500}, {"body", Json{{"error", Json{{"message", "x"}}}}}});
        service.script(streamScript(Json::array({Json::array({"snapshot", Json{{"data", snapshotData(5, Json::array())}}})}), true));
        auto session = newSession();
        QTRY_VERIFY(session->reconnectDueMs().has_value());
        QCOMPARE(session->status(), PartyConnection::reconnecting);
        QVERIFY(!session->endMessage());
        Clock::advanceForTest(1000);
        QTRY_COMPARE(session->status(), PartyConnection::live);
        QCOMPARE(streamRequests(), size_t(2));
    }

    void refusals_data()
    {
        QTest::addColumn<int>("status");
        // "body" is sent as JSON and "raw" as plain text, which lets a row send an empty or
        // unreadable answer.
        QTest::addColumn<QString>("body"); // script members for the body (JSON)
        QTest::addColumn<QString>("message");
        QTest::newRow("404 with a message") << 404 << R"({"body": {"error": {"message": "دورهمی بسته شد."}}})" << "دورهمی بسته شد.";
        // This and the next two rows lack a message in different ways: no body, a body that is not
        // JSON, and an empty message. All lead to the same fallback text.
        QTest::newRow("404 empty body") << 404 << R"({"raw": ""})" << kEndedFallback;
        QTest::newRow("404 not JSON") << 404 << R"({"raw": "<html>gone</html>"})" << kEndedFallback;
        QTest::newRow("404 empty message") << 404 << R"({"body": {"error": {"message": ""}}})" << kEndedFallback;
        QTest::newRow("403 with a message") << 403 << R"({"body": {"error": {"message": "راه ندارید."}}})" << "راه ندارید.";
        QTest::newRow("409 with a message") << 409 << R"({"body": {"error": {"message": "پر است."}}})" << "پر است.";
        // A 401 is refreshed once (the client), then ends the party.
        QTest::newRow("401 after one refresh") << 401 << R"({"body": {"error": {"message": "نشست منقضی شده است."}}, "repeat": 2})"
                                               << "نشست منقضی شده است.";
    }
    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, message);
        // The row's object is the base of the script, and the method, path and status are added to
        // it, so extra members such as repeat pass through.
        Json script = Json::parse(body.toStdString());
        script["method"] = "GET";
        script["path"] = toStd(kEvents);
        script["status"] = status;
        service.script(script);
        auto session = newSession();
        Heard heard(*session);
        QTRY_COMPARE(session->status(), PartyConnection::ended);
        QCOMPARE(session->endMessage().value_or(QString()), message);
        // Ending is announced once, and the 401 that leads to a refresh is not announced
        // separately.
        QCOMPARE(heard.changed, 1);
        // For 401 the client refreshes and sends the request again, so the service sees two stream
        // requests.
        const size_t sent = status == 401 ? 2 : 1;
        QCOMPARE(streamRequests(), sent);
        QCOMPARE(service.requests(QStringLiteral("/api/v1/auth/refresh")).size(), size_t(status == 401 ? 1 : 0));
        QVERIFY(!session->reconnectDueMs());
        // Moves well past every wait seen in these tests, then lets the event loop run for 50 ms
        // of real time, so a retry that was still planned would show up in the count.
        Clock::advanceForTest(20000);
        QTest::qWait(50);
        QCOMPARE(streamRequests(), sent);
    }

    void snapshotWithoutCodeEndsAtOnce()
    {
        // A code that cannot stand in a path would otherwise be retried forever.
        PartySnapshot snapshot = initialSnapshot();
        snapshot.code.clear();
        auto session = newSession(snapshot);
        // Checked without waiting, because the session must already be ended when its constructor
        // returns.
        QCOMPARE(session->status(), PartyConnection::ended);
        QCOMPARE(session->endMessage().value_or(QString()), kEndedFallback);
        Clock::advanceForTest(20000);
        QTest::qWait(50);
        // The path an empty code would produce, with nothing between the two slashes.
        QCOMPARE(service.requests(QStringLiteral("/api/v1/parties//events")).size(), size_t(0));
        QVERIFY(!session->reconnectDueMs());
    }

    void closeDuringBackoff()
    {
        service.script(streamScript(Json::array(), false, 0));
        auto session = newSession();
        Heard heard(*session);
        QTRY_VERIFY(session->reconnectDueMs().has_value());
        // Taken after the switch to reconnecting, so the later comparison sees just what closing
        // adds.
        const int before = heard.changed;
        session->closePartySession();
        QVERIFY(session->isClosed());
        QCOMPARE(session->status(), PartyConnection::ended);
        // Closing drops the planned retry. If it stayed, the closed session would open a new
        // stream when the clock reaches it.
        QVERIFY(!session->reconnectDueMs());
        QCOMPARE(heard.changed, before); // closing does not notify
        Clock::advanceForTest(20000);
        QTest::qWait(50);
        QCOMPARE(streamRequests(), size_t(1));
    }

    // Closed while reading: the open stream is aborted and what it still
    // sends changes nothing.
    void closeDuringRead()
    {
        Json script = streamScript(Json::array({Json::array({"snapshot", Json{{"data", snapshotData(5, Json::array())}}})}), true);
        // Sent 300 ms of real time after the snapshot, when the session is already closed. Seq 9
        // is above 5, so the state would be applied if the session still read the stream.
        script["events"].push_back(Json{{"delay_ms", 300}, {"text", eventText(Json::array({"state", Json{{"data", Json{{"seq", 9}}}}}))}});
        service.script(script);
        auto session = newSession();
        Heard heard(*session);
        QTRY_COMPARE(session->status(), PartyConnection::live);
        session->closePartySession();
        // Waits in real time because the service's delay does not follow the test clock; 500 ms is
        // past the 300 ms of the late event.
        QTest::qWait(500);
        Clock::advanceForTest(20000);
        QTest::qWait(50);
        QCOMPARE(session->state().seq, qint64(5));
        // The one notification is the snapshot's, from before the close.
        QCOMPARE(heard.changed, 1);
        QVERIFY(heard.states.isEmpty());
        QCOMPARE(streamRequests(), size_t(1));
    }

    void disposeDeletesAndSilences()
    {
        service.script(streamScript(Json::array(), true));
        // The session deletes itself here, so it must not sit in a unique_ptr, which would delete
        // it again. The QPointer turns null when the object is gone, which is how the test sees
        // the deletion.
        QPointer<PartySession> session = new PartySession(client.get(), QStringLiteral("me"), initialSnapshot());
        int heard = 0;
        connect(session, &PartySession::stateChanges, this, [&heard] { ++heard; });
        session->disposePartySession();
        QVERIFY(session->isClosed());
        // The session is closed at once, but its deletion may need the event loop, hence the
        // waiting check.
        QTRY_VERIFY(!session);
        QCOMPARE(heard, 0);
    }

    // ---- publishing ----

    void push_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ends");
        // An accepted push answers with a server time of kT0 + 7000, which moves the offset to
        // 7000. The refusals carry none, so 1000 stays.
        QTest::addColumn<qint64>("offset");
        QTest::newRow("accepted") << 200 << false << qint64(7000);
        // 403 and 404 mean the user has no party to publish to any more, so the session ends. With
        // 409 and 500 it goes on.
        QTest::newRow("403 ends the party") << 403 << true << qint64(1000);
        QTest::newRow("404 ends the party") << 404 << true << qint64(1000);
        QTest::newRow("409 kept") << 409 << false << qint64(1000);
        QTest::newRow("500 kept") << 500 << false << qint64(1000);
    }
    void push()
    {
        QFETCH(int, status);
        QFETCH(bool, ends);
        QFETCH(qint64, offset);
        // An open stream without events, so all changes seen below come from the push.
        service.script(streamScript(Json::array(), true));
        Json answer{{"method", "POST"}, {"path", "/api/v1/parties/abc123/state"}, {"status", status}};
        answer["body"] = status == 200 ? Json{{"data", Json{{"server_time", kT0 + 7000}}}}
                                       : Json{{"error", Json{{"message", "دورهمی بسته شد."}}}};
        service.script(answer);
        auto session = newSession();
        Heard heard(*session);
        // The task is kept and awaited later. It runs up to its first real wait at once, which is
        // why the state can be checked on the next lines before the event loop has run.
        QCoro::Task<> pushing = session->pushPartyState(true, 42.12345, std::nullopt, 3, QStringLiteral("l9"));
        // The state changes before the service answers.
        PartyState expected;
        expected.playing = true;
        // Positions are rounded to three decimals: 42.12345 becomes 42.123, locally and in the
        // request.
        expected.position = 42.123;
        // No season was passed, so the local state keeps the 2 it had, as it keeps the audio.
        expected.season = 2;
        expected.episode = 3;
        expected.sourceId = QStringLiteral("l9");
        expected.audio = QStringLiteral("fa|");
        // Stamped in service time: the local clock plus the offset of 1000.
        expected.at = kT0 + 1000;
        expected.by = QStringLiteral("me");
        // The seq is left alone, since the service gives out the numbers. The confirmed state then
        // arrives with a higher one and is taken as newer.
        expected.seq = 5;
        QCOMPARE(session->state(), expected);
        QCOMPARE(heard.changed, 1);
        QCoro::waitFor(std::move(pushing));
        const Json sent = parseJsonBytes(QByteArray::fromStdString(
            service.requests(QStringLiteral("/api/v1/parties/abc123/state"))[0]["body"].get<std::string>()));
        // The missing season is sent as 0, although the local state shows 2. Comparing parsed JSON
        // makes the order of the keys irrelevant.
        QCOMPARE(sent, Json::parse(R"({"playing": true, "position": 42.123, "season": 0, "episode": 3,
                                       "source_id": "l9", "audio": "fa|"})"));
        QCOMPARE(session->status() == PartyConnection::ended, ends);
        if (ends)
            QCOMPARE(session->endMessage().value_or(QString()), QStringLiteral("دورهمی بسته شد."));
        // The local change stays as it was in every row; a refused push does not roll it back.
        QCOMPARE(session->state(), expected);
        QCOMPARE(session->clockOffset(), offset);
        QVERIFY(heard.states.isEmpty());
    }

    // Once a party has ended, a push returns without touching the state or calling the service.
    void pushOnEndedPartySendsNothing()
    {
        service.script(streamScript(Json::array(), true));
        auto session = newSession();
        session->endParty(QStringLiteral("x"));
        const PartyState before = session->state();
        QCoro::waitFor(session->pushPartyState(true, 10));
        QCOMPARE(session->state(), before);
        QVERIFY(service.requests(QStringLiteral("/api/v1/parties/abc123/state")).empty());
    }

    // ---- a live party of the service ----

    void liveParty()
    {
        // A second client with its own sign-in, so the party has two real members: the session's
        // user is u1 and this one is u2.
        ApiClient other;
        signInClient(other, QStringLiteral("staff@quorvane.test"), QStringLiteral("staff-pass-1"));
        const Outcome<PartySnapshot> created = waitForOutcome(createParty(*client, QStringLiteral("t01"), false, 12.5, 1, 2,
                                                                          QStringLiteral("l1"), QStringLiteral("fa|")));
        QVERIFY(created.data);
        const QString code = created.data->code;
        QVERIFY(QRegularExpression(QStringLiteral("^[a-z0-9]{6,12}$")).match(code).hasMatch());
        // The creator's state is number 1. The other member's change becomes 2 and the session's
        // own becomes 3, which the checks below rely on.
        QCOMPARE(created.data->state.seq, qint64(1));
        const QString events = QStringLiteral("/api/v1/parties/") + code + QStringLiteral("/events");
        // The first connection ends after its snapshot.
        service.script(Json{{"method", "GET"}, {"path", toStd(events)}, {"drop_after_events", 1}});

        // Lives on the stack, so the test ends it with leavePartySession; disposePartySession
        // would delete it.
        PartySession session(client.get(), QStringLiteral("u1"), *created.data);
        Heard heard(session);
        QTRY_VERIFY(session.reconnectDueMs().has_value());
        // The dropped connection had delivered its snapshot, so the session stays live and takes
        // the 150 ms retry.
        QCOMPARE(session.status(), PartyConnection::live);
        Clock::advanceForTest(150);
        QTRY_COMPARE(service.requests(events).size(), size_t(2));
        QTRY_COMPARE(session.status(), PartyConnection::live);

        // Another member joins, writes and moves the video.
        QVERIFY(waitForOutcome(fetchParty(other, code)).data);
        // The fetch above is what joins the other user; the session learns of it through its
        // stream.
        QTRY_COMPARE(session.members().size(), 2);
        QVERIFY(!failureOfCall(sendPartyChat(other, code, QStringLiteral("سلام"))));
        QTRY_VERIFY(!session.chat().isEmpty() && session.chat().last().text == QStringLiteral("سلام"));
        QCOMPARE(session.chat().first().kind, QStringLiteral("join"));
        QVERIFY(session.chat().first().system);
        // The join line and the written line. Both come from the stream after the snapshot, so
        // both are emitted.
        QCOMPARE(heard.chats.size(), 2);
        QVERIFY(waitForOutcome(postPartyState(other, code, true, 30, 1, 2, QStringLiteral("l1"), QStringLiteral("fa|"))).data);
        QTRY_COMPARE(heard.states, (QList<qint64>{2}));
        QCOMPARE(session.state().by, QStringLiteral("u2"));
        // The service itself adds this line when playback changes, after the state event.
        QTRY_COMPARE(session.chat().last().kind, QStringLiteral("play"));

        // My own change comes back confirmed and is not emitted.
        QCoro::waitFor(session.pushPartyState(false, 31, 1, 2, QStringLiteral("l1")));
        // The push left the seq at 2; it becomes 3 when the service's confirmation comes back on
        // the stream.
        QTRY_COMPARE(session.state().seq, qint64(3));
        QCOMPARE(session.state().by, QStringLiteral("u1"));
        QCOMPARE(heard.states, (QList<qint64>{2}));
        QTRY_COMPARE(session.chat().last().kind, QStringLiteral("pause"));
        QCOMPARE(heard.chats.size(), 3); // join, the chat line, play; not my own pause

        // The session ends locally at once, while the leave request reaches the service later, so
        // the first check does not wait and the second does.
        session.leavePartySession();
        QCOMPARE(session.status(), PartyConnection::ended);
        QTRY_COMPARE(service.requests(QStringLiteral("/api/v1/parties/") + code + QStringLiteral("/leave")).size(), size_t(1));
        // The other user is already a member, so this fetch adds nobody and the one remaining
        // member is that user.
        const Outcome<PartySnapshot> after = waitForOutcome(fetchParty(other, code));
        QVERIFY(after.data);
        QCOMPARE(after.data->members.size(), 1);
        QCOMPARE(after.data->chat.last().kind, QStringLiteral("leave"));
    }

    void serviceRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown party") << "zzzzzz" << true << 404;
        QTest::newRow("not a party code") << "ABC!" << true << 404;
        // Uses the same code as the first row, so the difference between 404 and 401 comes from
        // the sign-in alone.
        QTest::newRow("signed out") << "zzzzzz" << false << 401;
    }
    void serviceRefusals()
    {
        QFETCH(QString, code);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        // A client of its own, because the shared one is already signed in before each test.
        ApiClient api;
        if (signedIn)
            signInClient(api, QStringLiteral("viewer@quorvane.test"), QStringLiteral("viewer-pass-1"));
        const Outcome<PartySnapshot> fetched = waitForOutcome(fetchParty(api, code));
        // Must come before the status check, which reads the error without testing for it.
        QVERIFY(fetched.error);
        QCOMPARE(fetched.error->status(), status);
    }
};

// No window is needed, but the network and the waiting checks need the event loop of a core
// application.
QTEST_GUILESS_MAIN(TestPartySessionIt)
#include "tst_party_session_it.moc"
