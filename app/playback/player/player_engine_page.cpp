#include "playback/player/player_engine_page.h"

#include "core/state/app_state.h"
#include "kit/layers/navigator.h"
#include "kit/layers/snack_bar.h"
#include "kit/tokens/tokens.h"
#include "playback/mpv/mpv_media_player.h"
#include "playback/mpv/mpv_video_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace {
std::optional<PlayerEngineOverrides>& overrides()
{
    static std::optional<PlayerEngineOverrides> value;
    return value;
}
} // namespace

void setPlayerEngineOverrides(std::optional<PlayerEngineOverrides> value)
{
    overrides() = std::move(value);
}

PlayerTimings currentPlayerTimings()
{
    return overrides() ? overrides()->timings : PlayerTimings{};
}

PlayerEnginePage::PlayerEnginePage(PlayerScreen screen, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerEnginePage"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    PlayerScreenState::MediaPlayerFactory factory;
    if (overrides() && overrides()->mediaFactory) {
        factory = overrides()->mediaFactory;
    } else {
        factory = [this](QObject* parent) -> MediaPlayer* {
            auto* player = new MpvMediaPlayer(MpvMediaPlayer::Output::video, parent);
            m_video = new MpvVideoView(player, this);
            m_video->setGeometry(rect());
            m_video->lower();
            m_video->show();
            return player;
        };
    }
    // The page is not inside the window yet: the engine finds the app state once it is.
    m_engine = new PlayerScreenState(std::move(screen), nullptr, std::move(factory), currentPlayerTimings(), this);
    QPointer<PlayerEnginePage> self(this);
    m_engine->showSnack = [self](const QString& text, const QString& icon) {
        if (self)
            showAppSnackBar(self, text, Icon(icon));
    };
}

PlayerEnginePage::~PlayerEnginePage()
{
    // The engine goes first: its media player frees the render context while
    // the video view still has its OpenGL context.
    if (m_engine)
        m_engine->close();
    delete m_engine;
    m_engine = nullptr;
}

MpvVideoView* PlayerEnginePage::videoView() const
{
    return m_video;
}

void PlayerEnginePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Started once the page is inside the window and shown; the keyboard
    // focus is taken once the navigator has placed it on the new route.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        if (!m_engine || m_engine->isOpen())
            return;
        m_engine->setAppState(appStateOf(this));
        if (overrides() && overrides()->onEngineCreated)
            overrides()->onEngineCreated(m_engine);
        m_engine->start();
    });
    // The teardown runs as soon as the page's route leaves, not when it is gone.
    if (Navigator* navigator = Navigator::of(this)) {
        const QPointer<Route> route = navigator->routeOf(this);
        connect(navigator, &Navigator::routesChanged, this, [this, route] {
            if ((!route || route->isLeaving()) && m_engine)
                m_engine->close();
        });
    }
}

void PlayerEnginePage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::black);
}

void PlayerEnginePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_video)
        m_video->setGeometry(rect());
}

void PlayerEnginePage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        closeRouteOf(this);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
