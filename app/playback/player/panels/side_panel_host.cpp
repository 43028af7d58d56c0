#include "playback/player/panels/side_panel_host.h"

#include "core/state/app_state.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/panels/audio_subtitle_panel.h"
#include "playback/player/panels/episodes_panel.h"
#include "playback/player/panels/panel_frame.h"
#include "playback/player/panels/settings_panel.h"
#include "playback/player/panels/sources_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kSlideMs = 380;

// The panel's surface: #141419 at 86 % (the party panel opaque), the top
// corners rounded in an undocked bottom sheet.
class PanelSurface : public QWidget
{
public:
    explicit PanelSurface(QWidget* parent) : QWidget(parent) {}
    bool rounded = false;
    bool opaque = false;

protected:
    // Presses inside the panel stay in it (they never reach the dim layer).
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor fill = opaque ? Palette::surface : withAlpha(Palette::surface, 0.86);
        if (!rounded) {
            painter.fillRect(rect(), fill);
            return;
        }
        QPainterPath path;
        const qreal r = 18;
        path.moveTo(0, height());
        path.lineTo(0, r);
        path.quadTo(0, 0, r, 0);
        path.lineTo(width() - r, 0);
        path.quadTo(width(), 0, width(), r);
        path.lineTo(width(), height());
        path.closeSubpath();
        painter.fillPath(path, fill);
    }
};
} // namespace

SidePanelHost::SidePanelHost(PlayerController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_surface(new PanelSurface(this)),
      m_rect(this, QRectF(), [this] { placeSurface(); }), m_dim(this, 0.0, [this] {
          update();
          if (m_dim.value() <= 0 && m_shown == PlayerPanel::none && !m_rect.isAnimating())
              hide();
      })
{
    setObjectName(QStringLiteral("SidePanelHost"));
    auto* box = new QVBoxLayout(m_surface);
    box->setContentsMargins(0, 0, 0, 0);
    connect(m_rect.clock(), &AnimationClock::finished, this, [this] {
        if (m_shown == PlayerPanel::none && m_dim.value() <= 0)
            hide();
    });
    hide();
}

void SidePanelHost::setPanelBuilder(PlayerPanel panel, PanelBuilder builder)
{
    m_builders[panel] = std::move(builder);
}

SidePanelGeometry SidePanelHost::geometryNow() const
{
    const PlayerPanel panel = m_controller ? m_controller->panel : PlayerPanel::none;
    return sidePanelGeometry(size(), panel, m_compact, m_dockedTop);
}

QWidget* SidePanelHost::buildContent(PlayerPanel panel)
{
    if (auto it = m_builders.find(panel); it != m_builders.end() && it->second)
        return it->second(m_controller);
    const QPointer<PlayerController> c(m_controller);
    auto close = [c] {
        if (c)
            c->closePanel();
    };
    switch (panel) {
    case PlayerPanel::none: return nullptr;
    case PlayerPanel::settings: return new SettingsPanel(m_controller, m_surface);
    case PlayerPanel::sources: return new SourcesPanel(m_controller, m_surface);
    case PlayerPanel::episodes: return new EpisodesPanel(m_controller, m_surface);
    case PlayerPanel::subtitles: {
        AppState* state = appStateOf(this);
        return new AudioSubtitlePanel(m_controller, state ? &state->apiClient() : nullptr, m_surface);
    }
    case PlayerPanel::party: return new PanelFrame(QStringLiteral("دورهمی"), close, m_surface);
    }
    return nullptr;
}

void SidePanelHost::refresh()
{
    if (!m_controller)
        return;
    const PlayerPanel panel = m_controller->panel;
    const SidePanelGeometry g = geometryNow();
    if (panel != m_shown) {
        // The old content goes after the event that replaced it (it may be the one being tapped).
        if (m_content) {
            m_content->hide();
            m_content->deleteLater();
            m_content = nullptr;
        }
        m_shown = panel;
        m_content = buildContent(panel);
        if (m_content)
            m_surface->layout()->addWidget(m_content);
    } else if (auto* view = qobject_cast<PlayerPanelView*>(m_content)) {
        view->refresh();
    }
    auto* surface = static_cast<PanelSurface*>(m_surface);
    surface->rounded = g.mode == SidePanelMode::bottom;
    surface->opaque = panel == PlayerPanel::party;
    const bool open = panel != PlayerPanel::none;
    if (open)
        show();
    if (!m_placed) {
        m_rect.jumpTo(QRectF(g.closed));
        m_placed = true;
    }
    m_rect.animateTo(QRectF(open ? g.open : g.closed), kSlideMs, Motion::emphasizedDecelerate());
    m_dim.animateTo(g.dim ? 1 : 0, Motion::hoverMs);
    placeSurface();
    raise();
}

void SidePanelHost::placeSurface()
{
    m_surface->setGeometry(m_rect.value().toRect());
    m_surface->update();
    // Without the dim layer (the docked party panel) only the panel takes the
    // pointer: presses above it reach the video and its controls beneath.
    if (m_dim.target() > 0) {
        clearMask();
    } else {
        const QRegion panel = QRegion(m_surface->geometry()) & rect();
        setMask(panel.isEmpty() ? QRegion(0, 0, 1, 1) : panel);
    }
}

void SidePanelHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_controller)
        return;
    const SidePanelGeometry g = geometryNow();
    m_rect.jumpTo(QRectF(m_controller->panel != PlayerPanel::none ? g.open : g.closed));
    placeSurface();
}

void SidePanelHost::mousePressEvent(QMouseEvent* event)
{
    if (m_dim.target() > 0 && m_controller) {
        m_controller->closePanel();
        event->accept();
        return;
    }
    event->ignore();
}

void SidePanelHost::paintEvent(QPaintEvent*)
{
    const qreal d = m_dim.value();
    if (d <= 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), blackAt(0.35 * d));
}
