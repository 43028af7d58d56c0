/*
 * Asks for the title's details, then walks its links twice: once to find the item's own link by
 * id, once to collect equivalents in the order the title lists them.
 */
#include "library/downloads/download_candidates.h"
#include "core/models/title.h"
#include "core/service/catalogue_api.h"

QCoro::Task<QList<DownloadCandidate>> downloadCandidates(ApiClient& api, DownloadItem item)
{
    const Title title = co_await requestTitleDetails(api, downloadTitleId(item));
    const Link* own = nullptr;
    for (const Link& link : title.links) {
        if (link.id == item.id) {
            own = &link;
            break;
        }
    }
    QList<DownloadCandidate> candidates;
    if (own)
        candidates.append(DownloadCandidate{own->id, own->url});
    const QString quality = item.quality.toLower();
    for (const Link& link : title.links) {
        if (link.id == item.id || link.season != item.season || link.episode != item.episode)
            continue;
        if (link.qualityLabel.toLower() != quality || isDubbedLink(link) != item.dubbed
            || isSubtitledLink(link) != item.subbed)
            continue;
        // Two known sizes that differ mean another file; if either text is empty nothing can be
        // compared, so the link stays in.
        if (own && !item.size.isEmpty() && !link.size.isEmpty() && link.size != item.size)
            continue;
        candidates.append(DownloadCandidate{link.id, link.url});
    }
    co_return candidates;
}
