/*
 * Lays out and paints an icon beside wrapping text in a tinted, outlined box. A look, from one of
 * two presets or from the caller, gives the colours, radius and text style and stays as it was at
 * construction, while the text can change later. The height depends on the width, and both
 * measuring and painting take the text width from the same function, so the lines wrap alike in
 * both.
 */
#include "kit/controls/notice_box.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kPadH = 14;
constexpr qreal kPadV = 12;
constexpr qreal kIconSize = 20;
constexpr qreal kIconGap = 10;
constexpr qreal kLineHeight = 1.5;
constexpr qreal kNoticeTextSize = 13.5;
constexpr qreal kTextTowardWhite = 0.65;
const QColor kErrorTextColor{0xFF, 0xC2, 0xCC};
} // namespace

NoticeLook NoticeLook::notice(const Icon& icon, const QColor& colour)
{
    // The fill and border alphas are not set here and keep the values NoticeLook starts with.
    NoticeLook look;
    look.icon = icon;
    look.colour = colour;
    look.radius = Radius::field;
    look.text = textStyle(kNoticeTextSize, 400, NoticeBox::textColourFor(colour)).withHeight(kLineHeight);
    return look;
}

NoticeLook NoticeLook::error()
{
    NoticeLook look;
    look.icon = Icon("error_outline");
    look.colour = Palette::danger;
    look.fillAlpha = 0.12;
    look.borderAlpha = 0.35;
    look.radius = 14;
    look.text = TypeScale::bodyMedium().withColor(kErrorTextColor).withHeight(kLineHeight);
    return look;
}

NoticeBox::NoticeBox(const QString& text, const Icon& icon, const QColor& colour, QWidget* parent)
    : NoticeBox(text, NoticeLook::notice(icon, colour), parent)
{
}

NoticeBox::NoticeBox(const QString& text, NoticeLook look, QWidget* parent)
    : QWidget(parent), m_look(std::move(look))
{
    // The text takes its direction, and so its start alignment, from its content.
    m_text = TextBlock(text, m_look.text);
    m_text.setAlign(TextAlign::start);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth(), and wrapped text could get too
    // little height.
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
    // New text may wrap to another number of lines, so the layout has to ask for the size again.
    updateGeometry();
    update();
}

qreal NoticeBox::textWidthFor(qreal width) const
{
    // Takes off 28 for the paddings, 20 for the icon and 10 for the gap, so a box 300 wide leaves
    // 242. The floor of 1 keeps a very narrow box from measuring with a zero or negative width.
    return std::max<qreal>(1, width - 2 * kPadH - kIconSize - kIconGap);
}

int NoticeBox::heightForWidth(int width) const
{
    const qreal text = m_text.sizeFor(textWidthFor(width)).height();
    // Text 40 high gives 24 + 40 = 64; text lower than the icon gives 44.
    return int(std::ceil(2 * kPadV + std::max(kIconSize, text)));
}

QSize NoticeBox::sizeHint() const
{
    // The added pixel is slack, so that rounding does not make the text wrap at its natural width.
    const int width = int(std::ceil(2 * kPadH + kIconSize + kIconGap + m_text.naturalWidth())) + 1;
    return QSize(width, heightForWidth(width));
}

QSize NoticeBox::minimumSizeHint() const
{
    // The least width is 98, with 40 for the text, but the height is the one for a width of 200,
    // so the minimum does not grow to the many lines that 40 px would need.
    return QSize(int(2 * kPadH + kIconSize + kIconGap + 40), heightForWidth(200));
}

void NoticeBox::changeEvent(QEvent* event)
{
    // Direction only swaps the sides of icon and text and leaves the size alone, so a repaint is
    // enough.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    QWidget::changeEvent(event);
}

void NoticeBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    fillRounded(p, box, m_look.radius, withAlpha(m_look.colour, m_look.fillAlpha));
    strokeRounded(p, box, m_look.radius, withAlpha(m_look.colour, m_look.borderAlpha), Stroke::hairline);

    // The row follows the page (the icon at its start); the text its own direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF inner = box.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    const qreal textWidth = textWidthFor(width());
    const qreal textHeight = m_text.sizeFor(textWidth).height();
    const qreal rowHeight = std::max(kIconSize, textHeight);
    // Centres the row inside the paddings, then the icon and the text within the row. In a box 84
    // high with text 40 high, the row starts at 12 + 10 = 22 and the icon at 32.
    const qreal top = inner.top() + (inner.height() - rowHeight) / 2;
    const QRectF icon(rtl ? inner.right() - kIconSize : inner.left(), top + (rowHeight - kIconSize) / 2, kIconSize,
                      kIconSize);
    paintIcon(p, icon, m_look.icon, kIconSize, m_look.colour, layoutDirection());
    // Under right-to-left the text begins at the left padding; its width already leaves room for
    // the gap and the icon on the right.
    const qreal textLeft = rtl ? inner.left() : inner.left() + kIconSize + kIconGap;
    m_text.paint(p, QRectF(textLeft, top + (rowHeight - textHeight) / 2, textWidth, textHeight));
}
