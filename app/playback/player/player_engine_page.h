#pragma once
// The page that hosts the player's engine until the player screen has its
// views: black, with the video filling it. Escape closes it; closing runs
// the engine's teardown (with its forced progress report).
#include "playback/player/player_screen.h"
#include "playback/player/player_screen_state.h"
#include "playback/player/player_timings.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class MpvVideoView;

// What a run without a screen (the headless probe, tests) puts in place of
// the real media player and durations; also told of every engine created.
struct PlayerEngineOverrides
{
    PlayerScreenState::MediaPlayerFactory mediaFactory; // none: libmpv with its video view
    PlayerTimings timings;
    std::function<void(PlayerScreenState*)> onEngineCreated;
};
void setPlayerEngineOverrides(std::optional<PlayerEngineOverrides> overrides);
// The durations of the engines made now.
PlayerTimings currentPlayerTimings();

class PlayerEnginePage : public QWidget
{
    Q_OBJECT
public:
    explicit PlayerEnginePage(PlayerScreen screen, QWidget* parent = nullptr);
    ~PlayerEnginePage() override;

    PlayerScreenState* engine() const { return m_engine; }
    MpvVideoView* videoView() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    PlayerScreenState* m_engine = nullptr;
    QPointer<MpvVideoView> m_video;
    bool m_shown = false;
};
