/*
 * Follows the service client's session and numbers each one with an epoch, which lets callers
 * discard answers meant for an earlier session. The client reports token changes through a
 * callback that saves the pair and decides whether a new session began. The user and the unread
 * count are filled by signing in or by asking the service.
 */
#include "core/state/session_store.h"
#include "core/state/store_writer.h"
#include "core/models/models_json.h"

SessionStore::SessionStore(ApiClient& api, StoreWriter& writer, QObject* parent)
    : QObject(parent), m_api(api), m_writer(writer)
{
    m_api.onSessionChanged = [this](const OptionalSession& session) { onSessionChanged(session); };
}

SessionStore::~SessionStore()
{
    // The callback captures this, and the client is only referenced, so it must not keep the
    // callback.
    m_api.onSessionChanged = nullptr;
}

void SessionStore::onSessionChanged(const OptionalSession& session)
{
    // A refresh hands over a new pair of the same session; anything else
    // (a sign-in, a sign-out, a refused refresh) starts another session.
    const bool sameSession = session && m_hadSession && !m_signingIn;
    if (!sameSession)
        ++m_epoch;
    m_hadSession = session.has_value();
    m_writer.later(m_writer.store().persistSession(session), "Session could not be saved");
    // Whether one is signed in shows in the account controls.
    if (!sameSession)
        Q_EMIT changed();
}

void SessionStore::setUnreadCount(int count)
{
    if (count == m_unread)
        return;
    m_unread = count;
    Q_EMIT changed();
}

QCoro::Task<> SessionStore::loadCurrentUser()
{
    const quint64 epoch = m_epoch;
    const Json data = co_await m_api.apiGet(QStringLiteral("/auth/me"));
    if (!isCurrentSession(epoch))
        co_return;
    m_currentUser = CurrentUser(data);
    m_unread = intOrZero(memberOf(data, "unread_notifications"));
    Q_EMIT changed();
}

void SessionStore::signIn(const Json& data)
{
    // The callback has to run inside the next call to see this flag. Without it, signing in over
    // an existing session would pass for a token refresh and keep the old epoch.
    m_signingIn = true;
    m_api.setTokensFromResponse(data);
    m_signingIn = false;
    const Json& user = memberOf(data, "user");
    if (user.is_object())
        m_currentUser = CurrentUser(user);
    Q_EMIT changed();
}

void SessionStore::restoreStored(const Session& session)
{
    m_api.restoreSession(session);
    ++m_epoch;
    // Makes the first refresh after start-up count as the same session.
    m_hadSession = true;
}

void SessionStore::clearUser()
{
    if (!m_currentUser && m_unread == 0)
        return;
    m_currentUser.reset();
    m_unread = 0;
    Q_EMIT changed();
}
