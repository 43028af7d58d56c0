#pragma once
// The media player on libmpv. One core per player, made at the first open
// (after libmpv has loaded), with: no youtube-dl, scripts or user
// configuration (the loader's core), an idle core that stays at the end of a
// file and reports it (idle, keep-open), no external subtitle or audio files
// looked up beside the media, no terminal, no input bindings. Every media
// request carries the headers given to open.
//
// Events are drained on the UI thread: libmpv's wakeup callback only posts a
// call to the player. Each open starts a new load; libmpv names every load
// by its playlist entry, and events of any other entry (the end of the one
// it replaced, its last positions) are dropped. Values that a new load may
// report unchanged (the same clip opened again) are read afresh once the
// file is loaded.
#include "core/base/shared_result.h"
#include "playback/player/engine/media_player.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <atomic>
#include <mpv/client.h>

class MpvVideoView;

class MpvMediaPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    // video: drawn by an MpvVideoView through the render API (vo=libmpv);
    // none: no picture and no sound (vo=null, ao=null), for runs without a screen.
    enum class Output { video, none };

    explicit MpvMediaPlayer(Output output, QObject* parent = nullptr);
    ~MpvMediaPlayer() override;

    QCoro::Task<> open(QString url, MediaHeaders headers) override;
    QCoro::Task<> play() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> seek(qint64 positionMs) override;
    void selectAudioTrack(const QString& id) override;
    void selectSubtitleTrack(const QString& id) override;
    void setVolume(double percent) override;
    void setSpeed(double rate) override;
    void setStringProperty(const QString& name, const QString& value) override;
    void dispose() override;

    Output output() const { return m_output; }
    bool isDisposed() const { return m_disposed; }
    // The core, null until the first open has made it.
    mpv_handle* handle() const { return m_handle; }
    // A property's value as libmpv gives it now, read synchronously (tools
    // and tests); "" without a core or when libmpv has no such value.
    QString readStringProperty(const char* name) const;
    // The number of loads started so far.
    quint64 loadCount() const { return m_loadSerial; }

private:
    friend class MpvVideoView;
    // Called by the video view that draws this player.
    void attachView(MpvVideoView* view);
    void viewGone(MpvVideoView* view);

    // Replies of libmpv to one request.
    struct Reply
    {
        int error = 0;
        qint64 entryId = -1; // loadfile: the playlist entry of the new load
    };
    enum class RequestKind { command, loadfile, propertyRead };
    struct Pending
    {
        RequestKind kind = RequestKind::command;
        quint64 loadSerial = 0;
        int property = 0;
        SharedResult<Reply> reply;
    };

    QCoro::Task<bool> ensureCore();
    bool makeCore();
    // The view's render context on the core, made at the first open.
    bool ensureRenderContext();
    QCoro::Task<Reply> send(mpv_node* command, RequestKind kind);
    void setProperty(const char* name, const QString& value);
    void setFlag(const char* name, bool value);
    void setDouble(const char* name, double value);
    void readAfresh(int property);

    static void wakeup(void* self);
    void drainEvents();
    void handleEvent(const mpv_event& event);
    void handleReply(const mpv_event& event);
    void handleProperty(int property, const mpv_event_property& value);
    void nameLoad(qint64 entryId);
    void loadStarted(qint64 entryId);
    void loadEnded(qint64 entryId, int reason, int error);
    bool loadIsCurrent() const { return m_loadStarted && !m_loadEnded; }
    void updatePlaying();
    void destroyCore();

    Output m_output;
    mpv_handle* m_handle = nullptr;
    QPointer<MpvVideoView> m_view;
    std::atomic<bool> m_wakePosted{false};
    bool m_draining = false;
    bool m_disposed = false;
    bool m_destroyAfterDrain = false;
    bool m_coreFailed = false;

    quint64 m_nextRequest = 1;
    QHash<quint64, Pending> m_pending;

    // The current load.
    quint64 m_loadSerial = 0;
    qint64 m_loadEntry = -1;   // its playlist entry, -1 until libmpv has named it
    bool m_loadStarted = false;
    bool m_loadEnded = false;
    bool m_fileLoaded = false;
    QSet<qint64> m_startedEntries;                // entries started while ours was unnamed
    QHash<qint64, QPair<int, int>> m_endedEntries; // entry → (reason, error), likewise
    bool m_paused = false;

    // Settings given before the core exists, applied when it is made.
    double m_volume = 100;
    double m_speed = 1;
    QHash<QString, QString> m_stringProperties;
};
