#pragma once
// Where a transfer writes the bytes of a file.
#include <QByteArray>
#include <QFile>
#include <QString>

class DownloadSink
{
public:
    virtual ~DownloadSink() = default;
    // Returns once the chunk is in the file; throws when it could not be written.
    virtual void write(const QByteArray& chunk) = 0;
    virtual void close() = 0;
};

// The item's partial file, opened for appending or emptied for writing.
class PartFileSink : public DownloadSink
{
public:
    // Throws when the file cannot be opened.
    PartFileSink(const QString& path, bool append);
    ~PartFileSink() override;
    void write(const QByteArray& chunk) override;
    void close() override;

private:
    QFile m_file;
};
