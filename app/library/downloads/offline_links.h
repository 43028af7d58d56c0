#pragma once
// Finished downloads as the player plays them: each becomes an offline link
// of its title, placed before the service's links. An offline link's URL is
// the finished file's "file:" URI, so it is never refreshed from the service.
#include "core/models/title.h"
#include "library/downloads/download_manager.h"

#include <QList>
#include <QString>
#include <optional>

// "offline:" followed by the download's id.
QString offlineLinkId(const QString& id);
QString offlineLinkId(const DownloadItem& item);

// The offline link of a finished item: its id, the label "<quality> · دانلود‌شده"
// (the quality left out when empty), the file's URI, the item's quality,
// size, dub label, subtitled flag, kind ("dubbed", "subbed" or "raw"),
// season and episode.
Link offlineLinkOf(const DownloadItem& item);

// A copy of the title whose links are the items' offline links (best
// quality first) followed by its own. A title that lists no seasons gets
// seasons built from the offline links of episodes: one per season number,
// each with its episode numbers, both ascending.
Title withOfflineLinks(const Title& title, const QList<DownloadItem>& finished);

// The source a tap on an episode row starts with when the episode was
// downloaded: the offline link id of its finished download, or none.
std::optional<QString> finishedDownloadSourceId(const DownloadManager& downloads, const QString& titleId, int season,
                                                int episode);
