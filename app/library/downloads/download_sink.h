#pragma once
// Where a transfer writes the bytes of a file, and the steps that make a
// finished file durable.
#include <QByteArray>
#include <QFile>
#include <QString>

// What a download that could not write its file fails with (a full disk, a
// folder without permission), rather than the network's message.
inline const QString kDownloadWriteFailed =
    QStringLiteral("فایل روی دستگاه نوشته نشد. فضای خالی و اجازه‌ی نوشتن در پوشه‌ی دانلودها را بررسی کنید.");

class DownloadSink
{
public:
    virtual ~DownloadSink() = default;
    // Returns once the chunk is in the file; throws when it could not be written.
    virtual void write(const QByteArray& chunk) = 0;
    virtual void close() = 0;
};

// The item's partial file, opened for appending or emptied for writing.
// Failures to open or write raise DownloadError(kDownloadWriteFailed).
class PartFileSink : public DownloadSink
{
public:
    PartFileSink(const QString& path, bool append);
    ~PartFileSink() override;
    void write(const QByteArray& chunk) override;
    void close() override;

private:
    QFile m_file;
};

// Asks the system to put the file's bytes on the disk; false when it could not.
bool syncFileToDisk(const QString& path);
// The same for a folder's entries (a rename inside it); true where folders
// cannot be synced.
bool syncFolderToDisk(const QString& path);
