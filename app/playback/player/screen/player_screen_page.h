#pragma once
// The full-window page on which a title plays. It owns the engine (the
// controller and the media player) and stacks its layers in the order of
// PlayerLayer, from the video at the back to the side-panel host and the lock
// layer at the front. Clicks on the video of a wide window toggle playback;
// on a compact one they show or hide the controls.
//
// Only the screen pushed last shows the player: when a newer one is pushed,
// this page tears down and turns black until its route is closed.
#include "core/base/clock_timer.h"
#include "playback/player/engine/player_screen.h"
#include "playback/player/engine/player_timings.h"
#include "playback/player/screen/player_layers.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class CrossFadeGroup;
class DisplayAwake;
class GestureFeedback;
class LockLayer;
class MpvVideoView;
class NextEpisodeCard;
class PlayerBackdrop;
class PlayerController;
class PlayerErrorView;
class PlayerGestureLayer;
class PlayerKeyHandler;
class PlayerLoadingView;
class PlayerOverlay;
class PartyChatOverlay;
class PartyPanel;
struct PartyPanelInput;
class PlayerEngine;
class PlayerTapSurface;
class SeekRipple;
class SidePanelHost;
class SkipIntroButton;
class Spinner;
class SubtitleView;

class PlayerScreenPage : public QWidget
{
    Q_OBJECT
public:
    explicit PlayerScreenPage(PlayerScreen screen, QWidget* parent = nullptr);
    ~PlayerScreenPage() override;

    PlayerEngine* engine() const { return m_engine; }
    PlayerController* controller() const;
    MpvVideoView* videoView() const;
    const QString& key() const { return m_key; }

    // ---- operations ----
    void showControls();
    void toggleControls();
    void tapPlayToggle();
    void seekByStep(int seconds);
    void handleBack();
    void closePage();
    // Runs the teardown once (the page's route leaving, a newer player, the page going).
    void teardown();

    // ---- state ----
    bool controlsVisible() const { return m_controlsVisible; }
    bool isHideTimerActive() const { return m_hideTimer.isActive(); }
    bool fullScreen() const { return m_fullScreen; }
    bool isBlack() const { return m_black; }
    bool isTornDown() const { return m_tornDown; }
    int feedbackStep() const { return m_feedbackStep; }
    int feedbackCounter() const { return m_feedbackCounter; }
    // The rectangle of the video area.
    QRect videoArea() const;
    bool isCompact() const;

    PlayerOverlay* overlay() const { return m_overlay; }
    PlayerLoadingView* loadingView() const { return m_loading; }
    PlayerErrorView* errorView() const { return m_error; }
    // The loading and error views, cross-fading as the phase changes.
    CrossFadeGroup* phaseViews() const { return m_phaseViews; }
    NextEpisodeCard* nextEpisodeCard() const { return m_nextCard; }
    SkipIntroButton* skipIntroButton() const { return m_skipIntro; }
    SidePanelHost* panelHost() const { return m_host; }
    // The party's chat bubbles over the picture, and the party panel while it is open.
    PartyChatOverlay* partyChatOverlay() const { return m_partyChat; }
    PartyPanel* partyPanel() const;
    LockLayer* lockLayer() const { return m_lockLayer; }
    PlayerBackdrop* backdrop() const { return m_backdrop; }
    // The media's own subtitle lines and a loaded file's cues, under the brightness veil.
    SubtitleView* mediaSubtitleView() const { return m_mediaSubtitles; }
    SubtitleView* cueView() const { return m_cues; }
    QWidget* brightnessVeil() const { return m_veil; }
    QWidget* spinner() const;
    DisplayAwake* displayAwake() const { return m_awake; }
    PlayerGestureLayer* gestureLayer() const { return m_gestures; }
    PlayerTapSurface* tapSurface() const { return m_tapSurface; }
    SeekRipple* seekRipple() const { return m_ripple; }
    PlayerKeyHandler* keyHandler() const { return m_keys; }
    // The level pill the volume keys show for a moment.
    GestureFeedback* keyFeedback() const { return m_keyFeedback; }
    // The page's layers from back to front.
    const PlayerLayerStack& layers() const { return m_layers; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onControllerReady(PlayerController* controller);
    void onControllerChanged();
    void onEngineChanged();
    void rebuild();
    void place();
    // The skip-intro button, the next-episode card and the subtitle lines in the video area.
    void placePromptsAndSubtitles(const QRect& area);
    // The overlay draws nothing under the side panel's surface.
    void coverOverlayUnderPanel();
    void setControlsShown(bool shown);
    void applyControlsRule();
    void turnBlack();
    void followWindowState();
    // The input layers over the video and the keyboard (player_screen_input.cpp).
    void buildInputLayers(PlayerController* controller);
    void refreshInputLayers(bool playingPhase);
    void placeInputLayers(const QRect& area);
    void showVolumeFeedback();
    // The video area's picture in page coordinates, for the still under the side panels.
    QImage videoStill() const;
    void placeKeyFeedback();
    void stopInputLayers();
    // The party panel's input and the chat bubbles, read again from the engine.
    PartyPanelInput partyPanelInput() const;
    void refreshPartyViews(bool playingPhase);

    PlayerEngine* m_engine = nullptr;
    PlayerTimings m_timings;
    QString m_key;
    QPointer<MpvVideoView> m_video;
    QPointer<QWidget> m_picture; // the video view, or a stand-in picture of a run without libmpv
    QWidget* m_videoArea = nullptr;
    PlayerBackdrop* m_backdrop = nullptr;
    QWidget* m_veil = nullptr;
    SubtitleView* m_mediaSubtitles = nullptr;
    Spinner* m_spinner = nullptr;
    PlayerOverlay* m_overlay = nullptr;
    SubtitleView* m_cues = nullptr;
    NextEpisodeCard* m_nextCard = nullptr;
    SkipIntroButton* m_skipIntro = nullptr;
    PlayerLoadingView* m_loading = nullptr;
    PlayerErrorView* m_error = nullptr;
    CrossFadeGroup* m_phaseViews = nullptr;
    SidePanelHost* m_host = nullptr;
    PartyChatOverlay* m_partyChat = nullptr;
    QPointer<PartyPanel> m_partyPanel;
    LockLayer* m_lockLayer = nullptr;
    DisplayAwake* m_awake = nullptr;
    PlayerGestureLayer* m_gestures = nullptr;
    PlayerTapSurface* m_tapSurface = nullptr;
    SeekRipple* m_ripple = nullptr;
    PlayerKeyHandler* m_keys = nullptr;
    QTimer m_hideTimer;
    GestureFeedback* m_keyFeedback = nullptr;
    ClockTimer m_keyFeedbackTimer;
    class AnimationClock* m_overlayClock = nullptr;
    bool m_controlsVisible = true;
    bool m_shown = false;
    bool m_tornDown = false;
    bool m_black = false;
    bool m_fullScreen = false;
    bool m_pointerHidden = false;
    int m_feedbackStep = 0;
    int m_feedbackCounter = 0;
    QPointer<QWidget> m_window;
    PlayerLayerStack m_layers;
};
