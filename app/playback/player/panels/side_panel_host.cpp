#include "playback/player/panels/side_panel_host.h"

#include "core/service/api_client_scope.h"
#include "kit/motion/cross_fade_group.h"
#include "kit/paint/blur.h"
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

namespace {
constexpr int kSlideMs = 380;
constexpr int kContentFadeMs = 280;
constexpr qreal kStillBlurSigma = 30;

// The panel's surface: #141419 at 86 % over the blurred still (the party
// panel opaque), the top corners rounded in an undocked bottom sheet.
class PanelSurface : public QWidget
{
public:
    explicit PanelSurface(QWidget* parent) : QWidget(parent) {}
    bool rounded = false;
    bool opaque = false;
    QImage still; // in the host's coordinates

protected:
    // Presses inside the panel stay in it (they never reach the dim layer).
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor fill = opaque ? Palette::surface : withAlpha(Palette::surface, 0.86);
        QPainterPath path;
        const qreal r = 18;
        path.moveTo(0, height());
        path.lineTo(0, r);
        path.quadTo(0, 0, r, 0);
        path.lineTo(width() - r, 0);
        path.quadTo(width(), 0, width(), r);
        path.lineTo(width(), height());
        path.closeSubpath();
        if (!rounded) {
            path.clear();
            path.addRect(rect());
        }
        if (!opaque && !still.isNull()) {
            painter.save();
            painter.setClipPath(path);
            const qreal dpr = still.devicePixelRatio();
            painter.drawImage(QRectF(rect()), still,
                              QRectF(QPointF(geometry().topLeft()) * dpr, QSizeF(size()) * dpr));
            painter.restore();
        }
        painter.fillPath(path, fill);
    }
};
} // namespace

SidePanelHost::SidePanelHost(PlayerController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_surface(new PanelSurface(this)),
      m_fade(new CrossFadeGroup(this, kContentFadeMs, Motion::standardCurve())),
      m_rect(this, QRectF(), [this] { placeSurface(); }), m_dim(this, 0.0, [this] {
          update();
          if (m_dim.value() <= 0 && m_shown == PlayerPanel::none && !m_rect.isAnimating())
              hide();
      })
{
    setObjectName(QStringLiteral("SidePanelHost"));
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
        return new AudioSubtitlePanel(m_controller, apiClientOf(this), m_surface);
    }
    case PlayerPanel::party: return new PanelFrame(QStringLiteral("دورهمی"), close, m_surface);
    }
    return nullptr;
}

QImage SidePanelHost::surfaceStill() const
{
    return static_cast<const PanelSurface*>(m_surface)->still;
}

void SidePanelHost::refresh()
{
    if (!m_controller)
        return;
    const PlayerPanel panel = m_controller->panel;
    const SidePanelGeometry g = geometryNow();
    if (panel != m_shown) {
        // Contents faded out by earlier switches go after this event (one may be the one being tapped).
        for (QObject* child : m_surface->children())
            if (auto* old = qobject_cast<QWidget*>(child); old && old != m_content && old->isHidden())
                old->deleteLater();
        // One panel replacing another cross-fades; opening and closing switch at once.
        const bool crossFade = m_shown != PlayerPanel::none && panel != PlayerPanel::none;
        // A panel opening over the video takes a still of it to blur behind the surface.
        if (m_shown == PlayerPanel::none && panel != PlayerPanel::none) {
            QImage still = m_stillSource && g.dim ? m_stillSource() : QImage();
            static_cast<PanelSurface*>(m_surface)->still =
                still.isNull() ? QImage() : blurredImage(still, kStillBlurSigma);
        }
        m_shown = panel;
        m_content = buildContent(panel);
        if (m_content) {
            m_content->setParent(m_surface);
            m_content->setGeometry(m_surface->rect());
            m_fade->add(m_content);
        }
        m_fade->show(m_content, crossFade);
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
}

QRect SidePanelHost::shownSurface() const
{
    return isHidden() ? QRect() : m_surface->geometry() & rect();
}

void SidePanelHost::placeSurface()
{
    m_surface->setGeometry(m_rect.value().toRect());
    Q_EMIT surfaceMoved();
    for (QObject* child : m_surface->children())
        if (auto* content = qobject_cast<QWidget*>(child))
            content->setGeometry(m_surface->rect());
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

void SidePanelHost::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Q_EMIT surfaceMoved();
}

void SidePanelHost::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT surfaceMoved();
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
