#include "core/shell/single_instance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

namespace {
constexpr int kWaitMs = 2000;
const QByteArray kActivate = QByteArrayLiteral("activate\n");
} // namespace

SingleInstance::SingleInstance(QString dataFolder, QObject* parent) : QObject(parent), m_folder(std::move(dataFolder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverNameFor(const QString& dataFolder)
{
    const QString folder = QFileInfo(dataFolder).absoluteFilePath();
    const QString name = QStringLiteral("quorvane-")
        + QString::fromLatin1(QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
#ifdef Q_OS_UNIX
    // In the user's own runtime folder (owner-only), not in the shared /tmp.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(name);
#endif
    return name;
}

bool SingleInstance::handOverToRunningCopy()
{
    QDir().mkpath(m_folder);
    // Two copies started at the same moment must not both decide to run.
    QLockFile lock(QDir(m_folder).filePath(QStringLiteral("instance.lock")));
    if (!lock.tryLock(kWaitMs))
        qDebug().noquote() << "Start-up lock not taken; going on";
    const QString name = serverNameFor(m_folder);

    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(kWaitMs)) {
        socket.write(kActivate);
        socket.waitForBytesWritten(kWaitMs);
        socket.disconnectFromServer();
        return true;
    }

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        // A socket left behind by a copy that was killed answers nobody.
        QLocalServer::removeServer(name);
        if (!m_server->listen(name))
            qDebug().noquote() << "Later starts cannot reach this copy:" << m_server->errorString();
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    return false;
}

void SingleInstance::answer()
{
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        auto read = [this, peer] {
            if (peer->property("answered").toBool())
                return;
            if (peer->bytesAvailable() < kActivate.size() && peer->state() == QLocalSocket::ConnectedState)
                return;
            peer->setProperty("answered", true);
            if (peer->read(kActivate.size()) == kActivate)
                Q_EMIT activated();
            peer->disconnectFromServer();
        };
        connect(peer, &QLocalSocket::readyRead, this, read);
        if (peer->bytesAvailable() > 0)
            read();
    }
}

void bringWindowToFront(QWidget* window)
{
    if (!window)
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
