#pragma once
// The account area of the service: captcha, signing in, registering, codes,
// password reset, the user's sessions, profile and password. Each request is
// described by a function of its own (its path and body with their trimming
// rules), and sent by the AuthApi of a client.
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QString>

class ApiClient;

// A typed code as it is sent: trimmed, Persian and Arabic-Indic digits made ASCII.
QString signInCode(const QString& typed);

// ---- request bodies ---------------------------------------------------------
// `captcha` is the captcha pair ({"captcha_id", "captcha_answer"}); it is
// merged at the end. Passwords are sent exactly as typed.

// POST /auth/login: the identifier trimmed.
Json loginBody(const QString& identifier, const QString& password, const Json& captcha);
// POST /auth/register: e-mail, user name and display name trimmed; the last
// two only when not empty after trimming.
Json registerBody(const QString& email, const QString& password, const QString& username,
                  const QString& displayName, const Json& captcha);
// POST /auth/otp/request: the identifier trimmed.
Json otpRequestBody(const QString& identifier, const QString& purpose, const Json& captcha);
// POST /auth/otp/verify: the code trimmed and normalised.
Json otpVerifyBody(const QString& identifier, const QString& purpose, const QString& code);
// POST /auth/password-reset: the code trimmed and normalised, the new password as typed.
Json passwordResetBody(const QString& identifier, const QString& code, const QString& newPassword);


namespace AuthRequests {
ServiceRequest captcha();
ServiceRequest login(const QString& identifier, const QString& password, const Json& captcha);
ServiceRequest registerAccount(const QString& email, const QString& password, const QString& username,
                               const QString& displayName, const Json& captcha);
ServiceRequest requestCode(const QString& identifier, const QString& purpose, const Json& captcha);
ServiceRequest verifyCode(const QString& identifier, const QString& purpose, const QString& code);
ServiceRequest resetPassword(const QString& identifier, const QString& code, const QString& newPassword);
ServiceRequest sessions();
ServiceRequest revokeSession(const QString& sessionId);
ServiceRequest changeProfile(const Json& values);
// Past the GET cache and without the 401 retry: a refused token must not be
// refreshed behind a password change.
ServiceRequest changePassword(const Json& values);
} // namespace AuthRequests

class AuthApi
{
public:
    explicit AuthApi(ApiClient& client) : m_client(&client) {}

    QCoro::Task<Json> captcha() const;
    QCoro::Task<Json> login(QString identifier, QString password, Json captcha) const;
    QCoro::Task<Json> registerAccount(QString email, QString password, QString username, QString displayName,
                                      Json captcha) const;
    QCoro::Task<Json> requestCode(QString identifier, QString purpose, Json captcha) const;
    QCoro::Task<Json> verifyCode(QString identifier, QString purpose, QString code) const;
    QCoro::Task<Json> resetPassword(QString identifier, QString code, QString newPassword) const;
    QCoro::Task<Json> sessions() const;
    QCoro::Task<Json> revokeSession(QString sessionId) const;
    QCoro::Task<Json> changeProfile(Json values) const;
    QCoro::Task<Json> changePassword(Json values) const;

private:
    ApiClient* m_client;
};
