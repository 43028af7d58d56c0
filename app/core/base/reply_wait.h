#pragma once
#include <QNetworkReply>
#include <QPointer>
#include <coroutine>
#include <memory>

// Awaitables on a network reply: its response head, or more body bytes.
// Both also wake when the reply finishes (a failure before the head, or the
// end of the body).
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
            return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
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
