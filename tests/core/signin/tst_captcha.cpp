// The captcha controller and its box against qv-service: a fetch, overlapping
// fetches (only the latest decides), failures of every kind, the closing
// owner, the answer's trimming, and what the box shows in each state.
#include "core/service/api_client.h"
#include "core/signin/captcha_box.h"
#include "core/signin/captcha_controller.h"
#include "core/base/launch.h"
#include "core/signin/sign_in_buttons.h"
#include "core/signin/sign_in_text_field.h"
#include "kit/tokens/fonts.h"
#include "support/service_fixture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QLineEdit>
#include <QtTest>

// Json columns pass through addColumn and QFETCH as QVariants, so the meta-type system has to know
// the type. The macro must stay at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Json)

namespace {
// Set in initTestCase and freed in cleanupTestCase. The helpers below dereference it unchecked, so
// they may run only between those two.
ServiceFixture* g_service = nullptr;

// One flat colour fills the picture, so a test can tell which answer it holds by reading pixel (0,
// 0). PNG is lossless and brings the exact colour back.
std::string pngBase64(const QColor& colour)
{
    QImage image(40, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

// Status 200 wraps data in the "data" envelope. With another status data is ignored and an "error"
// body goes out, so a failing row may pass a null Json.
void scriptCaptcha(const Json& data, int delayMs = 0, int status = 200)
{
    Json script{{"method", "GET"}, {"path", "/api/v1/auth/captcha"}, {"status", status}, {"delay_ms", delayMs}};
    if (status == 200)
        script["body"] = Json{{"data", data}};
    else
        script["body"] = Json{{"error", {{"code", "internal"}, {"message", "خطای سرور"}}}};
    g_service->script(script);
}

int captchaRequests()
{
    return int(g_service->requests(QStringLiteral("/api/v1/auth/captcha"), QStringLiteral("GET")).size());
}
} // namespace

class TestCaptcha : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    // Qt Test runs this before each data row too. The absolute request counts in the tests rely on
    // starting from zero.
    void init() { g_service->reset(); }

    void loadFetchesPictureAndIdentifier()
    {
        ApiClient api;
        CaptchaController c(api);
        c.answerField().setText(QStringLiteral("old answer"));
        int notifications = 0;
        connect(&c, &CaptchaController::changed, this, [&] { ++notifications; });
        QCoro::waitFor(c.loadCaptcha());
        QVERIFY(!c.loading());
        QVERIFY(!c.captchaId().isEmpty());
        QVERIFY(c.image());
        QVERIFY(!QImage::fromData(*c.image()).isNull());
        QCOMPARE(c.answerField().text(), QString()); // every fetch starts with an empty answer
        // One notification comes when the fetch starts and one when it ends;
        // closedOwnerIgnoresLateAnswers sees the first alone.
        QCOMPARE(notifications, 2);
        QCOMPARE(c.generation(), 1);

        // Every call reaches the service: the path is not cached.
        QCoro::waitFor(c.loadCaptcha());
        QCOMPARE(captchaRequests(), 2);
    }

    void onlyTheLatestFetchDecides_data()
    {
        QTest::addColumn<int>("firstDelay");
        QTest::addColumn<int>("secondDelay");
        // With 700 and 0 ms the second answer overtakes the first; with 200 and 900 ms the first
        // arrives while the second is still pending.
        QTest::newRow("the earlier answer arrives late") << 700 << 0;
        QTest::newRow("the later answer arrives late") << 200 << 900;
    }
    void onlyTheLatestFetchDecides()
    {
        QFETCH(int, firstDelay);
        QFETCH(int, secondDelay);
        scriptCaptcha(Json{{"captcha_id", "first"}, {"image", pngBase64(Qt::red)}}, firstDelay);
        scriptCaptcha(Json{{"captcha_id", "second"}, {"image", pngBase64(Qt::blue)}}, secondDelay);
        ApiClient api;
        CaptchaController c(api);
        QElapsedTimer clock;
        clock.start();
        // Two quick taps: the second request reaches the service after the first.
        launchDetached(c.loadCaptcha(), "first");
        // The second fetch starts only after the service has recorded the first, so request order
        // matches script order. Launched together, the two could swap their scripted answers.
        QTRY_COMPARE_WITH_TIMEOUT(captchaRequests(), 1, 5000);
        launchDetached(c.loadCaptcha(), "second");
        QTRY_COMPARE_WITH_TIMEOUT(captchaRequests(), 2, 5000);
        QCOMPARE(c.generation(), 2);
        // Only the 200/900 row enters. It waits until 450 ms after the clock started (200 + 250),
        // when the first answer is in and the second is still at least 450 ms away.
        if (secondDelay > firstDelay) {
            // The first answer has come and gone; the indicator waits for the second.
            QTest::qWait(std::max<int>(0, firstDelay + 250 - int(clock.elapsed())));
            QVERIFY(c.loading());
            QCOMPARE(c.captchaId(), QString());
            QVERIFY(!c.image());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!c.loading(), 5000);
        QCOMPARE(c.captchaId(), QStringLiteral("second"));
        // A late first answer changes nothing.
        QTest::qWait(std::max<int>(50, firstDelay + 250 - int(clock.elapsed())));
        // In the 700/0 row the wait ran to 950 ms, past the late first answer. In the other row
        // that moment had already gone by, so std::max left the 50 ms minimum.
        QVERIFY(!c.loading());
        QCOMPARE(c.captchaId(), QStringLiteral("second"));
        QCOMPARE(QImage::fromData(*c.image()).pixelColor(0, 0), QColor(Qt::blue));
    }

    void failuresLeaveNoPicture_data()
    {
        QTest::addColumn<Json>("data");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("captchaId");
        QTest::newRow("service error") << Json() << 500 << QString();
        // The service did send "x1", yet no identifier is expected: undecodable base64 discards
        // the whole answer. The rows below decode, or have nothing to decode, and keep theirs.
        QTest::newRow("not base64") << Json{{"captcha_id", "x1"}, {"image", "@@not base64@@"}} << 200 << QString();
        QTest::newRow("no image member: the identifier stays")
            << Json{{"captcha_id", "x2"}} << 200 << QStringLiteral("x2");
        QTest::newRow("empty image: the identifier stays")
            << Json{{"captcha_id", "x3"}, {"image", ""}} << 200 << QStringLiteral("x3");
        QTest::newRow("bytes that are no picture") << Json{{"captcha_id", "x4"}, {"image", "aGVsbG8="}} << 200
                                                     << QStringLiteral("x4");
    }
    void failuresLeaveNoPicture()
    {
        QFETCH(Json, data);
        QFETCH(int, status);
        QFETCH(QString, captchaId);
        scriptCaptcha(data, 0, status);
        ApiClient api;
        CaptchaController c(api);
        // The box exists before the fetch, so it has to reach the retry state by following the
        // controller. Declared after the controller, it is also destroyed before it.
        CaptchaBox box(&c, {});
        box.resize(380, 160);
        QCoro::waitFor(c.loadCaptcha());
        QVERIFY(!c.loading());
        QCOMPARE(c.captchaId(), captchaId);
        // Whatever went wrong, the box offers to try again.
        QCOMPARE(box.row()->shows(), CaptchaRow::Shows::retry);
        QVERIFY(box.row()->refreshButton()->isActionEnabled());
    }

    void closedOwnerIgnoresLateAnswers()
    {
        scriptCaptcha(Json{{"captcha_id", "late"}, {"image", pngBase64(Qt::red)}}, 300);
        ApiClient api;
        auto* c = new CaptchaController(api);
        int notifications = 0;
        connect(c, &CaptchaController::changed, this, [&] { ++notifications; });
        launchDetached(c->loadCaptcha(), "late");
        // The coroutine runs up to its first suspension inside launchDetached, so the start
        // notification has already come here, before any event loop has run.
        QCOMPARE(notifications, 1);
        c->disposeCaptcha();
        QTRY_COMPARE_WITH_TIMEOUT(captchaRequests(), 1, 5000);
        // Longer than the scripted 300 ms, so the answer has arrived by the time the identifier
        // and the count are checked.
        QTest::qWait(500);
        QCOMPARE(c->captchaId(), QString());
        QCOMPARE(notifications, 1);

        // Deleted while its fetch runs: the answer finds nothing to change.
        scriptCaptcha(Json{{"captcha_id", "gone"}, {"image", pngBase64(Qt::red)}}, 300);
        auto* d = new CaptchaController(api);
        launchDetached(d->loadCaptcha(), "deleted");
        delete d;
        delete c;
        // No comparison follows. The wait gives the pending fetch time to end, and a resumed
        // coroutine that touched the deleted controller would show up as a crash.
        QTest::qWait(500);
    }

    void bodyCarriesTheTrimmedAnswer()
    {
        ApiClient api;
        CaptchaController c(api);
        QCoro::waitFor(c.loadCaptcha());
        c.answerField().setText(QStringLiteral("  ۱۲۳۴۵ "));
        const Json body = c.captchaBody();
        QCOMPARE(fromStd(body["captcha_id"].get<std::string>()), c.captchaId());
        // Trimmed, but Persian digits are sent as typed.
        QCOMPARE(fromStd(body["captcha_answer"].get<std::string>()), QStringLiteral("۱۲۳۴۵"));
        // Exactly the two captcha members, so merging this body into a request adds nothing else.
        QCOMPARE(body.size(), size_t(2));
    }

    void boxFollowsTheController()
    {
        scriptCaptcha(Json{{"captcha_id", "slow"}, {"image", pngBase64(Qt::green)}}, 300);
        ApiClient api;
        CaptchaController c(api);
        int submitted = 0;
        CaptchaBox box(&c, [&] { ++submitted; });
        box.resize(380, 160);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        launchDetached(c.loadCaptcha(), "slow");
        // Read straight after the launch, without waiting: the spinner belongs to the start of the
        // fetch, and the 300 ms delay holds it there.
        QCOMPARE(box.row()->shows(), CaptchaRow::Shows::spinner);
        QVERIFY(!box.row()->refreshButton()->isActionEnabled()); // no refresh while loading
        QTRY_COMPARE_WITH_TIMEOUT(box.row()->shows(), CaptchaRow::Shows::picture, 5000);
        QVERIFY(box.row()->refreshButton()->isActionEnabled());
        QCOMPARE(box.row()->picture().pixelColor(0, 0), QColor(Qt::green));

        // The refresh button fetches a new picture; the retry text does the same.
        const int before = captchaRequests();
        box.row()->refreshButton()->activate();
        QTRY_COMPARE_WITH_TIMEOUT(captchaRequests(), before + 1, 5000);
        // A fetch empties the answer, so the typing below waits until this one is over.
        QTRY_VERIFY_WITH_TIMEOUT(!c.loading(), 5000);

        // The answer field: left to right, its key, Enter runs the callback.
        SignInTextField* answer = box.answerField();
        QCOMPARE(answer->objectName(), QStringLiteral("captcha-answer"));
        QCOMPARE(answer->label(), QStringLiteral("کد امنیتی داخل تصویر"));
        QCOMPARE(answer->lineEdit()->layoutDirection(), Qt::LeftToRight);
        QTest::keyClicks(answer->lineEdit(), QStringLiteral("12345"));
        QCOMPARE(c.answerField().text(), QStringLiteral("12345"));
        QTest::keyClick(answer->lineEdit(), Qt::Key_Return);
        QCOMPARE(submitted, 1);
        QCOMPARE(box.row()->refreshButton()->accessibleName(), QStringLiteral("کد تازه"));
        QCOMPARE(box.row()->height(), 62);
    }
};

QTEST_MAIN(TestCaptcha)
#include "tst_captcha.moc"
