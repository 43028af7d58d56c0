#pragma once
// What an episode row hands to the player: which link it starts with and
// from which point.
#include "core/models/player_prefs.h"
#include "core/models/progress_entry.h"
#include "core/models/title.h"

#include <QString>
#include <optional>

// The first link that fits `audio`, else the first link; none without links.
std::optional<Link> preferredEpisodeLink(const QList<Link>& links, AudioPref audio);

// Where the player starts an episode: its stored fraction when it was
// started (0.02 or more) and not watched (below 0.92), else from the start.
double episodeStartFraction(const std::optional<ProgressEntry>& entry, int season, int episode);

// The player's arguments for one episode.
struct EpisodePlay
{
    int season = 0;
    int episode = 0;
    double startFraction = 0;
    std::optional<QString> sourceId; // none only for an episode without links
    bool operator==(const EpisodePlay&) const = default;
};

// A version chosen by its link id.
EpisodePlay episodePlay(const EpisodeLinks& group, const std::optional<QString>& sourceId,
                        const std::optional<ProgressEntry>& entry);

// A tap on the row: the episode's finished download when there is one
// (`downloaded`, its offline link id), else the link chooseLink picks by the
// preferences with the chosen audio, else the preferred link.
EpisodePlay episodeRowPlay(const EpisodeLinks& group, const PlayerPrefs& prefs, AudioPref chosenAudio,
                           const std::optional<ProgressEntry>& entry,
                           const std::optional<QString>& downloaded = std::nullopt);
