#include "core/shell/single_instance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {
constexpr int kWaitMs = 2000;
const QByteArray kActivate = QByteArrayLiteral("activate\n");

// The start-up lock, held while a copy decides whether to run. On Unix an
// advisory lock on the file: it goes with the process, and nothing is synced
// to the disk before the first frame (a lock file written and synced cost up
// to tens of milliseconds of the start there). Elsewhere Qt's lock file.
class StartLock
{
public:
    explicit StartLock(const QString& path)
#ifndef Q_OS_UNIX
        : m_lock(path)
#endif
    {
#ifdef Q_OS_UNIX
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // The other copy holds it only while it looks for a running one.
        const bool locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
#else
        const bool locked = m_lock.tryLock(kWaitMs);
#endif
        if (!locked)
            qDebug().noquote() << "Start-up lock not taken; going on";
    }
    ~StartLock()
    {
#ifdef Q_OS_UNIX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

private:
#ifdef Q_OS_UNIX
    int m_fd = -1;
#else
    QLockFile m_lock;
#endif
};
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
    const StartLock lock(QDir(m_folder).filePath(QStringLiteral("instance.lock")));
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
