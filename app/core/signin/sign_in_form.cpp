#include "core/signin/sign_in_form.h"
#include "kit/text/persian.h"

QString modeName(_Mode mode)
{
    switch (mode) {
    case _Mode::password: return QStringLiteral("password");
    case _Mode::register_: return QStringLiteral("register");
    case _Mode::reset: return QStringLiteral("reset");
    }
    return QString();
}

QString modeText(_Mode mode)
{
    return QStringLiteral("_Mode.") + modeName(mode);
}

std::optional<_Mode> modeFromName(const QString& name)
{
    QString n = name;
    if (n.startsWith(QStringLiteral("_Mode.")))
        n = n.mid(6);
    for (_Mode m : {_Mode::password, _Mode::register_, _Mode::reset})
        if (modeName(m) == n)
            return m;
    return std::nullopt;
}

bool isShortPassword(const QString& password)
{
    return password.size() < kMinPasswordLength;
}

std::optional<QString> answerText(const Json& answer, const char* key)
{
    if (!answer.is_object())
        return std::nullopt;
    const auto it = answer.find(key);
    if (it == answer.end() || !it->is_string())
        return std::nullopt;
    return fromStd(it->get<std::string>());
}

QString verifySubtitle(const QString& identifier)
{
    return QStringLiteral("کد ارسال\u200Cشده به ") + QChar(0x2066) + identifier + QChar(0x2069)
        + QStringLiteral(" را وارد کنید.");
}

SignInHeader signInHeader(_Mode mode, const std::optional<VerifyStep>& step)
{
    if (step) {
        const QString title = step->purpose == kPasswordResetPurpose ? QStringLiteral("رمز عبور جدید")
                                                                     : QStringLiteral("تأیید ایمیل");
        return {title, verifySubtitle(step->identifier)};
    }
    switch (mode) {
    case _Mode::password:
        return {QStringLiteral("ورود"), QStringLiteral("خوش برگشتید! برای ادامه وارد حساب خود شوید.")};
    case _Mode::register_:
        return {QStringLiteral("ساخت حساب"), QStringLiteral("فهرست من و سابقهی تماشا، همهجا همراه شما.")};
    case _Mode::reset:
        return {QStringLiteral("بازنشانی رمز عبور"),
                QStringLiteral("ایمیل حساب را بنویسید تا کد بازنشانی برایتان ارسال شود.")};
    }
    return {};
}

SignInButtonLook signInButtonLook(_Mode mode, const std::optional<VerifyStep>& step)
{
    if (step) {
        if (step->purpose == kPasswordResetPurpose)
            return {QStringLiteral("ثبت رمز عبور جدید"), QStringLiteral("verified")};
        return {QStringLiteral("تأیید"), QStringLiteral("verified")};
    }
    switch (mode) {
    case _Mode::password: return {QStringLiteral("ورود"), QStringLiteral("login")};
    case _Mode::register_: return {QStringLiteral("ساخت حساب"), QStringLiteral("person_add")};
    case _Mode::reset: return {QStringLiteral("ارسال کد"), QStringLiteral("send")};
    }
    return {};
}
