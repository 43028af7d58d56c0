#pragma once
// Places, animates and fills the player's one side panel: a side sheet at the
// right edge (clamp(0.36 × width, 340, 520) wide), a bottom sheet from 28 % of
// the height in compact windows higher than wide, or the party panel docked
// under the video. Behind an undocked panel a black layer of 35 % closes the
// panel when tapped. The content is the panel of the controller's value,
// cross-fading over 280 ms when one panel replaces another. The surface is
// #141419 at 86 % over a blurred still of the video taken when the panel
// opens (blurring live video every frame would cost too much).
#include "kit/motion/animation.h"
#include "playback/player/engine/playback_types.h"
#include "playback/player/engine/player_screen_rules.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

class CrossFadeGroup;
class PlayerController;
class PlayerPanelView;

class SidePanelHost : public QWidget
{
    Q_OBJECT
public:
    using PanelBuilder = std::function<QWidget*(PlayerController*)>;

    explicit SidePanelHost(PlayerController* controller, QWidget* parent = nullptr);

    void setCompact(bool compact) { m_compact = compact; }
    void setDockedTop(std::optional<int> top) { m_dockedTop = top; }
    // The content of a panel value, in place of the built-in one (the party panel, the tracks panel).
    void setPanelBuilder(PlayerPanel panel, PanelBuilder builder);
    // Where the still under the panels comes from: the video as the page shows
    // it, in this host's coordinates (none: the surface has no still).
    void setStillSource(std::function<QImage()> source) { m_stillSource = std::move(source); }
    // The blurred still the surface shows now (null while none).
    QImage surfaceStill() const;
    // Reads the controller again: places the panel and swaps its content.
    void refresh();

    SidePanelGeometry geometryNow() const;
    PlayerPanel shownPanel() const { return m_shown; }
    QWidget* content() const { return m_content; }
    CrossFadeGroup* contentFade() const { return m_fade; }
    QWidget* surface() const { return m_surface; }
    bool isDimmed() const { return m_dim.target() > 0; }
    // The panel's surface in the host's coordinates while it shows (opening,
    // open or sliding out), else an empty rectangle.
    QRect shownSurface() const;

Q_SIGNALS:
    // The surface moved, appeared or went.
    void surfaceMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildContent(PlayerPanel panel);
    void placeSurface();

    QPointer<PlayerController> m_controller;
    bool m_compact = false;
    std::optional<int> m_dockedTop;
    std::map<PlayerPanel, PanelBuilder> m_builders;
    std::function<QImage()> m_stillSource;
    PlayerPanel m_shown = PlayerPanel::none;
    QWidget* m_surface;
    QWidget* m_content = nullptr;
    CrossFadeGroup* m_fade;
    Animated<QRectF> m_rect;
    Animated<qreal> m_dim;
    bool m_placed = false;
};
