/*
 * Draws a capsule-shaped chip with an optional icon and label, whose fill and content colours
 * animate between states. Each setter for the look stores a flag or tint and calls restyle(),
 * which asks fillTarget() and contentTarget() for the colours and animates to them. Hover, press
 * and enabled changes reach the same function through pressableStateChanged() and changeEvent().
 */
#include "kit/controls/chip_button.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr qreal kIconSize = 16;
constexpr int kGap = 6;
constexpr qreal kPressScale = 0.94;
const QColor kLightGrey = Palette::textSecondary;
} // namespace

ChipButton::ChipButton(const Icon& icon, const QString& label, std::function<void()> onTap, QWidget* parent)
    : Pressable(parent)
    , m_icon(new IconView(icon, kIconSize, kLightGrey))
    , m_label(new TextView(label, textStyle(12.5, 600, kLightGrey)))
    , m_fill(this, whiteAt(0.05), [this] { update(); })
    , m_content(this, kLightGrey, [this] {
        m_icon->setColor(m_content.value());
        m_label->setColor(m_content.value());
    })
{
    setPressScale(kPressScale);
    setRingRadius(kHeight / 2);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_label->setMaxLines(1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, 0, kPadding, 0);
    row->setSpacing(kGap);
    row->addStretch(1);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_icon->setParent(this);
    m_label->setParent(this);
    // The children let mouse events through, so the chip itself gets the presses and hovers over
    // its icon and text.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Visibility is set only after the children have a parent: setVisible(true) on a parentless
    // widget would open it as a window, and setParent() hides a widget.
    m_icon->setVisible(!icon.isNull());
    m_label->setVisible(!label.isEmpty());
    setAccessibleName(label);
    setTap(std::move(onTap));
}

// An empty `onTap` disables the chip. The tap is stored first because hasTap() then decides the
// enabled state.
void ChipButton::setTap(std::function<void()> onTap)
{
    setOnTap(std::move(onTap));
    setEnabled(hasTap());
    restyle();
}

void ChipButton::setIcon(const Icon& icon)
{
    m_icon->setIcon(icon);
    m_icon->setVisible(!icon.isNull());
    updateGeometry();
}

void ChipButton::setLabel(const QString& label)
{
    m_label->setText(label);
    m_label->setVisible(!label.isEmpty());
    // An empty label keeps the previous accessible name, so a chip reduced to its icon can still
    // be announced.
    if (!label.isEmpty())
        setAccessibleName(label);
    updateGeometry();
}

QString ChipButton::label() const
{
    return m_label->text();
}

const Icon& ChipButton::icon() const
{
    return m_icon->icon();
}

void ChipButton::setSelected(bool selected)
{
    m_selected = selected;
    setAccessibleSelected(selected);
    restyle();
}

void ChipButton::setTint(const QColor& tint)
{
    m_tint = tint;
    restyle();
}

void ChipButton::setMuted(bool muted)
{
    m_muted = muted;
    restyle();
}

void ChipButton::setGhost(bool ghost)
{
    m_ghost = ghost;
    restyle();
}

// The first match wins: selected, then highlighted while active, then the resting colour. A tint
// thus shows only on a selected chip, and the half-strength disabled colour applies only at rest.
QColor ChipButton::contentTarget() const
{
    if (m_selected)
        return m_tint.isValid() ? m_tint : kLightGrey;
    if (isHighlighted() && isActive())
        return Palette::textPrimary;
    QColor c = m_muted ? Palette::textMuted : kLightGrey;
    if (!isEnabled())
        c = withAlpha(c, 0.5);
    return c;
}

// Follows the same order as contentTarget(), so fill and content always describe the same state.
// Muted and ghost chips differ from others only at rest and still get the 9 % fill when
// highlighted.
QColor ChipButton::fillTarget() const
{
    if (m_selected)
        return withAlpha(m_tint.isValid() ? m_tint : kLightGrey, 0.16);
    if (isHighlighted() && isActive())
        return whiteAt(0.09);
    return (m_muted || m_ghost) ? QColor(Qt::transparent) : whiteAt(0.05);
}

void ChipButton::restyle()
{
    m_fill.animateTo(fillTarget(), kColourMs);
    m_content.animateTo(contentTarget(), kColourMs);
}

void ChipButton::pressableStateChanged()
{
    Pressable::pressableStateChanged();
    restyle();
}

void ChipButton::changeEvent(QEvent* event)
{
    Pressable::changeEvent(event);
    // Covers setEnabled() calls from outside, which don't pass through setTap().
    if (event->type() == QEvent::EnabledChange)
        restyle();
}

QSize ChipButton::sizeHint() const
{
    int w = 2 * kPadding;
    const bool icon = !m_icon->icon().isNull();
    const bool label = !m_label->text().isEmpty();
    if (icon)
        w += int(kIconSize);
    // The gap counts only between two visible parts, as the row layout skips hidden ones. An icon
    // with a 40 wide label needs 16 + 6 + 40 = 62 plus the padding; an icon alone needs 16. When
    // kMinWidth is larger, the two stretches centre the content.
    if (icon && label)
        w += kGap;
    if (label)
        w += m_label->sizeHint().width();
    return QSize(std::max(int(kMinWidth), w), int(kHeight));
}

void ChipButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    fillRounded(p, QRectF(rect()), height() / 2.0, m_fill.value());
}
