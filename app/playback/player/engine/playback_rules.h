#pragma once
// The engine's rules that need no player: which links an opening run tries,
// which errors count, how near the end a position is, the next episode and
// its link, which links an offline or service address may be opened from,
// and when a seek teaches the title's intro end.
#include "core/models/title.h"
#include "playback/player/engine/playback_types.h"

#include <QList>
#include <QString>
#include <optional>

// The fixed User-Agent of every media request.
extern const QByteArray kMediaUserAgent;

// The candidate link indices of an opening run from `start`: start three
// times, then every other link of the same season and episode in list order
// after it (wrapping round), at most 8 entries; empty for a start outside the list.
QList<int> candidateLinks(const QList<Link>& links, int start);

// Errors the player ignores: an empty text, or one that holds (in lower case)
// "play()", "interrupted by", "not allowed by the user agent", "didn't interact" or "empty src".
bool isBenignPlaybackError(const QString& text);

// `no` without a duration or for one under 60 s; else `over` with at most
// 1 s left (or past the end), `near` with up to 10 s left, `no` with more.
EndSign endSignOf(qint64 positionMs, std::optional<qint64> durationMs);

// The media's duration when it reported one, else the title's
// "duration_minutes", else 90 minutes.
qint64 effectiveDurationMs(const Title& title, std::optional<qint64> cachedDurationMs);

// The next episode of a series after (season, episode), among episodes that
// have links; none for a film or at the end.
struct NextEpisode
{
    int season = 0;
    Episode episode;
};
std::optional<NextEpisode> nextEpisodeOf(const Title& title, int season, int episode);

// Whether two links name the same episode: both carry a season and an episode
// of at least 1, and both numbers agree.
bool sameEpisodeLinks(const Link& a, const Link& b);

// The link an advance to the next episode opens: among the links of that
// episode, the best fit to the current link (4 for the same dubbed flag, 2 for
// the same subtitled flag, 1 for the same quality label; the first of equals).
std::optional<int> nextEpisodeLinkIndex(const QList<Link>& links, int currentIndex, int nextSeason, int nextEpisode);

// "Try another link": the first link after the current one (wrapping round)
// of the same season and episode; index 0 without a current link; none else.
std::optional<int> nextSourceIndex(const QList<Link>& links, int currentIndex);

// Whether switching from the current link to the new one keeps the position:
// both name the same episode, or neither names an episode (the versions of a film).
bool switchKeepsPosition(const QList<Link>& links, int currentIndex, int newIndex);

// Whether a seek from `positionMs` to `targetMs` in a title of that kind
// teaches its intro end; `sinceSkipMs` is the time since the last tap on the
// skip button and `correctionMs` how long after it a backward seek still counts.
bool learnsIntroEnd(MediaType kind, qint64 positionMs, qint64 targetMs, qint64 sinceSkipMs, qint64 correctionMs);

// The address libmpv may be given for a link's URL: an http or https URL
// unchanged; a "file:" URI as its local path, only when it names an existing
// file inside `downloadsFolder` (canonical paths compared); none for anything else.
std::optional<QString> playableAddress(const QString& url, const QString& downloadsFolder);

// The text with the query part of every URL in it removed (signed media
// links carry access tokens there): for debug lines.
QString withoutUrlQueries(const QString& text);
