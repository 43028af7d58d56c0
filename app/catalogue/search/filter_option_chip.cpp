/*
 * Draws a choice in one of three looks and fades its background in whenever the state changes. The
 * owner sets the state through setState(); a tap only runs the callback and does not change the
 * look by itself. The leading icon depends on the state, so sizeHint() and paintEvent() both take
 * it from leadingIcon() to stay in step.
 */
#include "catalogue/search/filter_option_chip.h"

#include "kit/paint/paint_helpers.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kPadX = 14;
constexpr qreal kPadY = 8;
constexpr qreal kIcon = 16;
constexpr qreal kIconGap = 6;
} // namespace

FilterOptionChip::FilterOptionChip(const QString& label, bool selected, bool excluded, const Icon& icon,
                                   std::function<void()> onTap, QWidget* parent)
    : Pressable(parent), m_selected(selected), m_excluded(excluded), m_icon(icon), m_label(label, textStyle(13, 600)),
      m_hover(this, 0.0, [this] { update(); }), m_change(this, 1.0, [this] { update(); })
{
    setPressScale(0.96);
    setHoverScale(1);
    setRingRadius(Radius::pill);
    setAccessibleName(label);
    // An excluded chip is also reported as selected, since both states mean that a choice was
    // made.
    setAccessibleSelected(selected || excluded);
    setOnTap(std::move(onTap));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FilterOptionChip::setState(bool selected, bool excluded)
{
    // Setting the same state again must not restart the fade.
    if (selected == m_selected && excluded == m_excluded)
        return;
    m_selected = selected;
    m_excluded = excluded;
    setAccessibleSelected(selected || excluded);
    // Jumping back to 0 first makes the fade play in full even when the previous one is still
    // running.
    m_change.jumpTo(0.0);
    m_change.animateTo(1.0, Motion::pressMs, Motion::standardCurve());
    // The state can add or drop the leading icon, which changes the width.
    updateGeometry();
    update();
}

void FilterOptionChip::pressableStateChanged()
{
    m_hover.animateTo(isHighlighted() ? 1.0 : 0.0, Motion::pressMs, Motion::standardCurve());
}

Icon FilterOptionChip::leadingIcon() const
{
    // Excluded wins over selected, and either sign takes the place of the chip's own icon.
    if (m_excluded)
        return Icon("block_rounded");
    if (m_selected)
        return Icon("check_rounded");
    return m_icon;
}

QSize FilterOptionChip::sizeHint() const
{
    // With a label 50.4 wide the chip is 28 + 22 + 50.4, so 101 with an icon, and 79 without one.
    const qreal lead = leadingIcon().isNull() ? 0 : kIcon + kIconGap;
    const qreal h = std::max<qreal>(m_label.lineHeight(), kIcon) + 2 * kPadY;
    return {int(std::ceil(2 * kPadX + lead + m_label.naturalWidth())), int(std::ceil(h))};
}

void FilterOptionChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // The fade from 0.6 to 1 covers only the pill; opacity is back at 1 before the icon and text
    // are drawn.
    p.setOpacity(0.6 + 0.4 * m_change.value());
    QColor text = Palette::textSecondary;
    if (m_excluded) {
        fillRounded(p, box, Radius::pill, withAlpha(Palette::danger, 0.12));
        strokeRounded(p, box, Radius::pill, withAlpha(Palette::danger, 0.70), 1);
        text = Palette::danger;
    } else if (m_selected) {
        fillRounded(p, box, Radius::pill, brandGradient(layoutDirection()));
        text = Palette::white;
    } else {
        fillRounded(p, box, Radius::pill, whiteAt(0.06 + 0.05 * m_hover.value()));
    }
    p.setOpacity(1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // x is the distance from the edge where reading starts, and is mirrored for right-to-left when
    // each box is built.
    qreal x = kPadX;
    const Icon lead = leadingIcon();
    if (!lead.isNull()) {
        const QRectF iconBox(rtl ? width() - x - kIcon : x, (height() - kIcon) / 2.0, kIcon, kIcon);
        paintIcon(p, iconBox, lead, kIcon, text, layoutDirection());
        x += kIcon + kIconGap;
    }
    const qreal tw = m_label.naturalWidth() + 1;
    const qreal th = m_label.sizeFor(tw).height();
    const QRectF textBox(rtl ? width() - x - tw : x, (height() - th) / 2.0, tw, th);
    m_label.paint(p, textBox, text);
    if (m_excluded) {
        // Struck through.
        p.setPen(QPen(text, 1.2));
        const qreal y = textBox.center().y() + 1;
        p.drawLine(QPointF(textBox.left(), y), QPointF(textBox.right(), y));
    }
}
