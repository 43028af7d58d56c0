/*
 * Paints a tinted, outlined box with an error icon beside a wrapped message. The height reported
 * to layouts and the painting both measure the message through textWidthFor, so the two agree on
 * where its lines break. A new message can change the height as well as the pixels, which is why
 * setMessage refreshes both.
 */
#include "kit/error_banner.h"
#include "kit/persian.h"
#include "kit/tokens.h"
#include "kit/type_styles.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kPadH = 14;
constexpr qreal kPadV = 12;
constexpr qreal kRadius = 14;
constexpr qreal kIconSize = 20;
constexpr qreal kIconGap = 10;
constexpr qreal kLineHeight = 1.5;
const QColor kMessageColor{0xFF, 0xC2, 0xCC};
const QString kErrorIcon = QStringLiteral("error_outline");
} // namespace

ErrorBanner::ErrorBanner(const QString& message, QWidget* parent) : QWidget(parent)
{
    TextStyle style = TypeScale::bodyMedium().withColor(kMessageColor).withHeight(kLineHeight);
    m_text = TextBlock(message, style);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ErrorBanner::setMessage(const QString& message)
{
    m_text.setText(message);
    updateGeometry();
    update();
}

// At a width of 300 the text gets 300 - 28 - 20 - 10 = 242. The floor of 1 keeps the result
// positive when the widget is narrower than its padding and icon.
qreal ErrorBanner::textWidthFor(qreal width) const { return qMax<qreal>(1, width - 2 * kPadH - kIconSize - kIconGap); }

int ErrorBanner::heightForWidth(int width) const
{
    const qreal text = m_text.sizeFor(textWidthFor(width)).height();
    return int(std::ceil(2 * kPadV + qMax(kIconSize, text)));
}

QSize ErrorBanner::sizeHint() const
{
    // Rounding up and adding one spare pixel keeps textWidthFor(width) from falling below the
    // natural width, which could wrap the last word.
    const int width = int(std::ceil(2 * kPadH + kIconSize + kIconGap + m_text.naturalWidth())) + 1;
    return QSize(width, heightForWidth(width));
}

QSize ErrorBanner::minimumSizeHint() const { return QSize(int(2 * kPadH + kIconSize + kIconGap + 40), heightForWidth(200)); }

void ErrorBanner::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    QWidget::changeEvent(event);
}

void ErrorBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke straddles its path, so the half-pixel inset keeps a line one pixel wide inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withAlpha(Palette::danger, 0.35), Stroke::hairline));
    painter.setBrush(withAlpha(Palette::danger, 0.12));
    painter.drawRoundedRect(box, kRadius, kRadius);

    // The row follows the layout (the icon at its start); the message takes its own direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF inner = QRectF(rect()).adjusted(kPadH, kPadV, -kPadH, -kPadV);
    const qreal textWidth = textWidthFor(width());
    const qreal textHeight = m_text.sizeFor(textWidth).height();
    const qreal rowHeight = qMax(kIconSize, textHeight);
    // The taller of icon and text sets the row height and the other is centred on it; the row
    // itself is centred when the widget is taller than needed.
    const qreal top = inner.top() + (inner.height() - rowHeight) / 2;
    const QRectF icon(rtl ? inner.right() - kIconSize : inner.left(), top + (rowHeight - kIconSize) / 2, kIconSize, kIconSize);
    painter.setFont(iconFont(kIconSize));
    painter.setPen(Palette::danger);
    painter.drawText(icon, Qt::AlignCenter, kErrorIcon);
    const qreal textLeft = rtl ? inner.left() : inner.left() + kIconSize + kIconGap;
    m_text.paint(painter, QRectF(textLeft, top + (rowHeight - textHeight) / 2, textWidth, textHeight));
}
