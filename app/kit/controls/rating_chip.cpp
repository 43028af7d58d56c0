/*
 * Measures and paints a rounded pill with a star and a short text, either inside another view's
 * painting or as a widget of its own. The widget is a thin shell: it passes its text, origin and
 * layout direction to the painter object, which does the work. Measuring and painting add up the
 * same paddings and the same rounded-up text width, so a change to one must be made in the other.
 */
#include "kit/controls/rating_chip.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr qreal kStarSize = 13;
constexpr qreal kStarGap = 2;
constexpr qreal kTextSize = 11;
constexpr int kTextWeight = 800;
constexpr qreal kTextLineHeight = 1.4;
constexpr qreal kPadStart = 6;
constexpr qreal kPadEnd = 7;
constexpr qreal kPadVertical = 2;
const QString kStarIcon = QStringLiteral("star");
} // namespace

RatingChipPainter::RatingChipPainter(const QString& text)
{
    m_text.setStyle(textStyle(kTextSize, kTextWeight, Palette::textPrimary).withHeight(kTextLineHeight));
    m_text.setSoftWrap(false);
    // The text reads left to right in any layout; only its place beside the star is mirrored.
    m_text.setDirection(Qt::LeftToRight);
    setText(text);
}

void RatingChipPainter::setText(const QString& text) { m_text.setText(text); }

QSizeF RatingChipPainter::size() const
{
    // A text 17.3 wide counts as 18, so the width is 6 + 13 + 2 + 18 + 7 = 46.
    const qreal width = kPadStart + kStarSize + kStarGap + std::ceil(m_text.naturalWidth()) + kPadEnd;
    const qreal height = kPadVertical * 2 + qMax(kStarSize, m_text.lineHeight());
    return QSizeF(width, height);
}

void RatingChipPainter::paint(QPainter& painter, const QPointF& topLeft, Qt::LayoutDirection direction) const
{
    const QSizeF box = size();
    const QRectF rect(topLeft, box);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = box.height() / 2;
    painter.setPen(QPen(withAlpha(Palette::gold, 0.35), Stroke::hairline));
    painter.setBrush(blackAt(0.6));
    // A pen straddles its path, so the half-unit inset keeps the outer half of a stroke up to 1
    // wide inside the box. The radius shrinks by the same amount to keep the ends round.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

    const bool rtl = direction == Qt::RightToLeft;
    const qreal textWidth = std::ceil(m_text.naturalWidth());
    const qreal starLeft = rtl ? rect.right() - kPadStart - kStarSize : rect.left() + kPadStart;
    // For a chip 46 wide at x = 0 the star starts at 6 and the text at 21. Mirrored, the star
    // starts at 27 and the text at 7, which leaves kPadEnd free on the left.
    const qreal textLeft = rtl ? starLeft - kStarGap - textWidth : starLeft + kStarSize + kStarGap;
    painter.setFont(iconFont(kStarSize));
    painter.setPen(Palette::gold);
    painter.drawText(QRectF(starLeft, rect.top(), kStarSize, box.height()), Qt::AlignCenter, kStarIcon);
    const qreal textHeight = m_text.lineHeight();
    m_text.paint(painter, QRectF(textLeft, rect.center().y() - textHeight / 2, textWidth + 1, textHeight));
    painter.restore();
}

RatingChip::RatingChip(const QString& text, QWidget* parent) : QWidget(parent), m_chip(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RatingChip::setText(const QString& text)
{
    m_chip.setText(text);
    updateGeometry();
    update();
}

// toSize() rounds to the nearest whole number and may lose up to half a unit, which the extra one
// makes up for.
QSize RatingChip::sizeHint() const { return m_chip.size().toSize() + QSize(1, 1); }

void RatingChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_chip.paint(painter, QPointF(0, 0), layoutDirection());
}
