/*
 * Draws a round button whose fill and ring colours move between a neutral and a tinted look as the
 * highlight changes. The circle and ring are kept as a pixmap and reused until a value they were
 * made from differs, while the icon is painted on top each time. A custom widget can stand in for
 * the icon; it is then a centred child, and painting leaves the icon out.
 */
#include "kit/controls/icon_action_button.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_block.h"

#include <QPainter>
#include <cmath>

IconActionButton::IconActionButton(const Icon& icon, const QString& tooltip, std::function<void()> onTap,
                                   const QColor& tint, QWidget* parent)
    : Pressable(parent), m_icon(icon), m_tint(tint), m_fill(this, whiteAt(0.07), [this] { update(); }),
      m_border(this, whiteAt(0.12), [this] { update(); })
{
    setHoverScale(1.06);
    setPressScale(0.96);
    setRingRadius(Radius::control);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTooltipText(tooltip);
    setOnTap(std::move(onTap));
}

void IconActionButton::setIcon(const Icon& icon)
{
    m_icon = icon;
    update();
}

void IconActionButton::setIconWidget(QWidget* widget)
{
    // The button owns the widget it shows, so the earlier one is deleted here. Passing null brings
    // the painted icon back.
    delete m_iconWidget;
    m_iconWidget = widget;
    if (widget) {
        widget->setParent(this);
        // Clicks and hover must reach the button beneath the widget.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QSize s = widget->sizeHint();
        widget->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
        // Qt keeps a child hidden when it is added to a parent that is already visible, until it
        // is shown.
        widget->show();
    }
    update();
}

void IconActionButton::setTooltipText(const QString& tooltip)
{
    setToolTip(plainToolTip(tooltip));
    setAccessibleName(tooltip);
}

void IconActionButton::setTint(const QColor& tint)
{
    m_tint = tint;
    // Sends both colours towards the new tint if the button is highlighted, and repaints the icon,
    // whose colour is not animated.
    pressableStateChanged();
}

QSize IconActionButton::sizeHint() const
{
    return QSize(int(diameter), int(diameter));
}

void IconActionButton::pressableStateChanged()
{
    const bool h = isHighlighted();
    m_fill.animateTo(h ? withAlpha(m_tint, 0.16) : whiteAt(0.07), Motion::quickFadeMs, Motion::standardCurve());
    m_border.animateTo(h ? withAlpha(m_tint, 0.40) : whiteAt(0.12), Motion::quickFadeMs, Motion::standardCurve());
    update();
}

void IconActionButton::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    if (m_iconWidget) {
        const QSize s = m_iconWidget->sizeHint();
        m_iconWidget->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    }
}

void IconActionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A squeezed button gets a smaller circle: at 50 by 30 the side is 30, drawn from x = 10.
    const qreal side = std::min<qreal>({diameter, qreal(width()), qreal(height())});
    const QRectF circle(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
    const qreal dpr = devicePixelRatioF();
    const QColor fill = m_fill.value();
    const QColor border = m_border.value();
    // The pixel ratio is part of the key because a screen of another density needs a face with a
    // different number of pixels.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(fill.rgba()).arg(border.rgba()).arg(side).arg(dpr);
    if (key != m_faceKey) {
        // Sized in device pixels and rounded up so that the edge is not cut: 42 at a ratio of 1.25
        // is 52.5, so 53.
        QPixmap face(QSize(int(std::ceil(side * dpr)), int(std::ceil(side * dpr))));
        face.setDevicePixelRatio(dpr);
        face.fill(Qt::transparent);
        {
            QPainter fp(&face);
            fillRounded(fp, QRectF(0, 0, side, side), Radius::pill, fill);
            strokeRounded(fp, QRectF(0, 0, side, side), Radius::pill, border, 1);
        }
        m_face = face;
        m_faceKey = key;
    }
    p.drawPixmap(circle.topLeft(), m_face);
    if (!m_iconWidget)
        paintIcon(p, circle, m_icon, iconSize, m_tint, layoutDirection());
}
