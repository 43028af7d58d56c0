#include "library/downloads/downloads_folder.h"
#include "core/base/app_support_folder.h"

#include <QDir>

namespace {
QString defaultDownloadsPath()
{
    const QString base = appSupportFolder();
    // Without an application-support folder there is no downloads folder
    // (never a "/downloads" at the root).
    return base.isEmpty() ? QString() : base + QStringLiteral("/downloads");
}
}

DownloadsFolder::DownloadsFolder() : m_path(defaultDownloadsPath()) {}

DownloadsFolder::DownloadsFolder(QString path) : m_path(std::move(path)) {}

std::optional<QString> DownloadsFolder::resolve()
{
    if (m_path.isEmpty() || !QDir().mkpath(m_path))
        return std::nullopt;
    return m_path;
}
