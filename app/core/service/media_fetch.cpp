#include "core/service/media_fetch.h"
#include "core/base/reply_wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

const QByteArray MediaFetch::kUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 Chrome/131 Safari/537.36";

bool MediaFetch::isFetchableUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

MediaFetch::MediaFetch(const QUrl& url, qint64 start, qint64 bufferBytes, QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    req.setRawHeader("Accept-Encoding", "identity");
    if (start > 0)
        req.setRawHeader("Range", "bytes=" + QByteArray::number(start) + "-");
    // Each hop is checked (scheme, https never to http) before it is followed.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    req.setMaximumRedirectsAllowed(kMaxRedirects);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (!isFetchableUrl(url)) {
        m_failure = QStringLiteral("not an http(s) address: ") + url.scheme();
        m_finished = true;
        return;
    }
    m_reply = m_network->get(req);
    m_reply->setReadBufferSize(bufferBytes);
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        const bool downgrade = reply->url().scheme().toLower() == QLatin1String("https")
            && target.scheme().toLower() != QLatin1String("https");
        if (!isFetchableUrl(target) || downgrade) {
            m_failure = QStringLiteral("redirect refused: ") + target.scheme();
            reply->abort();
            return;
        }
        Q_EMIT reply->redirectAllowed();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &MediaFetch::emitEvent);
    connect(reply, &QIODevice::readyRead, this, &MediaFetch::emitEvent);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        m_finished = true;
        const QNetworkReply::NetworkError error = reply->error();
        // An answer of 400 or more arrives as an error; its status decides.
        if (error != QNetworkReply::NoError && m_failure.isEmpty() && !hasHead())
            m_failure = reply->errorString();
        else if (error != QNetworkReply::NoError && m_failure.isEmpty()) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status == 200 || status == 206)
                m_failure = reply->errorString(); // the body broke off
        }
        emitEvent();
    });
}

MediaFetch::~MediaFetch()
{
    onEvent = nullptr;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

void MediaFetch::emitEvent()
{
    if (onEvent)
        onEvent();
}

bool MediaFetch::hasHead() const
{
    return m_reply && hasFinalHead(m_reply);
}

MediaHead MediaFetch::head() const
{
    MediaHead h;
    if (!m_reply)
        return h;
    h.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    h.contentType = m_reply->rawHeader("Content-Type");
    bool ok = false;
    const QByteArray length = m_reply->rawHeader("Content-Length");
    const qint64 n = length.trimmed().toLongLong(&ok);
    h.contentLength = ok && n >= 0 ? n : -1;
    h.contentRange = m_reply->rawHeader("Content-Range");
    h.finalUrl = m_reply->url();
    return h;
}

qint64 MediaFetch::bytesAvailable() const
{
    return m_reply ? m_reply->bytesAvailable() : 0;
}

QByteArray MediaFetch::read(qint64 maxBytes)
{
    return m_reply ? m_reply->read(maxBytes) : QByteArray();
}

bool MediaFetch::isFinished() const
{
    return m_finished;
}

QString MediaFetch::failure() const
{
    return m_failure;
}

void MediaFetch::abort()
{
    if (m_reply && !m_finished) {
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("aborted");
        m_reply->abort();
    }
}
