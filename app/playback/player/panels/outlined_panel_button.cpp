/*
 * Paints a button with an icon and a text centred as one group, and passes taps on while it is
 * active. Being active is a flag of its own, read by the tap handler, the cursor and the painting;
 * the widget's enabled state is not touched.
 */
#include "playback/player/panels/outlined_panel_button.h"

#include "kit/tokens/tokens.h"

#include <QPainter>

OutlinedPanelButton::OutlinedPanelButton(const Icon& icon, const QString& text, std::function<void()> onTap,
                                         bool filled, QWidget* parent)
    : Pressable(parent), m_icon(icon), m_filled(filled), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("OutlinedPanelButton"));
    m_text.setText(text);
    m_text.setStyle(textStyle(13.5, 600, Palette::textPrimary));
    setAccessibleName(text);
    setFixedHeight(42);
    setOnTap([this] {
        if (m_active && m_onTap)
            m_onTap();
    });
}

void OutlinedPanelButton::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void OutlinedPanelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_active ? 1.0 : 0.45);
    // Inset by half the pen width, so the 1 px outline is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal hover = m_active && isHighlighted() ? 0.08 : 0;
    painter.setBrush(m_filled ? whiteAt(0.12 + hover) : whiteAt(hover));
    painter.setPen(QPen(whiteAt(0.3), 1));
    painter.drawRoundedRect(box, 10, 10);
    const qreal iconSize = 18;
    const qreal gap = 8;
    // The 24 keeps 12 px free on each side. At a width of 200 the text gets at most 150; a text of
    // 100 makes a group of 126 starting at x = 37, with the text at 63, or right to left the text
    // at 37 and the icon at 145.
    const qreal textW = std::min<qreal>(m_text.naturalWidth(), width() - iconSize - gap - 24);
    const qreal total = iconSize + gap + textW;
    const qreal x0 = (width() - total) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF iconRect(rtl ? x0 + total - iconSize : x0, (height() - iconSize) / 2, iconSize, iconSize);
    paintIcon(painter, iconRect, m_icon, iconSize, Palette::textPrimary, layoutDirection());
    const QSizeF ts = m_text.sizeFor(textW);
    const QRectF textRect(rtl ? x0 : x0 + iconSize + gap, (height() - ts.height()) / 2, textW, ts.height());
    m_text.paint(painter, textRect);
}
