/*
 * Maps the state of the sign-in form, a mode plus an optional pending code check, to names,
 * headers and button looks. The functions keep no state, so a view can ask again after each
 * change. A pending step takes precedence over the mode in both signInHeader and signInButtonLook.
 * modeFromName compares against modeName, so the spelling of a mode lives in one place.
 */
#include "core/signin/sign_in_form.h"
#include "kit/text/persian.h"

QString modeName(SignIn::Mode mode)
{
    switch (mode) {
    case SignIn::Mode::password: return QStringLiteral("password");
    case SignIn::Mode::register_: return QStringLiteral("register");
    case SignIn::Mode::reset: return QStringLiteral("reset");
    }
    return QString();
}

QString modeText(SignIn::Mode mode)
{
    return QStringLiteral("_Mode.") + modeName(mode);
}

std::optional<SignIn::Mode> modeFromName(const QString& name)
{
    QString n = name;
    // The prefix is six characters long: "_Mode.reset" becomes "reset", and a bare "reset" goes
    // through unchanged.
    if (n.startsWith(QStringLiteral("_Mode.")))
        n = n.mid(6);
    for (SignIn::Mode m : {SignIn::Mode::password, SignIn::Mode::register_, SignIn::Mode::reset})
        if (modeName(m) == n)
            return m;
    return std::nullopt;
}

bool isShortPassword(const QString& password)
{
    // Nothing is trimmed, so spaces count: seven letters are short, seven letters and a space are
    // not.
    return password.size() < kMinPasswordLength;
}

std::optional<QString> answerText(const Json& answer, const char* key)
{
    if (!answer.is_object())
        return std::nullopt;
    const auto it = answer.find(key);
    // An empty string is still a text and is returned, so a caller's value_or fallback does not
    // replace it.
    if (it == answer.end() || !it->is_string())
        return std::nullopt;
    return fromStd(it->get<std::string>());
}

QString verifySubtitle(const QString& identifier)
{
    // The isolate marks keep a left-to-right address from reordering the right-to-left sentence
    // around it.
    return QStringLiteral("کد ارسال\u200Cشده به ") + QChar(0x2066) + identifier + QChar(0x2069)
        + QStringLiteral(" را وارد کنید.");
}

SignInHeader signInHeader(SignIn::Mode mode, const std::optional<VerifyStep>& step)
{
    if (step) {
        // Every purpose other than a password reset reads as an e-mail confirmation.
        const QString title = step->purpose == kPasswordResetPurpose ? QStringLiteral("رمز عبور جدید")
                                                                     : QStringLiteral("تأیید ایمیل");
        return {title, verifySubtitle(step->identifier)};
    }
    switch (mode) {
    case SignIn::Mode::password:
        return {QStringLiteral("ورود"), QStringLiteral("خوش برگشتید! برای ادامه وارد حساب خود شوید.")};
    case SignIn::Mode::register_:
        return {QStringLiteral("ساخت حساب"), QStringLiteral("فهرست من و سابقه‌ی تماشا، همه‌جا همراه شما.")};
    case SignIn::Mode::reset:
        return {QStringLiteral("بازنشانی رمز عبور"),
                QStringLiteral("ایمیل حساب را بنویسید تا کد بازنشانی برایتان ارسال شود.")};
    }
    return {};
}

SignInButtonLook signInButtonLook(SignIn::Mode mode, const std::optional<VerifyStep>& step)
{
    if (step) {
        if (step->purpose == kPasswordResetPurpose)
            return {QStringLiteral("ثبت رمز عبور جدید"), QStringLiteral("verified")};
        return {QStringLiteral("تأیید"), QStringLiteral("verified")};
    }
    switch (mode) {
    case SignIn::Mode::password: return {QStringLiteral("ورود"), QStringLiteral("login")};
    case SignIn::Mode::register_: return {QStringLiteral("ساخت حساب"), QStringLiteral("person_add")};
    case SignIn::Mode::reset: return {QStringLiteral("ارسال کد"), QStringLiteral("send")};
    }
    return {};
}
