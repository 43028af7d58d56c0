/*
 * Listens on loopback and handles each connection separately, with the socket itself as the
 * context that ends its handler.
 */
#include "support/silent_service.h"

#include <QTcpSocket>

SilentService::SilentService()
{
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                // Peeking leaves the bytes in place, so a header arriving in two parts is checked
                // whole on the second read.
                const QByteArray head = socket->peek(socket->bytesAvailable());
                if (!head.contains("\r\n\r\n") || head.contains("/events "))
                    return;
                socket->readAll();
                socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
        }
    });
}

QString SilentService::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}
