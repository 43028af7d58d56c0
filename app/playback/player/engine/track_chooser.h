#pragma once
// The player's tracks: the audio and subtitle options built from the media
// player's lists, the automatic choice of each once per load (the first
// audio track; the preferred subtitle language, or none when it is "off"),
// the user's selections and the delays sent to the media player.
#include "playback/player/engine/media_player.h"

#include <QObject>
#include <QPointer>
#include <functional>

class PlayerController;

class TrackChooser : public QObject
{
    Q_OBJECT
public:
    // `preferredSubtitleLanguage` is read at each automatic choice ("" none, "off" no subtitle).
    explicit TrackChooser(std::function<QString()> preferredSubtitleLanguage, QObject* parent = nullptr);

    // The media player and controller the choices go to; the engine sets them as it makes them.
    void setMediaPlayer(MediaPlayer* media) { m_media = media; }
    void setController(PlayerController* controller) { m_controller = controller; }

    // A new load begins: its tracks are chosen again once the media reports them.
    void startLoad();
    bool isAudioChosen() const { return m_audioChosen; }
    bool isSubtitleChosen() const { return m_subtitleChosen; }

    QList<MediaTrack> selectableAudioTracks() const;
    QList<MediaTrack> selectableSubtitleTracks() const;
    // The audio track last asked for on this load, else the media's.
    QString currentAudioTrackId() const;
    // The offered audio track that plays now ("" none): the one asked for
    // last, else the one the media's list marks, else the media's choice
    // ("auto": the first).
    QString playingAudioTrackId() const;
    // Asks the media for audio track `id` (a choice made for the user, not published).
    void requestAudioTrack(const QString& id);

    // The media's lists changed: options rebuilt, then the automatic choices.
    // True when the audio was chosen just now.
    bool onTracks();
    // The media's current tracks changed: the options follow.
    void refreshTrackOptions();

    // The user's choices from the panel (an index into the options; -1: no subtitle).
    void applyAudioTrack(int index);
    void applySubtitleTrack(int index);
    void setSubtitleDelay(qint64 ms);
    void setAudioDelay(qint64 ms);

Q_SIGNALS:
    // The user chose audio track `index` of the options (for the party to publish).
    void audioChosenByUser(int index, const MediaTrack& track);

private:
    bool autoChooseAudioTrack();
    void autoChooseSubtitleTrack();

    std::function<QString()> m_preferredSubtitleLanguage;
    QPointer<MediaPlayer> m_media;
    PlayerController* m_controller = nullptr;
    QString m_requestedAudioId; // reset by every new load
    bool m_audioChosen = false;
    bool m_subtitleChosen = false;
};
