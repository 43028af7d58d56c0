// The sign-in screen against qv-service: what every mode sends (trimming
// rules), every handled error code and where it leads, the local checks, the
// resend rule with its captcha, the busy guard, answers after closing, the
// whole register / confirm / sign out / sign in / reset journey, and
// requireSignIn handing control back to the action.
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/home_store.h"
#include "core/state/session_store.h"
#include "core/shell/shell_destinations.h"
#include "core/signin/auth_side_panel.h"
#include "core/signin/captcha_box.h"
#include "core/signin/captcha_controller.h"
#include "core/signin/code_field.h"
#include "core/base/launch.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "kit/controls/notice_box.h"
#include "core/signin/poster_wall.h"
#include "core/chrome/require_sign_in.h"
#include "core/service/secret_store.h"
#include "core/signin/auth_side_panel.h"
#include "core/signin/sign_in_backdrop.h"
#include "core/signin/sign_in_buttons.h"
#include "core/signin/sign_in_screen.h"
#include "core/signin/sign_in_text_controller.h"
#include "core/signin/sign_in_text_field.h"
#include "kit/controls/notice_box.h"
#include "kit/tokens/fonts.h"
#include "kit/controls/icon_action_button.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/surface_panel.h"
#include "kit/text/text_view.h"
#include "library/downloads/downloads_folder.h"
#include "support/service_fixture.h"

#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Lives from initTestCase to cleanupTestCase. The helpers use it unchecked, so none of them may
// run outside that span.
ServiceFixture* g_service = nullptr;
// Upper limit in milliseconds for the waits on the service. qWaitFor and QTRY return as soon as
// their condition holds, so a generous value costs time only when something fails.
constexpr int kWait = 8000;

const QString kLogin = QStringLiteral("/api/v1/auth/login");
const QString kRegister = QStringLiteral("/api/v1/auth/register");
const QString kOtpRequest = QStringLiteral("/api/v1/auth/otp/request");
const QString kOtpVerify = QStringLiteral("/api/v1/auth/otp/verify");
const QString kPasswordReset = QStringLiteral("/api/v1/auth/password-reset");
const QString kCaptcha = QStringLiteral("/api/v1/auth/captcha");

// Counts from the last reset(), which init() calls before each test row, so tests can compare with
// absolute numbers.
int posts(const QString& path)
{
    return int(g_service->requests(path, QStringLiteral("POST")).size());
}
int captchaFetches()
{
    return int(g_service->requests(kCaptcha, QStringLiteral("GET")).size());
}
// The request log is read as oldest first, with each body kept as text that has to be parsed
// again. If nothing was posted the result is a null Json, which text() turns into an empty string.
Json lastBody(const QString& path)
{
    const Json all = g_service->requests(path, QStringLiteral("POST"));
    if (all.empty())
        return Json();
    return Json::parse(all.back().value("body", std::string("{}")));
}
// A missing key, a value that is no string and a Json that is no object all give an empty string.
// requestBodies relies on this to fill fields its row does not mention.
QString text(const Json& j, const char* key)
{
    return j.is_object() && j.contains(key) && j[key].is_string() ? fromStd(j[key].get<std::string>()) : QString();
}
Json parse(const QString& s)
{
    return Json::parse(s.toStdString());
}
// The script is bound to POST and one path, so it can be queued before a Rig exists and waits for
// the request it is meant for. A delay keeps the request open long enough to look at the busy
// state.
void scriptError(const QString& path, int status, const QString& code, const QString& message, int delayMs = 0)
{
    g_service->script(Json{{"method", "POST"},
                           {"path", toStd(path)},
                           {"status", status},
                           {"delay_ms", delayMs},
                           {"body", {{"error", {{"code", toStd(code)}, {"message", toStd(message)}}}}}});
}

// Counts the layout requests that reach the watched widgets.
class LayoutRequestCounter : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Counting does not consume the event: the base class returns false, the widget still gets
        // its request, and the layout behaves as it would unwatched.
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// The result goes through a shared optional: empty means the gate is still open, false means it
// was closed without signing in. The coroutine holds its own reference, so it can still write if
// the caller has let go.
QCoro::Task<> runGate(QWidget* context, std::shared_ptr<std::optional<bool>> out)
{
    // When the session is already signed in this does not suspend, so the result is there as soon
    // as launchDetached returns. Otherwise it resumes once the sign-in screen closes.
    const bool result = co_await requireSignIn(context);
    *out = result;
}

// One client with its own folder and a window with a navigator.
struct Rig
{
    // Declared first and so destroyed last: the store and the downloads folder inside it are gone
    // before the directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    ShellDestinations destinations;
    QWidget window;
    Navigator* nav = nullptr;
    QWidget* base = nullptr;
    // Shared with the running runGate coroutine, which fills it. open() empties it again, so one
    // Rig can pass the gate several times.
    std::shared_ptr<std::optional<bool>> gate = std::make_shared<std::optional<bool>>();

    Rig()
    {
        // A new secret store and new folders for each Rig, so no session or file left by one test
        // can sign in the next.
        state = std::make_unique<AppState>(
            std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), dir.filePath("app")),
            std::make_shared<DownloadsFolder>(dir.filePath("downloads")));
        // Whether someone is signed in is settled only after the restore, and the gate depends on
        // that, so it has to finish first.
        QCoro::waitFor(state->restored().wait());
        // The poster wall takes its pictures from this feed. A timeout only warns, since most
        // tests here do not depend on the wall and can still give a useful result.
        if (!QTest::qWaitFor([&] { return !state->home().homeLoading(); }, kWait))
            qWarning("the home feed did not arrive");
        // requireSignIn is handed nothing but a widget, so the state and the destinations are
        // attached to the window before any page is placed under it.
        provideAppState(&window, state.get());
        installDestinations(&window, &destinations);
        nav = new Navigator(&window);
        nav->setGeometry(0, 0, 1000, 800);
        nav->pushRoute(std::make_unique<Route>([] { return new QWidget; }), false);
        // With this page alone the depth is 1; an open sign-in screen makes it 2.
        base = nav->topRoute()->page();
        window.resize(1000, 800);
        window.show();
        // Key events and focus checks need an active window.
        QApplication::setActiveWindow(&window);
    }
    ~Rig()
    {
        // The pages must go while the state they use still exists. Left to the window's
        // destructor, they would be deleted after state.reset() below. Deleting the navigator also
        // takes it out of the window's children, so it is not freed twice.
        delete nav;
        state.reset();
    }

    // Runs the gate the way an action would and gives the screen it opened.
    SignInScreen* open()
    {
        // Forget the previous result. Otherwise a second open() on the same Rig would leave
        // has_value() true, and a wait for the gate would pass at once.
        gate->reset();
        launchDetached(runGate(base, gate), "gate");
        // The gate pushes its route before it first suspends, so the screen is on top already. If
        // someone is signed in there is no screen and this is null, which callers check.
        SignInScreen* screen = current();
        // Tests begin with the first captcha fetch over, so it cannot empty an answer or disturb a
        // request count later on.
        if (screen)
            if (!QTest::qWaitFor([&] { return !screen->captcha().loading(); }, kWait))
                qWarning("the first captcha did not arrive");
        return screen;
    }
    SignInScreen* current() const
    {
        Route* top = nav->topRoute();
        // The cast gives null for the base page, so a caller can tell "no sign-in screen" from an
        // open one.
        return top ? qobject_cast<SignInScreen*>(top->page()) : nullptr;
    }
};

void waitForCaptcha(SignInScreen* s)
{
    // Both conditions are needed, because a failed fetch also ends the loading but leaves the
    // identifier empty. QVERIFY returns from this helper only; the test is marked as failed but
    // carries on.
    QVERIFY(QTest::qWaitFor([&] { return !s->captcha().loading() && !s->captcha().captchaId().isEmpty(); }, kWait));
}
void answerCaptcha(SignInScreen* s, const QString& answer = QStringLiteral("12345"))
{
    // The wait comes before the typing because a fetch empties the answer field.
    waitForCaptcha(s);
    s->captcha().answerField().setText(answer);
}
// True also when the screen has been deleted, as happens after a successful sign-in. Callers that
// go on using their raw pointer do so where the screen is expected to stay open.
bool waitIdle(const QPointer<SignInScreen>& s)
{
    return QTest::qWaitFor([&] { return !s || !s->busy(); }, kWait);
}
// Asks for the viewer's reset code and waits for the verify step it opens.
bool enterViewerResetStep(SignInScreen* s)
{
    QPointer<SignInScreen> guard(s);
    s->switchMode(SignIn::Mode::reset);
    s->emailField().setText(QStringLiteral("viewer@quorvane.test"));
    answerCaptcha(s);
    s->submitForm();
    return waitIdle(guard) && s->verifyStep();
}
// Reads what the banner shows, while errorText() gives the screen's state. Tests compare both, so
// a message that is set but never displayed is caught. An empty string means no view or no banner.
QString errorMessage(SignInScreen* s)
{
    QWidget* v = s->errorView();
    auto* banner = v ? v->findChild<ErrorBanner*>() : nullptr;
    return banner ? banner->message() : QString();
}
QString noticeMessage(SignInScreen* s)
{
    QWidget* v = s->noticeView();
    auto* box = v ? v->findChild<NoticeBox*>() : nullptr;
    return box ? box->text() : QString();
}
} // namespace

// The tests drive a real screen opened by requireSignIn and judge it from two sides: the screen's
// own state and widgets, and the requests the service recorded. Answers are scripted where a
// certain code or delay is needed; the journey runs without scripts.
class TestSignIn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Widgets take over the layout direction, so this comes before the first Rig builds its
        // window.
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    // Drops the request log between rows; posts() and captchaFetches() would otherwise include the
    // traffic of earlier ones.
    void init() { g_service->reset(); }

    // ---- what each mode sends ----------------------------------------------------

    void requestBodies_data()
    {
        QTest::addColumn<QString>("mode");
        // JSON keyed by field, so a row names just the fields it cares about and the others are
        // set to empty.
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // the body without captcha_id, in order
        // The blanks around the password have to survive, since they may be part of it, while
        // those around the identifier and the answer must not.
        QTest::newRow("sign-in: identifier trimmed, password as typed, answer trimmed")
            << "password"
            << R"({"identifier": "  viewer@quorvane.test  ", "password": " viewer-pass-1 ", "captcha": "  12345 "})"
            << kLogin
            << R"({"identifier": "viewer@quorvane.test", "password": " viewer-pass-1 ", "captcha_answer": "12345"})";
        QTest::newRow("sign-in: Persian digits of the captcha answer sent as typed")
            << "password" << R"({"identifier": "viewer", "password": "x", "captcha": "۱۲۳۴۵"})" << kLogin
            << R"({"identifier": "viewer", "password": "x", "captcha_answer": "۱۲۳۴۵"})";
        // Blank counts as empty after trimming: three spaces and "" both leave the member out
        // instead of sending an empty string.
        QTest::newRow("registration: blank user name and display name are left out")
            << "register"
            << R"({"email": " fresh1@quorvane.test ", "username": "   ", "display_name": "", "password": "secret-pass", "captcha": "12345"})"
            << kRegister
            << R"({"email": "fresh1@quorvane.test", "password": "secret-pass", "captcha_answer": "12345"})";
        QTest::newRow("registration: every name trimmed, the password kept")
            << "register"
            << R"({"email": "fresh2@quorvane.test", "username": " fresh_2 ", "display_name": " تازه ", "password": "  spaced pass  ", "captcha": "12345"})"
            << kRegister
            << R"({"email": "fresh2@quorvane.test", "password": "  spaced pass  ", "username": "fresh_2", "display_name": "تازه", "captcha_answer": "12345"})";
        QTest::newRow("reset-code request: the e-mail trimmed")
            << "reset" << R"({"email": " viewer@quorvane.test ", "captcha": "12345"})" << kOtpRequest
            << R"({"identifier": "viewer@quorvane.test", "purpose": "password_reset", "captcha_answer": "12345"})";
    }
    void requestBodies()
    {
        QFETCH(QString, mode);
        QFETCH(QString, fields);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        // modeFromName gives an optional that is dereferenced unchecked, so the data rows must use
        // valid mode names.
        s->switchMode(*modeFromName(mode));
        const Json f = parse(fields);
        // All five fields are filled whatever the mode. Because the whole body is compared below,
        // a field that does not belong to the mode would be noticed if it were sent.
        s->identifierField().setText(text(f, "identifier"));
        s->passwordField().setText(text(f, "password"));
        s->emailField().setText(text(f, "email"));
        s->usernameField().setText(text(f, "username"));
        s->displayNameField().setText(text(f, "display_name"));
        answerCaptcha(s, text(f, "captcha"));
        // Taken before submitting, because a guarded request is followed by a fresh captcha that
        // replaces the identifier.
        const QString captchaId = s->captcha().captchaId();
        QPointer<SignInScreen> guard(s);
        s->primaryButton()->activate();
        QVERIFY(waitIdle(guard));
        QCOMPARE(posts(path), 1);
        Json body = lastBody(path);
        QCOMPARE(text(body, "captcha_id"), captchaId);
        // The identifier differs from run to run and has been checked above, so it is removed to
        // let the rest be compared with fixed text.
        body.erase("captcha_id");
        // The expected text is parsed and dumped too, which evens out its spacing. The dumps then
        // match only if no member is missing, added or different.
        QCOMPARE(QString::fromStdString(body.dump()), QString::fromStdString(parse(expected).dump()));
    }

    // ---- errors and where they lead -------------------------------------------------

    void handledErrors_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("leadsTo"); // "error" or the verify step's purpose
        const QString email = QStringLiteral("someone@quorvane.test");
        QTest::newRow("invalid_credentials") << "password" << email << kLogin << 401 << "invalid_credentials" << "error";
        // An e-mail address can serve as the identifier of the verify step. The next row sends the
        // same code for a plain user name, which gives no address to go on with, so the message
        // stays an error.
        QTest::newRow("unverified with an e-mail") << "password" << email << kLogin << 403 << "unverified" << "verify";
        QTest::newRow("unverified with a user name") << "password" << "someone" << kLogin << 403 << "unverified" << "error";
        QTest::newRow("rate_limited sign-in") << "password" << email << kLogin << 429 << "rate_limited" << "error";
        QTest::newRow("invalid_captcha") << "password" << email << kLogin << 400 << "invalid_captcha" << "error";
        QTest::newRow("captcha_required") << "password" << email << kLogin << 400 << "captcha_required" << "error";
        QTest::newRow("email_taken") << "register" << email << kRegister << 409 << "email_taken" << "error";
        QTest::newRow("username_taken") << "register" << email << kRegister << 409 << "username_taken" << "error";
        QTest::newRow("weak_password") << "register" << email << kRegister << 400 << "weak_password" << "error";
        QTest::newRow("invalid_email") << "register" << email << kRegister << 400 << "invalid_email" << "error";
        // A refusal that still moves on to the code step: the message becomes a notice there,
        // whereas invalid_email in the next row keeps the form.
        QTest::newRow("rate_limited code request") << "reset" << email << kOtpRequest << 429 << "rate_limited"
                                                   << "password_reset";
        QTest::newRow("invalid_email code request") << "reset" << email << kOtpRequest << 400 << "invalid_email"
                                                    << "error";
    }
    void handledErrors()
    {
        QFETCH(QString, mode);
        QFETCH(QString, identifier);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, leadsTo);
        const QString message = QStringLiteral("پیام سرویس برای ") + code;
        scriptError(path, status, code, message);
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        const SignIn::Mode m = *modeFromName(mode);
        s->switchMode(m);
        s->identifierField().setText(identifier);
        // The same text goes into both fields, since the password mode reads the identifier and
        // the other two read the e-mail.
        s->emailField().setText(identifier);
        // Long enough for the local eight-character rule; a shorter one would stop the
        // registration rows before anything was sent.
        s->passwordField().setText(QStringLiteral("long-enough-1"));
        answerCaptcha(s);
        // Counted before the submit, so that the one fetch after the answer can be told from those
        // that opened the screen.
        const int fetches = captchaFetches();
        QPointer<SignInScreen> guard(s);
        s->submitForm();
        QVERIFY(waitIdle(guard));
        QCOMPARE(posts(path), 1);
        // A fresh captcha follows every guarded request, whatever its answer.
        QTRY_COMPARE_WITH_TIMEOUT(captchaFetches(), fetches + 1, kWait);
        if (leadsTo == QLatin1String("error")) {
            // QCOMPARE wants the same type on both sides, hence the explicit optional. It also
            // tells an empty message from none.
            QCOMPARE(s->errorText(), std::optional<QString>(message));
            QCOMPARE(errorMessage(s), message);
            QVERIFY(!s->verifyStep());
            // An error must not move the user: the mode stays the one the form was sent from.
            QCOMPARE(s->mode(), m);
        } else {
            QVERIFY(s->verifyStep());
            QCOMPARE(s->verifyStep()->purpose, leadsTo);
            QCOMPARE(s->verifyStep()->identifier, identifier);
            // In the step the service's text is good news or a reminder, so it is shown as a
            // notice and the error stays unset.
            QCOMPARE(s->noticeText(), std::optional<QString>(message));
            QCOMPARE(noticeMessage(s), message);
            QVERIFY(!s->errorText());
            QVERIFY(s->codeInput());
            QVERIFY(!s->captchaBox()); // the captcha box waits for a resend
            QCOMPARE(s->titleView()->text(), leadsTo == QLatin1String("verify") ? QStringLiteral("تأیید ایمیل")
                                                                                 : QStringLiteral("رمز عبور جدید"));
            // No code is asked for: the service sent it (or sent one a moment ago).
            QCOMPARE(posts(kOtpRequest), path == kOtpRequest ? 1 : 0);
        }
    }

    void codeCheckErrorsStayInTheStep_data()
    {
        QTest::addColumn<QString>("purpose");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("invalid_code") << "verify" << kOtpVerify << 400 << "invalid_code";
        QTest::newRow("code_expired") << "verify" << kOtpVerify << 400 << "code_expired";
        QTest::newRow("rate_limited check") << "verify" << kOtpVerify << 429 << "rate_limited";
        QTest::newRow("reset invalid_code") << "password_reset" << kPasswordReset << 400 << "invalid_code";
        QTest::newRow("reset weak_password") << "password_reset" << kPasswordReset << 400 << "weak_password";
    }
    void codeCheckErrorsStayInTheStep()
    {
        QFETCH(QString, purpose);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, code);
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        QPointer<SignInScreen> guard(s);
        // Into the step the real way: an unconfirmed account, or a reset-code request.
        if (purpose == QLatin1String("verify")) {
            s->identifierField().setText(QStringLiteral("newcomer@quorvane.test"));
            s->passwordField().setText(QStringLiteral("newcomer-pass-1"));
        } else {
            s->switchMode(SignIn::Mode::reset);
            s->emailField().setText(QStringLiteral("viewer@quorvane.test"));
        }
        answerCaptcha(s);
        s->submitForm();
        QVERIFY(waitIdle(guard));
        QVERIFY(s->verifyStep());
        QCOMPARE(s->verifyStep()->purpose, purpose);

        const QString message = QStringLiteral("کد پذیرفته نشد: ") + code;
        scriptError(path, status, code, message);
        // Six digits, so the code is complete and the form goes out; the scripted answer then
        // decides the outcome.
        s->codeField().setText(QStringLiteral("000000"));
        s->passwordField().setText(QStringLiteral("new-pass-99"));
        const int fetches = captchaFetches();
        s->submitForm();
        QVERIFY(waitIdle(guard));
        QCOMPARE(posts(path), 1);
        QCOMPARE(s->errorText(), std::optional<QString>(message));
        QVERIFY(s->verifyStep());
        // A rejected code leaves the purpose as it was, so the user can correct the code and
        // submit again.
        QCOMPARE(s->verifyStep()->purpose, purpose);
        QCOMPARE(captchaFetches(), fetches); // a code check carries no captcha
        QVERIFY(!lastBody(path).contains("captcha_id"));
    }

    void localChecksSendNothing()
    {
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        // A registration password of seven characters.
        s->switchMode(SignIn::Mode::register_);
        s->emailField().setText(QStringLiteral("short@quorvane.test"));
        // One character short of the eight that registration asks for.
        s->passwordField().setText(QStringLiteral("1234567"));
        // With a valid captcha answer in place, the password is the one thing left that can stop
        // the form.
        answerCaptcha(s);
        s->submitForm();
        // Checked without waiting: a local check sets its error before submitForm() returns and
        // never makes the screen busy.
        QCOMPARE(s->errorText(), std::optional<QString>(QStringLiteral("رمز عبور باید حداقل ۸ نویسه باشد.")));
        QVERIFY(!s->busy());
        // An empty (or blank) captcha answer.
        s->switchMode(SignIn::Mode::password);
        QVERIFY(!s->errorText()); // cleared by the change of mode
        s->identifierField().setText(QStringLiteral("viewer"));
        s->passwordField().setText(QStringLiteral("x"));
        // Three blanks trim to nothing, so they are treated like an empty answer.
        answerCaptcha(s, QStringLiteral("   "));
        s->submitForm();
        QCOMPARE(s->errorText(), std::optional<QString>(QStringLiteral("کد امنیتی داخل تصویر را وارد کنید.")));
        // Gives a request sent by mistake time to reach the service, so the zeros below mean that
        // none was sent.
        QTest::qWait(100);
        QCOMPARE(posts(kRegister), 0);
        QCOMPARE(posts(kLogin), 0);
        // Switching modes kept every typed field except the code.
        QCOMPARE(s->emailField().text(), QStringLiteral("short@quorvane.test"));
    }

    void sevenCharacterNewPasswordIsSentInTheResetStep()
    {
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        QPointer<SignInScreen> guard(s);
        QVERIFY(enterViewerResetStep(s));
        s->codeField().setText(QStringLiteral("123456"));
        // The length that localChecksSendNothing sees refused on the spot for a registration. The
        // reset step leaves the judgement to the service.
        s->passwordField().setText(QStringLiteral("1234567"));
        s->submitForm();
        QVERIFY(waitIdle(guard));
        QCOMPARE(posts(kPasswordReset), 1); // the service judges it
        QCOMPARE(text(lastBody(kPasswordReset), "new_password"), QStringLiteral("1234567"));
        // The wording equals that of the local check, so the message alone would not show who
        // refused. The post counted above does.
        QCOMPARE(s->errorText(), std::optional<QString>(QStringLiteral("رمز عبور باید حداقل ۸ نویسه باشد.")));
    }

    // ---- resend, back, busy, closing ---------------------------------------------------

    void resendShowsTheCaptchaFirst()
    {
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        QPointer<SignInScreen> guard(s);
        s->identifierField().setText(QStringLiteral("newcomer@quorvane.test"));
        s->passwordField().setText(QStringLiteral("newcomer-pass-1"));
        answerCaptcha(s);
        s->submitForm();
        QVERIFY(waitIdle(guard));
        QVERIFY(s->verifyStep());
        QVERIFY(!s->captchaBox());
        // A wrong code leaves an error, which the first resend tap clears.
        s->codeField().setText(QStringLiteral("000000"));
        // The service itself refuses this code, nothing is scripted. The answer is an error inside
        // the step, which gives the tap below something to clear.
        s->submitForm();
        QVERIFY(waitIdle(guard));
        QVERIFY(s->errorText());

        // The login above was followed by a fresh captcha. It must be finished before the count is
        // taken, or it could be mistaken for the one the tap asks for.
        QTRY_VERIFY_WITH_TIMEOUT(!s->captcha().loading(), kWait);
        const int fetches = captchaFetches();
        SignInButton* resend = s->footerButton(QStringLiteral("ارسال دوباره‌ی کد"));
        QVERIFY(resend);
        resend->activate();
        // The first tap only switches the step into asking for a captcha. The request needs an
        // answer to it, so sending is left to the second tap or to Enter.
        QVERIFY(s->captchaForResend());
        QVERIFY(!s->errorText());
        QVERIFY(s->captchaBox());
        QTRY_COMPARE_WITH_TIMEOUT(captchaFetches(), fetches + 1, kWait); // a new captcha, nothing sent
        QCOMPARE(posts(kOtpRequest), 0);

        // Enter in the captcha answer sends the request; within the resend
        // interval the service answers rate_limited, which is still the step.
        answerCaptcha(s);
        QTest::keyClick(s->captchaBox()->answerField()->lineEdit(), Qt::Key_Return);
        QVERIFY(waitIdle(guard));
        // This one post came from Enter; the first tap had sent none.
        QCOMPARE(posts(kOtpRequest), 1);
        const Json body = lastBody(kOtpRequest);
        QCOMPARE(text(body, "identifier"), QStringLiteral("newcomer@quorvane.test"));
        QCOMPARE(text(body, "purpose"), QStringLiteral("verify"));
        QCOMPARE(text(body, "captcha_answer"), QStringLiteral("12345"));
        QVERIFY(s->verifyStep());
        // Even a rate_limited answer ends the resend: the box goes away, the flag is cleared and
        // the next resend starts again with a new captcha.
        QVERIFY(!s->captchaForResend());
        QVERIFY(!s->captchaBox());
        QVERIFY(s->noticeText());

        // Once the interval has passed, the second tap sends and succeeds.
        g_service->call("POST", QStringLiteral("/__service/set"), R"({"otp_resend_seconds": 0})");
        // Plays the first tap, since the flag was cleared above. It brings the captcha back, and
        // the activation below is then the second tap.
        s->resendCode();
        answerCaptcha(s);
        // The link is disabled while the request runs.
        g_service->script(Json{{"method", "POST"}, {"path", toStd(kOtpRequest)}, {"delay_ms", 300},
                               {"body", {{"data", {{"identifier", "newcomer@quorvane.test"},
                                                   {"message", "کد تازه فرستاده شد."}}}}}});
        s->footerButton(QStringLiteral("ارسال دوباره‌ی کد"))->activate();
        // The scripted 300 ms keep the request open here, so the busy state and the disabled link
        // can be checked at once.
        QVERIFY(s->busy());
        QVERIFY(!s->footerButton(QStringLiteral("ارسال دوباره‌ی کد"))->isActionEnabled());
        QVERIFY(waitIdle(guard));
        // Two over the whole test: the rate-limited one sent with Enter and this one. The taps
        // that opened the captcha added none.
        QCOMPARE(posts(kOtpRequest), 2);
        QCOMPARE(s->noticeText(), std::optional<QString>(QStringLiteral("کد تازه فرستاده شد.")));
        QVERIFY(s->footerButton(QStringLiteral("ارسال دوباره‌ی کد"))->isActionEnabled());
    }

    void backLeavesTheStep()
    {
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        QPointer<SignInScreen> guard(s);
        QVERIFY(enterViewerResetStep(s));
        // Half a code, left behind on purpose: going back has to discard it, or it would be
        // waiting in the next step.
        s->codeField().setText(QStringLiteral("12"));
        // Let the captcha fetch that followed the code request end, so the count below starts from
        // a settled number.
        QTRY_VERIFY_WITH_TIMEOUT(!s->captcha().loading(), kWait);
        const int fetches = captchaFetches();
        s->footerButton(QStringLiteral("بازگشت"))->activate();
        QVERIFY(!s->verifyStep());
        // Back returns to the form the step was entered from, not to the password mode a new
        // screen opens in.
        QCOMPARE(s->mode(), SignIn::Mode::reset);
        QCOMPARE(s->codeField().text(), QString());
        QVERIFY(!s->noticeText());
        QVERIFY(s->captchaBox());
        QTRY_COMPARE_WITH_TIMEOUT(captchaFetches(), fetches + 1, kWait);
        // The address stays, so a corrected request needs no retyping.
        QCOMPARE(s->emailField().text(), QStringLiteral("viewer@quorvane.test"));
    }

    void typingAtOnceGoesIntoTheIdentifier()
    {
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        // The focus may arrive a little after the screen opens, so this is tried repeatedly.
        QTRY_COMPARE(rig.window.focusWidget(), s->textFields().at(0)->lineEdit());
        // The keys go to the window and not to the field. Qt passes them on to whichever widget
        // has the focus, so the text can arrive only if the screen focused the identifier by
        // itself.
        for (const char c : std::string("viewer@quorvane.test"))
            QTest::keyClick(rig.window.windowHandle(), c);
        QCOMPARE(s->identifierField().text(), QStringLiteral("viewer@quorvane.test"));
        // The first Tab goes on to the password, not back to the back button.
        QTest::keyClick(rig.window.windowHandle(), Qt::Key_Tab);
        QCOMPARE(rig.window.focusWidget(), s->textFields().at(1)->lineEdit());
    }

    void doubleEnterSendsOneRequest()
    {
        // The 300 ms hold the first request open while the second Enter and the button are tried.
        scriptError(kLogin, 401, QStringLiteral("invalid_credentials"), QStringLiteral("نادرست"), 300);
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        QPointer<SignInScreen> guard(s);
        s->identifierField().setText(QStringLiteral("viewer@quorvane.test"));
        s->passwordField().setText(QStringLiteral("wrong"));
        answerCaptcha(s);
        QLineEdit* password = s->textFields().at(1)->lineEdit();
        QTest::keyClick(password, Qt::Key_Return);
        // Busy is set within the key press itself. If it were set later, the second Enter could
        // slip in before it.
        QVERIFY(s->busy());
        QCOMPARE(s->primaryButton()->label(), QStringLiteral("لطفاً صبر کنید…"));
        QVERIFY(s->primaryButton()->isBusy());
        QTest::keyClick(password, Qt::Key_Return);
        // A third attempt by another route: the guard has to cover the button as well as the Enter
        // key.
        s->primaryButton()->activate();
        QVERIFY(waitIdle(guard));
        // A second request would need a moment to be recorded, so the count is read only after
        // this pause.
        QTest::qWait(100);
        QCOMPARE(posts(kLogin), 1);
        QCOMPARE(s->primaryButton()->label(), QStringLiteral("ورود"));
    }

    void answerAfterClosingChangesNothing()
    {
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        // A complete, successful login answer, held back for 400 ms. Had the screen stayed open,
        // its tokens would sign the user in.
        g_service->script(Json{{"method", "POST"}, {"path", toStd(kLogin)}, {"delay_ms", 400},
                               {"body", {{"data", {{"access_token", "late-access"}, {"refresh_token", "late-refresh"},
                                                   {"user", {{"id", "u1"}, {"email", "viewer@quorvane.test"}}}}}}}});
        s->identifierField().setText(QStringLiteral("viewer@quorvane.test"));
        s->passwordField().setText(QStringLiteral("viewer-pass-1"));
        answerCaptcha(s);
        s->submitForm();
        QVERIFY(s->busy());
        QVERIFY(s->backButton()->isVisible());
        s->backButton()->activate(); // closes without signing in
        QTRY_VERIFY_WITH_TIMEOUT(rig.gate->has_value(), kWait);
        // The first star reaches the shared optional, the second its value. has_value() was
        // checked just above, so reading it is allowed.
        QCOMPARE(**rig.gate, false);
        QTest::qWait(600); // the answer comes, and finds the screen gone
        // The tokens of the late answer were not stored: leaving the screen counts as a decision
        // not to sign in.
        QVERIFY(!rig.state->session().isSignedIn());
        QCOMPARE(rig.nav->depth(), 1);
    }

    // ---- journeys and the gate ------------------------------------------------------------

    void registerConfirmSignOutSignInAndReset()
    {
        Rig rig;
        // Registration, through the controls.
        SignInScreen* s = rig.open();
        QVERIFY(s);
        QPointer<SignInScreen> guard(s);
        QCOMPARE(s->mode(), SignIn::Mode::password);
        s->footerButton(QStringLiteral("ساخت حساب"))->activate();
        QCOMPARE(s->mode(), SignIn::Mode::register_);
        QCOMPARE(s->textFields().size(), 4);
        // Typed with blanks on both sides. The step must carry the trimmed address, because the
        // code check sends it again.
        s->emailField().setText(QStringLiteral(" journey@quorvane.test "));
        s->usernameField().setText(QStringLiteral("journey_1"));
        s->displayNameField().setText(QStringLiteral("مسافر"));
        s->passwordField().setText(QStringLiteral("journey-pass-1"));
        answerCaptcha(s);
        s->primaryButton()->activate();
        QVERIFY(waitIdle(guard));
        // On failure the report shows the screen's error text, which tells why the registration
        // was refused.
        QVERIFY2(s->verifyStep(), qPrintable(s->errorText().value_or(QString())));
        QCOMPARE(s->verifyStep()->identifier, QStringLiteral("journey@quorvane.test"));
        QCOMPARE(s->verifyStep()->purpose, QStringLiteral("verify"));
        QCOMPARE(s->subtitleView()->text(),
                 QStringLiteral("کد ارسال\u200Cشده به \u2066journey@quorvane.test\u2069 را وارد کنید."));
        QCOMPARE(noticeMessage(s), QStringLiteral("کد تأیید به ایمیل شما ارسال شد."));

        // The code, typed in Persian digits with a blank, into the code field.
        QVERIFY(s->codeInput());
        s->codeInput()->input()->insert(QStringLiteral(" ۱۲۳۴۵۶"));
        QCOMPARE(s->codeField().text(), QStringLiteral("123456"));
        QTest::keyClick(s->codeInput()->input(), Qt::Key_Return);
        // Waits on the gate and not on the screen, since success closes the screen and s must not
        // be used after that.
        QTRY_VERIFY_WITH_TIMEOUT(rig.gate->has_value(), kWait);
        QCOMPARE(**rig.gate, true);
        const Json verify = lastBody(kOtpVerify);
        QCOMPARE(text(verify, "identifier"), QStringLiteral("journey@quorvane.test"));
        QCOMPARE(text(verify, "purpose"), QStringLiteral("verify"));
        QCOMPARE(text(verify, "code"), QStringLiteral("123456"));
        QVERIFY(rig.state->session().isSignedIn());
        QVERIFY(rig.state->session().currentUser());
        QCOMPARE(rig.state->session().currentUser()->userEmail(), QStringLiteral("journey@quorvane.test"));
        // The gate answers before the route has necessarily left the navigator, so the depth gets
        // time to fall back to 1.
        QTRY_COMPARE_WITH_TIMEOUT(rig.nav->depth(), 1, kWait);

        // Signed in: the gate lets the action go on without a screen.
        rig.gate->reset();
        launchDetached(runGate(rig.base, rig.gate), "gate");
        // Checked without running the event loop: for a signed-in session the coroutine finishes
        // inside launchDetached.
        QVERIFY(rig.gate->has_value());
        QCOMPARE(**rig.gate, true);
        QCOMPARE(rig.nav->depth(), 1);

        // Sign out, then sign in with the password.
        QCoro::waitFor(rig.state->signOut());
        QVERIFY(!rig.state->session().isSignedIn());
        s = rig.open();
        QVERIFY(s);
        // The earlier screen is gone and open() made a new one, so the guard has to watch that
        // instead.
        guard = s;
        QCOMPARE(s->mode(), SignIn::Mode::password); // always opens in password mode
        // The user name given at registration this time, to show that the identifier need not be
        // the e-mail.
        s->identifierField().setText(QStringLiteral("journey_1"));
        s->passwordField().setText(QStringLiteral("journey-pass-1"));
        answerCaptcha(s);
        // Enter in the first field submits too, not just in the last one.
        QTest::keyClick(s->textFields().at(0)->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(rig.gate->has_value(), kWait);
        QCOMPARE(**rig.gate, true);
        QVERIFY(rig.state->session().isSignedIn());

        // Sign out and reset the forgotten password.
        QCoro::waitFor(rig.state->signOut());
        s = rig.open();
        QVERIFY(s);
        guard = s;
        s->footerButton(QStringLiteral("رمز عبور را فراموش کرده‌اید؟"))->activate();
        QCOMPARE(s->mode(), SignIn::Mode::reset);
        s->emailField().setText(QStringLiteral("journey@quorvane.test"));
        answerCaptcha(s);
        s->submitForm();
        QVERIFY(waitIdle(guard));
        QVERIFY(s->verifyStep());
        QCOMPARE(s->verifyStep()->purpose, QStringLiteral("password_reset"));
        QCOMPARE(s->titleView()->text(), QStringLiteral("رمز عبور جدید"));
        // The code has an input of its own and is not among textFields(), so the new password is
        // the only one listed.
        QCOMPARE(s->textFields().size(), 1); // the new password under the code
        QCOMPARE(s->textFields().at(0)->label(), QStringLiteral("رمز عبور جدید (حداقل ۸ نویسه)"));
        s->codeField().setText(QStringLiteral("123456"));
        s->passwordField().setText(QStringLiteral("fresh-pass-22"));
        const int fetches = captchaFetches();
        s->primaryButton()->activate();
        QVERIFY(waitIdle(guard));
        const Json reset = lastBody(kPasswordReset);
        QCOMPARE(text(reset, "identifier"), QStringLiteral("journey@quorvane.test"));
        QCOMPARE(text(reset, "code"), QStringLiteral("123456"));
        // The password typed in this step goes out as "new_password", together with the address
        // and the code in a single request.
        QCOMPARE(text(reset, "new_password"), QStringLiteral("fresh-pass-22"));
        // Back in password mode: identifier filled in, password empty, a new captcha, the message.
        QVERIFY(!s->verifyStep());
        QCOMPARE(s->mode(), SignIn::Mode::password);
        QCOMPARE(s->identifierField().text(), QStringLiteral("journey@quorvane.test"));
        // The password must be typed again after a reset; the new one is not carried over from the
        // step.
        QCOMPARE(s->passwordField().text(), QString());
        QCOMPARE(noticeMessage(s), QStringLiteral("رمز عبور شما تغییر کرد؛ اکنون با رمز تازه وارد شوید."));
        // A new captcha was asked for (a slow run may also see an expiry refresh).
        QTRY_VERIFY_WITH_TIMEOUT(captchaFetches() > fetches, kWait);

        // The identifier was filled in by the screen and is left alone. A true gate then shows
        // that the service took the new password.
        s->passwordField().setText(QStringLiteral("fresh-pass-22"));
        answerCaptcha(s);
        s->submitForm();
        QTRY_VERIFY_WITH_TIMEOUT(rig.gate->has_value(), kWait);
        QCOMPARE(**rig.gate, true);
    }

    // Closed by its back control, by Escape (from a field) or by the mouse's
    // back button, as a desktop user expects.
    void gateClosedWithoutSigningInYieldsFalse_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("back control") << QStringLiteral("control");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("mouse back button") << QStringLiteral("mouse");
    }
    void gateClosedWithoutSigningInYieldsFalse()
    {
        QFETCH(QString, how);
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        // The base page and the sign-in screen on top of it.
        QCOMPARE(rig.nav->depth(), 2);
        QTRY_VERIFY(s->backButton()->isVisible());
        QCOMPARE(s->backButton()->accessibleName(), QStringLiteral("بازگشت"));
        // Escape and the mouse button are sent to a text field, so they have to get past the line
        // edit before they can close the page.
        QWidget* field = s->textFields().at(0)->lineEdit();
        if (how == QLatin1String("control")) {
            // Calls the page's close directly; answerAfterClosingChangesNothing closes through the
            // button itself.
            s->closePage();
        } else if (how == QLatin1String("escape")) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Escape);
        } else {
            QTest::mouseClick(field, Qt::BackButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(rig.gate->has_value(), kWait);
        // A closed screen must still answer false. A gate that stayed empty would leave the
        // waiting action suspended for good.
        QCOMPARE(**rig.gate, false);
    }

    void verifyStepFallsBackToTheSentAddress()
    {
        // A registration answer without "identifier": the step keeps the
        // trimmed address the registration sent, so the code check matches.
        g_service->script(Json{{"method", "POST"}, {"path", toStd(kRegister)},
                               {"body", {{"data", {{"message", "کد فرستاده شد."}}}}}});
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        QPointer<SignInScreen> guard(s);
        s->switchMode(SignIn::Mode::register_);
        s->emailField().setText(QStringLiteral("  spaced@quorvane.test "));
        s->passwordField().setText(QStringLiteral("long-enough-1"));
        answerCaptcha(s);
        s->submitForm();
        QVERIFY(waitIdle(guard));
        QVERIFY(s->verifyStep());
        // The step holds neither an empty string nor the text as typed with its blanks: the
        // fallback is the value after trimming.
        QCOMPARE(s->verifyStep()->identifier, QStringLiteral("spaced@quorvane.test"));
        QCOMPARE(s->noticeText(), std::optional<QString>(QStringLiteral("کد فرستاده شد.")));
    }

    void screenShowsTheModesTexts()
    {
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        // One row per mode. The labels are listed from top to bottom and compared as a list, so
        // their order and number count too.
        struct Expect
        {
            SignIn::Mode mode;
            QString title;
            QString button;
            QStringList labels;
        };
        const QList<Expect> all{
            {SignIn::Mode::password, "ورود", "ورود", {"ایمیل، نام کاربری یا شماره‌ی تلفن", "رمز عبور"}},
            {SignIn::Mode::register_,
             "ساخت حساب",
             "ساخت حساب",
             {"ایمیل", "نام کاربری (اختیاری)", "نام نمایشی (اختیاری)", "رمز عبور (حداقل ۸ نویسه)"}},
            {SignIn::Mode::reset, "بازنشانی رمز عبور", "ارسال کد", {"ایمیل"}},
        };
        // All modes are visited on the same screen, so texts or fields left over from the mode
        // before would be noticed.
        for (const Expect& e : all) {
            s->switchMode(e.mode);
            QCOMPARE(s->titleView()->text(), e.title);
            QCOMPARE(s->primaryButton()->label(), e.button);
            QStringList labels;
            for (SignInTextField* f : s->textFields())
                labels << f->label();
            QCOMPARE(labels, e.labels);
            QVERIFY(s->captchaBox());
        }
        // The loop ends in reset mode, so the two links looked up here belong to that mode.
        QVERIFY(s->footerButton(QStringLiteral("ساخت حساب"))); // reset mode's link
        QVERIFY(s->footerButton(QStringLiteral("ورود با رمز عبور")));

        // One eye for every password field.
        s->switchMode(SignIn::Mode::password);
        SignInTextField* password = s->textFields().at(1);
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(password->eyeButton()->accessibleName(), QStringLiteral("نمایش رمز عبور"));
        password->eyeButton()->activate();
        // The flag belongs to the screen and not to the field, which is why the choice survives
        // the change of mode below.
        QVERIFY(s->showPassword());
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(password->eyeButton()->accessibleName(), QStringLiteral("پنهان کردن رمز عبور"));
        s->switchMode(SignIn::Mode::register_);
        // In registration the password is the fourth field, after the e-mail and the two optional
        // names.
        QCOMPARE(s->textFields().at(3)->lineEdit()->echoMode(), QLineEdit::Normal);
        // An e-mail address is typed left to right even though the window runs right to left.
        QCOMPARE(s->textFields().at(0)->lineEdit()->layoutDirection(), Qt::LeftToRight);
    }

    void idleScreenSettles()
    {
        // Once shown, an untouched screen lays nothing out again (a layout
        // cycle would keep the processor busy for as long as it is open).
        Rig rig;
        SignInScreen* s = rig.open();
        QVERIFY(s);
        QTest::qWait(1200); // the entrance, the cross-fades and the first captcha end
        // Installed only after the screen has settled, because layout requests from the entrance
        // are expected and must not be counted.
        LayoutRequestCounter counter;
        // findChildren returns descendants only, so the panel itself needs its own filter.
        s->panel()->installEventFilter(&counter);
        for (QWidget* w : s->panel()->findChildren<QWidget*>())
            w->installEventFilter(&counter);
        QTest::qWait(400);
        QCOMPARE(counter.count, 0);
    }

    void wallComesInWithTheHomeFeed()
    {
        Rig rig;
        SignInScreen* s = rig.open();
        // The Rig has already waited for the home feed, so the wall is expected right after
        // opening, without a further wait.
        QVERIFY(s);
        // The demo catalogue has posters: the wall, not the loading backdrop.
        QVERIFY(s->backdrop()->showsWall());
        QVERIFY(!s->backdrop()->wall()->posters().isEmpty());
        QVERIFY(s->backdrop()->wall()->posters().size() <= 40);
        // The form stands on the frosted panel: the wall never reads through it.
        QVERIFY(s->panel()->isBlurred());
        // Once the panel is in, the wall's frames leave what it covers alone
        // (its rounded corners excepted) and still paint around it.
        const AuthSidePanel* wall = s->backdrop()->wall();
        // The panel's rectangle in the screen's coordinates. It is compared with a region in the
        // wall's coordinates, which works as long as the wall starts at the screen's top-left
        // corner.
        const QRect panel(s->panel()->mapTo(s, QPoint()), s->panel()->size());
        // The wall still paints a whole frame now and then, and that contains the panel's centre.
        // The wait therefore looks for a partial frame; an empty region means that none has been
        // painted yet.
        QVERIFY(QTest::qWaitFor([&] {
            const QRegion frame = wall->lastFrameRegion();
            return !frame.isEmpty() && !frame.contains(panel.center());
        }, 5000));
        // No events run between the successful check and this line, so it is the same frame that
        // ended the wait.
        const QRegion frame = wall->lastFrameRegion();
        // The corner point of the rectangle lies outside the rounded corner, where the wall shows,
        // so it has to be painted.
        QVERIFY(frame.contains(panel.topLeft()));
        // Two pixels left of the panel, halfway down: the wall is in view there and keeps moving.
        QVERIFY(frame.contains(panel.topLeft() + QPoint(-2, panel.height() / 2)));
        // Two pixels inside the same edge the panel covers the wall. With the point above, this
        // pins the still area's edge to within four pixels; the last check looks just inside the
        // top edge.
        QVERIFY(!frame.contains(panel.topLeft() + QPoint(2, panel.height() / 2)));
        QVERIFY(!frame.contains(panel.topLeft() + QPoint(panel.width() / 2, 2)));
    }
};

QTEST_MAIN(TestSignIn)
#include "tst_sign_in.moc"
