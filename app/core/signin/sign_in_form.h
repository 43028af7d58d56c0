#pragma once
// What the sign-in screen sends and shows, apart from any view: its modes,
// the pending code check, the request bodies of every mode with their
// trimming rules, and the texts of each state.
#include "core/base/json.h"

#include <QString>
#include <optional>

namespace SignIn {
// The form shown when no code check is pending. (`register` is a C++ keyword,
// hence the trailing underscore; its name is still "register".)
enum class Mode { password, register_, reset };
} // namespace SignIn

// "password", "register", "reset".
QString modeName(SignIn::Mode mode);
// "_Mode.password" ...
QString modeText(SignIn::Mode mode);
// The mode of a name ("register" or "_Mode.register"); none for anything else.
std::optional<SignIn::Mode> modeFromName(const QString& name);

// The purposes of a code.
inline const QString kVerifyPurpose = QStringLiteral("verify");
inline const QString kPasswordResetPurpose = QStringLiteral("password_reset");

// A pending code check: the address the code went to and what it is for.
struct VerifyStep
{
    QString identifier;
    QString purpose; // kVerifyPurpose or kPasswordResetPurpose
    bool operator==(const VerifyStep&) const = default;
};

// The shortest password a registration accepts, in UTF-16 code units.
constexpr int kMinPasswordLength = 8;
bool isShortPassword(const QString& password);

// A text member of an answer; none when absent or not a text.
std::optional<QString> answerText(const Json& answer, const char* key);

// ---- texts ------------------------------------------------------------------
namespace SignInText {
inline const QString shortPassword = QStringLiteral("رمز عبور باید حداقل ۸ نویسه باشد.");
inline const QString missingCaptcha = QStringLiteral("کد امنیتی داخل تصویر را وارد کنید.");
inline const QString busyLabel = QStringLiteral("لطفاً صبر کنید…");
inline const QString back = QStringLiteral("بازگشت");
inline const QString resend = QStringLiteral("ارسال دوباره‌ی کد");
inline const QString orWord = QStringLiteral("یا");
inline const QString createAccount = QStringLiteral("ساخت حساب");
inline const QString passwordSignIn = QStringLiteral("ورود با رمز عبور");
inline const QString forgotPassword = QStringLiteral("رمز عبور را فراموش کرده‌اید؟");
inline const QString noAccount = QStringLiteral("حساب ندارید؟");
inline const QString showPassword = QStringLiteral("نمایش رمز عبور");
inline const QString hidePassword = QStringLiteral("پنهان کردن رمز عبور");

inline const QString identifierLabel = QStringLiteral("ایمیل، نام کاربری یا شماره‌ی تلفن");
inline const QString passwordLabel = QStringLiteral("رمز عبور");
inline const QString emailLabel = QStringLiteral("ایمیل");
inline const QString usernameLabel = QStringLiteral("نام کاربری (اختیاری)");
inline const QString displayNameLabel = QStringLiteral("نام نمایشی (اختیاری)");
inline const QString newAccountPasswordLabel = QStringLiteral("رمز عبور (حداقل ۸ نویسه)");
inline const QString newPasswordLabel = QStringLiteral("رمز عبور جدید (حداقل ۸ نویسه)");
} // namespace SignInText

// The header of a state: the mode's, or the verify step's when one is pending.
struct SignInHeader
{
    QString title;
    QString subtitle;
};
SignInHeader signInHeader(SignIn::Mode mode, const std::optional<VerifyStep>& step);

// "کد ارسال‌شده به " + LRI + identifier + PDI + " را وارد کنید."
QString verifySubtitle(const QString& identifier);

// The primary button's label and icon (a Material icon name) when not busy.
// Password mode shows "login" (code point 63626 of the rounded set), which
// points along the reading direction and so is mirrored right to left.
struct SignInButtonLook
{
    QString label;
    QString iconName;
};
SignInButtonLook signInButtonLook(SignIn::Mode mode, const std::optional<VerifyStep>& step);
