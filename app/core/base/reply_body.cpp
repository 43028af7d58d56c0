#include "core/base/reply_body.h"
#include "core/base/clock.h"
#include "core/base/clock_timer.h"
#include "core/base/reply_wait.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <memory>

void boundReplyBuffer(QNetworkReply* reply)
{
    reply->setReadBufferSize(kReplyReadBufferBytes);
    QTimer::singleShot(0, reply, [reply] { reply->setReadBufferSize(kReplyReadBufferBytes); });
}

namespace {
// A time limit that aborts the reply when it passes. It lives on the reply,
// not on the reading coroutine's frame: the abort may end that coroutine
// inside the timer's own signal.
class ReplyTimeLimit
{
public:
    ReplyTimeLimit(QNetworkReply* reply, std::shared_ptr<bool> passed)
        : m_timer(new ClockTimer(reply))
    {
        QObject::connect(m_timer, &ClockTimer::timeout, reply, [reply, passed] {
            *passed = true;
            reply->abort();
        });
    }
    ~ReplyTimeLimit()
    {
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
        }
    }
    ReplyTimeLimit(const ReplyTimeLimit&) = delete;
    ReplyTimeLimit& operator=(const ReplyTimeLimit&) = delete;
    void start(qint64 ms) const
    {
        if (m_timer)
            m_timer->start(ms);
    }

private:
    QPointer<ClockTimer> m_timer;
};
} // namespace

QCoro::Task<BodyRead> readBodyWithin(QNetworkReply* reply, qint64 limit, BodyTimeLimits times)
{
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > limit) {
        reply->abort();
        co_return BodyRead{};
    }
    auto passed = std::make_shared<bool>(false);
    std::optional<ReplyTimeLimit> idle;
    std::optional<ReplyTimeLimit> whole;
    if (times.idleMs > 0) {
        idle.emplace(reply, passed);
        idle->start(times.idleMs);
    }
    if (times.endsByMs > 0) {
        whole.emplace(reply, passed);
        whole->start(times.endsByMs - Clock::nowMs());
    }
    QByteArray bytes;
    for (;;) {
        const QByteArray chunk = reply->isOpen() ? reply->readAll() : QByteArray();
        if (!chunk.isEmpty()) {
            if (bytes.size() + chunk.size() > limit) {
                reply->abort();
                co_return BodyRead{};
            }
            // A long body gets its room at once: grown step by step, each
            // step would copy it and hold the old copy meanwhile. Pages not
            // written are never held.
            if (bytes.size() + chunk.size() > kReplyReadBufferBytes && bytes.capacity() < limit)
                bytes.reserve(limit);
            bytes += chunk;
            if (idle)
                idle->start(times.idleMs);
            continue;
        }
        if (*passed)
            co_return BodyRead{std::nullopt, true};
        if (reply->isFinished())
            break;
        ReplyWait more(reply, ReplyWait::Data);
        co_await more;
    }
    co_return BodyRead{std::move(bytes), false};
}

QCoro::Task<std::optional<QByteArray>> readBodyWithin(QNetworkReply* reply, qint64 limit)
{
    BodyRead read = co_await readBodyWithin(reply, limit, BodyTimeLimits{});
    co_return std::move(read.bytes);
}

bool isEmptyChunkedBody(const QNetworkReply* reply, const QByteArray& body)
{
    return body.isEmpty() && reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
}
