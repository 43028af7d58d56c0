#pragma once
#include <QNetworkReply>
#include <QPointer>
#include <coroutine>
#include <memory>

// The reply holds its final response head: the head of an answer that is
// not a redirect the network layer is about to follow.
inline bool hasFinalHead(const QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return false;
    switch (status.toInt()) {
    case 301: case 302: case 303: case 305: case 307: case 308: {
        const QVariant policy = reply->request().attribute(QNetworkRequest::RedirectPolicyAttribute);
        return policy.isValid() && policy.toInt() == QNetworkRequest::ManualRedirectPolicy;
    }
    default:
        return true;
    }
}

// Awaitables on a network reply: its final response head (see hasFinalHead),
// or more body bytes. Both also wake when the reply finishes (a failure
// before the head, or the end of the body); a head that is not final wakes
// a Head wait too, so the caller loops until hasFinalHead or isFinished.
class ReplyWait
{
public:
    enum Kind { Head, Data };
    ReplyWait(QNetworkReply* reply, Kind kind) : m_reply(reply), m_kind(kind) {}

    bool await_ready() const
    {
        if (!m_reply || m_reply->isFinished())
            return true;
        if (m_kind == Head)
            return hasFinalHead(m_reply);
        return m_reply->bytesAvailable() > 0;
    }

    void await_suspend(std::coroutine_handle<> h)
    {
        auto fired = std::make_shared<bool>(false);
        auto conns = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
        auto wake = [h, fired, conns]() {
            if (*fired)
                return;
            *fired = true;
            QObject::disconnect(conns->first);
            QObject::disconnect(conns->second);
            h.resume();
        };
        conns->first = m_kind == Head
            ? QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_reply, wake)
            : QObject::connect(m_reply, &QIODevice::readyRead, m_reply, wake);
        conns->second = QObject::connect(m_reply, &QNetworkReply::finished, m_reply, wake);
    }

    void await_resume() const {}

private:
    QPointer<QNetworkReply> m_reply;
    Kind m_kind;
};
