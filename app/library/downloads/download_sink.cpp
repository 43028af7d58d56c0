#include "library/downloads/download_sink.h"
#include "library/downloads/download_job.h"

#include <QDebug>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

PartFileSink::PartFileSink(const QString& path, bool append) : m_file(path)
{
    const QIODevice::OpenMode mode = append ? (QIODevice::WriteOnly | QIODevice::Append)
                                            : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_file.open(mode)) {
        qDebug().noquote() << "A partial file could not be opened:" << m_file.errorString();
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
}

void PartFileSink::close()
{
    if (m_file.isOpen())
        m_file.close();
}

bool syncFileToDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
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
