/*
 * Decides how a local player follows a party: whether to play, pause or seek, which link to open
 * and which audio track to choose. The functions only compute from their arguments; carrying out a
 * step is left to the caller. Links and tracks are returned as indexes into the given list, with
 * -1 for no match.
 */
#include "playback/player/engine/party_follow.h"

#include "core/models/party_snapshot.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>

FollowStep followStep(qint64 durationMs, bool playing, qint64 positionMs, bool partyPlaying, qint64 targetMs)
{
    qint64 target = std::max<qint64>(0, targetMs);
    // A duration of 0 means it is not known yet, so the target then has no upper bound. With
    // 100000 known, a target of 105000 becomes 100000.
    if (durationMs > 0)
        target = std::min(target, durationMs);
    // A party that has played to the end is paused there: nobody is asked
    // to play on past the end of the media.
    if (partyPlaying && durationMs > 0 && durationMs - target <= kPartyEndMs)
        partyPlaying = false;
    const qint64 drift = std::llabs(positionMs - target);
    FollowStep step;
    // A step field left unset means nothing to do, so a player already in the right state and near
    // enough gets an empty step.
    if (playing != partyPlaying)
        step.play = partyPlaying;
    // The tolerance follows partyPlaying as adjusted above, so a party at its end is held to the
    // paused limit.
    if (drift > (partyPlaying ? kPartyPlayingDriftMs : kPartyPausedDriftMs))
        step.seekMs = target;
    return step;
}

bool sameLinkKind(const Link& a, const Link& b)
{
    return isDubbedLink(a) == isDubbedLink(b) && isSubtitledLink(a) == isSubtitledLink(b);
}

int partyEpisodeLink(const QList<Link>& links, int currentIndex, const PartyState& state)
{
    // An exact source id wins over everything else, without a look at season or episode.
    if (!state.sourceId.isEmpty())
        for (int i = 0; i < links.size(); ++i)
            if (links[i].id == state.sourceId)
                return i;
    // An index outside the list means no current link; every candidate then scores 0 and the first
    // one of the episode is taken.
    const Link* current = currentIndex >= 0 && currentIndex < links.size() ? &links[currentIndex] : nullptr;
    int best = -1;
    int bestScore = -1;
    for (int i = 0; i < links.size(); ++i) {
        const Link& l = links[i];
        if (l.season != state.season || l.episode != state.episode)
            continue;
        int score = 0;
        if (current) {
            // Dubbing weighs more than quality: a link with the same dubbing but another quality
            // scores 2 and beats one with only the same quality, which scores 1.
            if (isDubbedLink(l) == isDubbedLink(*current))
                score += 2;
            if (l.qualityLabel == current->qualityLabel)
                score += 1;
        }
        // Strictly greater, so the earlier link wins a tie; starting at -1 lets a score of 0
        // count.
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

int partyKindLink(const QList<Link>& links, int currentIndex, int linkIndex)
{
    if (linkIndex < 0 || linkIndex >= links.size())
        return -1;
    const Link& target = links[linkIndex];
    const Link* current = currentIndex >= 0 && currentIndex < links.size() ? &links[currentIndex] : nullptr;
    int sameId = -1;
    for (int i = 0; i < links.size(); ++i) {
        const Link& l = links[i];
        if (l.season != target.season || l.episode != target.episode || !sameLinkKind(l, target))
            continue;
        // The viewer's current quality is preferred and ends the search at once, even when the
        // target's own id was already found.
        if (current && l.qualityLabel == current->qualityLabel)
            return i;
        if (sameId < 0 && l.id == target.id)
            sameId = i;
    }
    // Reached when no link of that episode and kind has the current quality; the party's own link
    // is then used.
    return sameId;
}

QString audioTrackDescriptor(int index, const MediaTrack& track)
{
    // The title goes last because it may contain the separator itself.
    return QString::number(index) + QLatin1Char('|') + track.language + QLatin1Char('|') + track.title;
}

int matchAudioDescriptor(const QList<QPair<QString, QString>>& tracks, const QString& descriptor)
{
    const QStringList parts = descriptor.split(QLatin1Char('|'));
    if (parts.size() < 3)
        return -1;
    bool ok = false;
    // An unreadable index does not reject the descriptor; language and title are still tried.
    int index = parts[0].toInt(&ok);
    if (!ok)
        index = -1;
    const QString& language = parts[1];
    // Joins a title that was split at its own separators: "1|fa|A|B" gives the language "fa" and
    // the title "A|B".
    const QString title = parts.mid(2).join(QLatin1Char('|'));
    if (!language.isEmpty())
        for (int i = 0; i < tracks.size(); ++i)
            if (tracks[i].first == language)
                return i;
    if (!title.isEmpty())
        for (int i = 0; i < tracks.size(); ++i)
            if (tracks[i].second == title)
                return i;
    // The position counts only when neither language nor title matched, and only if this list is
    // long enough.
    if (index >= 0 && index < tracks.size())
        return index;
    return -1;
}
