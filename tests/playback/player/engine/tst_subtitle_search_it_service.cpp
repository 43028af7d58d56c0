// The online subtitle search and download against the local service: the
// search state (pages, no results, older answers dropped, reset on a
// language change, nothing attached once closed), and the download (every
// encoding, no Authorization, the limit on a trickled body, error bodies).
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/subtitle_search.h"
#include "playback/player/engine/subtitle_search_state.h"
#include "playback/player/engine/tracks/subtitle_text.h"

#include "core/base/api_error.h"
#include "core/service/api_client.h"
#include "core/service/subtitles_api.h"
#include "support/service_fixture.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace {
// One service for the class; init() resets it before each test or data row.
ServiceFixture* g_service = nullptr;

// The year is set for a series as well, so a series query without a year shows that the search
// left it out, not that the title had none.
Title title(MediaType kind = MediaType::movie, const QString& name = QStringLiteral("Dune"))
{
    Title t;
    t.id = QStringLiteral("t01");
    t.titleEn = name;
    t.kind = kind;
    t.year = 2021;
    return t;
}

// Holds either the file's bytes or the error; after a failure the bytes stay empty.
struct Outcome
{
    QByteArray bytes;
    std::optional<ApiError> error;
};

// The failure is caught inside the coroutine: waitFor never returns from a task that throws.
Outcome download(ApiClient& api, qint64 id)
{
    Outcome o;
    // The pointers go in as parameters, which the coroutine keeps in its own frame, so its body
    // needs nothing from the lambda object. The local Outcome outlives the task because waitFor
    // blocks until it ends.
    QCoro::waitFor([](ApiClient* client, qint64 fileId, Outcome* out) -> QCoro::Task<> {
        try {
            out->bytes = co_await downloadSubtitle(client, fileId);
        } catch (const ApiError& e) {
            out->error = e;
        }
    }(&api, id, &o));
    return o;
}
} // namespace

// Each test makes its own ApiClient and waits for the coroutines with the event loop running.
// Answers come from the service's own data, chosen by file id or query, or from script(), which
// sets the answer for a method and path ahead of the request.
class TestSubtitleSearchService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    void init() { g_service->reset(); }

    void searchPagesAndQuery()
    {
        ApiClient api;
        PlayerController c(title(MediaType::series), 2, 5, 0, {});
        SubtitleSearchState* s = c.subtitleSearch;
        int notified = 0;
        connect(s, &SubtitleSearchState::changed, this, [&] { ++notified; });
        QCoro::waitFor(runSubtitleSearch(s, &api, &c, 2));
        QCOMPARE(s->results.size(), 2);
        QCOMPARE(s->page, 2);
        QCOMPARE(s->pages, 2);
        QVERIFY(!s->busy);
        QVERIFY(!s->error);
        QCOMPARE(s->results[0].language, QStringLiteral("fa"));
        // One search notifies twice, which fits one change to busy and one for the answer.
        QCOMPARE(notified, 2);
        // The series sends its season and episode, no year; every value as text.
        const Json r = g_service->requests(QStringLiteral("/api/v1/subtitles/search")).back();
        // The raw query is compared, so the order of the parameters and their encoding are part of
        // the check. back() is the latest request.
        QCOMPARE(fromStd(r["raw_query"].get<std::string>()),
                 QStringLiteral("q=Dune&language=fa&page=2&season=2&episode=5"));
        // A film sends its year; the typed query wins over the name.
        PlayerController film(title(), 1, 1, 0, {});
        // The spaces at both ends are trimmed before sending, while the inner one is encoded as
        // %20.
        film.subtitleSearch->query = QStringLiteral("  nothing here ");
        QCoro::waitFor(runSubtitleSearch(film.subtitleSearch, &api, &film, 1));
        QVERIFY(film.subtitleSearch->results.isEmpty());
        // An answer with no results is reported through the error text, although the request
        // itself succeeded.
        QCOMPARE(film.subtitleSearch->error, std::optional<QString>(QStringLiteral("زیرنویسی پیدا نشد.")));
        // The count of pages is kept at 1 or more, even when the service reports none.
        QCOMPARE(film.subtitleSearch->pages, 1); // total_pages 0
        const Json f = g_service->requests(QStringLiteral("/api/v1/subtitles/search")).back();
        QCOMPARE(fromStd(f["raw_query"].get<std::string>()), QStringLiteral("q=nothing%20here&language=fa&page=1&year=2021"));
        // An empty query and no English name: nothing is sent.
        PlayerController unnamed(title(MediaType::movie, QStringLiteral(" ")), 1, 1, 0, {});
        QCoro::waitFor(runSubtitleSearch(unnamed.subtitleSearch, &api, &unnamed, 1));
        // The counter still at 0 shows that the search returned before it began a request. A name
        // of one space counts as no name.
        QCOMPARE(unnamed.subtitleSearch->requestCounter, 0);
        // A title with a Persian name only: its display name is no English name.
        PlayerController persian(readTitle(Json{{"id", "t02"}, {"title_fa", "تلماسه"}, {"type", "movie"}}), 1, 1, 0, {});
        QCOMPARE(subtitleSearchName(persian.title), QString());
        QCoro::waitFor(runSubtitleSearch(persian.subtitleSearch, &api, &persian, 1));
        QCOMPARE(persian.subtitleSearch->requestCounter, 0);
        // Just the series search and the film search reached the service; the two nameless titles
        // added nothing.
        QCOMPARE(g_service->requests(QStringLiteral("/api/v1/subtitles/search")).size(), size_t(2));
    }

    void olderAnswersDroppedAndLanguageReset()
    {
        ApiClient api;
        PlayerController c(title(), 1, 1, 0, {});
        SubtitleSearchState* s = c.subtitleSearch;
        Json old = Json::object();
        old["items"] = Json::array({Json{{"file_id", 1}, {"name", "old"}}});
        old["total_pages"] = 1;
        Json answer = Json::object();
        answer["method"] = "GET";
        answer["path"] = "/api/v1/subtitles/search";
        // Holds the first answer back for 600 ms, long enough for the second search to start and
        // finish before it.
        answer["delay_ms"] = 600;
        answer["status"] = 200;
        answer["body"] = Json{{"data", old}};
        g_service->script(answer);
        bool firstDone = false;
        // The lambda has to stay a named local: its captures live in the lambda object, which the
        // suspended coroutine still uses after the call returns.
        auto first = [&]() -> QCoro::Task<> {
            co_await runSubtitleSearch(s, &api, &c, 1);
            firstDone = true;
        };
        // The call runs the search up to its first suspension, so busy is already set on the next
        // line. The task is kept in a variable and waited for later through firstDone.
        auto pending = first();
        QVERIFY(s->busy);
        // The first request has reached the service (and waits there) before the second goes.
        QVERIFY(QTest::qWaitFor(
            [&] { return !g_service->requests(QStringLiteral("/api/v1/subtitles/search")).empty(); }, 5000));
        // Starts while the first search is still waiting, so from here on the first one's answer
        // is out of date.
        QCoro::waitFor(runSubtitleSearch(s, &api, &c, 2));
        QCOMPARE(s->page, 2);
        // The late answer must have arrived before the next checks, or they would pass without
        // testing anything. It was for page 1, so the page still being 2 shows that it was
        // dropped.
        QVERIFY(QTest::qWaitFor([&] { return firstDone; }, 5000));
        QCOMPARE(s->page, 2);
        QVERIFY(s->results.first().name != QStringLiteral("old"));
        // A language change clears the results and searches nothing.
        const size_t before = g_service->requests(QStringLiteral("/api/v1/subtitles/search")).size();
        // The page goes back to 1 along with the cleared results, since page 2 belonged to the
        // search in the old language.
        setSearchLanguage(s, QStringLiteral("en"));
        QVERIFY(s->results.isEmpty());
        QCOMPARE(s->page, 1);
        QCOMPARE(s->language, QStringLiteral("en"));
        QCOMPARE(g_service->requests(QStringLiteral("/api/v1/subtitles/search")).size(), before);
        // Service errors become the state's error, results kept.
        QCoro::waitFor(runSubtitleSearch(s, &api, &c, 1));
        // Sets the baseline for the failed search below: the same three results must still be
        // there after the 503.
        QCOMPARE(s->results.size(), 3);
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/subtitles/search"}, {"status", 503},
                               {"body", {{"error", {{"message", "سرویس در دسترس نیست."}, {"code", "down"}}}}}});
        QCoro::waitFor(runSubtitleSearch(s, &api, &c, 1));
        // The text is the service's own message from the error body, not a general one.
        QCOMPARE(s->error, std::optional<QString>(QStringLiteral("سرویس در دسترس نیست.")));
        QCOMPARE(s->results.size(), 3);
    }

    void downloadAttachesAndClosedAttachesNothing()
    {
        ApiClient api;
        PlayerController c(title(), 1, 1, 0, {});
        SubtitleSearchState* s = c.subtitleSearch;
        SubtitleResult r;
        r.fileId = 106;
        r.name = QStringLiteral("Dune.en.srt");
        QCoro::waitFor(downloadAndAttachSubtitle(s, &api, &c, r));
        QVERIFY(c.externalSubtitlesOn);
        QCOMPARE(c.externalSubtitleName, r.name);
        // These two cues are the baseline for the unreadable file that follows, which must not
        // replace them.
        QCOMPARE(c.externalCues.size(), 2);
        // A file without cues.
        r.fileId = 107;
        QCoro::waitFor(downloadAndAttachSubtitle(s, &api, &c, r));
        // The download worked but gave no cues, so the search state gets an error and the subtitle
        // attached before stays.
        QCOMPARE(s->error, std::optional<QString>(QStringLiteral("این فایل زیرنویس خوانده نشد.")));
        QCOMPARE(c.externalCues.size(), 2);
        // Closed while the download runs: nothing attached, nothing notified.
        PlayerController other(title(), 1, 1, 0, {});
        // The answer is delayed by 400 ms so that the controller can be closed while the download
        // is under way. It holds a valid cue, so an attached late file would be noticed.
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/subtitles/download"}, {"delay_ms", 400},
                               {"status", 200}, {"raw", "00:00:01,000 --> 00:00:02,000\nlate\n"}});
        int notified = 0;
        connect(other.subtitleSearch, &SubtitleSearchState::changed, this, [&] { ++notified; });
        bool done = false;
        auto run = [&]() -> QCoro::Task<> {
            co_await downloadAndAttachSubtitle(other.subtitleSearch, &api, &other, r);
            done = true;
        };
        auto pending = run();
        // The start of the download has already notified once; the count must still be 1 at the
        // end.
        QCOMPARE(notified, 1);
        // Closes the controller but does not destroy it: the coroutine resumes later and still
        // reads it.
        other.disposeController();
        // Waits until the late answer has been handled. The coroutine also refers to locals of
        // this test, so it must end before they go out of scope.
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
        QVERIFY(other.externalCues.isEmpty());
        QCOMPARE(notified, 1);
    }

    void downloadEncodings_data()
    {
        QTest::addColumn<qint64>("fileId");
        // The four files hold the same text in different encodings, so one set of expected cues
        // serves them all.
        QTest::newRow("utf-8") << qint64(101);
        QTest::newRow("utf-8 with a mark") << qint64(102);
        QTest::newRow("utf-16 le") << qint64(103);
        QTest::newRow("utf-16 be") << qint64(104);
    }
    void downloadEncodings()
    {
        QFETCH(qint64, fileId);
        ApiClient api;
        // The client is signed in on purpose: with no tokens, a missing Authorization header would
        // prove nothing.
        api.restoreSession(Session{QStringLiteral("access-x"), QStringLiteral("refresh-x")});
        const Outcome o = download(api, fileId);
        QVERIFY(!o.error);
        const QList<SubtitleCue> cues = parseSubtitleCues(decodeSubtitleBytes(o.bytes));
        QCOMPARE(cues.size(), 3);
        QCOMPARE(cues[0].text, QStringLiteral("سلام، این یک زیرنویس آزمایشی است."));
        QCOMPARE(cues[1].text, QStringLiteral("Second line"));
        // A character beyond the 16-bit range: four bytes in UTF-8 and a surrogate pair in UTF-16,
        // so it shows whether the decoding handles pairs.
        QCOMPARE(cues[2].text, QString::fromUtf8("The end \xf0\x9f\x8e\xac"));
        // A plain GET: no Authorization, no header of the client's own.
        const Json r = g_service->requests(QStringLiteral("/api/v1/subtitles/download")).back();
        QCOMPARE(fromStd(r["raw_query"].get<std::string>()), QStringLiteral("file_id=%1").arg(fileId));
        QVERIFY(!r["headers"].contains("Authorization"));
        // The default "" covers a request without this header, which passes as well.
        QVERIFY(r["headers"].value("User-Agent", "") != std::string(kClientUserAgent));
    }

    void downloadWindows1256()
    {
        ApiClient api;
        const Outcome o = download(api, 105);
        const QList<SubtitleCue> cues = parseSubtitleCues(decodeSubtitleBytes(o.bytes));
        QCOMPARE(cues.size(), 3);
        // Windows-1256 has no Persian yeh (U+06CC), so the file can hold only the Arabic yeh
        // (U+064A). The expected text is changed to match, and the decoder is not expected to
        // convert it back.
        QCOMPARE(cues[0].text, QStringLiteral("سلام، این یک زیرنویس آزمایشی است.").replace(QChar(0x06CC), QChar(0x064A)));
        QCOMPARE(cues[2].text, QStringLiteral("پایان گچ ژ").replace(QChar(0x06CC), QChar(0x064A)));
    }

    void downloadErrors_data()
    {
        QTest::addColumn<qint64>("fileId");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");
        const QString failed = QStringLiteral("دانلود زیرنویس ناموفق بود.");
        // The service's message is used when the body is a JSON error; a text or empty body gives
        // the general message. The HTTP status is kept in each case.
        QTest::newRow("json error body") << qint64(999) << QStringLiteral("زیرنویس پیدا نشد.") << 404;
        QTest::newRow("text body") << qint64(901) << failed << 500;
        QTest::newRow("empty body") << qint64(902) << failed << 503;
    }
    void downloadErrors()
    {
        QFETCH(qint64, fileId);
        QFETCH(QString, message);
        QFETCH(int, status);
        ApiClient api;
        const Outcome o = download(api, fileId);
        QVERIFY(o.error);
        QCOMPARE(o.error->message(), message);
        QCOMPARE(o.error->status(), status);
        QCOMPARE(o.error->code(), QString());
    }

    void downloadScriptedErrors()
    {
        ApiClient api;
        // A JSON error whose message is not a string, and a body that is not UTF-8.
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/subtitles/download"}, {"status", 410},
                               {"body", {{"error", {{"message", 5}}}}}});
        // A message of the wrong type must lead to the general text, not to an exception of
        // another kind, which download() would not catch.
        Outcome o = download(api, 1);
        QCOMPARE(o.error->message(), QStringLiteral("دانلود زیرنویس ناموفق بود."));
        QCOMPARE(o.error->status(), 410);
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/subtitles/download"}, {"status", 400},
                               {"raw_base64", "/w=="}});
        o = download(api, 1);
        QCOMPARE(o.error->message(), QStringLiteral("دانلود زیرنویس ناموفق بود."));
        QCOMPARE(o.error->status(), 400);
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/subtitles/download"}, {"status", 422},
                               {"body", {{"error", {{"message", "  فایل خراب است.  "}}}}}});
        o = download(api, 1);
        // The spaces around the service's message are trimmed.
        QCOMPARE(o.error->message(), QStringLiteral("فایل خراب است."));
    }

    // A success whose body the network layer could not take whole gives no
    // file (not one with no cues): the download failed.
    void downloadBrokenSuccess_data()
    {
        QTest::addColumn<QString>("script"); // members of the script (JSON)
        const std::string srt = "1\n00:00:01,000 --> 00:00:02,000\nHi\n";
        // The header promises gzip but the body is plain text, so decompression fails at once.
        QTest::newRow("decompression failed")
            << QString::fromStdString(Json{{"headers", {{"Content-Encoding", "gzip"}}}, {"raw", srt}}.dump());
        QTest::newRow("chunk size not hexadecimal")
            << QString::fromStdString(Json{{"headers", {{"Transfer-Encoding", "chunked"}}}, {"raw", "zz\r\n" + srt + "\r\n0\r\n\r\n"}}.dump());
        // The file is sent twice over but the connection ends after 20 bytes, in the middle of the
        // first cue's timing line.
        QTest::newRow("cut off") << QString::fromStdString(Json{{"raw", srt + srt}, {"cut_after_bytes", 20}}.dump());
    }
    void downloadBrokenSuccess()
    {
        QFETCH(QString, script);
        ApiClient api;
        Json s{{"method", "GET"}, {"path", "/api/v1/subtitles/download"}, {"status", 200}};
        // Lays the row's members over the common ones, so each row names just what breaks the
        // answer.
        s.update(parseJsonBytes(script.toUtf8()));
        g_service->script(s);
        const Outcome o = download(api, 1);
        QVERIFY(o.error);
        QCOMPARE(o.error->message(), QStringLiteral("دانلود زیرنویس ناموفق بود."));
        // The service sent status 200, but the error carries 0: the failure lies in the transfer,
        // not in an HTTP answer.
        QCOMPARE(o.error->status(), 0);
    }

    // A compressed body is taken only when its stream ends: one cut short
    // without a declared length (the connection closed in order) gives no
    // file, not the cues that happened to come.
    void downloadCompressed_data()
    {
        QTest::addColumn<QString>("members"); // of the script, beside a gzip body (JSON)
        QTest::addColumn<bool>("whole");
        QTest::newRow("gzip with a length") << "{}" << true;
        QTest::newRow("gzip without a length") << R"({"chunked": true})" << true;
        QTest::newRow("gzip cut short without a length") << R"({"chunked": true, "truncate_to": 600})" << false;
        // The last 8 bytes of a gzip stream are its checksum and length. The text itself is
        // complete without them, yet the download still has to fail.
        QTest::newRow("gzip without its closing check") << R"({"chunked": true, "truncate_to": -8})" << false;
    }
    void downloadCompressed()
    {
        QFETCH(QString, members);
        QFETCH(bool, whole);
        std::string srt;
        // A hundred cues make a body that must stay longer than 600 bytes when compressed, or the
        // row that cuts it there would cut nothing.
        for (int i = 1; i <= 100; ++i)
            srt += std::to_string(i) + "\n00:00:" + (i < 10 ? "0" : "") + std::to_string(i % 60) + ",000 --> 00:00:"
                + (i < 10 ? "0" : "") + std::to_string(i % 60) + ",500\nزیرنویس شماره‌ی " + std::to_string(i) + "\n\n";
        ApiClient api;
        Json s{{"method", "GET"}, {"path", "/api/v1/subtitles/download"}, {"status", 200}, {"raw", srt}, {"gzip", true}};
        s.update(parseJsonBytes(members.toUtf8()));
        g_service->script(s);
        const Outcome o = download(api, 1);
        if (whole) {
            // The condition keeps the failure message from reading an error that is not there.
            QVERIFY2(!o.error, o.error ? qPrintable(o.error->message()) : "");
            // The caller gets the decompressed bytes, equal to the scripted text.
            QCOMPARE(o.bytes, QByteArray::fromStdString(srt));
            QCOMPARE(int(parseSubtitleCues(decodeSubtitleBytes(o.bytes)).size()), 100);
        } else {
            QVERIFY(o.error);
            QCOMPARE(o.error->message(), QStringLiteral("دانلود زیرنویس ناموفق بود."));
        }
    }

    // The limit covers the whole exchange: a body trickled past it fails.
    void downloadLimitOnTrickledBody()
    {
        ApiClient api;
        // 200 bytes in pieces of 10, one each 100 ms, take about 2 s. The pieces come well within
        // 400 ms of each other, so a limit on silence alone would not stop this body; a limit on
        // the whole exchange does.
        setSubtitleDownloadLimitMs(400);
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/subtitles/download"}, {"status", 200},
                               {"raw", std::string(200, 'x')},
                               {"trickle", {{"chunk_bytes", 10}, {"interval_ms", 100}}}});
        const Outcome o = download(api, 1);
        // Restored before the checks, because a failing check leaves the function at once and
        // would pass the short limit on to later tests.
        setSubtitleDownloadLimitMs(40000);
        QVERIFY(o.error);
        QCOMPARE(o.error->message(), QStringLiteral("دانلود زیرنویس ناموفق بود."));
        // The answer began with status 200, but running out of time is reported as 0.
        QCOMPARE(o.error->status(), 0);
        QCOMPARE(subtitleDownloadLimitMs(), 40000);
    }
};

QTEST_MAIN(TestSubtitleSearchService)
#include "tst_subtitle_search_it_service.moc"
