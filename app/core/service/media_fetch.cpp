/*
 * Runs one GET and follows its redirects by hand, with m_reply as the hop in progress. The
 * constructor prepares m_request and get() sends it; the reply's signals go through
 * followRedirect(), which either starts the next hop or lets the event reach the owner. The owner
 * then pulls the head and bytes from m_reply. A transfer ends with m_finished set, and m_failure
 * holds the first reason recorded.
 */
#include "core/service/media_fetch.h"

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

namespace {
// Other 3xx answers, such as 304, are not followed and count as a final head.
bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
} // namespace

MediaFetch::MediaFetch(const QUrl& url, qint64 start, qint64 bufferBytes, const QByteArray& ifRange, QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_bufferBytes(bufferBytes)
{
    m_request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    // Without this header Qt would ask for compression and unpack the body itself, and the bytes
    // read would no longer match Content-Length or the range offsets.
    m_request.setRawHeader("Accept-Encoding", "identity");
    // A start of 1000 sends "bytes=1000-". A start of 0 asks for the whole file, and ifRange is
    // then left out, as it has meaning only beside a Range.
    if (start > 0) {
        m_request.setRawHeader("Range", "bytes=" + QByteArray::number(start) + "-");
        if (!ifRange.isEmpty())
            m_request.setRawHeader("If-Range", ifRange);
    }
    // Redirects are followed here, each hop checked first (scheme, https
    // never to http), at most kMaxRedirects.
    m_request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // No event can announce this refusal, since onEvent is not set yet during construction: the
    // owner has to look at isFinished() once it has the object.
    if (!isFetchableUrl(url)) {
        m_failure = QStringLiteral("not an http(s) address: ") + url.scheme();
        m_finished = true;
        return;
    }
    get(url);
}

void MediaFetch::get(const QUrl& url)
{
    // Each hop starts from a copy of m_request, so Range and the other headers go to the redirect
    // target as well.
    QNetworkRequest req = m_request;
    req.setUrl(url);
    m_reply = m_network->get(req);
    m_reply->setReadBufferSize(m_bufferBytes);
    QNetworkReply* reply = m_reply;
    // A redirect is acted on as soon as its head arrives, without waiting for its body.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (!followRedirect(reply))
            emitEvent();
    });
    connect(reply, &QIODevice::readyRead, this, &MediaFetch::emitEvent);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (followRedirect(reply))
            return;
        m_finished = true;
        const QNetworkReply::NetworkError error = reply->error();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An answer of 400 or more arrives as an error; its status decides.
        if (error != QNetworkReply::NoError && m_failure.isEmpty() && (!hasHead() || status == 200 || status == 206))
            m_failure = reply->errorString();
        emitEvent();
    });
}

// Returns true when the reply was a redirect and has been dealt with, refusal and its event
// included; the caller must then do nothing more.
bool MediaFetch::followRedirect(QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply != m_reply || !status.isValid() || !isRedirectStatus(status.toInt()))
        return false;
    const QUrl target = reply->url().resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
    // Disconnecting comes first because abort() emits finished, which would enter this method
    // again. deleteLater() is needed as this runs inside one of the reply's own signals, and it
    // keeps the reply readable for the checks below.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    m_reply = nullptr;
    const bool downgrade = reply->url().scheme().toLower() == QLatin1String("https")
        && target.scheme().toLower() != QLatin1String("https");
    // Five redirects are followed and the sixth fails. An empty Location needs its own check: it
    // resolves to the current URL, which would pass as fetchable.
    if (++m_hops > kMaxRedirects)
        m_failure = QStringLiteral("too many redirects");
    else if (reply->rawHeader("Location").isEmpty() || !isFetchableUrl(target) || downgrade)
        m_failure = QStringLiteral("redirect refused: ") + target.scheme();
    if (!m_failure.isEmpty()) {
        m_finished = true;
        emitEvent();
        return true;
    }
    get(target);
    return true;
}

MediaFetch::~MediaFetch()
{
    // Silences the owner's callback and the reply's signals before the abort, so that nothing
    // calls into an object being destroyed.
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

// False during a redirect hop and after a refused one, so the owner sees only the head of the
// final answer.
bool MediaFetch::hasHead() const
{
    if (!m_reply)
        return false;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && !isRedirectStatus(status.toInt());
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
    // A missing, unreadable or negative length becomes -1, while 0 stays a stated empty body.
    h.contentLength = ok && n >= 0 ? n : -1;
    h.contentRange = m_reply->rawHeader("Content-Range");
    h.finalUrl = m_reply->url();
    h.etag = m_reply->rawHeader("ETag").trimmed();
    h.lastModified = m_reply->rawHeader("Last-Modified").trimmed();
    return h;
}

qint64 MediaFetch::bytesAvailable() const
{
    return m_reply ? m_reply->bytesAvailable() : 0;
}

// Reading makes room in the bounded buffer, which lets more arrive. An empty result does not mean
// the end; isFinished() tells that, and bytes may still wait unread after it.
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
        // Set before the reply is aborted: the finished handler keeps a failure already recorded,
        // so the owner reads "aborted" and not Qt's own error text.
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("aborted");
        m_reply->abort();
    }
}
