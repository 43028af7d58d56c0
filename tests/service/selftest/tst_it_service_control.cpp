// The local service's own contract, which every integration test leans on:
// queued scripts (order, repeat, trickle, event streams), the request log,
// token expiry and rotation, staff-only endpoints, ranged media and reset.
#include "support/service_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>

namespace {

// Runs the local service and checks over HTTP that it behaves as scripted and keeps its rules on
// tokens, roles, ranges and logging. The service is started once and reset before each test
// function and each data row, so no test depends on what another left behind. Most tests send
// requests through the fixture and unwrap the replies with small helpers, where a reply without
// the expected JSON gives a null or empty value; the range and trickle tests use Qt's network
// classes directly, to see headers and timing.
Json data(const ServiceFixture::Reply& r)
{
    const Json body = parseJsonBytes(r.body);
    return body.is_object() && body.contains("data") ? body["data"] : Json();
}

// Gives an empty string when the reply is no JSON object or has no error, so a comparison with an
// expected code fails with a readable mismatch instead of an exception.
std::string errorCode(const ServiceFixture::Reply& r)
{
    const Json body = parseJsonBytes(r.body);
    return body.is_object() && body.contains("error") ? body["error"].value("code", "") : "";
}

QByteArray bearer(const std::string& token)
{
    return QByteArray("Bearer ") + QByteArray::fromStdString(token);
}

} // namespace

class TestServiceControl : public QObject
{
    Q_OBJECT

    ServiceFixture m_service;

    // Takes a username or an email; the tests use both. A refused sign-in gives null, and reading
    // a token from that into a std::string throws a JSON type error, so callers that don't check
    // still stop there.
    Json signIn(const char* identifier, const char* password)
    {
        const auto r = m_service.call("POST", "/api/v1/auth/login",
                                      jsonBytes(Json{{"identifier", identifier}, {"password", password}}));
        return r.status == 200 ? data(r) : Json();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_service.start()); }
    // Qt Test runs this before every test function and data row. Tests rely on it to add
    // favorites, close tickets or expire tokens without cleaning up.
    void init() { m_service.reset(); }

    void scriptsAreServedInOrderWithRepeat()
    {
        // The script names the path without a query, yet it has to serve both ?limit=1 and
        // ?limit=2. With repeat 2 it answers twice before the second script gets its turn.
        m_service.script(Json{{"method", "GET"}, {"path", "/api/v1/titles"}, {"status", 503},
                              {"body", {{"error", {{"message", "x"}, {"code", "down"}}}}}, {"repeat", 2}});
        m_service.script(Json{{"method", "GET"}, {"path", "/api/v1/titles"}, {"status", 200}, {"raw", "plain"},
                              {"content_type", "text/html"}});
        QCOMPARE(m_service.call("GET", "/api/v1/titles?limit=1").status, 503);
        QCOMPARE(m_service.call("GET", "/api/v1/titles?limit=2").status, 503);
        const auto third = m_service.call("GET", "/api/v1/titles");
        QCOMPARE(third.status, 200);
        QCOMPARE(third.body, QByteArray("plain"));
        // Scripts used up: the normal route answers again.
        const auto fourth = m_service.call("GET", "/api/v1/titles?limit=1");
        QCOMPARE(fourth.status, 200);
        QCOMPARE(data(fourth)["items"].size(), size_t(1));
        // A script for another method does not match.
        m_service.script(Json{{"method", "POST"}, {"path", "/api/v1/home"}, {"status", 500}});
        QCOMPARE(m_service.call("GET", "/api/v1/home").status, 200);
    }

    void logRecordsEveryRequestAsReceived()
    {
        // The reply is ignored on purpose: only what the log keeps of the request matters here,
        // whether or not the token is accepted.
        m_service.call("POST", "/api/v1/tickets?x=1&y=%D8%A7", QByteArray(R"({"subject":"s"})"),
                       {{"Authorization", "Bearer abc"}, {"X-Probe", "yes"}});
        m_service.call("GET", "/__service/log"); // control requests are not logged
        const Json requests = m_service.requests("/api/v1/tickets", "POST");
        QCOMPARE(requests.size(), size_t(1));
        const Json& r = requests[0];
        QCOMPARE(r["query"]["x"].get<std::string>(), std::string("1"));
        QCOMPARE(r["query"]["y"].get<std::string>(), std::string("ا"));
        // The raw query keeps the escapes as sent, while the parsed one above holds the decoded
        // letter, so client tests can check the encoding itself.
        QCOMPARE(r["raw_query"].get<std::string>(), std::string("x=1&y=%D8%A7"));
        QCOMPARE(r["headers"]["Authorization"].get<std::string>(), std::string("Bearer abc"));
        QCOMPARE(r["headers"]["X-Probe"].get<std::string>(), std::string("yes"));
        QCOMPARE(r["body"].get<std::string>(), std::string(R"({"subject":"s"})"));
        QVERIFY(r["time"].get<double>() > 0);
        // Still one entry, so neither the explicit control call nor the fixture's own reading of
        // the log was counted.
        QCOMPARE(m_service.log().size(), size_t(1));

        // An escaped slash is where the two path forms differ: decoded, it looks like one more
        // path segment, and only raw_path shows that it was part of the id.
        m_service.call("GET", "/api/v1/titles/a%2Fb");
        const Json last = m_service.log().back();
        QCOMPARE(last["path"].get<std::string>(), std::string("/api/v1/titles/a/b"));
        QCOMPARE(last["raw_path"].get<std::string>(), std::string("/api/v1/titles/a%2Fb"));
    }

    void accessTokensExpireAndRefreshTokensRotate()
    {
        const Json session = signIn("viewer@quorvane.test", "viewer-pass-1");
        QVERIFY(session.contains("access_token"));
        QCOMPARE(session["user"]["role"].get<std::string>(), std::string("user"));
        const std::string access = session["access_token"];
        const std::string refresh = session["refresh_token"];
        QCOMPARE(m_service.call("GET", "/api/v1/auth/me", {}, {{"Authorization", bearer(access)}}).status, 200);

        // Expires the tokens on demand, so the test need not wait for a real lifetime to pass.
        m_service.call("POST", "/__service/set", jsonBytes(Json{{"expire_access_tokens", true}}));
        const auto expired = m_service.call("GET", "/api/v1/me/favorites", {}, {{"Authorization", bearer(access)}});
        QCOMPARE(expired.status, 401);
        QCOMPARE(errorCode(expired), std::string("token_expired"));

        // The refresh token must still work after the access token has expired, or a client could
        // never recover from token_expired.
        const auto renewed = m_service.call("POST", "/api/v1/auth/refresh", jsonBytes(Json{{"refresh_token", refresh}}));
        QCOMPARE(renewed.status, 200);
        const std::string next = data(renewed)["access_token"];
        QCOMPARE(m_service.call("GET", "/api/v1/auth/me", {}, {{"Authorization", bearer(next)}}).status, 200);

        // Each refresh token works once. The first refresh replaced it, so sending the old one
        // again must fail, and with a code that differs from an expired access token's.
        const auto reused = m_service.call("POST", "/api/v1/auth/refresh", jsonBytes(Json{{"refresh_token", refresh}}));
        QCOMPARE(reused.status, 401);
        QCOMPARE(errorCode(reused), std::string("invalid_refresh"));

        const std::string nextRefresh = data(renewed)["refresh_token"];
        // Logout is sent with the refresh token alone, yet it has to end the whole session: the
        // access token from the same renewal is refused afterwards as well.
        QCOMPARE(m_service.call("POST", "/api/v1/auth/logout", jsonBytes(Json{{"refresh_token", nextRefresh}})).status, 200);
        QCOMPARE(m_service.call("GET", "/api/v1/auth/me", {}, {{"Authorization", bearer(next)}}).status, 401);
        QCOMPARE(
            m_service.call("POST", "/api/v1/auth/refresh", jsonBytes(Json{{"refresh_token", nextRefresh}})).status, 401);
    }

    void staffEndpointsRefuseViewers()
    {
        const std::string viewer = signIn("viewer", "viewer-pass-1")["access_token"];
        const std::string staff = signIn("staff", "staff-pass-1")["access_token"];
        const QByteArray body = jsonBytes(Json{{"status", "closed"}});
        // Both callers send the same body to the same ticket, so only the role can explain the
        // different answers. 403 means known but not allowed, unlike the 401 for a missing token.
        const auto refused = m_service.call("PATCH", "/api/v1/admin/tickets/tk-demo-1", body,
                                            {{"Authorization", bearer(viewer)}});
        QCOMPARE(refused.status, 403);
        QCOMPARE(errorCode(refused), std::string("forbidden"));
        const auto done = m_service.call("PATCH", "/api/v1/admin/tickets/tk-demo-1", body,
                                         {{"Authorization", bearer(staff)}});
        QCOMPARE(done.status, 200);
        QCOMPARE(data(done)["ticket"]["status"].get<std::string>(), std::string("closed"));
    }

    void adminPathsNeedStaff_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("stats") << QByteArray("GET") << QStringLiteral("/api/v1/admin/stats");
        // With no route behind this path, a plain route lookup would answer viewers with something
        // other than 403. The row shows that the role is checked for the whole admin area, not
        // route by route.
        QTest::newRow("a path no route names") << QByteArray("DELETE") << QStringLiteral("/api/v1/admin/no-such-area/7");
        QTest::newRow("the area itself") << QByteArray("GET") << QStringLiteral("/api/v1/admin");
    }
    void adminPathsNeedStaff()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QCOMPARE(m_service.call(method, path).status, 401);
        const std::string viewer = signIn("viewer", "viewer-pass-1")["access_token"];
        const auto refused = m_service.call(method, path, {}, {{"Authorization", bearer(viewer)}});
        QCOMPARE(refused.status, 403);
        QCOMPARE(errorCode(refused), std::string("forbidden"));
        // Moderators pass as staff too. Only 401 and 403 are ruled out, because the unrouted rows
        // may rightly end in another error once the role check is passed. The name doubles as the
        // failure message.
        for (const auto& [who, password] : {std::pair{"staff", "staff-pass-1"}, std::pair{"moderator", "moderator-pass-1"}}) {
            const std::string token = signIn(who, password)["access_token"];
            const int status = m_service.call(method, path, {}, {{"Authorization", bearer(token)}}).status;
            QVERIFY2(status != 401 && status != 403, who);
        }
    }

    void adminStatsInTheDataFilesOrder()
    {
        const std::string staff = signIn("staff", "staff-pass-1")["access_token"];
        const Json stats = data(m_service.call("GET", "/api/v1/admin/stats", {}, {{"Authorization", bearer(staff)}}));
        std::vector<std::string> keys;
        // Order matters here: a JSON type that sorts its keys would put "per_source" before
        // "titles", and the checks on the first and last key would fail.
        for (const auto& [key, value] : stats.items())
            keys.push_back(key);
        QVERIFY(keys.size() > 4);
        QCOMPARE(keys.front(), std::string("titles"));
        QCOMPARE(keys.back(), std::string("per_source"));
        QVERIFY(stats["crawler_version"].is_string());
        QVERIFY(stats["per_source"].is_array());
    }

    void ranges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<int>("length");
        // An empty range means that no Range header is sent, and the reply must then carry no
        // Content-Range either.
        QTest::newRow("whole") << QByteArray() << 200 << QByteArray() << 1000;
        // Both ends of a range are inclusive, so 0-0 is one byte, and 500-5000 is cut to 500-999,
        // which is 500 bytes. A suffix counts from the end: -5 starts at 1000 - 5 = 995.
        QTest::newRow("one byte probe") << QByteArray("bytes=0-0") << 206 << QByteArray("bytes 0-0/1000") << 1;
        QTest::newRow("open end") << QByteArray("bytes=990-") << 206 << QByteArray("bytes 990-999/1000") << 10;
        QTest::newRow("suffix") << QByteArray("bytes=-5") << 206 << QByteArray("bytes 995-999/1000") << 5;
        QTest::newRow("end clamped") << QByteArray("bytes=500-5000") << 206 << QByteArray("bytes 500-999/1000") << 500;
        QTest::newRow("beyond the end") << QByteArray("bytes=1000-") << 416 << QByteArray("bytes */1000") << 0;
    }

    void ranges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(QByteArray, contentRange);
        QFETCH(int, length);
        QNetworkAccessManager nam;
        QNetworkRequest req(QUrl(m_service.origin() + "/media/bytes/1000.bin"));
        if (!range.isEmpty())
            req.setRawHeader("Range", range);
        QNetworkReply* reply = nam.get(req);
        // Waiting this way keeps the event loop running, without which the network manager would
        // make no progress. An error status such as 416 finishes the reply too.
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(reply->rawHeader("Content-Range"), contentRange);
        const QByteArray body = reply->readAll();
        QCOMPARE(body.size(), length);
        if (status == 206 && length > 0) {
            // Reads the start out of "bytes 990-999/1000": the digits run from index 6 to the
            // dash, giving 990. The served byte at that position must be (990 * 7 + 3) % 251 =
            // 156. As 251 is prime, a start that is off by fewer than 251 bytes gives a different
            // value, so the right length from the wrong place is caught.
            const qint64 first = contentRange.mid(6, contentRange.indexOf('-') - 6).toLongLong();
            // Both sides are cast because char may be signed, and the values reach 250.
            QCOMPARE(static_cast<unsigned char>(body[0]), static_cast<unsigned char>((first * 7 + 3) % 251));
        }
        delete reply;
    }

    void trickledBodyArrivesAfterTheHead()
    {
        // Leaves out the method and still matches a GET. 40 bytes in chunks of 10 make four
        // chunks, with at least three pauses of 100 ms between them.
        m_service.script(Json{{"path", "/media/slow.bin"}, {"raw", std::string(40, 'x')},
                              {"trickle", {{"chunk_bytes", 10}, {"interval_ms", 100}}}});
        QNetworkAccessManager nam;
        QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(m_service.origin() + "/media/slow.bin")));
        QElapsedTimer clock;
        clock.start();
        qint64 head = -1;
        // The signal can fire more than once, so only the first time is kept; -1 marks that no
        // head has arrived yet.
        connect(reply, &QNetworkReply::metaDataChanged, this, [&] {
            if (head < 0)
                head = clock.elapsed();
        });
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        QVERIFY(head >= 0);
        // The pauses add up to 300 ms; asking for 250 leaves some slack for timers and for a head
        // that is noticed late.
        QVERIFY2(clock.elapsed() - head >= 250, "the body came with the head");
        QCOMPARE(reply->readAll(), QByteArray(40, 'x'));
        delete reply;
    }

    void eventStreamSendsEachEventThenEnds()
    {
        // A list of string-keyed pairs becomes a JSON object and a list of such objects an array,
        // so this makes two events. The blank line that ends each one is part of its text.
        m_service.script(Json{{"path", "/api/v1/parties/AB12/events"},
                              {"events",
                               {{{"delay_ms", 0}, {"text", "event: state\ndata: {}\n\n"}},
                                {{"delay_ms", 50}, {"text", "event: chat\ndata: سلام\n\n"}}}}});
        // This plain call returns only because the stream closes after its last event; one left
        // open would never give a finished reply.
        const auto r = m_service.call("GET", "/api/v1/parties/AB12/events");
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, QByteArray("event: state\ndata: {}\n\nevent: chat\ndata: سلام\n\n"));
    }

    void resetRestoresTheLoadedData()
    {
        const std::string token = signIn("viewer", "viewer-pass-1")["access_token"];
        const QList<QPair<QByteArray, QByteArray>> auth{{"Authorization", bearer(token)}};
        // The loaded data holds two favorites for this user, so adding t01 must give three. Seeing
        // that change first is what makes the count of two after the reset meaningful.
        QCOMPARE(m_service.call("POST", "/api/v1/me/favorites/t01", QByteArray("{}"), auth).status, 200);
        QCOMPARE(data(m_service.call("GET", "/api/v1/me/favorites", {}, auth))["total"].get<int>(), 3);
        m_service.reset();
        // Has to come before the new sign-in, so that the refusal can only be due to the reset.
        QCOMPARE(m_service.call("GET", "/api/v1/auth/me", {}, auth).status, 401); // tokens are gone
        const std::string again = signIn("viewer", "viewer-pass-1")["access_token"];
        const Json favorites = data(m_service.call("GET", "/api/v1/me/favorites", {}, {{"Authorization", bearer(again)}}));
        QCOMPARE(favorites["total"].get<int>(), 2);
        QCOMPARE(m_service.log().size(), size_t(3)); // since the reset: the refused /auth/me, the sign-in, the list
    }
};

// The test class is defined in a .cpp file, so the code moc generates for it must be included
// here, after the class.
QTEST_MAIN(TestServiceControl)
#include "tst_it_service_control.moc"
