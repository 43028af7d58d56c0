#pragma once
// A GET of a file from a media host (a link's URL, not the service API):
// its own network access manager, so no Authorization header, cookie or
// cache of the service client ever reaches a media host. Event driven: the
// owner reads the head and the body as they arrive and is told of every
// change through onEvent; it keeps its own timers.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QNetworkRequest>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The final response head of a media GET.
struct MediaHead
{
    int status = 0;
    QByteArray contentType;
    qint64 contentLength = -1; // -1 when the answer states none
    QByteArray contentRange;   // "" when the answer has none
    QUrl finalUrl;             // the URL that answered, after redirects
    QByteArray etag;           // "" when the answer has none
    QByteArray lastModified;   // "" when the answer has none
};

class MediaFetch : public QObject
{
    Q_OBJECT
public:
    // The User-Agent sent to media hosts.
    static const QByteArray kUserAgent;
    static constexpr int kMaxRedirects = 5;

    // Only http and https are fetched, for the first URL and every redirect.
    static bool isFetchableUrl(const QUrl& url);

    // Starts the GET at once; "Range: bytes=<start>-" when start > 0, with
    // "If-Range: <ifRange>" when that is given (a changed file then comes
    // whole, as a 200). The body is never decoded ("Accept-Encoding:
    // identity"), and at most `bufferBytes` of it wait unread, so a slow
    // reader throttles the socket.
    MediaFetch(const QUrl& url, qint64 start, qint64 bufferBytes = 1 << 20, const QByteArray& ifRange = {},
               QObject* parent = nullptr);
    ~MediaFetch() override;

    bool hasHead() const;
    MediaHead head() const;
    qint64 bytesAvailable() const;
    QByteArray read(qint64 maxBytes);
    // The reply has ended (its body complete, or a failure).
    bool isFinished() const;
    // Why the transfer broke (network error, refused redirect, too many
    // redirects); "" when it did not. An error status is not a failure here:
    // the head tells it.
    QString failure() const;
    // Stops the transfer and closes the connection.
    void abort();

    // Called after every change: a head, body bytes, the end, a failure.
    std::function<void()> onEvent;

private:
    void get(const QUrl& url);
    // Follows (or refuses) the reply's redirect; false when it is none.
    bool followRedirect(QNetworkReply* reply);
    void emitEvent();

    QNetworkRequest m_request;
    qint64 m_bufferBytes = 0;
    int m_hops = 0;

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QString m_failure;
    bool m_finished = false;
};
