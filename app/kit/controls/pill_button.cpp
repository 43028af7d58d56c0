/*
 * Draws a rounded pill whose look follows two inputs: whether it is selected and whether it is
 * highlighted. Pressable reports state changes through pressableStateChanged(), which sends four
 * animated values (fill, border, sheen, glow) to new targets; the first three repaint the pill on
 * each step and the glow rebuilds its shadow. The icon, label, badge and trailing icon are child
 * widgets in one row, and the gaps before the optional ones collapse when those are hidden.
 */
#include "kit/controls/pill_button.h"
#include "kit/controls/count_badge.h"

#include "kit/controls/icon_with_badge.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_view.h"
#include "kit/paint/shadow_underlay.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int kHorizontalPadding = 14;
}

// The animated values start at the unselected resting look (no visible fill, border 0.10, sheen
// 1.2, no glow), so a new pill does not animate into it.
PillButton::PillButton(const Icon& icon, const QString& label, QWidget* parent)
    : Pressable(parent), m_icon(new IconWithBadge(icon, Palette::textPrimary, 18)),
      m_label(new TextView(label, textStyle(13.5, 600, Palette::textPrimary))), m_badge(new CountBadge),
      m_trailing(new IconView(Icon(), 18, Palette::textSecondary)), m_fill(this, Qt::transparent, [this] { update(); }),
      m_border(this, whiteAt(0.10), [this] { update(); }), m_sheen(this, 1.2, [this] { update(); }),
      m_glow(this, 0.0, [this] { updateShadow(); })
{
    setHoverScale(1.03);
    setPressScale(0.94);
    setRingRadius(Radius::control);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_label->setMaxLines(1);
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, 0);
    row->setSpacing(0);
    // The row is centred in a pill wider than its content (the stretches).
    row->addStretch(1);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addSpacing(Spacing::m);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addSpacing(Spacing::s);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    row->addSpacing(Spacing::xs);
    row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // Empty values hide both optional parts and collapse their gaps, which were added at full
    // width above.
    setBadgeText(QString());
    setTrailingIcon(Icon());
    for (QWidget* w : std::initializer_list<QWidget*>{m_icon, m_label, m_badge, m_trailing})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    pressableStateChanged();
}

void PillButton::setIcon(const Icon& icon)
{
    m_icon->setIcon(icon);
}

void PillButton::setLabel(const QString& label)
{
    m_label->setText(label);
    updateGeometry();
}

void PillButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleSelected(selected);
    pressableStateChanged();
}

// The badge takes the tint at once, while fill and border ease towards it if the pill is selected.
void PillButton::setTint(const QColor& tint)
{
    m_tint = tint;
    m_badge->setColor(tint);
    pressableStateChanged();
}

void PillButton::setBadgeText(const QString& text)
{
    m_badge->setText(text);
    const bool shown = !text.isEmpty();
    m_badge->setVisible(shown);
    // The gap before the badge goes with it.
    if (auto* row = qobject_cast<QHBoxLayout*>(layout())) {
        if (auto* gap = row->itemAt(4) ? row->itemAt(4)->spacerItem() : nullptr) {
            gap->changeSize(shown ? Spacing::s : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
            row->invalidate();
        }
    }
    updateGeometry();
}

void PillButton::setTrailingIcon(const Icon& icon)
{
    m_trailing->setIcon(icon);
    const bool shown = !icon.isNull();
    m_trailing->setVisible(shown);
    if (auto* row = qobject_cast<QHBoxLayout*>(layout())) {
        if (auto* gap = row->itemAt(6) ? row->itemAt(6)->spacerItem() : nullptr) {
            gap->changeSize(shown ? Spacing::xs : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
            row->invalidate();
        }
    }
    updateGeometry();
}

void PillButton::setPillHeight(qreal height)
{
    m_height = height;
    updateGeometry();
}

QSize PillButton::sizeHint() const
{
    // The width comes from the row layout and the height from m_height, cut to whole pixels: 42.5
    // gives 42. With the Fixed vertical policy this is the height a layout gives the pill.
    return QSize(QWidget::sizeHint().width(), int(m_height));
}

QSize PillButton::minimumSizeHint() const
{
    return QSize(QWidget::minimumSizeHint().width(), int(m_height));
}

QColor PillButton::contentColour() const
{
    return m_selected ? lerpColor(m_tint, Palette::white, 0.2) : Palette::textPrimary;
}

void PillButton::pressableStateChanged()
{
    const bool h = isHighlighted();
    const int ms = hoverDurationMs;
    const QEasingCurve& curve = Motion::standardCurve();
    if (m_selected) {
        m_fill.animateTo(withAlpha(m_tint, h ? 0.26 : 0.18), ms, curve);
        m_border.animateTo(withAlpha(m_tint, 0.6), ms, curve);
        m_sheen.animateTo(0, ms, curve);
        m_glow.animateTo(0.28, ms, curve);
    } else {
        // Fading to the tint at alpha 0 keeps the hue while the fill disappears.
        m_fill.animateTo(withAlpha(m_tint, 0), ms, curve);
        m_border.animateTo(whiteAt(h ? 0.24 : 0.10), ms, curve);
        m_sheen.animateTo(h ? 2.0 : 1.2, ms, curve);
        m_glow.animateTo(0, ms, curve);
    }
    m_icon->setColor(contentColour());
    // m_glow animates just the shadow's strength; its colour comes from m_tint, so a new tint
    // needs this direct call even when the glow is already at its target.
    updateShadow();
    update();
}

void PillButton::updateShadow()
{
    const qreal alpha = m_glow.value();
    // A glow this faint is treated as none, and the shadow is removed instead of being kept at
    // almost zero.
    if (alpha <= 0.001) {
        clearShadowsOf(this);
        return;
    }
    shadowOf(this)->setShadows(QRectF(rect()), Radius::pill, {BoxShadow{withAlpha(m_tint, alpha), QPointF(0, 4), 18}});
}

void PillButton::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    // The shadow is built from rect(), so it has to be rebuilt for the new size.
    updateShadow();
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF box = QRectF(rect());
    // Back to front: the fill, the sheen over it, then the border, which stays crisp on top. The
    // child widgets are painted after this.
    fillRounded(p, box, Radius::pill, m_fill.value());
    if (m_sheen.value() > 0.001)
        fillRounded(p, box, Radius::pill, sheenGradient(m_sheen.value()));
    strokeRounded(p, box, Radius::pill, m_border.value(), 1);
}
