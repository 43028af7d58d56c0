#include "library/downloads/download_sink.h"
#include "library/downloads/download_job.h"

#include <QDebug>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

void checkFileSize(const QString& path, qint64 size)
{
    const QFileInfo file(path);
    if (!file.isFile() || file.size() != size) {
        qDebug().noquote() << "A download's file is gone or was cut:" << path;
        throw DownloadFileLost();
    }
}

PartFileSink::PartFileSink(const QString& path, bool append, qint64 size) : m_file(path), m_size(append ? size : 0)
{
    // Appending never makes the file: bytes appended to a new empty one
    // would stand where the start of the file belongs.
    if (append)
        checkFileSize(path, size);
    // Always at the end of the file: a file cut by someone else then shows
    // as too short after the next chunk, where writing on at the old offset
    // would fill the cut with zeros and keep the size.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append
        | (append ? QIODevice::ExistingOnly : QIODevice::Truncate);
    if (!m_file.open(mode)) {
        qDebug().noquote() << "A partial file could not be opened:" << m_file.errorString();
        if (append)
            throw DownloadFileLost();
        throw DownloadError(kDownloadWriteFailed);
    }
}

PartFileSink::~PartFileSink()
{
    close();
}

void PartFileSink::write(const QByteArray& chunk)
{
    if (m_file.write(chunk) != chunk.size() || !m_file.flush()) {
        qDebug().noquote() << "A partial file could not be written:" << m_file.errorString();
        throw DownloadError(kDownloadWriteFailed);
    }
    m_size += chunk.size();
    // An open file keeps taking bytes after it was removed or its folder
    // went: the name on the disk is what has to hold them.
    checkFileSize(m_file.fileName(), m_size);
}

void PartFileSink::close()
{
    if (m_file.isOpen())
        m_file.close();
}

bool syncFileToDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool syncFolderToDisk(const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return true;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#endif
}
