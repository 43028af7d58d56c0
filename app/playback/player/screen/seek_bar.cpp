/*
 * Draws the playback position and turns mouse input on the track into seeks. A press or a drag
 * step goes through seekToFraction(), which stores the dragged fraction, asks the controller to
 * seek and reports the interaction. Painting reads the fractions afresh from the controller, whose
 * position and buffer notifiers merely request a repaint. Hover and drag share one animation value
 * between 0 and 1 that sets the thickness of the track, the size of the thumb and its glow.
 */
#include "playback/player/screen/seek_bar.h"

#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_screen_rules.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

SeekBar::SeekBar(PlayerController* controller, std::function<void()> onInteraction, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onInteraction(std::move(onInteraction)),
      m_active(this, 0.0, [this] { update(); })
{
    setObjectName(QStringLiteral("SeekBar"));
    setLayoutDirection(Qt::LeftToRight);
    // Without tracking, moves arrive only while a button is held, and the hover state could not
    // change as the pointer crosses between the track and the time label.
    setMouseTracking(true);
    setFixedHeight(kHeight);
    m_label.setStyle(textStyle(14, 500, Palette::white));
    if (m_controller) {
        connect(m_controller->positionNotifier, &DurationNotifier::changed, this, [this] { update(); });
        connect(m_controller->bufferNotifier, &DurationNotifier::changed, this, [this] { update(); });
    }
}

qreal SeekBar::playedFraction() const
{
    // A drag in progress wins over the reported position, so the thumb stays under the pointer
    // while the controller's position still lags behind the seek.
    if (m_drag)
        return *m_drag;
    if (!m_controller)
        return 0;
    const qint64 d = m_controller->effectiveDuration();
    // A duration of 0 or less gives 0 instead of a division by zero. A position of 30000 in 120000
    // gives 0.25, and one past the end is held at 1.
    return d > 0 ? std::clamp(qreal(m_controller->positionNotifier->value()) / qreal(d), 0.0, 1.0) : 0;
}

qreal SeekBar::bufferedFraction() const
{
    if (!m_controller)
        return 0;
    const qint64 d = m_controller->effectiveDuration();
    return d > 0 ? std::clamp(qreal(m_controller->bufferNotifier->value()) / qreal(d), 0.0, 1.0) : 0;
}

QString SeekBar::remainingText() const
{
    if (!m_controller)
        return {};
    return QStringLiteral("-") +
           clockText(m_controller->effectiveDuration() - m_controller->positionNotifier->value());
}

void SeekBar::seekToFraction(qreal x)
{
    const qreal w = trackWidth();
    // With a bar 480 wide the track is 400, so x = 100 gives 0.25, and a duration of 120000 then
    // seeks to 30000. Dragging beyond either end clamps, and a bar no wider than its label gives
    // 0.
    const qreal fraction = w > 0 ? std::clamp(x / w, 0.0, 1.0) : 0;
    m_drag = fraction;
    m_active.animateTo(1, Motion::pressMs, Motion::standardCurve());
    update();
    if (m_controller)
        m_controller->seekTo(qint64(std::llround(double(m_controller->effectiveDuration()) * fraction)));
    if (m_onInteraction)
        m_onInteraction();
}

void SeekBar::mousePressEvent(QMouseEvent* event)
{
    // Presses on the time label, or with another button, go to the base class and start no drag.
    if (event->button() != Qt::LeftButton || event->position().x() > trackWidth())
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    seekToFraction(event->position().x());
    event->accept();
}

void SeekBar::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(event->position().x() <= trackWidth());
    if (m_pressed)
        seekToFraction(event->position().x());
    event->accept();
}

void SeekBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return QWidget::mouseReleaseEvent(event);
    // The drag ends here, so the played part follows the controller's position again. The bar
    // stays thick if the pointer is still over the track; otherwise it shrinks now, because
    // setHovered() keeps it active during a drag.
    m_pressed = false;
    m_drag.reset();
    if (!m_hovered)
        m_active.animateTo(0, Motion::pressMs, Motion::standardCurve());
    update();
    event->accept();
}

void SeekBar::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(event->position().x() <= trackWidth());
}

void SeekBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void SeekBar::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // isActive() is read after m_hovered changes, and it also counts a drag: leaving the track in
    // mid-drag keeps the target at 1.
    m_active.animateTo(isActive() ? 1 : 0, Motion::pressMs, Motion::standardCurve());
}

void SeekBar::setFade(qreal opacity)
{
    if (opacity == m_fade)
        return;
    m_fade = opacity;
    update();
}

void SeekBar::paintEvent(QPaintEvent*)
{
    ++m_paints;
    QPainter painter(this);
    painter.setOpacity(m_fade);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal a = m_active.value();
    const qreal w = trackWidth();
    const qreal cy = height() / 2.0;
    // The track grows from 4 to 6 px as a goes from 0 to 1, and the thumb below from 12 to 16 px
    // across. The parts are painted back to front: track, buffered, played, glow, thumb.
    const qreal thick = 4 + 2 * a;
    const qreal r = thick / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(whiteAt(0.25));
    painter.drawRoundedRect(QRectF(0, cy - r, w, thick), r, r);
    painter.setBrush(whiteAt(0.35));
    painter.drawRoundedRect(QRectF(0, cy - r, w * bufferedFraction(), thick), r, r);
    const qreal played = std::clamp(playedFraction(), 0.0, 1.0);
    painter.setBrush(Palette::brandRed);
    painter.drawRoundedRect(QRectF(0, cy - r, w * played, thick), r, r);
    const qreal thumb = 12 + 4 * a;
    const QPointF centre(w * played, cy);
    if (a > 0) {
        QRadialGradient glow(centre, thumb / 2 + 10);
        glow.setColorAt(0, withAlpha(Palette::brandRed, 0.5 * a));
        glow.setColorAt(1, withAlpha(Palette::brandRed, 0));
        painter.setBrush(glow);
        painter.drawEllipse(centre, thumb / 2 + 10, thumb / 2 + 10);
    }
    painter.setBrush(Palette::brandRed);
    painter.drawEllipse(centre, thumb / 2, thumb / 2);
    m_label.setText(remainingText());
    m_label.paint(painter, QRectF(w, 0, kLabelWidth, height()), Qt::AlignRight);
}
