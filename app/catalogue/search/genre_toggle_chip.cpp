/*
 * Draws a pill whose fill blends from faint to white as it becomes selected. Changing the
 * selection switches the flag, the accessible state, the label style and the check mark at once,
 * while m_select animates just the fill; m_hover brightens the idle colour in the same way. Each
 * animation step asks for a repaint, and paintEvent mixes the two values. A tap runs the given
 * callback, and nothing here flips the selection, so the owner has to call setSelected.
 */
#include "catalogue/search/genre_toggle_chip.h"

#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>

namespace {
constexpr qreal kPadding = 16;
constexpr qreal kCheck = 16;
constexpr qreal kCheckGap = 6;
} // namespace

GenreToggleChip::GenreToggleChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : Pressable(parent), m_selected(selected), m_label(label, textStyle(13.5, 600)),
      m_select(this, selected ? 1.0 : 0.0, [this] { update(); }), m_hover(this, 0.0, [this] { update(); })
{
    setHoverScale(1.04);
    setPressScale(0.92);
    setRingRadius(Radius::pill);
    setAccessibleName(label);
    setAccessibleSelected(selected);
    setOnTap(std::move(onTap));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The initialiser gives the label weight 600 whatever the selection; this sets the right
    // weight and colour, with no animation at creation.
    restyle(0);
}

void GenreToggleChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleSelected(selected);
    restyle(Motion::hoverMs);
}

void GenreToggleChip::restyle(int ms)
{
    m_label.setStyle(textStyle(13.5, m_selected ? 800 : 600, m_selected ? Palette::black : Palette::textPrimary));
    m_select.animateTo(m_selected ? 1.0 : 0.0, ms, Motion::standardCurve());
    // The check mark and its gap add 22 pixels and the bolder text is wider, so the layout has to
    // ask for sizeHint again.
    updateGeometry();
    update();
}

void GenreToggleChip::pressableStateChanged()
{
    m_hover.animateTo(isHighlighted() ? 1.0 : 0.0, Motion::hoverMs, Motion::standardCurve());
}

QSize GenreToggleChip::sizeHint() const
{
    const qreal w = kPadding * 2 + m_label.naturalWidth() + (m_selected ? kCheck + kCheckGap : 0);
    return {int(std::ceil(w)), kHeight};
}

void GenreToggleChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = m_select.value();
    const QColor idle = whiteAt(0.07 + 0.07 * m_hover.value());
    fillRounded(p, QRectF(rect()), Radius::pill, lerpColor(idle, Palette::white, s));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    qreal x = kPadding;
    const qreal textWidth = m_label.naturalWidth();
    if (m_selected) {
        // x is a distance from the start edge, mirrored for right-to-left by subtracting it and
        // the item's width from the full width.
        const QRectF check(rtl ? width() - x - kCheck : x, (height() - kCheck) / 2.0, kCheck, kCheck);
        paintIcon(p, check, Icon("check_rounded"), kCheck, Palette::black, layoutDirection());
        x += kCheck + kCheckGap;
    }
    const qreal th = m_label.sizeFor(textWidth + 1).height();
    const QRectF text(rtl ? width() - x - textWidth - 1 : x, (height() - th) / 2.0, textWidth + 1, th);
    m_label.paint(p, text);
}
