#pragma once
// The stored list read back at start: the records in stored order, each
// item's file name settled and each finished item checked against its file
// on disk. Touches no manager, so it can run off the UI thread.
#include "library/downloads/download_item.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What a done item whose file is gone, or shorter than the stored size,
// comes back with (failed, nothing received).
inline const QString kDownloadFileMissing = QStringLiteral("فایل دانلود‌شده پیدا نشد.");
inline const QString kDownloadFileShort = QStringLiteral("فایل دانلود‌شده کامل نیست؛ دوباره دانلود کنید.");

// What is wrong with a done item's file: kDownloadFileMissing,
// kDownloadFileShort (empty, or shorter than `total` when that is known), or
// "" when it is whole. Touches only the disk.
QString finishedFileProblem(const QString& fileUri, qint64 total);

struct StoredDownloads
{
    bool isList = false; // false: the text is not a JSON array (nothing was read)
    QList<DownloadItem> items;
};

// Reads the stored list text (UTF-8):
// - records that cannot be read, and later records of an id already read,
//   are dropped; a "downloading" item comes back "queued";
// - a done item whose file is missing, empty or shorter than its stored
//   total comes back failed, with nothing received and the message saying
//   which;
// - an item without a usable file name gets one: a finished item the name of
//   its file, the others (oldest first) their downloadFileName, with a
//   suffix when an earlier one took that name (compared without case).
StoredDownloads readStoredDownloads(const QByteArray& text);
