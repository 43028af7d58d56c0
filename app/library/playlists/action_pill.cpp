/*
 * Draws a rounded button with an icon and one line of text on top of the press handling it
 * inherits. The constructor sets up the label, the press behaviour and the accessible name; the
 * size hints and paintEvent then share the same padding, icon and gap constants. A change to the
 * horizontal arrangement has to be made in both, or the label no longer fits the width that was
 * asked for.
 */
#include "library/playlists/action_pill.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPadding = 16;
constexpr int kIconGap = 8;
constexpr qreal kFillAlpha = 0.06;
constexpr qreal kBorderAlpha = 0.12;
constexpr qreal kAccentFill = 0.16;
constexpr qreal kAccentBorder = 0.45;
constexpr qreal kHoverBoost = 0.06;
} // namespace

ActionPill::ActionPill(const Icon& icon, const QString& label, std::function<void()> onTap,
                       std::optional<QColor> accent, QWidget* parent)
    : Pressable(parent), m_icon(icon), m_accent(accent)
{
    m_label.setText(label);
    m_label.setStyle(textStyle(14, 700));
    m_label.setMaxLines(1);
    m_label.setSoftWrap(false);
    setHoverScale(1.03);
    setPressScale(0.95);
    setRingRadius(kHeight / 2.0);
    setAccessibleName(label);
    setOnTap(std::move(onTap));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize ActionPill::sizeHint() const
{
    // Rounded up, since losing a fraction of a pixel would make the box narrower than the label.
    const int text = int(std::ceil(m_label.naturalWidth()));
    return {kPadding * 2 + int(kIconSize) + kIconGap + text, kHeight};
}

QSize ActionPill::minimumSizeHint() const
{
    // Leaves 24 pixels for the label, so the smallest width is 32 + 18 + 8 + 24 = 82.
    return {kPadding * 2 + int(kIconSize) + kIconGap + 24, kHeight};
}

void ActionPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel border inside the widget and on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal boost = isHighlighted() ? kHoverBoost : 0;
    const QColor tint = m_accent.value_or(Palette::white);
    // The highlight adds the same 0.06 to fill and border: a tinted pill goes from 0.16 and 0.45
    // to 0.22 and 0.51.
    const QColor fill = withAlpha(tint, (m_accent ? kAccentFill : kFillAlpha) + boost);
    const QColor border = withAlpha(tint, (m_accent ? kAccentBorder : kBorderAlpha) + boost);
    const QColor ink = m_accent ? lerpColor(*m_accent, Palette::white, 0.35) : Palette::textPrimary;
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    // Under right-to-left the icon moves to the right edge: at a width of 120 it starts at 86 and
    // the text runs from 16 to 78, which leaves the gap of 8.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal textWidth = std::max<qreal>(0, width() - 2 * kPadding - kIconSize - kIconGap);
    const QRectF iconBox(rtl ? width() - kPadding - kIconSize : kPadding, (height() - kIconSize) / 2, kIconSize, kIconSize);
    paintIcon(p, iconBox, m_icon, kIconSize, ink, layoutDirection());
    const qreal textHeight = m_label.sizeFor(textWidth).height();
    const QRectF textBox(rtl ? kPadding : kPadding + kIconSize + kIconGap, (height() - textHeight) / 2, textWidth,
                         textHeight);
    m_label.paint(p, textBox, ink);
}
