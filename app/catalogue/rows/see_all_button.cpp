/*
 * Draws the pill and sizes it to its label. The constructor sets the text style and then calls
 * setCompact(), which picks the label and fixes the widget's size from it. Changes of the
 * pressable state drive one hover value from 0 to 1, and paintEvent() derives the glow, fill,
 * outline and chevron position from it.
 */
#include "catalogue/rows/see_all_button.h"

#include "kit/paint/blur.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"

#include <QPainter>

namespace {
constexpr qreal kSide = 12;
constexpr qreal kTopBottom = 6;
constexpr qreal kChevron = 18;
constexpr qreal kGap = 2;
constexpr qreal kPressScale = 0.96;
} // namespace

SeeAllButton::SeeAllButton(const QColor& color, bool compact, std::function<void()> onTap, QWidget* parent)
    : Pressable(parent)
    , m_color(color)
    , m_hover(this, 0.0, [this] { update(); })
{
    // The style has to be set before setCompact() below, which measures the label to fix the size.
    m_label.setStyle(textStyle(12.5, 700));
    m_label.setMaxLines(1);
    m_label.setSoftWrap(false);
    // No growth on hover; the hover shows in the colours and the chevron instead.
    setHoverScale(1.0);
    setPressScale(kPressScale);
    setRingRadius(Radius::pill);
    setOnTap(std::move(onTap));
    setCompact(compact);
}

void SeeAllButton::setCompact(bool compact)
{
    m_label.setText(compact ? QStringLiteral("همه") : QStringLiteral("مشاهده\u200Cی همه"));
    setAccessibleName(m_label.text());
    // The two labels differ in width, so the fixed size is taken anew after each change of text.
    setFixedSize(sizeHint());
    update();
}

QSize SeeAllButton::sizeHint() const
{
    // The end side has only 0.6 of the padding, 7.2 pixels. A label 60 wide gives 12 + 60 + 2 + 18
    // + 7.2 = 99.2, rounded up to 100.
    const qreal w = kSide + std::ceil(m_label.naturalWidth()) + kGap + kChevron + kSide * 0.6;
    const qreal h = std::max(m_label.lineHeight(), kChevron) + 2 * kTopBottom;
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

void SeeAllButton::pressableStateChanged()
{
    Pressable::pressableStateChanged();
    m_hover.animateTo(isHighlighted() ? 1.0 : 0.0, Motion::hoverMs, Motion::standardCurve());
}

void SeeAllButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = m_hover.value();
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // At rest the shadow would be invisible, so its blur is not painted at all.
    if (h > 0.01)
        paintBoxShadow(p, pill, pill.height() / 2, withAlpha(m_color, 0.4 * h), QPointF(0, 0), 18);
    // The fill's alpha runs from 0.10 to 0.24 and the outline's from 0.35 to 0.80.
    fillRounded(p, pill, pill.height() / 2, withAlpha(m_color, 0.10 + 0.14 * h));
    strokeRounded(p, pill, pill.height() / 2, withAlpha(m_color, 0.35 + 0.45 * h), Stroke::hairline);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal labelWidth = std::ceil(m_label.naturalWidth());
    const qreal labelX = rtl ? width() - kSide - labelWidth : kSide;
    m_label.paint(p, QRectF(labelX, (height() - m_label.lineHeight()) / 2, labelWidth + 1, m_label.lineHeight()));
    // The chevron after the label, sliding a quarter of its width toward the end.
    const qreal slide = 0.25 * kChevron * h * (rtl ? -1 : 1);
    // The slide is at most 0.25 * 18 = 4.5 pixels, which fits in the 7.2 left at the end, so the
    // chevron stays inside the pill.
    const qreal chevronX = rtl ? labelX - kGap - kChevron : labelX + labelWidth + kGap;
    const QRectF chevron(chevronX + slide, (height() - kChevron) / 2, kChevron, kChevron);
    // The glyph is absolute: in right-to-left text the "right" chevron points left.
    paintIcon(p, chevron, Icon("chevron_right"), kChevron, Palette::textPrimary, layoutDirection());
}
