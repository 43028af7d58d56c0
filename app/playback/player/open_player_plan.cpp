/*
 * Works out what the player should open from its arguments alone, without loading or showing
 * anything. The steps build on each other: saved progress may set the episode and start, an
 * episode without links may be replaced when details are missing, and the source is then picked
 * for the episode that results. A title without links returns early with the snack text and the
 * other fields at their defaults.
 */
#include "playback/player/open_player_plan.h"

#include "library/downloads/link_rules.h"
#include "library/downloads/offline_links.h"

OpenPlayerPlan planOpenPlayer(const Title& title, const OpenPlayerRequest& request,
                              const OpenPlayerKnowledge& knowledge)
{
    OpenPlayerPlan plan;
    const bool series = title.isSeries();
    if (title.links.isEmpty()) {
        plan.snack = series ? QStringLiteral("قسمت قابل پخشی برای این سریال پیدا نشد.")
                            : QStringLiteral("لینک پخشی برای این فیلم پیدا نشد.");
        return plan;
    }

    const QList<EpisodeLinks> groups = episodeLinks(title);
    const std::optional<EpisodeLinks> first = groups.isEmpty() ? std::nullopt : std::optional(groups.first());
    std::optional<int> season = request.season;
    std::optional<int> episode = request.episode;
    double start = request.startFraction;

    // Resume where the saved progress points, unless the caller chose.
    if (!season && !episode && !request.sourceId && start == 0 && knowledge.progress
        && knowledge.progress->fraction < kWatchedFraction) {
        // Progress at or past kWatchedFraction doesn't get here, so a watched series falls back to
        // its first episode with links.
        if (series) {
            season = knowledge.progress->season;
            episode = knowledge.progress->episode;
        }
        // Progress below kStartedFraction still selects the episode but plays it from the
        // beginning.
        start = knowledge.progress->fraction >= kStartedFraction ? knowledge.progress->fraction : 0;
    }

    // Downloads without details: an episode nothing links to opens the first one.
    if (series && knowledge.detailsMissing && (season || episode) && first) {
        // A half-given choice is completed from the first group: season 2 alone, with a first
        // group of season 1 episode 3, checks season 2 episode 3.
        const int s = season.value_or(first->season);
        const int e = episode.value_or(first->episode);
        const bool linked = std::any_of(title.links.cbegin(), title.links.cend(),
                                        [&](const Link& l) { return l.season == s && l.episode == e; });
        if (!linked) {
            season = first->season;
            episode = first->episode;
            // The fraction belonged to the episode that was just replaced.
            start = 0;
        }
    }

    // Films use 0 and 0, so a finished film download has to carry 0 in both fields to match below.
    const int chosenSeason = series ? season.value_or(first ? first->season : 1) : 0;
    const int chosenEpisode = series ? episode.value_or(first ? first->episode : 1) : 0;

    plan.sourceId = request.sourceId;
    // A requested source is kept as given. Otherwise a finished download comes before chooseLink's
    // pick, and the first match in list order wins.
    if (!plan.sourceId) {
        for (const DownloadItem& item : knowledge.finished)
            if (item.season == chosenSeason && item.episode == chosenEpisode) {
                plan.sourceId = offlineLinkId(item);
                break;
            }
    }
    if (!plan.sourceId) {
        QList<Link> candidates;
        for (const Link& link : title.links) {
            // For a film, links that name an episode are left out; a link with just one of the two
            // numbers set still counts.
            const bool namesEpisode = link.season >= 1 && link.episode >= 1;
            if (series ? (link.season == chosenSeason && link.episode == chosenEpisode) : !namesEpisode)
                candidates.append(link);
        }
        if (const std::optional<Link> chosen = chooseLink(knowledge.prefs, candidates))
            plan.sourceId = chosen->id;
    }

    // The last fallback is 1 here, not the 0 that films use for matching above.
    plan.season = season.value_or(first ? first->season : 1);
    plan.episode = episode.value_or(first ? first->episode : 1);
    plan.startFraction = start;
    return plan;
}
