/*
 * Runs the player screen from its first show to its teardown: it starts the engine, builds the
 * layers over the video once a controller exists and keeps them in step with it. Taps, timers and
 * buttons change the controller or m_controlsVisible; the change leads to rebuild(), which reads
 * the state again, updates the layers and ends in place() for geometry and stacking. Before the
 * controller is ready only the video area, the backdrop and perhaps the picture exist, hence the
 * many null checks. teardown() acts once, whether the route leaves, another player takes over or
 * the page is destroyed.
 */
#include "playback/player/screen/player_screen_page.h"

#include "core/base/launch.h"
#include "core/chrome/require_sign_in.h"
#include "core/chrome/window_full_screen.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
#include "kit/controls/spinner.h"
#include "kit/layers/navigator.h"
#include "kit/layers/snack_bar.h"
#include "kit/motion/cross_fade_group.h"
#include "kit/tokens/tokens.h"
#include "playback/mpv/mpv_factory.h"
#include "playback/mpv/mpv_video_view.h"
#include "playback/party/party_chat_overlay.h"
#include "playback/party/party_panel.h"
#include "playback/player/engine/party_sync.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "playback/player/engine/player_route_notifier.h"
#include "playback/player/engine/player_screen_rules.h"
#include "playback/player/panels/side_panel_host.h"
#include "playback/player/screen/display_awake.h"
#include "playback/player/screen/lock_layer.h"
#include "playback/player/screen/next_episode_card.h"
#include "playback/player/screen/player_backdrop.h"
#include "playback/player/screen/player_error_view.h"
#include "playback/player/screen/player_loading_view.h"
#include "playback/player/screen/player_overlay.h"
#include "playback/player/screen/skip_intro_button.h"
#include "playback/player/screen/subtitle_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <limits>

namespace {
// A black layer of (1 - brightness) × 0.9 that ignores the pointer.
// How much of the picture the brightness veil takes away: black at (1 - brightness) × 0.9.
double veilAlpha(double brightness)
{
    // Brightness 1 gives 0, 0.5 gives 0.45 and 0 gives 0.9, so within that range some of the
    // picture always shows through. The clamp only matters for a brightness outside 0 to 1.
    return std::clamp((1 - brightness) * 0.9, 0.0, 1.0);
}

// Hidden while its alpha is 0, so full brightness costs no blending over the video. rebuild() sets
// the brightness on each run, so a repaint is asked for only when the alpha differs.
class BrightnessVeil : public QWidget
{
public:
    explicit BrightnessVeil(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void setBrightness(double b)
    {
        const double alpha = veilAlpha(b);
        setVisible(alpha > 0);
        if (alpha != m_alpha) {
            m_alpha = alpha;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), blackAt(m_alpha));
    }

private:
    double m_alpha = 0;
};

// The sign-in gate over the page, while it exists.
QCoro::Task<bool> signInFrom(QPointer<QWidget> page)
{
    // A page that is already gone counts as not signed in. The page is not touched again after the
    // await, during which it may be destroyed.
    if (!page)
        co_return false;
    const bool signedIn = co_await requireSignIn(page);
    co_return signedIn;
}
} // namespace

PlayerScreenPage::PlayerScreenPage(PlayerScreen screen, QWidget* parent)
    : QWidget(parent), m_timings(currentPlayerTimings()), m_key(screen.key)
{
    setObjectName(QStringLiteral("PlayerScreenPage"));
    // Promises Qt that paintEvent() covers every pixel, which it does by filling the whole
    // rectangle with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    m_videoArea = new QWidget(this);
    m_videoArea->setObjectName(QStringLiteral("PlayerVideoArea"));
    // The pointer passes through the video area, so presses on the picture reach the input layers
    // or the page itself.
    m_videoArea->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_backdrop = new PlayerBackdrop(screen.title, m_videoArea);
    m_layers.put(PlayerLayer::video, m_videoArea);

    PlayerEngine::MediaPlayerFactory factory;
    const auto& overrides = playerEngineOverrides();
    // An override replaces the media player as a whole, so no mpv view is made then. The picture
    // is optional: without a pictureFactory, or when it returns null, m_picture stays unset and
    // place() skips it.
    if (overrides && overrides->mediaFactory) {
        factory = overrides->mediaFactory;
        if (overrides->pictureFactory) {
            m_picture = overrides->pictureFactory(m_videoArea);
            if (m_picture) {
                m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
                m_backdrop->raise();
            }
        }
    } else {
        // Called by the engine when it wants a media player, perhaps long after this constructor.
        // Capturing the bare page is sound because the destructor deletes the engine before the
        // page's own members go.
        factory = [this](QObject* parent) -> MediaPlayer* {
            MediaPlayer* player = createMpvMediaPlayer(MpvOutput::video, parent);
            // Shown at once, under the backdrop until playback starts.
            m_video = createMpvVideoView(player, m_videoArea);
            m_video->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_picture = m_video.data();
            m_picture->show();
            // A new child widget lies on top of its siblings, so the backdrop is raised again to
            // keep covering the picture until playback starts.
            m_backdrop->raise();
            place();
            return player;
        };
    }
    // The page is not inside the window yet: the engine finds the app state once it is.
    m_engine = new PlayerEngine(std::move(screen), nullptr, std::move(factory), m_timings, this);
    // Weak, because the engine's callbacks can be invoked from asynchronous work when the page is
    // already being destroyed.
    QPointer<PlayerScreenPage> self(this);
    m_engine->showSnack = [self](const QString& text, const QString& icon) {
        if (self)
            showAppSnackBar(self, text, Icon(icon));
    };
    m_engine->party()->signInGate = [self] { return signInFrom(self.data()); };
    connect(m_engine, &PlayerEngine::controllerReady, this, &PlayerScreenPage::onControllerReady);
    connect(m_engine, &PlayerEngine::changed, this, &PlayerScreenPage::onEngineChanged);
    // Teardown, step 5: the hide timer goes with the engine's own timers.
    connect(m_engine, &PlayerEngine::closing, this, [this] { m_hideTimer.stop(); });
    // Steps 7 and 8: once the media player is gone, before the controller goes.
    connect(m_engine, &PlayerEngine::mediaDisposed, this,
            [this] { PlayerRouteNotifier::instance().releasePlayer(m_key); });

    m_awake = new DisplayAwake(this);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(int(m_timings.controlsHideMs()));
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        PlayerController* c = controller();
        // The rule is checked again here, since playback may have paused or a panel opened after
        // the timer was started.
        if (m_tornDown || !c || !controlsMayHide(c->playing, c->panel))
            return;
        setControlsShown(false);
    });
    connect(&PlayerRouteNotifier::instance(), &PlayerRouteNotifier::changed, this, [this] {
        const QString& current = PlayerRouteNotifier::instance().currentPlayer();
        // Only another player's key turns the page black; an empty key means no player is current
        // and changes nothing.
        if (!m_black && !current.isEmpty() && current != m_key)
            turnBlack();
    });
}

PlayerScreenPage::~PlayerScreenPage()
{
    teardown();
    // The engine goes first: its media player frees the render context while
    // the video view is still there.
    delete m_engine;
    m_engine = nullptr;
}

PlayerController* PlayerScreenPage::controller() const
{
    // Null before the engine has a controller and after the engine is deleted, so callers check
    // the result.
    return m_engine ? m_engine->controller() : nullptr;
}

MpvVideoView* PlayerScreenPage::videoView() const
{
    return m_video;
}

QWidget* PlayerScreenPage::spinner() const
{
    return m_spinner;
}

bool PlayerScreenPage::isCompact() const
{
    // Worked out from the current size each time, so a resize can switch the window class while a
    // video plays. resizeEvent() therefore rebuilds rather than only placing the widgets again.
    return playerLayoutOf(width(), height()).compact;
}

QRect PlayerScreenPage::videoArea() const
{
    const PlayerController* c = controller();
    const QMargins insets = safeAreaInsetsOf(this);
    // With the party panel open on an upright compact page, the video becomes a 16:9 strip at the
    // top and the panel docks under it. A page 390 wide with a top inset of 47 gives a height of
    // 47 + 219 = 266. In every other case the video has the whole page.
    if (c && c->panel == PlayerPanel::party && isCompact() && height() + insets.bottom() > width())
        return QRect(0, 0, width(), insets.top() + int(std::lround(width() * 9.0 / 16.0)));
    return rect();
}

// ---- start-up -------------------------------------------------------------------

void PlayerScreenPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show starts the engine and installs the filters; hiding and showing the page
    // again must not repeat either.
    if (m_shown)
        return;
    m_shown = true;
    // Started once the page is inside the window and shown; the keyboard
    // focus is taken once the navigator has placed it on the new route.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        // The page may have been torn down, or the engine opened, between the show and this
        // deferred call.
        if (!m_engine || m_engine->isOpen() || m_tornDown)
            return;
        m_engine->setAppState(appStateOf(this));
        const auto& overrides = playerEngineOverrides();
        // Runs after the app state is set and before start(), so the override can still adjust the
        // engine before it does any work.
        if (overrides && overrides->onEngineCreated)
            overrides->onEngineCreated(m_engine);
        m_engine->start();
        // The media's own text subtitle lines, drawn by the screen in the subtitle style.
        if (MediaPlayer* media = m_engine->mediaPlayer())
            connect(media, &MediaPlayer::subtitleLinesChanged, this, [this](const QStringList& lines) {
                // The subtitle view is made in onControllerReady(); lines that arrive earlier are
                // dropped.
                if (m_mediaSubtitles && m_engine)
                    m_mediaSubtitles->setMediaLines(lines.join(QLatin1Char('\n')), m_engine->subtitleDirection());
            });
    });
    // The teardown runs as soon as the page's route leaves, not when it is gone.
    if (Navigator* navigator = Navigator::of(this)) {
        const QPointer<Route> route = navigator->routeOf(this);
        connect(navigator, &Navigator::routesChanged, this, [this, route] {
            if (!route || route->isLeaving())
                teardown();
        });
    }
    m_window = window();
    if (m_window)
        m_window->installEventFilter(this);
    // Mouse moves go to the child under the pointer and need not reach the page, so the whole
    // application is watched and eventFilter() picks out those over this page. teardown() removes
    // the filter.
    qApp->installEventFilter(this);
    m_fullScreen = isWindowFullScreen();
}

// Builds everything that needs a controller. The order matters: the views come first, then their
// layers, then the connection to the controller's changes, because rebuild() uses nearly all of
// them without checking each one.
void PlayerScreenPage::onControllerReady(PlayerController* c)
{
    m_veil = new BrightnessVeil(this);
    m_mediaSubtitles = new SubtitleView(c, SubtitleView::Source::media, this);
    m_spinner = new Spinner(56, this);
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);

    PlayerOverlayActions actions;
    actions.closePage = [this] { closePage(); };
    actions.seekByStep = [this](int s) { seekByStep(s); };
    actions.showControls = [this] { showControls(); };
    actions.lock = [this] {
        if (PlayerController* c = controller())
            c->setLocked(true);
    };
    actions.toggleFullScreen = [] { toggleWindowFullScreen(); };
    actions.isFullScreen = [this] { return m_fullScreen; };
    actions.partyMemberCount = [this] { return m_engine ? m_engine->party()->memberCount() : 0; };
    m_overlay = new PlayerOverlay(c, std::move(actions), this);
    m_overlayClock = new AnimationClock(this, Motion::hoverMs);
    m_overlayClock->setCurve(Motion::easeOut());
    // Starts fully shown, to match m_controlsVisible below, so the controls are there at once. It
    // is set before the connection, so the handler does not run for it.
    m_overlayClock->setValue(1);
    connect(m_overlayClock, &AnimationClock::valueChanged, this, [this] {
        const qreal v = m_overlayClock->curvedValue();
        m_overlay->setFade(v);
        const PlayerController* c = controller();
        // Checked on each tick, because the phase can change while a fade is still running. At 0
        // the overlay is hidden, not just transparent.
        m_overlay->setVisible(v > 0 && c && c->phase == PlayerPhase::playing);
    });

    m_cues = new SubtitleView(c, SubtitleView::Source::cues, this);
    m_nextCard = new NextEpisodeCard(c, this);
    m_skipIntro = new SkipIntroButton(
        c, [this] { return m_engine ? m_engine->introEndOrDefault() : 85000; },
        [this] {
            if (m_engine)
                m_engine->skipIntro();
        },
        this);
    // The subtitle lines make room for the prompts as they come and go.
    auto placePrompts = [this] {
        if (!m_tornDown)
            placePromptsAndSubtitles(videoArea());
    };
    connect(m_nextCard, &NextEpisodeCard::shownChanged, this, placePrompts);
    connect(m_skipIntro, &SkipIntroButton::shownChanged, this, placePrompts);
    m_loading = new PlayerLoadingView([this] { handleBack(); }, this);
    PlayerErrorActions errorActions;
    errorActions.tryNextSource = [this] {
        if (PlayerController* c = controller())
            c->tryNextSource();
    };
    errorActions.retry = [this] {
        if (m_engine)
            launchDetached(m_engine->retryPlayback(), "Playback retry");
    };
    // Leaves the page at once. The loading view's back goes through handleBack() instead, which
    // first leaves full screen or closes an open panel.
    errorActions.back = [this] { closePage(); };
    m_error = new PlayerErrorView(std::move(errorActions), this);
    m_phaseViews = new CrossFadeGroup(this, Motion::entranceMs, Motion::emphasizedDecelerate());
    m_phaseViews->add(m_loading);
    m_phaseViews->add(m_error);
    m_host = new SidePanelHost(c, this);
    m_host->setStillSource([this] { return videoStill(); });
    connect(m_host, &SidePanelHost::surfaceMoved, this, &PlayerScreenPage::coverOverlayUnderPanel);
    m_host->setPanelBuilder(PlayerPanel::party, [this](PlayerController*) -> QWidget* {
        // Kept in m_partyPanel so that refreshPartyViews() can hand the panel new input on later
        // rebuilds.
        m_partyPanel = new PartyPanel(partyPanelInput());
        return m_partyPanel;
    });
    m_partyChat = new PartyChatOverlay(nullptr, [this] {
        if (PlayerController* c = controller())
            c->togglePanel(PlayerPanel::party);
    }, this);
    m_partyChat->hide();
    connect(m_partyChat, &PartyChatOverlay::entriesChanged, this, [this] {
        // New or expired entries change the size hint of the chat, and with it the position
        // place() works out.
        if (!m_tornDown)
            place();
    });
    m_lockLayer = new LockLayer(
        [this] {
            if (PlayerController* c = controller())
                c->setLocked(false);
        },
        this);
    m_lockLayer->setHideDelayMs(m_timings.lockHintMs());
    m_lockLayer->hide();
    buildInputLayers(c);

    // The subtitles lie over the controls' gradient, which would darken them
    // while the controls show (they dim with the brightness veil by themselves).
    m_layers.put(PlayerLayer::veil, m_veil);
    m_layers.put(PlayerLayer::spinner, m_spinner);
    m_layers.put(PlayerLayer::overlay, m_overlay);
    m_layers.put(PlayerLayer::subtitles, m_mediaSubtitles);
    m_layers.put(PlayerLayer::subtitles, m_cues);
    m_layers.put(PlayerLayer::prompts, m_nextCard);
    m_layers.put(PlayerLayer::prompts, m_skipIntro);
    m_layers.put(PlayerLayer::phase, m_loading);
    m_layers.put(PlayerLayer::phase, m_error);
    m_layers.put(PlayerLayer::partyChat, m_partyChat);
    m_layers.put(PlayerLayer::panels, m_host);
    m_layers.put(PlayerLayer::lock, m_lockLayer);

    // Connected only now that every view exists. The changes made before this point are picked up
    // by the rebuild() below.
    connect(c, &PlayerController::changed, this, &PlayerScreenPage::onControllerChanged);
    m_controlsVisible = true;
    m_hideTimer.start();
    rebuild();
}

// ---- controller notifications ---------------------------------------------------

void PlayerScreenPage::onControllerChanged()
{
    PlayerController* c = controller();
    if (!c || m_tornDown)
        return;
    // The preferences, the sleep timer, the volume and the speed are the engine's listener's.
    MediaPlayer* media = m_engine->mediaPlayer();
    m_backdrop->setPanning(media && media->isPlaying());
    // Comes before rebuild() so that the views are refreshed with the settled m_controlsVisible.
    // When the rule brings hidden controls back, setControlsShown() already rebuilds once by
    // itself.
    applyControlsRule();
    rebuild();
}

void PlayerScreenPage::onEngineChanged()
{
    // Unlike a controller change, this leaves the hide timer alone, so news from the engine does
    // not keep the controls on screen.
    if (!m_tornDown)
        rebuild();
}

void PlayerScreenPage::applyControlsRule()
{
    const PlayerController* c = controller();
    if (!c)
        return;
    if (controlsMayHide(c->playing, c->panel)) {
        // Permission to hide only starts the countdown afresh; the controls stay until it runs
        // out. When hiding is not allowed, the countdown stops and hidden controls come back.
        m_hideTimer.start();
    } else {
        m_hideTimer.stop();
        setControlsShown(true);
    }
}

void PlayerScreenPage::setControlsShown(bool shown)
{
    const bool changed = shown != m_controlsVisible;
    // Stored before rebuild(), which reads it for the overlay, the subtitles and the pointer.
    m_controlsVisible = shown;
    if (changed)
        rebuild();
}

// Brings each view in line with the controller, the engine and m_controlsVisible. It may run any
// number of times, as it sets states rather than toggling them. A black page returns early, or the
// views hidden by turnBlack() would come back.
void PlayerScreenPage::rebuild()
{
    PlayerController* c = controller();
    if (!c || m_black || !m_overlay)
        return;
    const bool playingPhase = c->phase == PlayerPhase::playing;
    // The backdrop covers the picture until playback starts.
    m_backdrop->setVisible(!c->started);
    m_backdrop->setVeiled(!playingPhase);
    // The cast holds because onControllerReady() stores nothing but a BrightnessVeil in m_veil,
    // and does so before it creates the overlay.
    static_cast<BrightnessVeil*>(m_veil)->setBrightness(c->brightness);

    m_mediaSubtitles->setVisible(c->started && c->subtitleTrackIndex != -1);
    m_mediaSubtitles->setControlsVisible(m_controlsVisible);
    m_mediaSubtitles->setDimming(veilAlpha(c->brightness));
    m_mediaSubtitles->refresh();
    // Shown for buffering during playback only; the connecting and first buffering phases have the
    // loading view.
    m_spinner->setVisible(playingPhase && m_engine->isStreamBuffering());
    refreshInputLayers(playingPhase);

    // The controls stay while a panel is open: the panel's surface (an
    // opaque blurred still of the video under its fill) hides those under it.
    const bool overlayOpaque = m_controlsVisible && !c->locked;
    if (playingPhase) {
        const qreal target = overlayOpaque ? 1 : 0;
        // A resting overlay fades only when it is not yet at its target. A running fade is aimed
        // again at the current target, so showing the controls midway through a fade-out turns it
        // round.
        if (m_overlayClock->value() != target && !(m_overlayClock->isRunning()))
            m_overlayClock->animateTo(target, Motion::hoverMs);
        else if (m_overlayClock->isRunning())
            m_overlayClock->animateTo(target, Motion::hoverMs);
        // Visible from the start of a fade-in, when the clock still reads 0, and through a
        // fade-out until the clock reaches 0 and its handler hides the overlay.
        m_overlay->setVisible(m_overlayClock->value() > 0 || overlayOpaque);
    } else {
        m_overlay->setVisible(false);
    }
    // Set from the wanted state, not the opacity: controls that are fading out or locked stop
    // taking the pointer at once, though they can still be seen.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, !overlayOpaque);
    m_overlay->refresh();

    m_cues->setVisible(c->externalSubtitlesOn && !c->externalCues.isEmpty());
    m_cues->setControlsVisible(m_controlsVisible);
    m_cues->setDimming(veilAlpha(c->brightness));
    m_cues->refresh();
    m_nextCard->refresh();
    m_skipIntro->refresh();

    // The phase view cross-fades; one on its way out keeps what it showed.
    const bool loading = c->phase == PlayerPhase::connecting || c->phase == PlayerPhase::buffering;
    if (loading)
        m_loading->refresh(*c);
    if (c->phase == PlayerPhase::error)
        m_error->refresh(*c);
    // With no view to show, as in the playing phase, whichever one was up fades out.
    m_phaseViews->show(loading ? static_cast<QWidget*>(m_loading)
                               : c->phase == PlayerPhase::error ? static_cast<QWidget*>(m_error) : nullptr);
    // The host gets the window class and the docked position before its refresh(), so that it
    // works with the current values.
    m_host->setCompact(isCompact());
    m_host->setDockedTop(dockedPanelTop(size(), safeAreaInsetsOf(this).top(), c->panel, isCompact()));
    m_host->refresh();
    refreshPartyViews(playingPhase);
    m_lockLayer->setVisible(playingPhase && c->locked);

    // A paused video, or one still loading or in error, lets the display sleep.
    m_awake->setAwake(playingPhase && c->playing);
    const bool hidePointer = playingPhase && !m_controlsVisible;
    // The cursor is touched only when the pointer's state flips, not on each of the frequent
    // rebuilds.
    if (hidePointer != m_pointerHidden) {
        m_pointerHidden = hidePointer;
        if (hidePointer)
            setCursor(Qt::BlankCursor);
        else
            unsetCursor();
    }
    // Last, because the prompts, the subtitles and the chat are placed by what the refreshes above
    // decided to show and how large it is.
    place();
}

QImage PlayerScreenPage::videoStill() const
{
    // The picture as it shows now: the backdrop before playback starts, else the video's last frame.
    QImage still(size(), QImage::Format_ARGB32_Premultiplied);
    still.fill(Qt::black);
    QPainter painter(&still);
    for (QWidget* w : {static_cast<QWidget*>(m_backdrop), m_picture.data()}) {
        if (!w || !w->isVisible() || w->size().isEmpty())
            continue;
        // The mpv view hands over its own frame; any other widget is grabbed as Qt paints it.
        const QImage frame = w == m_video ? m_video->picture() : w->grab().toImage();
        // Mapped into page coordinates, so a video docked at the top lands in the still where it
        // lies on screen.
        painter.drawImage(QRect(w->mapTo(this, QPoint(0, 0)), w->size()), frame);
    }
    return still;
}

void PlayerScreenPage::place()
{
    const QRect area = videoArea();
    m_videoArea->setGeometry(area);
    m_backdrop->setGeometry(m_videoArea->rect());
    // The picture is a child of the video area and is centred in it. A 1280 by 720 area at zoom
    // 1.25 gives 1600 by 900 placed at (-160, -90), and the parent clips what sticks out.
    if (m_picture) {
        const PlayerController* c = controller();
        const double zoom = c ? c->zoom : 1.0;
        const QSizeF s = QSizeF(area.size()) * zoom;
        m_picture->setGeometry(QRectF((area.width() - s.width()) / 2, (area.height() - s.height()) / 2, s.width(),
                                    s.height()).toRect());
    }
    // The engine's factory and early resizes come here before the controller is ready, when there
    // is nothing more to place.
    if (!m_overlay)
        return;
    for (QWidget* w : {m_veil, static_cast<QWidget*>(m_mediaSubtitles), static_cast<QWidget*>(m_overlay),
                       static_cast<QWidget*>(m_cues), static_cast<QWidget*>(m_loading), static_cast<QWidget*>(m_error)})
        w->setGeometry(area);
    // 28 is half of the spinner's 56, the size it was created with; the two must change together.
    m_spinner->setGeometry(area.center().x() - 28, area.center().y() - 28, 56, 56);
    const QMargins insets = safeAreaInsetsOf(this);
    placePromptsAndSubtitles(area);
    // The party's chat bubbles near the top, at the end side.
    const QSize chatSize = m_partyChat->sizeHint();
    // QRect::right() is the last pixel inside, hence the + 1. With an area 1280 wide, no insets
    // and a chat 300 wide, x is 1280 - 16 - 300 = 964, or 16 when the layout runs right to left.
    const int chatX = layoutDirection() == Qt::RightToLeft ? area.left() + 16 + insets.left()
                                                           : area.right() + 1 - 16 - insets.right() - chatSize.width();
    m_partyChat->setGeometry(chatX, area.top() + 76 + insets.top(), chatSize.width(), chatSize.height());
    // The host and the lock layer span the page, not the video area, because a docked panel lies
    // below the video.
    m_host->setGeometry(rect());
    m_lockLayer->setGeometry(rect());
    placeInputLayers(area);
    // Needs the new positions of both the overlay and the host, so it follows their setGeometry()
    // calls.
    coverOverlayUnderPanel();
    m_layers.restack();
}

void PlayerScreenPage::placePromptsAndSubtitles(const QRect& area)
{
    const QMargins insets = safeAreaInsetsOf(this);
    constexpr int kGap = 8;
    // In a short video (the party panel docked under it) the prompts come
    // down rather than cover the top controls.
    const int top = area.top() + kGap + (m_controlsVisible ? m_overlay->topBarBottom() : insets.top());
    const int right = area.right() + 1 - 40 - insets.right();
    const int bottom = area.bottom() + 1 - insets.bottom();
    // Falls back to the size hint when the card gives no height for its fixed width.
    const int cardH = m_nextCard->heightForWidth(NextEpisodeCard::kWidth) > 0
                          ? m_nextCard->heightForWidth(NextEpisodeCard::kWidth)
                          : m_nextCard->sizeHint().height();
    // In an area 720 high without insets, a card of 100 goes to 720 - 130 - 100 = 490. In one 266
    // high that sum is 36, and a top of 72 wins, which keeps the card below the top bar.
    m_nextCard->setGeometry(right - NextEpisodeCard::kWidth, std::max(top, bottom - 130 - cardH),
                            NextEpisodeCard::kWidth, cardH);
    // Over the card when both show (an intro that ends near the end).
    m_skipIntro->placeAt(right, bottom, m_controlsVisible, top,
                         m_nextCard->isShown() ? m_nextCard->geometry().top() - kGap
                                               : std::numeric_limits<int>::max());

    // The subtitle lines stay inside the video, clear of the controls while
    // they show, and move above (or beside) the prompts that show.
    SubtitleView::Clearance clearance;
    clearance.top = m_controlsVisible ? m_overlay->topBarBottom() + kGap : insets.top();
    // The distance kept free at the video's bottom edge: with a height of 720 and the seek bar at
    // 620 it is 720 - 620 + 8 = 108. With the controls hidden it is a fixed 48.
    clearance.lowest = m_controlsVisible ? area.height() - m_overlay->seekBarTop() + kGap : 48;
    // The prompts are placed in page coordinates and the subtitle views fill the video area, so
    // the rectangles are shifted by the area's corner.
    if (m_nextCard->isShown())
        clearance.keepClear.append(QRectF(m_nextCard->geometry().translated(-area.topLeft())));
    if (m_skipIntro->isShown())
        clearance.keepClear.append(QRectF(m_skipIntro->targetGeometry().translated(-area.topLeft())));
    for (SubtitleView* view : {m_mediaSubtitles, m_cues})
        view->setClearance(clearance);
}

void PlayerScreenPage::coverOverlayUnderPanel()
{
    // The surface is given in the host's coordinates; adding the difference of the two positions
    // turns it into the overlay's. It runs for each surfaceMoved too, so the covered part follows
    // a panel as it slides.
    if (m_overlay && m_host)
        m_overlay->setCovered(m_host->shownSurface().translated(m_host->pos() - m_overlay->pos()));
}

void PlayerScreenPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // rebuild() ends in place(), so both branches set the geometry. The full rebuild is needed
    // because the new size may change the window class.
    if (m_overlay)
        rebuild();
    else
        place();
}

// ---- operations -----------------------------------------------------------------

void PlayerScreenPage::showControls()
{
    if (m_tornDown)
        return;
    if (!m_controlsVisible)
        setControlsShown(true);
    // Restarted even when the controls already show, so repeated activity keeps them up. When they
    // must not hide at all, the timer's handler finds that out.
    m_hideTimer.start();
}

void PlayerScreenPage::toggleControls()
{
    PlayerController* c = controller();
    if (!c)
        return;
    // An open panel takes the tap: it closes, and the controls stay as they are.
    if (c->panel != PlayerPanel::none) {
        c->closePanel();
        return;
    }
    setControlsShown(!m_controlsVisible);
    if (m_controlsVisible)
        m_hideTimer.start();
}

void PlayerScreenPage::tapPlayToggle()
{
    PlayerController* c = controller();
    if (!c)
        return;
    // As in toggleControls(), the first tap only closes an open panel; playback changes with the
    // next one.
    if (c->panel != PlayerPanel::none) {
        c->closePanel();
        return;
    }
    c->togglePlay();
    showControls();
}

void PlayerScreenPage::seekByStep(int seconds)
{
    PlayerController* c = controller();
    if (!c)
        return;
    // Widened before the multiplication, so the milliseconds cannot overflow an int. A step of -10
    // becomes -10000.
    c->seekBy(qint64(seconds) * 1000);
    m_feedbackStep = seconds;
    ++m_feedbackCounter;
    // Called directly because showControls() rebuilds only when the controls were hidden; with
    // them already up, the ripple would not hear of this step.
    refreshInputLayers(c->phase == PlayerPhase::playing);
    showControls();
}

void PlayerScreenPage::handleBack()
{
    // Each press undoes one thing: full screen first, then an open panel, then the page itself. On
    // a route that cannot be popped the last step does nothing.
    if (m_fullScreen) {
        launchDetached(exitWindowFullScreen(), "Leaving full screen");
        return;
    }
    PlayerController* c = controller();
    if (c && c->panel != PlayerPanel::none) {
        c->closePanel();
        return;
    }
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->canPop())
        closeRouteOf(this);
}

void PlayerScreenPage::closePage()
{
    // Goes without the checks of handleBack(). The teardown then follows from the navigator's
    // routesChanged, once the route is leaving.
    closeRouteOf(this);
}

// ---- teardown -------------------------------------------------------------------

void PlayerScreenPage::teardown()
{
    if (m_tornDown)
        return;
    // Set before anything is stopped, so that signals sent while the engine closes find the page
    // torn down and do not rebuild it.
    m_tornDown = true;
    // 1 to 9 are the engine's close(): the party left and its session
    // disposed, the party's pending seek cancelled, the forced progress
    // report, every run and timer stopped, the media player disposed, the
    // route released, the controller disposed.
    m_hideTimer.stop();
    stopInputLayers();
    if (m_engine)
        m_engine->close();
    // Released here as well, so that giving up the route does not depend on mediaDisposed having
    // been sent.
    PlayerRouteNotifier::instance().releasePlayer(m_key);
    // 10: the backdrop's animation; the display may sleep again; the window leaves full screen.
    m_backdrop->setPanning(false);
    m_awake->setAwake(false);
    qApp->removeEventFilter(this);
    if (m_window)
        m_window->removeEventFilter(this);
    // Detached because teardown() cannot wait: it also runs from the destructor.
    launchDetached(exitWindowFullScreen(), "Leaving full screen");
}

void PlayerScreenPage::turnBlack()
{
    // The page stays in the navigator as a plain black surface under the newer player. teardown()
    // comes first, so playback has stopped before the views go.
    teardown();
    m_black = true;
    // Ends any cross-fade without animation, before the loop below hides its views.
    if (m_phaseViews)
        m_phaseViews->show(nullptr, false);
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child))
            w->hide();
    unsetCursor();
    update();
}

void PlayerScreenPage::followWindowState()
{
    const bool full = isWindowFullScreen();
    // The filter sits on both the window and the application, so one state change can arrive
    // twice; the second finds nothing new.
    if (full == m_fullScreen)
        return;
    m_fullScreen = full;
    if (m_overlay)
        m_overlay->refresh();
}

// ---- events ---------------------------------------------------------------------

void PlayerScreenPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::black);
}

void PlayerScreenPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepted whatever handleBack() does, so Escape does not travel on to a parent widget and
        // act a second time.
        handleBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlayerScreenPage::mousePressEvent(QMouseEvent* event)
{
    const PlayerController* c = controller();
    // Gets the presses that no layer above has taken. Those outside the video, with another button
    // or outside the playing phase go to the base class.
    if (event->button() != Qt::LeftButton || !c || c->phase != PlayerPhase::playing || m_tornDown ||
        !videoArea().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (isCompact())
        toggleControls();
    else
        tapPlayToggle();
    event->accept();
}

bool PlayerScreenPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange)
        followWindowState();
    // Only wide windows show the controls on mouse movement; compact ones use taps. Movement over
    // another page or window is ignored, and so is movement while the lock layer shows, or it
    // would bring back controls that are locked.
    if (event->type() == QEvent::MouseMove && !m_tornDown && !isCompact()) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w)) && !(m_lockLayer && m_lockLayer->isVisible()))
            showControls();
    }
    // Nothing is swallowed here, so the watched widgets still get their events.
    return QWidget::eventFilter(watched, event);
}

// ---- watch party ------------------------------------------------------------------

namespace {
// What the panel's buttons do while no party sync is connected.
QCoro::Task<> noPartyAction()
{
    // Finishes at once, which gives the panel's buttons a task to await when there is no hook to
    // call.
    co_return;
}
} // namespace

PartyPanel* PlayerScreenPage::partyPanel() const
{
    return m_partyPanel;
}

PartyPanelInput PlayerScreenPage::partyPanelInput() const
{
    PartyPanelInput input;
    const PartyHooks* hooks = m_engine ? &m_engine->party()->hooks() : nullptr;
    // The session stays null without an engine, without a session hook or without a party;
    // refreshPartyViews() then hides the chat.
    input.session = hooks && hooks->session ? hooks->session() : nullptr;
    const AppState* state = appStateOf(this);
    input.signedIn = state && state->session().isSignedIn();
    QPointer<PlayerEngine> engine(m_engine);
    // The hooks are looked up when the button is pressed, not when the input is built, so ones
    // connected later still work. The weak pointer covers a panel that holds this input longer
    // than the engine lives.
    input.start = [engine]() -> QCoro::Task<> {
        if (engine && engine->party()->hooks().startPartyFromPlayer)
            return engine->party()->hooks().startPartyFromPlayer();
        return noPartyAction();
    };
    input.leave = [engine]() -> QCoro::Task<> {
        if (engine && engine->party()->hooks().leaveParty)
            return engine->party()->hooks().leaveParty();
        return noPartyAction();
    };
    QPointer<const PlayerScreenPage> self(this);
    input.close = [self] {
        if (self)
            if (PlayerController* c = self->controller())
                c->closePanel();
    };
    // Dropped only when the page is both compact and in full screen; a wide window keeps it in
    // full screen.
    input.showInviteBar = !(m_fullScreen && isCompact());
    return input;
}

void PlayerScreenPage::refreshPartyViews(bool playingPhase)
{
    const PlayerController* c = controller();
    const PartyPanelInput input = partyPanelInput();
    if (m_partyPanel)
        m_partyPanel->setInput(input);
    m_partyChat->setSession(input.session);
    // Open, the party panel takes the place of the bubbles, so they show only while it is closed,
    // a session exists and the video is in its playing phase.
    m_partyChat->setVisible(playingPhase && input.session && c && c->panel != PlayerPanel::party);
}
