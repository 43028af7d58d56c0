#pragma once
// The controls over the playing video, laid out left to right whatever the
// text direction: the gradient, the top bar (back, title, lock on compact
// windows, source chip), on compact windows the centre row (step back,
// play/pause, step forward), and the bottom bar (seek bar; play/pause, steps
// and volume on wide windows, the rate on compact ones; the episodes, party,
// subtitles, settings and full-screen buttons). Rebuilt in place from the
// controller; the seek bar alone follows the position.
//
// Everything but the seek bar lies on one layer drawn from a picture of it,
// made again only when something on it changes: each video frame under the
// overlay copies that picture instead of painting the gradient and every
// control again. The seek bar, which changes as the position moves, lies
// above that layer and repaints its own rectangle only.
#include <QPointer>
#include <QWidget>
#include <functional>

class OverlayButton;
class OverlayLayerEffect;
class PartyIcon;
class PlayerController;
class SeekBar;
class SourceChip;
class TextView;
class VolumeControl;

struct PlayerOverlayActions
{
    std::function<void()> closePage;
    std::function<void(int)> seekByStep; // seconds, negative = back
    std::function<void()> showControls;
    std::function<void()> lock;          // compact windows only
    std::function<void()> toggleFullScreen;
    std::function<bool()> isFullScreen;
    std::function<int()> partyMemberCount;
};

class PlayerOverlay : public QWidget
{
    Q_OBJECT
public:
    PlayerOverlay(PlayerController* controller, PlayerOverlayActions actions, QWidget* parent = nullptr);

    // Reads the controller (and the window class) again and lays out.
    void refresh();
    bool isCompact() const { return m_compact; }
    bool hasWideCaptions() const { return m_wideCaptions; }
    // Paints of the overlay's layer (the gradient and the controls but the seek bar).
    int paintCount() const { return m_paints; }
    // The overlay's opacity as it fades in and out (1: opaque).
    void setFade(qreal opacity);
    // The part of the overlay a side panel covers (its coordinates; empty:
    // none): nothing of the overlay is drawn there, so no control or caption
    // reads through the panel.
    void setCovered(const QRect& covered);
    // Where the controls lie, in the overlay's coordinates: the bottom of the
    // top bar and the top of the seek bar.
    int topBarBottom() const { return m_topBarBottom; }
    int seekBarTop() const;

    SeekBar* seekBar() const { return m_seek; }
    VolumeControl* volumeControl() const { return m_volume; }
    OverlayButton* backButton() const { return m_back; }
    OverlayButton* lockButton() const { return m_lock; }
    OverlayButton* playButton() const { return m_compact ? m_centrePlay : m_barPlay; }
    OverlayButton* stepBackButton() const { return m_compact ? m_centreBack : m_barBack; }
    OverlayButton* stepForwardButton() const { return m_compact ? m_centreForward : m_barForward; }
    OverlayButton* episodesButton() const { return m_episodes; }
    OverlayButton* partyButton() const { return m_party; }
    OverlayButton* subtitlesButton() const { return m_subtitles; }
    OverlayButton* settingsButton() const { return m_settings; }
    OverlayButton* fullScreenButton() const { return m_fullScreen; }
    SourceChip* sourceChip() const { return m_sourceChip; }
    TextView* titleText() const { return m_title; }
    TextView* episodeText() const { return m_episode; }
    TextView* rateLabel() const { return m_rate; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void layoutControls();
    OverlayButton* barButton(const QString& icon, const QString& tooltip, std::function<void()> onTap);

    QPointer<PlayerController> m_controller;
    PlayerOverlayActions m_actions;
    bool m_compact = false;
    bool m_wideCaptions = false;
    int m_paints = 0;
    int m_topBarBottom = 0;
    QWidget* m_layer;              // the gradient, parent of every control but the seek bar
    OverlayLayerEffect* m_layerEffect;
    // top bar
    OverlayButton* m_back;
    TextView* m_title;
    TextView* m_episode;
    OverlayButton* m_lock;
    SourceChip* m_sourceChip;
    // centre row
    OverlayButton* m_centreBack;
    OverlayButton* m_centrePlay;
    OverlayButton* m_centreForward;
    // bottom bar
    SeekBar* m_seek;
    OverlayButton* m_barPlay;
    OverlayButton* m_barBack;
    OverlayButton* m_barForward;
    VolumeControl* m_volume;
    TextView* m_rate;
    OverlayButton* m_episodes;
    OverlayButton* m_party;
    PartyIcon* m_partyIcon;
    OverlayButton* m_subtitles;
    OverlayButton* m_settings;
    OverlayButton* m_fullScreen;
};

// The episode line of a series: "فصل S، قسمت E" and " · " with the episode's title when it has one.
QString playerEpisodeLine(const PlayerController& controller);
