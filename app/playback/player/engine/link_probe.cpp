/*
 * Sends one small request and reports whether the host answered 503. Three events race to complete
 * a shared result: the response head, the end of the request and a timer. The coroutine wakes on
 * the first, reads the status if it was not the timer, and then tears down the reply and its
 * client.
 */
#include "playback/player/engine/link_probe.h"

#include "core/base/shared_result.h"
#include "playback/player/engine/playback_rules.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

QCoro::Task<bool> probeLink(QString url, qint64 headLimitMs)
{
    const QUrl target(url, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return false;

    auto* client = new QNetworkAccessManager;
    QNetworkRequest request(target);
    request.setRawHeader("Range", "bytes=0-0");
    request.setRawHeader("User-Agent", kMediaUserAgent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QPointer<QNetworkReply> reply = client->get(request);

    // The head, a failure before it, or the limit: whichever comes first.
    SharedResult<bool> head = SharedResult<bool>::pending();
    // Several of the three events can fire for one request, so later ones must find the result
    // finished and leave it alone.
    auto complete = [head](bool arrived) mutable {
        if (!head.isFinished())
            head.complete(arrived);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, client, [complete]() mutable { complete(true); });
    // A request that fails before any head also counts as arrived; it has no status code, which
    // reads as 0 and so is not 503.
    QObject::connect(reply, &QNetworkReply::finished, client, [complete]() mutable { complete(true); });
    // The client is the timer's context, so deleting it also cancels a timer still running. A
    // negative limit becomes 0.
    QTimer::singleShot(std::max<qint64>(0, headLimitMs), client, [complete]() mutable { complete(false); });
    const bool arrived = co_await head.wait();

    bool unavailable = false;
    if (arrived && reply)
        unavailable = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 503;
    if (reply) {
        // Disconnecting comes first because abort() itself emits finished.
        reply->disconnect(client);
        if (!reply->isFinished())
            reply->abort(); // the body is never read
    }
    client->deleteLater(); // with the reply
    co_return unavailable;
}
