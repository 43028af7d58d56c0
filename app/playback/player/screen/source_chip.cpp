/*
 * Draws a pill-shaped, tappable chip with up to two lines of text at the left and an expand icon
 * at the right. Both sizeFor and paintEvent reserve the same padding, gap and icon width, so a
 * chip given the width from sizeFor wraps its text as it was measured.
 */
#include "playback/player/screen/source_chip.h"

#include "kit/paint/icon.h"
#include "kit/tokens/tokens.h"

#include <QPainter>

namespace {
constexpr qreal kPadX = 10;
constexpr qreal kPadY = 6;
constexpr qreal kIcon = 16;
constexpr qreal kGap = 4;
} // namespace

SourceChip::SourceChip(std::function<void()> onTap, QWidget* parent) : Pressable(parent)
{
    setObjectName(QStringLiteral("SourceChip"));
    setLayoutDirection(Qt::LeftToRight);
    setRingRadius(Radius::pill);
    m_text.setStyle(textStyle(12.5, 600, Palette::white));
    m_text.setMaxLines(2);
    setToolTip(plainToolTip(QStringLiteral("تغییر کیفیت")));
    setAccessibleName(QStringLiteral("تغییر کیفیت"));
    setOnTap(std::move(onTap));
}

void SourceChip::setText(const QString& text)
{
    m_text.setText(text);
    // Visibility follows the text, so an empty string also takes the chip off screen.
    setVisible(!text.isEmpty());
    updateGeometry();
    update();
}

QSize SourceChip::sizeFor(int maxWidth) const
{
    // With maxWidth 200 the text may take 160; a natural width of 100 becomes 101, giving a chip
    // 141 wide.
    const qreal textMax = std::max<qreal>(20, maxWidth - 2 * kPadX - kGap - kIcon);
    const qreal textWidth = std::min(m_text.naturalWidth() + 1, textMax);
    const QSizeF t = m_text.sizeFor(textWidth);
    return QSize(int(std::ceil(2 * kPadX + textWidth + kGap + kIcon)),
                 int(std::ceil(std::max<qreal>(t.height(), kIcon) + 2 * kPadY)));
}

void SourceChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel border inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(whiteAt(0.18), 1));
    painter.setBrush(whiteAt(0.12));
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const qreal textWidth = width() - 2 * kPadX - kGap - kIcon;
    const qreal th = m_text.sizeFor(textWidth).height();
    m_text.paint(painter, QRectF(kPadX, (height() - th) / 2, textWidth, th));
    paintIcon(painter, QRectF(width() - kPadX - kIcon, (height() - kIcon) / 2, kIcon, kIcon), Icon("expand_more"),
              kIcon, Palette::white, Qt::LeftToRight);
}
