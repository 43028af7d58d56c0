#include "core/service/subtitles_api.h"

#include "core/base/api_error.h"
#include "core/base/content_encoding.h"
#include "core/base/origin.h"
#include "core/base/reply_body.h"
#include "core/service/api_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <memory>

namespace {
int g_downloadLimitMs = 40000;
constexpr qint64 kDownloadBodyLimit = 64LL * 1024 * 1024;

QString downloadFailedText()
{
    return QStringLiteral("دانلود زیرنویس ناموفق بود.");
}

// The "error" object's message of an error body; "" when the body says none.
QString errorMessageOf(const QByteArray& body)
{
    // The reader refuses what is not UTF-8 JSON.
    const Json json = parseJsonBytes(body);
    if (json.is_discarded() || !json.is_object())
        return {};
    const auto error = json.find("error");
    if (error == json.end() || !error->is_object())
        return {};
    const auto message = error->find("message");
    return message != error->end() && message->is_string() ? fromStd(message->get<std::string>()).trimmed()
                                                            : QString();
}
} // namespace

ServiceRequest SubtitleRequests::search(const QString& query, const QString& language, int page, int year, int season,
                                        int episode)
{
    QueryMap q{{QStringLiteral("q"), query},
               {QStringLiteral("language"), language},
               {QStringLiteral("page"), QString::number(page)}};
    if (year > 0)
        q.emplace_back(QStringLiteral("year"), QString::number(year));
    if (season > 0)
        q.emplace_back(QStringLiteral("season"), QString::number(season));
    if (episode > 0)
        q.emplace_back(QStringLiteral("episode"), QString::number(episode));
    ServiceRequest r = makeRequest("GET", QStringLiteral("/subtitles/search"));
    r.query = std::move(q);
    return r;
}

QCoro::Task<SubtitleSearchPage> searchSubtitles(ApiClient* api, QString query, QString language, int page, int year,
                                                int season, int episode)
{
    const ServiceRequest r = SubtitleRequests::search(query, language, page, year, season, episode);
    const Json data = co_await api->apiGet(r.path, r.query);
    co_return subtitleSearchPageFromJson(data);
}

QString subtitleDownloadUrl(qint64 fileId)
{
    return serviceOrigin() + QStringLiteral("/api/v1/subtitles/download?file_id=") + QString::number(fileId);
}

void setSubtitleDownloadLimitMs(int ms)
{
    g_downloadLimitMs = ms;
}

int subtitleDownloadLimitMs()
{
    return g_downloadLimitMs;
}

QCoro::Task<QByteArray> downloadSubtitle(ApiClient* api, qint64 fileId)
{
    if (!api)
        throw ApiError(downloadFailedText());
    QNetworkRequest request{QUrl(subtitleDownloadUrl(fileId))};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // The body is decoded here (see decodeContent), so a compressed one cut
    // short is refused rather than taken as a whole file.
    request.setRawHeader("Accept-Encoding", kDecodedEncodings);
    QNetworkReply* reply = api->network()->get(request);
    boundReplyBuffer(reply);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
    // The limit covers the whole exchange, the body included.
    auto timedOut = std::make_shared<bool>(false);
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(g_downloadLimitMs);
    // A subtitle file is small: a body past the limit is no subtitle file.
    const std::optional<QByteArray> body = co_await readBodyWithin(reply, kDownloadBodyLimit);
    timer->stop();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (*timedOut || !body || !status.isValid())
        throw ApiError(downloadFailedText());
    const int code = status.toInt();
    if (code == 200) {
        // Any failure of the network layer on a success (a body cut off, one
        // whose decompression failed, broken chunks) leaves no usable file.
        if (reply->error() != QNetworkReply::NoError || isEmptyChunkedBody(reply, *body))
            throw ApiError(downloadFailedText());
        std::optional<QByteArray> decoded = decodeContent(*body, reply->rawHeader("Content-Encoding"), kDownloadBodyLimit);
        if (!decoded)
            throw ApiError(downloadFailedText());
        co_return std::move(*decoded);
    }
    // A failure before the whole answer came (not one the status stands for).
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied)
        throw ApiError(downloadFailedText());
    const QString message = errorMessageOf(decodeContent(*body, reply->rawHeader("Content-Encoding"), kDownloadBodyLimit).value_or(QByteArray()));
    throw ApiError(message.isEmpty() ? downloadFailedText() : message, code);
}
