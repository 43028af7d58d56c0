/*
 * Turns a group of episode links and a progress entry into the player's arguments:
 * episodeRowPlay() settles which link to start with, episodeStartFraction() from which point, and
 * episodePlay() joins the two.
 */
#include "catalogue/title/episodes/episode_choice.h"
#include "library/downloads/link_rules.h"

std::optional<Link> preferredEpisodeLink(const QList<Link>& links, AudioPref audio)
{
    for (const Link& link : links)
        if (matchesAudioFilter(audio, link))
            return link;
    if (links.isEmpty())
        return std::nullopt;
    return links.first();
}

double episodeStartFraction(const std::optional<ProgressEntry>& entry, int season, int episode)
{
    const double fraction = entry ? episodeFraction(*entry, season, episode) : 0;
    // A stored 0.5 comes back as 0.5, while 0.01 and 0.95 both give 0.
    return fraction >= kStartedFraction && fraction < kWatchedFraction ? fraction : 0;
}

EpisodePlay episodePlay(const EpisodeLinks& group, const std::optional<QString>& sourceId,
                        const std::optional<ProgressEntry>& entry)
{
    return EpisodePlay{group.season, group.episode, episodeStartFraction(entry, group.season, group.episode),
                       sourceId};
}

EpisodePlay episodeRowPlay(const EpisodeLinks& group, const PlayerPrefs& prefs, AudioPref chosenAudio,
                           const std::optional<ProgressEntry>& entry, const std::optional<QString>& downloaded)
{
    if (downloaded)
        return episodePlay(group, downloaded, entry);
    // chooseLink may pick nothing; the fallback then fails only on an empty list, so an episode
    // with links still gets a source.
    std::optional<Link> link = chooseLink(prefs, group.links, chosenAudio);
    if (!link)
        link = preferredEpisodeLink(group.links, chosenAudio);
    return episodePlay(group, link ? std::optional<QString>(link->id) : std::nullopt, entry);
}
