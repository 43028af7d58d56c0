// The player screen's input: the gesture layer of compact windows, the tap
// surface of wide ones, the double-tap ripple and the keyboard handler.
#include "playback/player/screen/player_screen_page.h"

#include "core/chrome/window_full_screen.h"
#include "core/state/app_state.h"
#include "kit/controls/spinner.h"
#include "kit/layers/navigator.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/screen/gesture_feedback.h"
#include "playback/player/screen/gesture_math.h"
#include "playback/player/screen/player_gesture_layer.h"
#include "playback/player/screen/player_keys.h"
#include "playback/player/screen/seek_ripple.h"

// Builds the input widgets, all hidden until refreshInputLayers() shows the ones that fit the
// phase and the window, and then the key handler with its actions. Runs from onControllerReady(),
// before the first rebuild() there.
void PlayerScreenPage::buildInputLayers(PlayerController* c)
{
    const QPointer<PlayerScreenPage> self(this);
    m_tapSurface = new PlayerTapSurface([this] { tapPlayToggle(); }, [] { toggleWindowFullScreen(); }, this);
    m_gestures = new PlayerGestureLayer(
        c, [this] { toggleControls(); },
        [this](bool right) {
            if (PlayerController* pc = controller())
                seekByStep(right ? pc->seekStep : -pc->seekStep);
        },
        this);
    m_ripple = new SeekRipple(this);
    m_keyFeedback = new GestureFeedback(this);
    m_keyFeedback->hide();
    m_layers.put(PlayerLayer::input, m_tapSurface);
    m_layers.put(PlayerLayer::input, m_gestures);
    m_layers.put(PlayerLayer::input, m_ripple);
    m_layers.put(PlayerLayer::feedback, m_keyFeedback);
    connect(&m_keyFeedbackTimer, &ClockTimer::timeout, m_keyFeedback, &QWidget::hide);
    m_tapSurface->hide();
    m_gestures->hide();
    m_ripple->hide();

    PlayerKeyActions keys;
    // Wraps an action so that it does nothing when the page is gone or has no controller. Both are
    // looked up when the key is pressed, not when the action is made.
    auto withController = [self](auto f) {
        return [self, f] {
            if (self && self->controller())
                f(*self->controller());
        };
    };
    keys.togglePlay = withController([](PlayerController& pc) { pc.togglePlay(); });
    keys.showControls = [self] {
        if (self)
            self->showControls();
    };
    // The sign gives the direction and the controller the length: -1 with a seekStep of 10 seeks
    // 10 seconds back.
    keys.seekByStep = [self](int sign) {
        if (self && self->controller())
            self->seekByStep(sign * self->controller()->seekStep);
    };
    // The volume keys show the level briefly, as a volume drag does.
    keys.changeVolume = [self](double delta) {
        if (!self || !self->controller())
            return;
        self->controller()->setVolumeLevel(self->controller()->volume + delta);
        self->showVolumeFeedback();
    };
    keys.toggleMute = [self] {
        if (!self || !self->controller())
            return;
        self->controller()->toggleMute();
        self->showVolumeFeedback();
    };
    keys.fullScreen = [] { toggleWindowFullScreen(); };
    keys.toggleSubtitles = withController([](PlayerController& pc) { pc.toggleSubtitles(); });
    keys.playNextEpisode = withController([](PlayerController& pc) { pc.playNextEpisode(); });
    keys.handleBack = [self] {
        if (self)
            self->handleBack();
    };
    // Keys count only while the page is visible, not torn down and on top, so a route pushed over
    // it takes them away. Without a navigator or a route nothing is known to cover the page, and
    // it stays active.
    keys.isActive = [self] {
        if (!self || self->m_tornDown || !self->isVisible())
            return false;
        Navigator* navigator = Navigator::of(self);
        if (!navigator)
            return true;
        Route* route = navigator->routeOf(self);
        return !route || navigator->topRoute() == route;
    };
    m_keys = new PlayerKeyHandler(this, std::move(keys), this);
}

void PlayerScreenPage::showVolumeFeedback()
{
    const PlayerController* c = controller();
    if (!c || !m_keyFeedback)
        return;
    const GestureFeedbackValue f = volumeFeedback(c->volume, c->muted);
    m_keyFeedback->setContent(f.icon, f.text, f.level);
    m_keyFeedback->show();
    // Placed after setContent(), because the size hint used for centring can change with the icon
    // and the text.
    placeKeyFeedback();
    m_keyFeedbackTimer.start(PlayerGestureLayer::kFeedbackHideMs);
}

void PlayerScreenPage::placeKeyFeedback()
{
    if (!m_keyFeedback)
        return;
    // Where a gesture's pill shows: centred, at 22.5 % of the video's height.
    const QRect area = videoArea();
    const QSize s = m_keyFeedback->sizeHint();
    // In a 1280 by 720 area at the origin, a pill of 100 by 40 goes to x = 590 and y = 162 - 20 =
    // 142.
    m_keyFeedback->setGeometry(area.left() + (area.width() - s.width()) / 2,
                               area.top() + int(area.height() * 0.225 - s.height() / 2.0), s.width(), s.height());
}

void PlayerScreenPage::refreshInputLayers(bool playingPhase)
{
    if (!m_gestures)
        return;
    const bool compact = isCompact();
    // One of the two surfaces takes the pointer in the playing phase, by window class, and neither
    // does in the other phases.
    m_gestures->setVisible(playingPhase && compact);
    m_tapSurface->setVisible(playingPhase && !compact);
    m_ripple->setVisible(playingPhase);
    // The counter rises with each step, so two steps of the same length in a row can still be told
    // apart.
    m_ripple->follow(m_feedbackCounter, m_feedbackStep);
}

void PlayerScreenPage::placeInputLayers(const QRect& area)
{
    if (!m_gestures)
        return;
    for (QWidget* w : {static_cast<QWidget*>(m_tapSurface), static_cast<QWidget*>(m_gestures),
                       static_cast<QWidget*>(m_ripple)})
        w->setGeometry(area);
    placeKeyFeedback();
}

void PlayerScreenPage::stopInputLayers()
{
    // Null when the page goes before a controller was ready. teardown() calls this ahead of the
    // engine's close(), so that no key or tap starts new work on a controller that is about to go.
    if (m_keys)
        m_keys->stop();
    if (m_gestures) {
        m_gestures->hide();
        m_tapSurface->hide();
    }
}
