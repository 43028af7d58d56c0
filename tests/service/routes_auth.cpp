// Account endpoints under /api/v1/auth: sign-in, token refresh and sign-out,
// the current user, captcha, registration, one-time codes, password reset,
// sessions, profile and password change.
#include "images.h"
#include "router.h"
#include "service_state.h"

#include <QString>

#include <algorithm>
#include <regex>

namespace {

const char* const kRateLimited = "تعداد درخواست‌ها زیاد است؛ کمی بعد دوباره تلاش کنید.";
const char* const kOtpRateLimited = "کد تأیید به‌تازگی ارسال شده است؛ کمی بعد دوباره تلاش کنید.";
const char* const kWeakPassword = "رمز عبور باید حداقل ۸ نویسه باشد.";
const char* const kInvalidCode = "کد واردشده درست نیست.";

// Codes are kept per purpose and address, so one requested for "login" cannot be used for
// "password_reset". Case and outer blanks do not matter: "login" with " ABC " gives "login", a
// line break and "abc".
std::string otpKey(const std::string& purpose, const std::string& identifier)
{
    return purpose + "\n" + svc::toLowerAscii(svc::trim(identifier));
}

// Counts UTF-16 units instead of bytes. Eight Persian letters take 16 bytes in UTF-8 but count as
// 8 here, so the limits on passwords and names treat them like Latin letters.
int textLength(const std::string& s)
{
    return static_cast<int>(QString::fromStdString(s).size());
}

// Checks the captcha pair of a guarded request. Every captcha is good for one
// check, right or wrong.
void checkCaptcha(ServiceState& st, const Json& body)
{
    const std::string id = svc::textField(body, "captcha_id");
    const std::string answer = svc::normalizeDigits(svc::textField(body, "captcha_answer"));
    // Sending neither part is accepted as long as the settings do not demand a captcha. Once
    // either part is sent, the pair is checked even if it was optional.
    if (id.empty() && answer.empty()) {
        if (st.settings.captchaRequired)
            throw HttpError(400, "captcha_required", "کد امنیتی داخل تصویر را وارد کنید.");
        return;
    }
    auto it = st.captchas.find(id);
    // An entry holds the answer first and its expiry time in milliseconds second. Unknown and
    // expired ids get the same error, and an expired entry is dropped on the way.
    if (it == st.captchas.end() || it->second.second <= svc::nowMs()) {
        if (it != st.captchas.end())
            st.captchas.erase(it);
        throw HttpError(400, "invalid_captcha", "کد امنیتی منقضی شده است؛ کد تازه را وارد کنید.");
    }
    // Compared before the erase, which makes the iterator invalid. Erasing before the throw is
    // what uses up the captcha on a wrong answer too.
    const bool ok = it->second.first == answer;
    st.captchas.erase(it);
    if (!ok)
        throw HttpError(400, "invalid_captcha", "کد امنیتی درست نیست.");
}

// Records that a code was sent for the purpose to the address; a second code
// within the resend interval answers 429 unless quietly is set.
void issueOtp(ServiceState& st, const std::string& purpose, const std::string& identifier, bool quietly = false)
{
    const std::int64_t now = svc::nowMs();
    OtpEntry& e = st.otps[otpKey(purpose, identifier)];
    // A zero issuedMs marks an entry with no code sent yet, so a first request passes. With a
    // resend interval of 60 seconds, a second one is refused after 59,999 ms and accepted after
    // 60,000.
    if (e.issuedMs > 0 && now - e.issuedMs < st.settings.otpResendSeconds * 1000) {
        if (quietly)
            return;
        throw HttpError(429, "rate_limited", kOtpRateLimited);
    }
    e.issuedMs = now;
    // A new code brings a fresh set of tries.
    e.attempts = 0;
}

// Consumes a valid code; throws for a missing, expired or wrong one.
void consumeOtp(ServiceState& st, const std::string& purpose, const std::string& identifier, const std::string& code)
{
    auto it = st.otps.find(otpKey(purpose, identifier));
    if (it == st.otps.end())
        throw HttpError(400, "invalid_code", kInvalidCode);
    // Age is tested before the code itself, so even the right code answers code_expired when it is
    // too late. A code exactly as old as the limit is still valid.
    if (svc::nowMs() - it->second.issuedMs > st.settings.otpTtlSeconds * 1000) {
        st.otps.erase(it);
        throw HttpError(400, "code_expired", "کد منقضی شده است؛ کد تازه بخواهید.");
    }
    if (code != st.settings.otpCode) {
        // The first four wrong codes answer 400 and leave the entry in place. The fifth removes it
        // and answers 429; after that even the right code fails until a new one is requested.
        if (++it->second.attempts >= 5) {
            st.otps.erase(it);
            throw HttpError(429, "rate_limited", "تلاش‌های نادرست زیاد بود؛ کد تازه بخواهید.");
        }
        throw HttpError(400, "invalid_code", kInvalidCode);
    }
    // A code works once; using it again answers invalid_code.
    st.otps.erase(it);
}

// Runs its checks in a fixed order: fields, failure limit, captcha, password, verification. Only a
// wrong identifier or password counts as a failure, and only a complete sign-in clears the count.
void login(Ctx& c)
{
    const Json body = svc::bodyObject(c.req);
    const std::string identifier = svc::textField(body, "identifier");
    const std::string password = svc::textField(body, "password", false);
    if (identifier.empty() || password.empty())
        throw HttpError(400, "missing_fields", "شناسه و رمز عبور را وارد کنید.");
    std::lock_guard lock(c.st.mutex);
    const std::int64_t now = svc::nowMs();
    // Failures are kept as times under the lower-case identifier, so other spellings share one
    // count. Identifiers without an account are counted too.
    auto& failures = c.st.loginFailures[svc::toLowerAscii(identifier)];
    // Old failures drop out one by one instead of all at once. With a limit of 5, five recent
    // failures block even the right password until the oldest one leaves the window.
    std::erase_if(failures, [&](std::int64_t t) { return now - t > c.st.settings.loginWindowSeconds * 1000; });
    // A limit of 0 or less switches the blocking off.
    if (c.st.settings.loginMaxFailures > 0 && static_cast<int>(failures.size()) >= c.st.settings.loginMaxFailures)
        throw HttpError(429, "rate_limited", kRateLimited);
    // Comes after the limit, so a blocked request does not use up its captcha.
    checkCaptcha(c.st, body);
    User* user = c.st.findUserByIdentifier(identifier);
    // An unknown identifier and a wrong password get the same answer, which does not tell whether
    // the account exists.
    if (!user || !user->checkPassword(password)) {
        failures.push_back(now);
        throw HttpError(401, "invalid_credentials", "ایمیل، نام کاربری یا رمز عبور درست نیست.");
    }
    if (!user->verified) {
        // Reached only with the right password. The code goes to the account's email, or to the
        // identifier typed if it has none. The last argument keeps a recent code from turning this
        // 403 into a 429.
        issueOtp(c.st, "verify", user->email.empty() ? identifier : user->email, true);
        throw HttpError(403, "unverified", "ایمیل شما هنوز تأیید نشده است؛ کد تأیید برایتان ارسال شد.");
    }
    failures.clear();
    svc::sendData(c.res, c.st.signIn(*user, c.req));
}

void refreshTokens(Ctx& c)
{
    const Json body = svc::bodyObject(c.req);
    std::lock_guard lock(c.st.mutex);
    svc::sendData(c.res, c.st.refresh(svc::textField(body, "refresh_token")));
}

// Ends the session that the refresh token belongs to. An unknown or missing token still answers
// success, so signing out twice does no harm. Whether a bearer token is needed as well depends on
// the settings.
void logout(Ctx& c)
{
    const Json body = svc::bodyObject(c.req);
    std::lock_guard lock(c.st.mutex);
    if (c.st.settings.logoutRequiresBearer)
        c.st.requireUser(c.req);
    auto it = c.st.refreshTokens.find(svc::textField(body, "refresh_token"));
    if (it != c.st.refreshTokens.end())
        c.st.revokeSession(it->second.sessionId);
    svc::sendData(c.res, Json::object());
}

void me(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    Json answer = user.toJson();
    answer["unread_notifications"] = unreadNotificationCount(c.st, user.id);
    svc::sendData(c.res, answer);
}

void captcha(Ctx& c)
{
    std::string id;
    std::string answer;
    std::int64_t ttl = 0;
    {
        std::lock_guard lock(c.st.mutex);
        const std::int64_t now = svc::nowMs();
        // Captchas that were requested but never answered are removed here; checkCaptcha only
        // erases the one it is asked about.
        std::erase_if(c.st.captchas, [&](const auto& kv) { return kv.second.second <= now; });
        id = svc::randomToken(12);
        answer = c.st.settings.captchaAnswer;
        ttl = c.st.settings.captchaTtlSeconds;
        // The lifetime is set in seconds and the expiry is stored in milliseconds: 120 seconds add
        // 120,000. The client gets the seconds.
        c.st.captchas[id] = {answer, now + ttl * 1000};
    }
    const QByteArray png = images::captchaPng(answer);
    svc::sendData(c.res, Json{{"captcha_id", id}, {"image", png.toBase64().toStdString()}, {"expires_in", ttl}});
}

// Creates an unverified account and starts its verification. No tokens are returned; the client
// signs in by confirming the code through otpVerify.
void registerAccount(Ctx& c)
{
    const Json body = svc::bodyObject(c.req);
    const std::string email = svc::textField(body, "email");
    const std::string password = svc::textField(body, "password", false);
    const std::string username = svc::textField(body, "username");
    const std::string displayName = svc::textField(body, "display_name");
    std::lock_guard lock(c.st.mutex);
    // Checked before the other fields, so the captcha is used up even when the email or password
    // is then refused, and the next try needs a new one.
    checkCaptcha(c.st, body);
    // Needs exactly one @ with text before it and a dot inside the part after it; blanks are
    // refused. The pattern is static so that it is compiled only once.
    static const std::regex emailPattern(R"([^@\s]+@[^@\s]+\.[^@\s]+)");
    if (!std::regex_match(email, emailPattern))
        throw HttpError(400, "invalid_email", "ایمیل معتبر نیست.");
    if (textLength(password) < 8)
        throw HttpError(400, "weak_password", kWeakPassword);
    static const std::regex usernamePattern(R"([A-Za-z0-9_.]{3,30})");
    if (!username.empty() && !std::regex_match(username, usernamePattern))
        throw HttpError(400, "invalid_username", "نام کاربری باید ۳ تا ۳۰ نویسه از حروف لاتین، رقم، نقطه یا _ باشد.");
    if (textLength(displayName) > 60)
        throw HttpError(400, "invalid_display_name", "نام نمایشی بیش از حد بلند است.");
    // Both comparisons ignore case. An empty username is not compared, since it is optional and
    // many accounts may lack one.
    for (const User& u : c.st.users) {
        if (svc::toLowerAscii(u.email) == svc::toLowerAscii(email))
            throw HttpError(409, "email_taken", "این ایمیل قبلاً ثبت شده است.");
        if (!username.empty() && svc::toLowerAscii(u.username) == svc::toLowerAscii(username))
            throw HttpError(409, "username_taken", "این نام کاربری قبلاً گرفته شده است.");
    }
    User user;
    user.id = c.st.newUserId();
    user.email = email;
    user.username = username;
    user.displayName = displayName;
    user.verified = false;
    user.createdAt = svc::nowIso();
    user.setPassword(password);
    c.st.users.push_back(user);
    // otpRequest also issues codes for addresses without an account. Without this erase, such a
    // recent code would make issueOtp answer 429 after the account has already been added.
    c.st.otps.erase(otpKey("verify", email));
    issueOtp(c.st, "verify", email);
    svc::sendData(c.res, Json{{"identifier", email}, {"message", "کد تأیید به ایمیل شما ارسال شد."}});
}

void otpRequest(Ctx& c)
{
    const Json body = svc::bodyObject(c.req);
    const std::string identifier = svc::textField(body, "identifier");
    const std::string purpose = svc::textField(body, "purpose");
    // All three purposes can be requested here, but otpVerify accepts only two of them; a
    // "password_reset" code is used up by passwordReset.
    if (purpose != "verify" && purpose != "password_reset" && purpose != "login")
        throw HttpError(400, "invalid_purpose", msg::badRequest);
    if (identifier.empty())
        throw HttpError(400, "missing_fields", "ایمیل را وارد کنید.");
    std::lock_guard lock(c.st.mutex);
    checkCaptcha(c.st, body);
    // Unknown addresses get the same answer, so the answer reveals no account.
    issueOtp(c.st, purpose, identifier);
    svc::sendData(c.res, Json{{"identifier", identifier}, {"message", "کد تأیید برایتان ارسال شد."}});
}

void otpVerify(Ctx& c)
{
    const Json body = svc::bodyObject(c.req);
    const std::string identifier = svc::textField(body, "identifier");
    const std::string purpose = svc::textField(body, "purpose");
    const std::string code = svc::normalizeDigits(svc::textField(body, "code"));
    if (purpose != "verify" && purpose != "login")
        throw HttpError(400, "invalid_purpose", msg::badRequest);
    std::lock_guard lock(c.st.mutex);
    // The code is consumed before the account is looked up. An unknown address with a valid code
    // thus loses it and gets the same error as a wrong code.
    consumeOtp(c.st, purpose, identifier, code);
    User* user = c.st.findUserByIdentifier(identifier);
    if (!user)
        throw HttpError(400, "invalid_code", kInvalidCode);
    // The code reached the user's address, so a "login" code verifies the account just as a
    // "verify" code does, and both sign in at once.
    user->verified = true;
    svc::sendData(c.res, c.st.signIn(*user, c.req));
}

void passwordReset(Ctx& c)
{
    const Json body = svc::bodyObject(c.req);
    const std::string identifier = svc::textField(body, "identifier");
    const std::string code = svc::normalizeDigits(svc::textField(body, "code"));
    const std::string password = svc::textField(body, "new_password", false);
    // Checked before the code is consumed, so a password that is too short does not cost the user
    // the code.
    if (textLength(password) < 8)
        throw HttpError(400, "weak_password", kWeakPassword);
    std::lock_guard lock(c.st.mutex);
    consumeOtp(c.st, "password_reset", identifier, code);
    User* user = c.st.findUserByIdentifier(identifier);
    if (!user)
        throw HttpError(400, "invalid_code", kInvalidCode);
    user->setPassword(password);
    // An account that was never verified becomes verified by the reset, since the code had to be
    // received first. The answer holds no tokens, so the user signs in with the new password.
    user->verified = true;
    c.st.revokeAllSessions(user->id);
    svc::sendData(c.res, Json{{"message", "رمز عبور شما تغییر کرد؛ اکنون با رمز تازه وارد شوید."}});
}

void listSessions(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    Json items = Json::array();
    // Walks the sessions from the last to the first. Revoked ones stay in the answer and are
    // marked by their flag.
    for (auto it = c.st.sessions.rbegin(); it != c.st.sessions.rend(); ++it)
        if (it->userId == user.id)
            items.push_back(Json{{"id", it->id},
                                 {"user_agent", it->userAgent},
                                 {"ip", it->ip},
                                 {"created_at", it->createdAt},
                                 {"revoked", it->revoked}});
    svc::sendData(c.res, svc::page(items, svc::paging(c.req, 100)));
}

void deleteSession(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const std::string id = c.arg(1);
    // Both id and owner must match, so another user's session answers 404 just like one that does
    // not exist.
    auto it = std::find_if(c.st.sessions.begin(), c.st.sessions.end(),
                           [&](const Session& s) { return s.id == id && s.userId == user.id; });
    if (it == c.st.sessions.end())
        throw HttpError(404, "not_found", msg::notFound);
    c.st.revokeSession(id);
    svc::sendData(c.res, Json{{"message", "نشست پایان یافت."}});
}

// Changes only the profile keys present in the body. An empty text is accepted and clears the
// field, whereas a body with neither key answers 400.
void patchProfile(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    User& user = c.st.requireUser(c.req);
    const Json body = svc::bodyObject(c.req);
    bool changed = false;
    if (body.contains("display_name")) {
        if (!body["display_name"].is_string())
            throw HttpError(400, "invalid_display_name", msg::badRequest);
        const std::string name = svc::trim(body["display_name"].get<std::string>());
        // Measured after trimming, so blanks around the name do not count towards the 60.
        if (textLength(name) > 60)
            throw HttpError(400, "invalid_display_name", "نام نمایشی بیش از حد بلند است.");
        user.displayName = name;
        changed = true;
    }
    if (body.contains("avatar_url")) {
        // The limit of 500 counts bytes, before trimming. The type test comes first because
        // reading a non-text value as a text would throw.
        if (!body["avatar_url"].is_string() || body["avatar_url"].get<std::string>().size() > 500)
            throw HttpError(400, "invalid_avatar", msg::badRequest);
        user.avatarUrl = svc::trim(body["avatar_url"].get<std::string>());
        changed = true;
    }
    if (!changed)
        throw HttpError(400, "missing_fields", msg::badRequest);
    svc::sendData(c.res, user.toJson());
}

void changePassword(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    User& user = c.st.requireUser(c.req);
    const Json body = svc::bodyObject(c.req);
    const std::string current = svc::textField(body, "current_password", false);
    const std::string next = svc::textField(body, "new_password", false);
    // An account without a stored password may set its first one without giving a current one; all
    // others must prove they know the old one.
    if (!user.passwordHash.empty() && !user.checkPassword(current))
        throw HttpError(400, "wrong_password", "رمز عبور فعلی درست نیست.");
    if (textLength(next) < 8)
        throw HttpError(400, "weak_password", kWeakPassword);
    user.setPassword(next);
    // This includes the session that made the request, so the client has to sign in again with the
    // new password.
    c.st.revokeAllSessions(user.id);
    svc::sendData(c.res, Json{{"message", "رمز عبور تغییر کرد؛ از همه‌ی دستگاه‌ها خارج شدید."}});
}

} // namespace

void registerAuthRoutes(Router& r)
{
    const std::string a = "/api/v1/auth";
    r.add("POST", a + "/login", login);
    r.add("POST", a + "/refresh", refreshTokens);
    r.add("POST", a + "/logout", logout);
    r.add("GET", a + "/me", me);
    r.add("GET", a + "/captcha", captcha);
    r.add("POST", a + "/register", registerAccount);
    r.add("POST", a + "/otp/request", otpRequest);
    r.add("POST", a + "/otp/verify", otpVerify);
    r.add("POST", a + "/password-reset", passwordReset);
    r.add("GET", a + "/sessions", listSessions);
    // The group captures the session id, which deleteSession reads as c.arg(1); the other paths
    // here are fixed.
    r.add("DELETE", a + "/sessions/([^/]+)", deleteSession);
    r.add("PATCH", a + "/profile", patchProfile);
    r.add("POST", a + "/change-password", changePassword);
}
