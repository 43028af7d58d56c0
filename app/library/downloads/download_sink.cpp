#include "library/downloads/download_sink.h"

#include <stdexcept>

PartFileSink::PartFileSink(const QString& path, bool append) : m_file(path)
{
    const QIODevice::OpenMode mode = append ? (QIODevice::WriteOnly | QIODevice::Append)
                                            : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_file.open(mode))
        throw std::runtime_error("the partial file cannot be opened: " + m_file.errorString().toStdString());
}

PartFileSink::~PartFileSink()
{
    close();
}

void PartFileSink::write(const QByteArray& chunk)
{
    if (m_file.write(chunk) != chunk.size() || !m_file.flush())
        throw std::runtime_error("the partial file cannot be written: " + m_file.errorString().toStdString());
}

void PartFileSink::close()
{
    if (m_file.isOpen())
        m_file.close();
}
