/*
 * Pairs a mute button with a slider that slides open on hover. Entering or leaving the widget
 * animates the strip width, whose callback lays the children out again and announces the new size
 * hint. Button and slider write to the controller, while refresh copies its state back into them.
 */
#include "playback/player/screen/volume_control.h"

#include "kit/tokens/motion_tokens.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_screen_rules.h"
#include "playback/player/panels/player_slider.h"
#include "playback/player/screen/overlay_button.h"

VolumeControl::VolumeControl(PlayerController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_strip(this, 0.0, [this] {
          place();
          updateGeometry();
      })
{
    setObjectName(QStringLiteral("VolumeControl"));
    setLayoutDirection(Qt::LeftToRight);
    // The callbacks hold a guarded pointer, so a tap or drag after the controller is destroyed
    // does nothing.
    const QPointer<PlayerController> c(controller);
    m_button = new OverlayButton(Icon(QStringLiteral("volume_up")), QStringLiteral("بی‌صدا (M)"),
                                 [c] {
                                     if (c)
                                         c->toggleMute();
                                 },
                                 30, this);
    m_clip = new QWidget(this);
    m_slider = new PlayerSlider(m_clip);
    m_slider->setRange(0, 1);
    m_slider->setOnChange([c](double v) {
        if (c)
            c->setVolumeLevel(v);
    });
    refresh();
    place();
}

void VolumeControl::refresh()
{
    if (!m_controller)
        return;
    m_button->setIcon(Icon(volumeIconName(m_controller->volume, m_controller->muted)));
    // Muting shows the slider at 0 but leaves the controller's volume as it is, so unmuting can
    // show the earlier level.
    m_slider->setValue(m_controller->muted ? 0 : m_controller->volume);
}

QSize VolumeControl::sizeHint() const
{
    const QSize b = m_button->sizeHint();
    return QSize(b.width() + int(std::ceil(m_strip.value())), std::max(b.height(), 40));
}

void VolumeControl::place()
{
    const QSize b = m_button->sizeHint();
    m_button->setGeometry(0, (height() - b.height()) / 2, b.width(), b.height());
    m_clip->setGeometry(b.width(), (height() - 40) / 2, int(std::ceil(m_strip.value())), 40);
    // The slider keeps its full width and the clip widget reveals it: at a strip value of 55, its
    // left half shows.
    m_slider->setGeometry(0, 0, kStripWidth, 40);
}

void VolumeControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void VolumeControl::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    m_strip.animateTo(kStripWidth, Motion::hoverMs, Motion::standardCurve());
}

void VolumeControl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    m_strip.animateTo(0, Motion::hoverMs, Motion::standardCurve());
}
