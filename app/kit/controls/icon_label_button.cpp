#include "kit/controls/icon_label_button.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kIconShare = 0.52;
constexpr qreal kBorder = 1.6;
} // namespace

IconLabelButton::IconLabelButton(const Icon& icon, std::function<void()> onTap, qreal size, const QString& tooltip,
                                 QWidget* parent)
    : Pressable(parent), m_size(size), m_lit(this, 0.0, [this] { update(); }), m_icon(this, icon)
{
    setHoverScale(1.08);
    setPressScale(0.9);
    setRingRadius(size / 2);
    setOnTap(std::move(onTap));
    setFixedSize(sizeHint());
    if (!tooltip.isEmpty())
        setToolTip(plainToolTip(tooltip));
}

void IconLabelButton::setIcon(const Icon& icon)
{
    m_icon.set(icon);
}

QSize IconLabelButton::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

void IconLabelButton::pressableStateChanged()
{
    m_lit.animateTo(isHighlighted() ? 1.0 : 0.0, Motion::pressMs);
    update();
}

void IconLabelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal lit = m_lit.value();
    const QRectF circle = QRectF(0, 0, m_size, m_size).adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2);
    const QRectF box(0, 0, m_size, m_size);
    // From the kit's kept shapes: drawn straight, a circle this size is blended
    // span by span over Qt's threads, and the hero's arrows are drawn again
    // with every step of its zoom.
    fillRounded(painter, circle, circle.width() / 2, blackAt(0.35 + 0.2 * lit));
    strokeRounded(painter, box, m_size / 2, whiteAt(0.55 + 0.45 * lit), kBorder);

    // A new icon fades in while it turns from three quarters of a turn to a full one; the old one turns out.
    m_icon.paint(painter, [&](const Icon& which, qreal k) {
        // A full turn is no turn: drawn upright, the icon stays a plain copy of its picture.
        const qreal turn = k >= 1 ? 0 : 360 * (0.75 + 0.25 * k);
        painter.translate(box.center());
        painter.rotate(turn);
        painter.translate(-box.center());
        paintIcon(painter, box, which, kIconShare * m_size, Palette::white, layoutDirection());
    });
}
