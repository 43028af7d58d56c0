#pragma once
// The rules by which a player follows a watch party: how far the local
// playback may drift before it seeks, which link plays the party's episode
// or version, and the party's audio descriptor ("index|language|title" of a
// selectable audio track) with the track it designates.
#include "core/models/title.h"
#include "playback/player/engine/media_player.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

struct PartyState;

// One comparison with the party: the play state to apply (none when the
// local one already matches) and the position to seek to (none when the
// drift is small).
struct FollowStep
{
    std::optional<bool> play;     // true: play, false: pause
    std::optional<qint64> seekMs;

    bool operator==(const FollowStep&) const = default;
};

// The party's drift thresholds: beyond them (not at them) the player seeks.
constexpr qint64 kPartyPlayingDriftMs = 2000;
constexpr qint64 kPartyPausedDriftMs = 700;

// A playing party whose position is this close to a known duration has
// reached the end of the media (as the player's own end is).
constexpr qint64 kPartyEndMs = 1000;

// The target is clamped to 0 and, with a known duration (above 0), to the
// duration; a playing party at the end (kPartyEndMs) counts as paused there;
// the seek comes when the drift exceeds the threshold of the party's play state.
FollowStep followStep(qint64 durationMs, bool playing, qint64 positionMs, bool partyPlaying, qint64 targetMs);

// The link that plays the party's episode: the one with the state's source
// id, else the best of the episode's links by dubbed kind (2) and quality (1)
// against the current link (the earliest on a tie); -1 when it has none.
int partyEpisodeLink(const QList<Link>& links, int currentIndex, const PartyState& state);
// Among the links of the episode of links[linkIndex] that share its dubbed
// and subtitled kind: the first in the current link's quality, else the
// first with its id; -1 when none.
int partyKindLink(const QList<Link>& links, int currentIndex, int linkIndex);
// Both links agree in the dubbed and in the subtitled kind.
bool sameLinkKind(const Link& a, const Link& b);

// index + "|" + language + "|" + title.
QString audioTrackDescriptor(int index, const MediaTrack& track);
// The index of the track (as (language, title) pairs) a descriptor
// designates: by language, else by title, else by its index; -1 when none
// or when the text is not a descriptor.
int matchAudioDescriptor(const QList<QPair<QString, QString>>& tracks, const QString& descriptor);
