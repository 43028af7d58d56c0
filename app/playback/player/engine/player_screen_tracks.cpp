// The player screen's side of the tracks: the options built from the media
// player's lists, the automatic choices once per opened link, the selections
// and delays sent to the media player.
#include "playback/player/engine/player_screen_state.h"

#include "core/state/app_state.h"
#include "playback/player/engine/party_follow.h"
#include "playback/player/engine/tracks/track_delays.h"
#include "playback/player/engine/tracks/track_labels.h"

namespace {
// Turns the media player's track lists into the controller's options and sends choices back by
// track id. onTracks rebuilds the options and then makes the automatic choices, while
// onChosenTracks only rebuilds. An index here is a position in the filtered selectable lists, so
// the options and the apply methods must build on the same lists. audioChosenForLink and
// subtitleChosenForLink hold the link index already served, which keeps a later report of the
// lists from overriding the user's pick.
const QString kAudio = QStringLiteral("audio");
const QString kSub = QStringLiteral("sub");
} // namespace

QList<MediaTrack> PlayerScreenState::selectableAudioTracks() const
{
    return m_media ? selectableTracks(m_media->tracks(), kAudio) : QList<MediaTrack>();
}

QList<MediaTrack> PlayerScreenState::selectableSubtitleTracks() const
{
    return m_media ? selectableTracks(m_media->tracks(), kSub) : QList<MediaTrack>();
}

void PlayerScreenState::onTracks()
{
    if (!m_media || !isOpen())
        return;
    refreshTrackOptions();
    autoChooseAudioTrack();
    autoChooseSubtitleTrack();
}

void PlayerScreenState::onChosenTracks()
{
    if (m_media && isOpen())
        refreshTrackOptions();
}

void PlayerScreenState::refreshTrackOptions()
{
    if (!m_media || !m_controller)
        return;
    QList<TrackOption> audio;
    for (const MediaTrack& t : selectableAudioTracks())
        audio.append(trackOptionOf(t));
    QList<TrackOption> subtitles;
    for (const MediaTrack& t : selectableSubtitleTracks())
        subtitles.append(trackOptionOf(t));
    // Gives -1 for an id that has no option, which leaves nothing marked as selected.
    auto indexOf = [](const QList<TrackOption>& options, const QString& id) {
        for (int i = 0; i < options.size(); ++i)
            if (options[i].id == id)
                return i;
        return -1;
    };
    const int audioIndex = indexOf(audio, m_media->audioTrackId());
    const QString& sid = m_media->subtitleTrackId();
    int subtitleIndex = -1;
    // "auto" names no track, so the first option is shown as selected; "no" keeps -1. With two
    // subtitles, "auto" gives 0 and the second track's id gives 1.
    if (sid == QLatin1String("auto"))
        subtitleIndex = subtitles.isEmpty() ? -1 : 0;
    else if (sid != QLatin1String("no"))
        subtitleIndex = indexOf(subtitles, sid);
    PlayerController& c = *m_controller;
    // Repeated reports with equal lists and indexes end here, so the controller is told only of
    // differences.
    if (audio == c.audioTracks && subtitles == c.subtitleTracks && audioIndex == c.audioTrackIndex &&
        subtitleIndex == c.subtitleTrackIndex)
        return;
    c.setTrackOptions(std::move(audio), std::move(subtitles), audioIndex, subtitleIndex);
}

void PlayerScreenState::autoChooseAudioTrack()
{
    // Both indexes start at -1, so nothing is chosen before a link becomes current.
    if (!m_media || audioChosenForLink == currentLinkIndex)
        return;
    const QList<MediaTrack> tracks = selectableAudioTracks();
    if (tracks.isEmpty())
        return; // a later report of the lists tries again
    // Set before the selection, so a report of the lists arriving during it would return at the
    // check above.
    audioChosenForLink = currentLinkIndex;
    m_requestedAudioId = tracks.first().id;
    m_media->selectAudioTrack(tracks.first().id);
    refreshTrackOptions();
    // A party's audio choice may replace the first track.
    if (party)
        applyPartyAudio(party->state());
}

void PlayerScreenState::autoChooseSubtitleTrack()
{
    if (!m_media || subtitleChosenForLink == currentLinkIndex)
        return;
    const QList<MediaTrack> tracks = selectableSubtitleTracks();
    if (tracks.isEmpty())
        return;
    subtitleChosenForLink = currentLinkIndex;
    const QString preferred = m_state ? m_state->playerPrefs().subtitleLanguage : QString();
    // The first track is the fallback. With tracks fa, en, en and the preference "en", the second
    // is taken; with "de", the first stays.
    QString id = tracks.first().id;
    if (preferred == QLatin1String("off")) {
        id = QStringLiteral("no");
    } else if (!preferred.isEmpty()) {
        for (const MediaTrack& t : tracks)
            if (t.language == preferred) {
                id = t.id;
                break;
            }
    }
    m_media->selectSubtitleTrack(id);
    refreshTrackOptions();
}

void PlayerScreenState::applySubtitleTrack(int index)
{
    if (!m_media)
        return;
    // A negative index turns subtitles off, while one past the end is ignored.
    if (index < 0) {
        m_media->selectSubtitleTrack(QStringLiteral("no"));
        return;
    }
    const QList<MediaTrack> tracks = selectableSubtitleTracks();
    if (index < tracks.size())
        m_media->selectSubtitleTrack(tracks[index].id);
}

void PlayerScreenState::applyAudioTrack(int index)
{
    if (!m_media)
        return;
    const QList<MediaTrack> tracks = selectableAudioTracks();
    // Unlike subtitles, audio has no off choice, so a negative index is ignored too.
    if (index < 0 || index >= tracks.size())
        return;
    m_requestedAudioId = tracks[index].id;
    m_media->selectAudioTrack(tracks[index].id);
    if (party) {
        const QString descriptor = audioTrackDescriptor(index, tracks[index]);
        // Recorded before publishing, in the link:descriptor form that marks a party choice as
        // applied: link 2 with descriptor x gives "2:x".
        lastPartyAudioKey = QString::number(currentLinkIndex) + QLatin1Char(':') + descriptor;
        broadcastPlaybackState(std::nullopt, descriptor);
    }
}

// The delay goes straight to the media player and is not kept here, so without a player the call
// has no effect.
void PlayerScreenState::setSubtitleDelay(qint64 ms)
{
    if (m_media)
        m_media->setStringProperty(QStringLiteral("sub-delay"), delayPropertyText(ms));
}

void PlayerScreenState::setAudioDelay(qint64 ms)
{
    if (m_media)
        m_media->setStringProperty(QStringLiteral("audio-delay"), delayPropertyText(ms));
}
