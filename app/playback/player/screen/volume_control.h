#pragma once
// The mute button with the volume slider that opens beside it while the
// pointer is over either, left to right.
#include "kit/motion/animation.h"

#include <QPointer>
#include <QWidget>

class OverlayButton;
class PlayerController;
class PlayerSlider;

class VolumeControl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kStripWidth = 110;

    explicit VolumeControl(PlayerController* controller, QWidget* parent = nullptr);

    // Reads the controller's volume and mute again.
    void refresh();
    bool isHovered() const { return m_hovered; }
    OverlayButton* muteButton() const { return m_button; }
    PlayerSlider* slider() const { return m_slider; }
    qreal stripWidth() const { return m_strip.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QPointer<PlayerController> m_controller;
    OverlayButton* m_button;
    QWidget* m_clip;
    PlayerSlider* m_slider;
    bool m_hovered = false;
    Animated<qreal> m_strip;
};
