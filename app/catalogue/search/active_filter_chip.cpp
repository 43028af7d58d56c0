/*
 * Paints a removable label as a pill and runs the removal callback when any part of it is tapped.
 * The close icon is only drawn and has no hit area of its own. Highlight changes from Pressable
 * drive m_hover, whose ticks repaint the pill with a stronger tint.
 */
#include "catalogue/search/active_filter_chip.h"

#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>

const QString ActiveFilterChip::kRemoveTooltip = QStringLiteral("حذف فیلتر");

namespace {
constexpr qreal kStartPadding = 12;
constexpr qreal kEndPadding = 8;
constexpr qreal kClose = 16;
constexpr qreal kGap = 4;
} // namespace

ActiveFilterChip::ActiveFilterChip(const QString& label, std::function<void()> onRemove, QWidget* parent)
    : Pressable(parent), m_label(label, textStyle(12.5, 700)), m_hover(this, 0.0, [this] { update(); })
{
    setPressScale(0.92);
    setHoverScale(1);
    setRingRadius(Radius::pill);
    setToolTip(kRemoveTooltip);
    // The spoken name joins the label and the tooltip, since the label alone would not tell what a
    // tap does.
    setAccessibleName(label + QStringLiteral("، ") + kRemoveTooltip);
    setOnTap(std::move(onRemove));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ActiveFilterChip::pressableStateChanged()
{
    m_hover.animateTo(isHighlighted() ? 1.0 : 0.0, Motion::hoverMs, Motion::standardCurve());
}

QSize ActiveFilterChip::sizeHint() const
{
    // Rounded up so that the parts fit: a label 51.3 wide gives 12 + 51.3 + 4 + 16 + 8 = 91.3, so
    // 92.
    return {int(std::ceil(kStartPadding + m_label.naturalWidth() + kGap + kClose + kEndPadding)), kHeight};
}

void ActiveFilterChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = m_hover.value();
    const QRectF box = QRectF(rect());
    // On full highlight the fill goes from 0.13 to 0.22 alpha and the outline from 0.35 to 0.60.
    fillRounded(p, box, Radius::pill, withAlpha(Palette::brandRed, 0.13 + 0.09 * h));
    strokeRounded(p, box, Radius::pill, withAlpha(Palette::brandRed, 0.35 + 0.25 * h), 1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The extra pixel is not in sizeHint(); it comes out of the gap before the icon.
    const qreal tw = m_label.naturalWidth() + 1;
    const qreal th = m_label.sizeFor(tw).height();
    const QRectF text(rtl ? width() - kStartPadding - tw : kStartPadding, (height() - th) / 2.0, tw, th);
    m_label.paint(p, text);
    const qreal closeX = rtl ? kEndPadding : width() - kEndPadding - kClose;
    paintIcon(p, QRectF(closeX, (height() - kClose) / 2.0, kClose, kClose), Icon("close_rounded"), kClose,
              Palette::textSecondary, layoutDirection());
}
