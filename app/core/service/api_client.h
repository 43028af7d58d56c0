#pragma once
#include "core/base/api_error.h"
#include "core/base/origin.h"
#include "core/base/json.h"
#include "core/service/session.h"
#include "core/base/shared_result.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

using QueryMap = std::vector<std::pair<QString, QString>>; // kept in the caller's order

// Fires once; an event-stream request tied to it is aborted then.
class AbortTrigger : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void trigger();
    bool isTriggered() const { return m_triggered; }
Q_SIGNALS:
    void triggered();

private:
    bool m_triggered = false;
};

// The streamed answer of an event-stream request: the status of its final
// answer (after the redirects followed), headers and the reply whose body is
// still arriving. The reply is deleted with this object.
struct EventStreamResponse
{
    int status = 0;
    std::shared_ptr<QNetworkReply> reply;
};

// The User-Agent of every request this client sends; the account page knows
// this client's own sessions by it.
extern const char* const kClientUserAgent;

// The one road to the service: bearer token, response-head limit, envelope,
// error mapping, single-flight token refresh and the catalogue GET cache.
class ApiClient : public QObject
{
    Q_OBJECT
public:
    explicit ApiClient(QObject* parent = nullptr);
    ~ApiClient() override;

    QCoro::Task<Json> request(QString method, QString path, std::optional<Json> body = std::nullopt,
                              std::optional<QueryMap> query = std::nullopt, bool retryOn401 = true);
    QCoro::Task<Json> apiGet(QString path, std::optional<QueryMap> query = std::nullopt);
    QCoro::Task<Json> apiWrite(QString method, QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<Json> apiPost(QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<Json> apiPut(QString path, Json body);
    QCoro::Task<Json> apiPatch(QString path, Json body);
    QCoro::Task<Json> apiDelete(QString path, std::optional<Json> body = std::nullopt);

    // A body built from the token pair current when each attempt is sent: the
    // first one and the repeat after a refresh, which may have replaced the
    // pair (the sign-out sends the refresh token that is valid then).
    using SessionBody = std::function<Json(const OptionalSession&)>;
    QCoro::Task<Json> apiPostWithSession(QString path, SessionBody body);

    QCoro::Task<bool> refreshTokens();
    bool refreshInFlight() const { return m_refreshInFlight.has_value(); }

    const OptionalSession& session() const { return m_session; }
    void setSession(OptionalSession session);
    // The start-up restore puts an already stored pair in place without the callback.
    void restoreSession(OptionalSession session) { m_session = std::move(session); }
    void setTokensFromResponse(const Json& object);

    std::function<void(const OptionalSession&)> onSessionChanged;
    std::function<void()> onSignedOut;

    // Watches what goes out (tools): every request as it is sent, with its
    // method, path and body (null without one); a repeat after a refresh is
    // another request.
    std::function<void(const QString& method, const QString& path, const Json& body)> onRequestSent;
    // Requests sent whose answer has not ended yet.
    int requestsInFlight() const { return m_inFlight; }

    // A streamed GET. Its body has no time limit; the wait for its head has
    // the same limit as every other request's (an ApiError then), so a watch
    // party that meets a service that never answers tries again.
    QCoro::Task<EventStreamResponse> openEventStream(QString path, AbortTrigger* abortTrigger);

    // The head limit, shortened by tests.
    void setHeadTimeoutMs(int ms) { m_headTimeoutMs = ms; }
    int headTimeoutMs() const { return m_headTimeoutMs; }
    // A JSON answer longer than this is refused (counted while it arrives).
    static constexpr qint64 kBodyLimitBytes = 32LL * 1024 * 1024;
    // An answer's body that falls silent this long, or an answer not whole
    // this long after it was asked for, fails as too slow (on the clock).
    static constexpr qint64 kBodyIdleLimitMs = 60000;
    static constexpr qint64 kAnswerLimitMs = 120000;
    static constexpr qint64 kCacheLifetimeMs = 120000;
    static constexpr int kCacheCapacity = 60;

    int cachedEntryCount() const { return int(m_cache.size()); }
    void clearCache() { m_cache.clear(); }
    QNetworkAccessManager* network() const { return m_network; }

private:
    struct CacheEntry
    {
        QString key;
        qint64 storedAtMs;
        SharedResult<Json> result;
    };

    QCoro::Task<Json> requestWith(QString method, QString path, SessionBody body,
                                  std::optional<QueryMap> query, bool retryOn401);
    QCoro::Task<Json> send(QString method, QString path, SessionBody body,
                           std::optional<QueryMap> query, bool retryOn401);
    QCoro::Task<bool> runRefresh();
    QCoro::Task<bool> refreshOnce();
    QCoro::Task<Json> cachedGet(QString key, QString path, std::optional<QueryMap> query);

    QNetworkAccessManager* m_network;
    OptionalSession m_session;
    std::optional<SharedResult<bool>> m_refreshInFlight;
    std::vector<CacheEntry> m_cache; // insertion order: oldest first
    int m_headTimeoutMs = 60000;
    int m_inFlight = 0;
};
