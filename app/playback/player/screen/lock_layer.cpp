/*
 * Swallows pointer input while shown and turns presses into two outcomes: unlock when the hint is
 * up and hit, otherwise bring the hint back. Showing the layer starts the hide timer, each tap
 * that does not unlock restarts it, and its timeout fades the hint out. The layer itself stays in
 * place and keeps taking input after the hint has faded.
 */
#include "playback/player/screen/lock_layer.h"

#include "kit/paint/icon.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr qreal kIcon = 22;
constexpr qreal kPadX = 16;
constexpr qreal kPadY = 10;
} // namespace

LockLayer::LockLayer(std::function<void()> onUnlock, QWidget* parent)
    : QWidget(parent), m_onUnlock(std::move(onUnlock)), m_hint(this, 1.0, [this] { update(); })
{
    setObjectName(QStringLiteral("LockLayer"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    grabGesture(Qt::PanGesture);
    connect(&m_hideTimer, &ClockTimer::timeout, this, [this] {
        if (isVisible())
            setHintVisible(false);
    });
    m_text.setText(QStringLiteral("برای باز کردن بزنید"));
    m_text.setStyle(textStyle(14, 700, Palette::white));
    m_text.setMaxLines(1);
}

// Used for both painting and hit testing, so the area that unlocks matches the drawn pill. The
// width is 16 + 22 + 8 + 16 = 62 px plus the text, and the safe-area insets shift the pill
// inwards.
QRectF LockLayer::hintRect() const
{
    const QMargins insets = safeAreaInsetsOf(this);
    const qreal w = kPadX + kIcon + 8 + m_text.naturalWidth() + kPadX;
    const qreal h = std::max(kIcon, m_text.lineHeight()) + 2 * kPadY;
    return QRectF(insets.left() + 24, insets.top() + 16, w, h);
}

// The flag changes at once while the opacity follows in a fade, so the two differ during the
// animation.
void LockLayer::setHintVisible(bool visible)
{
    m_hintVisible = visible;
    m_hint.animateTo(visible ? 1 : 0, Motion::hoverMs, Motion::standardCurve());
}

void LockLayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Jumps rather than fades, so each new lock starts with the hint fully drawn, whatever state
    // the last one ended in.
    m_hint.jumpTo(1);
    m_hintVisible = true;
    m_hideTimer.start(m_hideDelayMs);
}

void LockLayer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_hideTimer.stop();
}

void LockLayer::tapAt(const QPointF& point)
{
    // Tests the flag, not the opacity: a tap on a hint that is already fading out brings it back
    // instead of unlocking.
    if (m_hintVisible && hintRect().contains(point)) {
        if (m_onUnlock)
            m_onUnlock();
        return;
    }
    setHintVisible(true);
    m_hideTimer.start(m_hideDelayMs);
}

bool LockLayer::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        tapAt(static_cast<QMouseEvent*>(event)->position());
        event->accept();
        return true;
    // These are accepted without acting on them, which stops them from passing on to the parent.
    // The second press of a double click arrives as MouseButtonDblClick, so a quick double click
    // counts as one tap.
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void LockLayer::paintEvent(QPaintEvent*)
{
    const qreal o = m_hint.value();
    if (o <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(o);
    const QRectF r = hintRect();
    painter.setPen(QPen(whiteAt(0.4), 1));
    painter.setBrush(blackAt(0.6));
    // The half-pixel inset keeps the 1 px outline inside the hint's rectangle.
    painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    // Right to left: the icon leads on the right.
    const QRectF iconBox(r.right() - kPadX - kIcon, r.center().y() - kIcon / 2, kIcon, kIcon);
    paintIcon(painter, iconBox, Icon(QStringLiteral("lock")), kIcon, Palette::white, Qt::LeftToRight);
    m_text.paint(painter, QRectF(r.left() + kPadX, r.center().y() - m_text.lineHeight() / 2, m_text.naturalWidth() + 1,
                                 m_text.lineHeight()));
}
