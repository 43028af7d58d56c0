/*
 * Paints a rounded, tinted panel with an icon beside a wrapped text, and tells layouts how tall it
 * must be at a given width. Sizing and painting both take the text's width from textWidthFor, so
 * the height asked for matches the lines drawn; a change to the spacing must go through the shared
 * constants to keep that true.
 */
#include "core/notice_box.h"
#include "kit/paint_helpers.h"
#include "kit/tokens.h"
#include "kit/type_styles.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kPadH = 14;
constexpr qreal kPadV = 12;
constexpr qreal kIconSize = 20;
constexpr qreal kIconGap = 10;
constexpr qreal kTextSize = 13.5;
constexpr qreal kLineHeight = 1.5;
constexpr qreal kFillAlpha = 0.10;
constexpr qreal kBorderAlpha = 0.30;
constexpr qreal kTextTowardWhite = 0.65;
} // namespace

NoticeBox::NoticeBox(const QString& text, const Icon& icon, const QColor& colour, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_colour(colour)
{
    // The text takes its direction, and so its start alignment, from its content.
    m_text = TextBlock(text, textStyle(kTextSize, 400, textColourFor(colour)).withHeight(kLineHeight));
    m_text.setAlign(TextAlign::start);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QColor NoticeBox::textColourFor(const QColor& colour)
{
    return lerpColor(colour, Palette::white, kTextTowardWhite);
}

void NoticeBox::setText(const QString& text)
{
    if (text == m_text.text())
        return;
    m_text.setText(text);
    // A new text may wrap to a different number of lines, so the layout has to ask for the height
    // again; a repaint alone would keep the old size.
    updateGeometry();
    update();
}

qreal NoticeBox::textWidthFor(qreal width) const
{
    // Never below 1: a box 40 wide would otherwise leave 40 - 28 - 20 - 10 = -18 for the text.
    return std::max<qreal>(1, width - 2 * kPadH - kIconSize - kIconGap);
}

int NoticeBox::heightForWidth(int width) const
{
    const qreal text = m_text.sizeFor(textWidthFor(width)).height();
    // The icon sets the floor: a text 60 high gives 84, one lower than the icon gives 44.
    return int(std::ceil(2 * kPadV + std::max(kIconSize, text)));
}

QSize NoticeBox::sizeHint() const
{
    // Rounding up and the extra pixel keep the text from getting slightly less than its natural
    // width, which could wrap its last word.
    const int width = int(std::ceil(2 * kPadH + kIconSize + kIconGap + m_text.naturalWidth())) + 1;
    return QSize(width, heightForWidth(width));
}

QSize NoticeBox::minimumSizeHint() const
{
    return QSize(int(2 * kPadH + kIconSize + kIconGap + 40), heightForWidth(200));
}

void NoticeBox::changeEvent(QEvent* event)
{
    // Direction mirrors the row without changing its size, so a repaint is enough.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    QWidget::changeEvent(event);
}

void NoticeBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    fillRounded(p, box, Radius::field, withAlpha(m_colour, kFillAlpha));
    strokeRounded(p, box, Radius::field, withAlpha(m_colour, kBorderAlpha), Stroke::hairline);

    // The row follows the page (the icon at its start); the text its own direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF inner = box.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    const qreal textWidth = textWidthFor(width());
    const qreal textHeight = m_text.sizeFor(textWidth).height();
    const qreal rowHeight = std::max(kIconSize, textHeight);
    // Centres the row when the layout gives more height than needed. The icon is then centred
    // within the row: beside a text 60 high it starts 20 lower.
    const qreal top = inner.top() + (inner.height() - rowHeight) / 2;
    const QRectF icon(rtl ? inner.right() - kIconSize : inner.left(), top + (rowHeight - kIconSize) / 2, kIconSize, kIconSize);
    paintIcon(p, icon, m_icon, kIconSize, m_colour, layoutDirection());
    const qreal textLeft = rtl ? inner.left() : inner.left() + kIconSize + kIconGap;
    m_text.paint(p, QRectF(textLeft, top, textWidth, textHeight));
}
