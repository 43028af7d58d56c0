#pragma once
// The session area of the state: whether and as whom the user is signed in,
// the session epoch, and the unread notification count.
//
// Every change of session (sign-in, sign-out, a refused refresh, the stored
// pair put in place at start-up) starts a new session epoch; a token refresh
// of the same session does not. Every answer that belongs to the user is
// applied only while the epoch is still the one its request started in, so an
// answer for an ended or replaced session changes nothing.
#include "core/models/current_user.h"
#include "core/service/api_client.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class StoreWriter;

class SessionStore : public QObject
{
    Q_OBJECT
public:
    // Stores every changed pair through `writer`.
    SessionStore(ApiClient& api, StoreWriter& writer, QObject* parent = nullptr);
    ~SessionStore() override;

    ApiClient& api() const { return m_api; }

    // Signed in: the service client holds a session right now.
    bool isSignedIn() const { return m_api.session().has_value(); }
    // The number of the current session.
    quint64 sessionEpoch() const { return m_epoch; }
    // Still signed in, in the session of that epoch.
    bool isCurrentSession(quint64 epoch) const { return epoch == m_epoch && isSignedIn(); }

    const std::optional<CurrentUser>& currentUser() const { return m_currentUser; }
    int unreadNotifications() const { return m_unread; }
    // Stores the unread notification count; notifies only when it differs.
    void setUnreadCount(int count);

    // Asks the service for the signed-in user and the unread count.
    QCoro::Task<> loadCurrentUser();

    // Puts the pair of a successful login, registration or code check in
    // place (a new session) with its user, when the answer names one.
    void signIn(const Json& data);
    // Puts the stored pair in place at start-up, without storing it again.
    void restoreStored(const Session& session);
    // Forgets the user and the unread count.
    void clearUser();

Q_SIGNALS:
    void changed();

private:
    void onSessionChanged(const OptionalSession& session);

    ApiClient& m_api;
    StoreWriter& m_writer;
    std::optional<CurrentUser> m_currentUser = std::nullopt;
    int m_unread = 0;
    quint64 m_epoch = 0;
    bool m_hadSession = false; // whether the last session change left a session
    bool m_signingIn = false;  // signIn is putting a new pair in place
};
