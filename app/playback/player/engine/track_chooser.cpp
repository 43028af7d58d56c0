/*
 * Keeps the controller's track options in step with the media player and picks tracks once per
 * load. A track report enters through onTracks, which rebuilds the options and then makes
 * whichever automatic choices are still open; each choice goes to the media and rebuilds the
 * options again. startLoad has to run before the new load's tracks are reported, or the flags of
 * the previous load suppress the choices. Panel indexes refer to the same filtered lists, in the
 * same order, from which the options are built.
 */
#include "playback/player/engine/track_chooser.h"

#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/tracks/track_delays.h"
#include "playback/player/engine/tracks/track_labels.h"

#include <algorithm>

namespace {
const QString kAudio = QStringLiteral("audio");
const QString kSub = QStringLiteral("sub");
} // namespace

TrackChooser::TrackChooser(std::function<QString()> preferredSubtitleLanguage, QObject* parent)
    : QObject(parent), m_preferredSubtitleLanguage(std::move(preferredSubtitleLanguage))
{
}

void TrackChooser::startLoad()
{
    m_audioChosen = false;
    m_subtitleChosen = false;
    // A leftover id would otherwise be reported by currentAudioTrackId as the new load's track.
    m_requestedAudioId.clear();
}

QList<MediaTrack> TrackChooser::selectableAudioTracks() const
{
    return m_media ? selectableTracks(m_media->tracks(), kAudio) : QList<MediaTrack>();
}

QList<MediaTrack> TrackChooser::selectableSubtitleTracks() const
{
    return m_media ? selectableTracks(m_media->tracks(), kSub) : QList<MediaTrack>();
}

QString TrackChooser::currentAudioTrackId() const
{
    // Unlike playingAudioTrackId, this is not checked against the offered tracks, so it can return
    // "auto" or an id that is not in the list.
    if (!m_requestedAudioId.isEmpty())
        return m_requestedAudioId;
    return m_media ? m_media->audioTrackId() : QString();
}

QString TrackChooser::playingAudioTrackId() const
{
    if (!m_media)
        return {};
    // With tracks 1 and 2, nothing requested and the media on "auto", the answer is 2 if the list
    // marks 2, and 1 if it marks none. A requested id that is not offered is passed over.
    const QList<MediaTrack> tracks = selectableAudioTracks();
    auto offered = [&tracks](const QString& id) {
        return std::any_of(tracks.begin(), tracks.end(), [&id](const MediaTrack& t) { return t.id == id; });
    };
    // The track asked for last plays as soon as the media takes it.
    if (offered(m_requestedAudioId))
        return m_requestedAudioId;
    // The media's list marks the track it plays, also while its own choice is "auto".
    for (const MediaTrack& t : tracks)
        if (t.selected)
            return t.id;
    if (offered(m_media->audioTrackId()))
        return m_media->audioTrackId();
    // "auto" with no track marked yet: the media starts with the first.
    if (m_media->audioTrackId() == QLatin1String("auto") && !tracks.isEmpty())
        return tracks.first().id;
    return {};
}

void TrackChooser::requestAudioTrack(const QString& id)
{
    if (!m_media)
        return;
    // Stored before the refresh, so the options show the new track even if the media has not
    // switched yet.
    m_requestedAudioId = id;
    m_media->selectAudioTrack(id);
    refreshTrackOptions();
}

bool TrackChooser::onTracks()
{
    if (!m_media)
        return false;
    refreshTrackOptions();
    const bool audioChosen = autoChooseAudioTrack();
    autoChooseSubtitleTrack();
    return audioChosen;
}

void TrackChooser::refreshTrackOptions()
{
    // The media pointer clears itself when its object dies, but the controller is a plain pointer:
    // setController must replace or clear it before the controller is destroyed.
    if (!m_media || !m_controller)
        return;
    QList<TrackOption> audio;
    for (const MediaTrack& t : selectableAudioTracks())
        audio.append(trackOptionOf(t));
    QList<TrackOption> subtitles;
    for (const MediaTrack& t : selectableSubtitleTracks())
        subtitles.append(trackOptionOf(t));
    auto indexOf = [](const QList<TrackOption>& options, const QString& id) {
        for (int i = 0; i < options.size(); ++i)
            if (options[i].id == id)
                return i;
        return -1;
    };
    const int audioIndex = indexOf(audio, playingAudioTrackId());
    const QString& sid = m_media->subtitleTrackId();
    // "auto" is shown as the first option; "no" and an id that is not offered both give -1. With
    // options 3 and 5, id "5" gives index 1.
    int subtitleIndex = -1;
    if (sid == QLatin1String("auto"))
        subtitleIndex = subtitles.isEmpty() ? -1 : 0;
    else if (sid != QLatin1String("no"))
        subtitleIndex = indexOf(subtitles, sid);
    PlayerController& c = *m_controller;
    // One track report can refresh up to three times, so the controller is called only when a list
    // or an index differs.
    if (audio == c.audioTracks && subtitles == c.subtitleTracks && audioIndex == c.audioTrackIndex &&
        subtitleIndex == c.subtitleTrackIndex)
        return;
    c.setTrackOptions(std::move(audio), std::move(subtitles), audioIndex, subtitleIndex);
}

bool TrackChooser::autoChooseAudioTrack()
{
    if (!m_media || m_audioChosen)
        return false;
    const QList<MediaTrack> tracks = selectableAudioTracks();
    if (tracks.isEmpty())
        return false; // a later report of the lists tries again
    // Set before the request, so that a track report arriving during it cannot choose a second
    // time.
    m_audioChosen = true;
    requestAudioTrack(tracks.first().id);
    return true;
}

void TrackChooser::autoChooseSubtitleTrack()
{
    if (!m_media || m_subtitleChosen)
        return;
    const QList<MediaTrack> tracks = selectableSubtitleTracks();
    if (tracks.isEmpty())
        return;
    // Marked as chosen even when the preference is "off", so later reports in this load do not
    // turn subtitles on.
    m_subtitleChosen = true;
    const QString preferred = m_preferredSubtitleLanguage ? m_preferredSubtitleLanguage() : QString();
    // The first track is the fallback for an empty preference and for a language no track has.
    // With tracks "en" and "fa", "fa" picks the second and "de" the first. Languages must match
    // exactly.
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

void TrackChooser::applySubtitleTrack(int index)
{
    if (!m_media)
        return;
    // Any negative index turns subtitles off, while one past the end is ignored and keeps the
    // current track.
    if (index < 0) {
        m_media->selectSubtitleTrack(QStringLiteral("no"));
        return;
    }
    const QList<MediaTrack> tracks = selectableSubtitleTracks();
    if (index < tracks.size())
        m_media->selectSubtitleTrack(tracks[index].id);
}

void TrackChooser::applyAudioTrack(int index)
{
    if (!m_media)
        return;
    const QList<MediaTrack> tracks = selectableAudioTracks();
    if (index < 0 || index >= tracks.size())
        return;
    // Remembered as in requestAudioTrack, but only this path emits the signal, so automatic
    // choices are not announced as the user's.
    m_requestedAudioId = tracks[index].id;
    m_media->selectAudioTrack(tracks[index].id);
    Q_EMIT audioChosenByUser(index, tracks[index]);
}

void TrackChooser::setSubtitleDelay(qint64 ms)
{
    // The delay is not stored here: without a media player the call has no effect and nothing is
    // sent later.
    if (m_media)
        m_media->setStringProperty(QStringLiteral("sub-delay"), delayPropertyText(ms));
}

void TrackChooser::setAudioDelay(qint64 ms)
{
    if (m_media)
        m_media->setStringProperty(QStringLiteral("audio-delay"), delayPropertyText(ms));
}
