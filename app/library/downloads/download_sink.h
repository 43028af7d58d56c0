#pragma once
// Where a transfer writes the bytes of a file, and the steps that make a
// finished file durable.
#include "library/downloads/download_job.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// What a download that could not write its file fails with (a full disk, a
// folder without permission), rather than the network's message.
inline const QString kDownloadWriteFailed =
    QStringLiteral("فایل روی دستگاه نوشته نشد. فضای خالی و اجازه‌ی نوشتن در پوشه‌ی دانلودها را بررسی کنید.");

// The partial or finished file is no longer what the transfer wrote: gone
// (with its folder, or the folder replaced by a file) or shorter than the
// bytes received. The item fails at once with the write-error text and never
// reaches done; a later try starts from 0.
class DownloadFileLost : public DownloadError
{
public:
    DownloadFileLost() : DownloadError(kDownloadWriteFailed) {}
};

// Throws DownloadFileLost unless the file at `path` is there with exactly
// `size` bytes.
void checkFileSize(const QString& path, qint64 size);

class DownloadSink
{
public:
    virtual ~DownloadSink() = default;
    // Returns once the chunk is in the file; throws when it could not be written.
    virtual void write(const QByteArray& chunk) = 0;
    virtual void close() = 0;
};

// The item's partial file, opened for appending (it must be there with
// `size` bytes, else DownloadFileLost) or emptied for writing. Failures to
// open or write raise DownloadError(kDownloadWriteFailed). After each chunk
// the file on the disk must hold every byte written (DownloadFileLost when it
// was removed, truncated or its folder went).
class PartFileSink : public DownloadSink
{
public:
    PartFileSink(const QString& path, bool append, qint64 size = 0);
    ~PartFileSink() override;
    void write(const QByteArray& chunk) override;
    void close() override;

private:
    QFile m_file;
    qint64 m_size = 0; // bytes the file holds when nothing took them away
};

// Asks the system to put the file's bytes on the disk; false when it could
// not, or the file is not there (it is never made here).
bool syncFileToDisk(const QString& path);
// The same for a folder's entries (a rename inside it); true where folders
// cannot be synced.
bool syncFolderToDisk(const QString& path);
