/*
 * Turns what is typed into the account forms into service requests and sends them through one
 * client. An AuthApi method passes its arguments to the AuthRequests function of the same name,
 * which picks the method and path and, for the form bodies, calls one of the builders at the top;
 * sendRequest then takes the finished request. The builders and AuthRequests functions work on
 * their arguments alone, so a request can be inspected without sending it. The client pointer is
 * not owned and must outlive the AuthApi that uses it.
 */
#include "core/service/auth_api.h"
#include "core/base/digits.h"
#include "core/base/request_path.h"

// Shared by the verify and the reset body, so a code has the same form in both: four Persian
// digits with a space after them leave as four ASCII digits.
QString signInCode(const QString& typed)
{
    return normalizeDigits(typed.trimmed());
}

namespace {
// Copies the captcha's fields into the body. A field of the same name already there is replaced,
// which is why the order of the calls matters: whatever is merged last wins.
void mergeCaptcha(Json& body, const Json& captcha)
{
    // Null, or any other value that is not an object, adds nothing, and the body goes out without
    // captcha fields.
    if (!captcha.is_object())
        return;
    for (auto it = captcha.begin(); it != captcha.end(); ++it)
        body[it.key()] = it.value();
}
} // namespace

Json loginBody(const QString& identifier, const QString& password, const Json& captcha)
{
    Json body = Json::object();
    body["identifier"] = toStd(identifier.trimmed());
    // Spaces at either end can be part of a password, so it is not trimmed as the identifier is.
    body["password"] = toStd(password);
    mergeCaptcha(body, captcha);
    return body;
}

Json registerBody(const QString& email, const QString& password, const QString& username,
                  const QString& displayName, const Json& captcha)
{
    Json body = Json::object();
    body["email"] = toStd(email.trimmed());
    body["password"] = toStd(password);
    const QString user = username.trimmed();
    // A user name of spaces alone trims to empty and its key is left out, so the service gets no
    // field rather than an empty one.
    if (!user.isEmpty())
        body["username"] = toStd(user);
    const QString display = displayName.trimmed();
    if (!display.isEmpty())
        body["display_name"] = toStd(display);
    mergeCaptcha(body, captcha);
    return body;
}

Json otpRequestBody(const QString& identifier, const QString& purpose, const Json& captcha)
{
    Json body = Json::object();
    body["identifier"] = toStd(identifier.trimmed());
    body["purpose"] = toStd(purpose);
    mergeCaptcha(body, captcha);
    return body;
}

// Only the code is changed here. The identifier is not trimmed, so the caller passes it in its
// final form.
Json otpVerifyBody(const QString& identifier, const QString& purpose, const QString& code)
{
    Json body = Json::object();
    body["identifier"] = toStd(identifier);
    body["purpose"] = toStd(purpose);
    body["code"] = toStd(signInCode(code));
    return body;
}

Json passwordResetBody(const QString& identifier, const QString& code, const QString& newPassword)
{
    Json body = Json::object();
    body["identifier"] = toStd(identifier);
    body["code"] = toStd(signInCode(code));
    body["new_password"] = toStd(newPassword);
    return body;
}


namespace AuthRequests {
namespace {
// For fixed paths, read as Latin-1; a path holding an id is built with joinPath instead. The last
// member is the query, which these requests do not have.
ServiceRequest post(const char* path, Json body)
{
    return ServiceRequest{QStringLiteral("POST"), QString::fromLatin1(path), std::move(body), std::nullopt};
}
} // namespace

ServiceRequest captcha() { return ServiceRequest{QStringLiteral("GET"), QStringLiteral("/auth/captcha")}; }

ServiceRequest login(const QString& identifier, const QString& password, const Json& captcha)
{
    return post("/auth/login", loginBody(identifier, password, captcha));
}

ServiceRequest registerAccount(const QString& email, const QString& password, const QString& username,
                               const QString& displayName, const Json& captcha)
{
    return post("/auth/register", registerBody(email, password, username, displayName, captcha));
}

ServiceRequest requestCode(const QString& identifier, const QString& purpose, const Json& captcha)
{
    return post("/auth/otp/request", otpRequestBody(identifier, purpose, captcha));
}

ServiceRequest verifyCode(const QString& identifier, const QString& purpose, const QString& code)
{
    return post("/auth/otp/verify", otpVerifyBody(identifier, purpose, code));
}

ServiceRequest resetPassword(const QString& identifier, const QString& code, const QString& newPassword)
{
    return post("/auth/password-reset", passwordResetBody(identifier, code, newPassword));
}

ServiceRequest sessions() { return ServiceRequest{QStringLiteral("GET"), QStringLiteral("/auth/sessions")}; }

ServiceRequest revokeSession(const QString& sessionId)
{
    // The id is handed to joinPath as a segment of its own, not pasted into a path string.
    return ServiceRequest{QStringLiteral("DELETE"),
                          joinPath({QStringLiteral("auth"), QStringLiteral("sessions"), sessionId})};
}

// The object becomes the body as it stands, with no trimming or filtering, so the caller decides
// which fields are sent.
ServiceRequest changeProfile(const Json& values)
{
    return ServiceRequest{QStringLiteral("PATCH"), QStringLiteral("/auth/profile"), values};
}

ServiceRequest changePassword(const Json& values)
{
    ServiceRequest request = post("/auth/change-password", values);
    // Has to be set on the finished request, because post takes no such option.
    request.retryOn401 = false;
    return request;
}
} // namespace AuthRequests

QCoro::Task<Json> AuthApi::captcha() const { return sendRequest(m_client, AuthRequests::captcha()); }

// Not a coroutine itself: the request is built from the arguments before sendRequest is called,
// and the task of that call is handed on. The other methods of this class work the same way.
QCoro::Task<Json> AuthApi::login(QString identifier, QString password, Json captcha) const
{
    return sendRequest(m_client, AuthRequests::login(identifier, password, captcha));
}

QCoro::Task<Json> AuthApi::registerAccount(QString email, QString password, QString username,
                                           QString displayName, Json captcha) const
{
    return sendRequest(m_client, AuthRequests::registerAccount(email, password, username, displayName, captcha));
}

QCoro::Task<Json> AuthApi::requestCode(QString identifier, QString purpose, Json captcha) const
{
    return sendRequest(m_client, AuthRequests::requestCode(identifier, purpose, captcha));
}

QCoro::Task<Json> AuthApi::verifyCode(QString identifier, QString purpose, QString code) const
{
    return sendRequest(m_client, AuthRequests::verifyCode(identifier, purpose, code));
}

QCoro::Task<Json> AuthApi::resetPassword(QString identifier, QString code, QString newPassword) const
{
    return sendRequest(m_client, AuthRequests::resetPassword(identifier, code, newPassword));
}

QCoro::Task<Json> AuthApi::sessions() const { return sendRequest(m_client, AuthRequests::sessions()); }

QCoro::Task<Json> AuthApi::revokeSession(QString sessionId) const
{
    return sendRequest(m_client, AuthRequests::revokeSession(sessionId));
}

QCoro::Task<Json> AuthApi::changeProfile(Json values) const
{
    return sendRequest(m_client, AuthRequests::changeProfile(values));
}

QCoro::Task<Json> AuthApi::changePassword(Json values) const
{
    return sendRequest(m_client, AuthRequests::changePassword(values));
}
