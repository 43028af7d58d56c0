#include "core/service/api_client.h"
#include "core/base/clock.h"
#include "core/base/reply_wait.h"
#include "core/base/digits.h"

#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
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
    // The bearer token must never reach another host: same-origin redirects only.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    req.setMaximumRedirectsAllowed(5);
    return req;
}

// A connection or proxy failure, as opposed to an HTTP answer with an error
// status (Qt also reports statuses such as 400 as errors of its own; those
// answers carry their status and are judged by it).
bool isTransportError(QNetworkReply::NetworkError e)
{
    const int code = int(e);
    return code >= 1 && code <= 199;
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
    try {
        co_return co_await send(std::move(method), std::move(path), std::move(body), std::move(query), retryOn401);
    } catch (const ApiError&) {
        throw;
    } catch (...) {
        throw ApiError(kFailed);
    }
}

QCoro::Task<Json> ApiClient::send(QString method, QString path, std::optional<Json> body,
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
        payload = jsonBytes(*body);
    }

    QNetworkReply* reply = m_network->sendCustomRequest(req, method.toLatin1(), payload);
    auto replyGuard = std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)>(
        reply, [](QNetworkReply* r) { r->deleteLater(); });

    // Only the head is timed; a slow body is not cut off.
    auto timedOut = std::make_shared<bool>(false);
    auto* headTimer = new QTimer(reply);
    headTimer->setSingleShot(true);
    QObject::connect(headTimer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, headTimer, &QTimer::stop);
    headTimer->start(m_headTimeoutMs);

    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    headTimer->stop();

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (*timedOut)
        throw ApiError(kTooSlow);
    if (!statusAttr.isValid() || isTransportError(reply->error()))
        throw ApiError(kNoConnection);

    Answer answer;
    answer.status = statusAttr.toInt();
    const Json parsed = parseJsonBytes(reply->readAll());
    if (!parsed.is_discarded() && parsed.is_object())
        answer.body = parsed;
    replyGuard.reset();

    if (answer.status == 401 && !sentToken.isEmpty() && retryOn401) {
        bool repeat = false;
        if (!m_session || m_session->access != sentToken)
            repeat = true;
        else
            repeat = co_await refreshTokens();
        if (repeat)
            co_return co_await request(method, path, body, query, false);
    }

    if (answer.status >= 200 && answer.status <= 299) {
        if (!answer.body)
            throw ApiError(kInvalidAnswer);
        const auto it = answer.body->find("data");
        if (it != answer.body->end() && it->is_object())
            co_return *it;
        co_return Json::object();
    }

    Json error;
    if (answer.body) {
        const auto it = answer.body->find("error");
        if (it != answer.body->end())
            error = *it;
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
    static const QRegularExpression cachedPaths(QStringLiteral("^/(genres|titles|search|feeds/[a-z-]+)$"));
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
        QNetworkReply* raw = m_network->get(req);
        std::shared_ptr<QNetworkReply> reply(raw, [](QNetworkReply* r) { r->deleteLater(); });
        if (trigger) {
            if (trigger->isTriggered())
                raw->abort();
            else
                QObject::connect(trigger, &AbortTrigger::triggered, raw, &QNetworkReply::abort);
        }

        ReplyWait headArrived(raw, ReplyWait::Head);
        co_await headArrived;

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
