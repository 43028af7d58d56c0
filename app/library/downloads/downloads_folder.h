#pragma once
#include <QString>
#include <optional>

// The folder that holds downloaded films and episodes: "downloads" inside the
// user's application-support folder. It is created with its parents whenever
// a job needs it and it is not there (removed while the program runs).
class DownloadsFolder
{
public:
    DownloadsFolder();                     // <application-support folder>/downloads
    explicit DownloadsFolder(QString path); // another place (tests)

    // Where the folder is, whether or not it exists yet.
    QString path() const { return m_path; }

    // The folder's path once it exists (made again when it is missing); none
    // when it could not be created.
    std::optional<QString> resolve();

private:
    QString m_path;
};
