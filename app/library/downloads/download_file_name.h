#pragma once
// The names of a download's files in the downloads folder. A name is built
// from the item alone, so it never changes while the item lives, and holds
// only A-Z, a-z, 0-9 and "-": nothing the service sends can lead a path out
// of the folder.
#include "library/downloads/download_item.h"

#include <QSet>
#include <QString>
#include <optional>

// The parts present, joined with "-":
// 1. the title's "title_en" with every run of anything but A-Z, a-z, 0-9
//    made one "-" and "-" trimmed at both ends, then cut to 60 code units;
// 2. "S01E05" when season and episode are both above 0;
// 3. the quality reduced the same way as the title, cut to 40 code units;
// 4. the id with everything but A-Z, a-z, 0-9 removed: padded with "0" on
//    the right and cut to 8 code units when it is at most 8 long, else the
//    whole reduced id cut to 40 code units (so two long ids that share a
//    prefix never share a file).
// "The Long Road: Part II", S1E5, 1080p, id "a1-b2" give
// "The-Long-Road-Part-II-S01E05-1080p-a1b20000".
QString downloadFileName(const DownloadItem& item);

// Whether a name can be a download's own file name: 1 to 200 code units of
// A-Z, a-z, 0-9 and "-".
bool isDownloadFileName(const QString& name);

// The name an item's files carry: its own `fileName` when the manager gave
// it one (a name unique in the list and the folder), else downloadFileName.
QString itemFileName(const DownloadItem& item);

// The first of `base`, "<base>-2", "<base>-3", … whose lower-case form is
// not in `takenLower`.
QString freeFileName(const QString& base, const QSet<QString>& takenLower);

// "<folder>/<fileName>" when the name is a plain file name (no separator,
// not "." or "..") and the path lies directly inside the folder; else none.
std::optional<QString> downloadFilePath(const QString& folder, const QString& fileName);

// Whether a file path lies directly inside the folder (compared after
// making both absolute and clean).
bool liesDirectlyInside(const QString& folder, const QString& filePath);
