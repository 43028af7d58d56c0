#include "core/service/api_client.h"
#include "core/base/clock.h"
#include "core/base/clock_timer.h"
#include "core/base/reply_body.h"
#include "core/base/reply_wait.h"
#include "core/base/digits.h"

#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrl>

const char* const kClientUserAgent = "QuorvaneDesktop/1.0 (Qt; Linux)";

namespace {

const QString kInvalidAnswer = QStringLiteral("پاسخ سرور نامعتبر بود.");
const QString kNoConnection = QStringLiteral("ارتباط با سرور Quorvane برقرار نشد.");
const QString kTooSlow = QStringLiteral("پاسخ سرور بیش از حد طول کشید.");
const QString kFailed = QStringLiteral("درخواست ناموفق بود.");

QString encodedQuery(const QueryMap& query)
{
    QStringList parts;
    for (const auto& [k, v] : query)
        parts << QString::fromLatin1(QUrl::toPercentEncoding(k)) + QLatin1Char('=')
                + QString::fromLatin1(QUrl::toPercentEncoding(v));
    return parts.join(QLatin1Char('&'));
}

QUrl serviceUrl(const QString& path, const std::optional<QueryMap>& query)
{
    QUrl url(serviceOrigin() + QStringLiteral("/api/v1") + path, QUrl::TolerantMode);
    if (query && !query->empty())
        url.setQuery(encodedQuery(*query), QUrl::TolerantMode);
    return url;
}

QNetworkRequest baseRequest(const QUrl& url)
{
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kClientUserAgent));
    // Redirects are followed by sendFollowingRedirects below, not by Qt.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return req;
}

// The errors the network layer derives from an answer's status of 400 or
// more; such an answer is judged by its status and body.
bool isStatusError(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ProtocolInvalidOperationError: // 400, 418
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ProxyAuthenticationRequiredError: // 407
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

// The failure of a reply that has ended, when it is one of the network
// layer's own rather than an answer to judge: a connection that could not be
// made or broke off, a body it could not decode, any other failure of its own
// is "no connection".
std::optional<ApiError> transportFailure(const QNetworkReply* reply)
{
    const QNetworkReply::NetworkError e = reply->error();
    if (e == QNetworkReply::NoError)
        return std::nullopt;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 400 && isStatusError(e))
        return std::nullopt;
    return ApiError(kNoConnection);
}

// Waits for the reply's response head for at most `limitMs` on the client's
// clock. False when the limit passed; the reply is aborted then.
QCoro::Task<bool> finalHeadWithin(QNetworkReply* reply, int limitMs)
{
    auto timedOut = std::make_shared<bool>(false);
    // On the reply, not on this frame: the abort below may end this coroutine
    // inside the timer's own signal.
    auto* timer = new ClockTimer(reply);
    QObject::connect(timer, &ClockTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(limitMs);
    while (!reply->isFinished() && !hasFinalHead(reply)) {
        ReplyWait head(reply, ReplyWait::Head);
        co_await head;
    }
    if (!*timedOut) {
        timer->stop();
        timer->deleteLater();
    }
    co_return !*timedOut;
}

constexpr int kMaxRedirects = 5;

bool isFollowedRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    auto port = [](const QUrl& u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

// Sends the request and follows its redirects, same-origin only and at most
// kMaxRedirects, so the bearer token never leaves the service's origin and a
// refused redirect sends nothing to the other host. They are followed here,
// not by Qt: following one on a kept-alive connection, Qt 6.4 at times sends
// the original request a second time on it and may hand over that answer.
// The head limit covers the whole wait for the final head, every hop
// included. Gives the reply that holds the final head, or one that ended
// before a head (the caller judges it); the caller deletes it. Throws
// ApiError when the limit passed or a redirect was refused.
QCoro::Task<QNetworkReply*> sendFollowingRedirects(QNetworkAccessManager* network, QNetworkRequest req, QByteArray method,
                                                   QByteArray payload, int limitMs, QPointer<AbortTrigger> trigger)
{
    const qint64 startedAt = Clock::nowMs();
    for (int redirects = 0;; ++redirects) {
        // A read is sent without data: Qt bounds the read-ahead of such a
        // request from its start.
        const bool read = payload.isEmpty() && (method == "GET" || method == "HEAD");
        QNetworkReply* reply = read ? network->sendCustomRequest(req, method)
                                    : network->sendCustomRequest(req, method, payload);
        boundReplyBuffer(reply);
        if (trigger) {
            if (trigger->isTriggered())
                reply->abort();
            else
                QObject::connect(trigger, &AbortTrigger::triggered, reply, &QNetworkReply::abort);
        }
        const int left = int(std::max<qint64>(0, limitMs - (Clock::nowMs() - startedAt)));
        if (!co_await finalHeadWithin(reply, left)) {
            reply->deleteLater();
            throw ApiError(kTooSlow);
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QByteArray location = reply->rawHeader("Location");
        if (!status.isValid() || !isFollowedRedirect(status.toInt()) || location.isEmpty())
            co_return reply;

        const QUrl target = reply->url().resolved(QUrl(QString::fromUtf8(location), QUrl::TolerantMode));
        reply->abort(); // its body is not wanted
        reply->deleteLater();
        if (!target.isValid() || !sameOrigin(req.url(), target) || redirects >= kMaxRedirects)
            throw ApiError(kFailed);
        const int code = status.toInt();
        if (code == 303 || ((code == 301 || code == 302) && method == "POST")) {
            method = "GET";
            payload.clear();
            req.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
            req.setRawHeader("Content-Type", QByteArray());
        }
        req.setUrl(target);
    }
}

struct Answer
{
    int status = 0;
    std::optional<Json> body; // present only when the body is a JSON object
};
} // namespace

void AbortTrigger::trigger()
{
    if (m_triggered)
        return;
    m_triggered = true;
    Q_EMIT triggered();
}

ApiClient::ApiClient(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
}

ApiClient::~ApiClient() = default;

void ApiClient::setSession(OptionalSession session)
{
    m_session = std::move(session);
    if (onSessionChanged)
        onSessionChanged(m_session);
}

void ApiClient::setTokensFromResponse(const Json& object)
{
    auto text = [&](const char* key) {
        if (!object.is_object() || !object.contains(key) || !object[key].is_string())
            return QString();
        return fromStd(object[key].get<std::string>()).trimmed();
    };
    const QString access = text("access_token");
    const QString refresh = text("refresh_token");
    if (!access.isEmpty() && !refresh.isEmpty())
        setSession(Session{access, refresh});
}

QCoro::Task<Json> ApiClient::request(QString method, QString path, std::optional<Json> body,
                                     std::optional<QueryMap> query, bool retryOn401)
{
    SessionBody fixed;
    if (body)
        fixed = [b = std::move(*body)](const OptionalSession&) { return b; };
    co_return co_await requestWith(std::move(method), std::move(path), std::move(fixed), std::move(query), retryOn401);
}

QCoro::Task<Json> ApiClient::requestWith(QString method, QString path, SessionBody body,
                                         std::optional<QueryMap> query, bool retryOn401)
{
    try {
        co_return co_await send(std::move(method), std::move(path), std::move(body), std::move(query), retryOn401);
    } catch (const ApiError&) {
        throw;
    } catch (...) {
        throw ApiError(kFailed);
    }
}

QCoro::Task<Json> ApiClient::send(QString method, QString path, SessionBody body,
                                  std::optional<QueryMap> query, bool retryOn401)
{
    const QString sentToken = m_session ? m_session->access : QString();

    QNetworkRequest req = baseRequest(serviceUrl(path, query));
    req.setRawHeader("Accept", "application/json");
    if (!sentToken.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + sentToken.toUtf8());
    QByteArray payload;
    if (body) {
        req.setRawHeader("Content-Type", "application/json; charset=utf-8");
        payload = jsonBytes(body(m_session));
    }
    if (onRequestSent)
        onRequestSent(method, path, body ? parseJsonBytes(payload) : Json());
    struct InFlight
    {
        QPointer<ApiClient> client;
        explicit InFlight(ApiClient* c) : client(c) { ++client->m_inFlight; }
        ~InFlight()
        {
            if (client)
                --client->m_inFlight;
        }
    } inFlight(this);

    // The head has its limit; the body may not fall silent for long, and the
    // whole answer has to be in within the answer limit from here.
    const qint64 answerEndsBy = Clock::nowMs() + kAnswerLimitMs;
    QNetworkReply* reply = co_await sendFollowingRedirects(m_network, req, method.toLatin1(), payload, m_headTimeoutMs, {});
    auto replyGuard = std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)>(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    const BodyRead read = co_await readBodyWithin(reply, kBodyLimitBytes, BodyTimeLimits{kBodyIdleLimitMs, answerEndsBy});
    if (read.tooSlow)
        throw ApiError(kTooSlow);
    if (!read.bytes)
        throw ApiError(kInvalidAnswer);
    const QByteArray* bytes = &*read.bytes;
    if (const auto failure = transportFailure(reply))
        throw *failure;
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid())
        throw ApiError(kNoConnection);

    Answer answer;
    answer.status = statusAttr.toInt();
    if (answer.status >= 200 && answer.status <= 299 && isEmptyChunkedBody(reply, *bytes))
        throw ApiError(kNoConnection);
    Json parsed = parseJsonBytes(*bytes);
    if (!parsed.is_discarded() && parsed.is_object())
        answer.body = std::move(parsed);
    replyGuard.reset();

    if (answer.status == 401 && !sentToken.isEmpty() && retryOn401) {
        bool repeat = false;
        if (!m_session || m_session->access != sentToken)
            repeat = true;
        else
            repeat = co_await refreshTokens();
        if (repeat)
            co_return co_await requestWith(method, path, body, query, false);
    }

    if (answer.status >= 200 && answer.status <= 299) {
        if (!answer.body)
            throw ApiError(kInvalidAnswer);
        const auto it = answer.body->find("data");
        if (it != answer.body->end() && it->is_object()) {
            Json data = std::move(*it);
            co_return data;
        }
        co_return Json::object();
    }

    Json error;
    if (answer.body) {
        const auto it = answer.body->find("error");
        if (it != answer.body->end())
            error = std::move(*it);
    }
    QString message;
    QString code;
    if (error.is_object()) {
        const auto m = error.find("message");
        if (m != error.end() && m->is_string())
            message = fromStd(m->get<std::string>()).trimmed();
        const auto c = error.find("code");
        if (c != error.end() && c->is_string())
            code = fromStd(c->get<std::string>()).trimmed();
    }
    if (message.isEmpty())
        message = QStringLiteral("درخواست ناموفق بود (کد ") + formatPersianDigits(answer.status) + QStringLiteral(").");
    throw ApiError(message, answer.status, code);
}

QCoro::Task<bool> ApiClient::refreshTokens()
{
    if (!m_refreshInFlight) {
        auto started = SharedResult<bool>::start(runRefresh());
        if (!started.isFinished())
            m_refreshInFlight = started;
        co_return co_await started.wait();
    }
    auto pending = *m_refreshInFlight;
    co_return co_await pending.wait();
}

QCoro::Task<bool> ApiClient::runRefresh()
{
    bool ok = false;
    try {
        ok = co_await refreshOnce();
    } catch (...) {
        m_refreshInFlight.reset();
        throw;
    }
    // The slot never keeps a finished refresh.
    m_refreshInFlight.reset();
    co_return ok;
}

QCoro::Task<bool> ApiClient::refreshOnce()
{
    if (!m_session)
        co_return false;
    const Session startedFrom = *m_session;
    Json body = Json::object();
    body["refresh_token"] = toStd(startedFrom.refresh);
    std::optional<ApiError> failure;
    Json data;
    try {
        data = co_await request(QStringLiteral("POST"), QStringLiteral("/auth/refresh"), body, std::nullopt, false);
    } catch (const ApiError& e) {
        failure = e;
    }
    // A sign-out or another sign-in meanwhile wins over this refresh.
    if (m_session != startedFrom)
        co_return false;
    if (!failure) {
        setTokensFromResponse(data);
        co_return true;
    }
    const int status = failure->status();
    if (status >= 400 && status <= 499 && status != 429) {
        setSession(std::nullopt);
        if (onSignedOut)
            onSignedOut();
    }
    co_return false;
}

QCoro::Task<Json> ApiClient::apiGet(QString path, std::optional<QueryMap> query)
{
    static const QRegularExpression cachedPaths(QStringLiteral("^/(genres|titles|search|feeds/[a-z-]+)\\z"));
    if (!cachedPaths.match(path).hasMatch())
        co_return co_await request(QStringLiteral("GET"), path, std::nullopt, query);

    QString key = path;
    if (query)
        key += QLatin1Char('?') + encodedQuery(*query);

    const qint64 now = Clock::nowMs();
    for (const CacheEntry& e : m_cache) {
        if (e.key == key && now - e.storedAtMs < kCacheLifetimeMs) {
            auto shared = e.result;
            co_return co_await shared.wait();
        }
    }
    co_return co_await cachedGet(key, path, query);
}

QCoro::Task<Json> ApiClient::cachedGet(QString key, QString path, std::optional<QueryMap> query)
{
    auto fetch = [](ApiClient* self, QString key, QString path, std::optional<QueryMap> query,
                    std::shared_ptr<SharedResult<Json>> self_result) -> QCoro::Task<Json> {
        try {
            co_return co_await self->request(QStringLiteral("GET"), path, std::nullopt, query);
        } catch (...) {
            // A failed entry leaves the cache, so the next call asks again.
            std::erase_if(self->m_cache, [&](const CacheEntry& e) {
                return e.key == key && self_result->isValid() && e.result.sameAs(*self_result);
            });
            throw;
        }
    };
    auto slot = std::make_shared<SharedResult<Json>>();
    auto shared = SharedResult<Json>::start(fetch(this, key, path, query, slot));
    *slot = shared;

    std::erase_if(m_cache, [&](const CacheEntry& e) { return e.key == key; });
    if (!shared.hasFailed()) {
        if (int(m_cache.size()) >= kCacheCapacity)
            m_cache.erase(m_cache.begin());
        m_cache.push_back(CacheEntry{key, Clock::nowMs(), shared});
    }
    co_return co_await shared.wait();
}

QCoro::Task<Json> ApiClient::apiWrite(QString method, QString path, std::optional<Json> body)
{
    if (path.startsWith(QLatin1String("/admin")) || path.startsWith(QLatin1String("/auth")))
        m_cache.clear();
    co_return co_await request(std::move(method), std::move(path), std::move(body));
}

QCoro::Task<Json> ApiClient::apiPost(QString path, std::optional<Json> body)
{
    co_return co_await apiWrite(QStringLiteral("POST"), std::move(path), std::move(body));
}

QCoro::Task<Json> ApiClient::apiPut(QString path, Json body)
{
    co_return co_await apiWrite(QStringLiteral("PUT"), std::move(path), std::move(body));
}

QCoro::Task<Json> ApiClient::apiPatch(QString path, Json body)
{
    co_return co_await apiWrite(QStringLiteral("PATCH"), std::move(path), std::move(body));
}

QCoro::Task<Json> ApiClient::apiDelete(QString path, std::optional<Json> body)
{
    co_return co_await apiWrite(QStringLiteral("DELETE"), std::move(path), std::move(body));
}

QCoro::Task<Json> ApiClient::apiPostWithSession(QString path, SessionBody body)
{
    if (path.startsWith(QLatin1String("/admin")) || path.startsWith(QLatin1String("/auth")))
        m_cache.clear();
    co_return co_await requestWith(QStringLiteral("POST"), std::move(path), std::move(body), std::nullopt, true);
}

QCoro::Task<EventStreamResponse> ApiClient::openEventStream(QString path, AbortTrigger* abortTrigger)
{
    QPointer<AbortTrigger> trigger(abortTrigger);
    bool isRepeat = false;
    for (;;) {
        const QString sentToken = m_session ? m_session->access : QString();
        QNetworkRequest req = baseRequest(serviceUrl(path, std::nullopt));
        req.setRawHeader("Accept", "text/event-stream");
        if (!sentToken.isEmpty())
            req.setRawHeader("Authorization", "Bearer " + sentToken.toUtf8());
        // The body has no limit; the wait for the final head has the same
        // limit as every other request's, so a caller can try again.
        QNetworkReply* raw = co_await sendFollowingRedirects(m_network, req, "GET", QByteArray(), m_headTimeoutMs, trigger);
        std::shared_ptr<QNetworkReply> reply(raw, [](QNetworkReply* r) { r->deleteLater(); });
        const QVariant statusAttr = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttr.isValid())
            throw ApiError(kNoConnection);
        const int status = statusAttr.toInt();
        if (status != 401 || sentToken.isEmpty() || isRepeat)
            co_return EventStreamResponse{status, reply};

        raw->abort(); // the 401's body is not wanted
        isRepeat = true;
        const QString currentToken = m_session ? m_session->access : QString();
        if (currentToken != sentToken)
            continue;
        if (co_await refreshTokens())
            continue;
        co_return EventStreamResponse{status, reply};
    }
}
