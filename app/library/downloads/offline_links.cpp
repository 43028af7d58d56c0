/*
 * Turns finished download items into links that stand ahead of a title's own. withOfflineLinks
 * builds a link per item, sorts these by quality and, for a title without seasons, derives the
 * seasons from their numbers. finishedDownloadSourceId builds its id with the same offlineLinkId,
 * so it matches the link placed in the title.
 */
#include "library/downloads/offline_links.h"

#include <QStringList>
#include <map>
#include <set>

QString offlineLinkId(const QString& id)
{
    return QStringLiteral("offline:") + id;
}

QString offlineLinkId(const DownloadItem& item)
{
    return offlineLinkId(item.id);
}

Link offlineLinkOf(const DownloadItem& item)
{
    Link link;
    link.id = offlineLinkId(item);
    QStringList label;
    if (!item.quality.isEmpty())
        label << item.quality;
    label << QStringLiteral("دانلود‌شده");
    link.label = label.join(QStringLiteral(" · "));
    link.url = item.path;
    link.qualityLabel = item.quality;
    link.size = item.size;
    link.dubLabel = item.dubbed ? QStringLiteral("Dubbed") : QString();
    link.subtitled = item.subbed;
    // Dubbed goes first: an item that is both gets the kind "dubbed" and keeps its subtitled flag.
    link.kind = item.dubbed ? QStringLiteral("dubbed") : item.subbed ? QStringLiteral("subbed") : QStringLiteral("raw");
    link.season = item.season;
    link.episode = item.episode;
    return link;
}

// The items' status is not checked here, so the caller must pass finished ones.
Title withOfflineLinks(const Title& title, const QList<DownloadItem>& finished)
{
    QList<Link> offline;
    for (const DownloadItem& item : finished)
        offline.append(offlineLinkOf(item));
    sortLinksByQuality(offline);
    // Joined after the sort, so the title's own links keep their order.
    QList<Link> links = offline;
    links.append(title.links);
    if (!title.seasons.isEmpty())
        return copyTitleWith(title, links, title.seasons);
    // The ordered map and set give ascending numbers and fold repeats: two qualities of season 1,
    // episode 3 yield one episode.
    std::map<int, std::set<int>> numbers;
    for (const Link& link : offline)
        if (link.season >= 1 && link.episode >= 1)
            numbers[link.season].insert(link.episode);
    QList<Season> seasons;
    for (const auto& [season, episodes] : numbers) {
        Season s{season, {}};
        for (const int e : episodes)
            s.episodes.append(Episode{e, QString(), QString()});
        seasons.append(s);
    }
    return copyTitleWith(title, links, seasons);
}

std::optional<QString> finishedDownloadSourceId(const DownloadManager& downloads, const QString& titleId, int season,
                                                int episode)
{
    const std::optional<DownloadItem> item = downloads.downloadFor(titleId, season, episode);
    if (!item || item->status != DownloadStatus::done)
        return std::nullopt;
    return offlineLinkId(*item);
}
