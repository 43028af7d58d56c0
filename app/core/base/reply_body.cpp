#include "core/base/reply_body.h"
#include "core/base/reply_wait.h"

#include <QNetworkReply>

void boundReplyBuffer(QNetworkReply* reply)
{
    reply->setReadBufferSize(kReplyReadBufferBytes);
}

QCoro::Task<std::optional<QByteArray>> readBodyWithin(QNetworkReply* reply, qint64 limit)
{
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > limit) {
        reply->abort();
        co_return std::nullopt;
    }
    QByteArray bytes;
    for (;;) {
        const QByteArray chunk = reply->readAll();
        if (!chunk.isEmpty()) {
            if (bytes.size() + chunk.size() > limit) {
                reply->abort();
                co_return std::nullopt;
            }
            // A long body gets its room at once: grown step by step, each
            // step would copy it and hold the old copy meanwhile. Pages not
            // written are never held.
            if (bytes.size() + chunk.size() > kReplyReadBufferBytes && bytes.capacity() < limit)
                bytes.reserve(limit);
            bytes += chunk;
            continue;
        }
        if (reply->isFinished())
            break;
        ReplyWait more(reply, ReplyWait::Data);
        co_await more;
    }
    co_return bytes;
}

bool isEmptyChunkedBody(const QNetworkReply* reply, const QByteArray& body)
{
    return body.isEmpty() && reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
}
