/*
 * Wraps a chevron button in a widget whose opacity follows the hover state. setHovered switches
 * mouse handling at once and starts the fade; the animation's callback then passes each value to
 * the opacity effect.
 */
#include "catalogue/hero/hero_arrow.h"

#include "catalogue/hero/hero_layout.h"
#include "kit/controls/icon_label_button.h"
#include "kit/paint/icon.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>

namespace {
// A chevron toward the button's own edge.
Icon chevronFor(bool previous)
{
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // Left to right, the previous button compares true with false and points left; right to left,
    // both are true and it points right. The direction is settled here, so the icon is told not to
    // mirror.
    const bool pointsRight = previous == rtl;
    return Icon(pointsRight ? "chevron_right" : "chevron_left").mirrored(false);
}
} // namespace

HeroArrow::HeroArrow(bool previous, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_previous(previous)
    , m_button(new IconLabelButton(chevronFor(previous), std::move(onTap), kSize))
    , m_effect(new QGraphicsOpacityEffect(this))
    , m_opacity(this, 0, [this] {
        m_effect->setOpacity(m_opacity.value());
        // At full opacity the effect is switched off, so the button is drawn directly instead of
        // through an offscreen pixmap.
        m_effect->setEnabled(m_opacity.value() < 1);
    })
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    // A new opacity effect starts at 0.7, so it is set to match the animation's starting 0.
    m_effect->setOpacity(0);
    setGraphicsEffect(m_effect);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_button->setFocusPolicy(Qt::NoFocus);
}

void HeroArrow::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    setAttribute(Qt::WA_TransparentForMouseEvents, !hovered);
    m_opacity.animateTo(hovered ? 1 : 0, HeroMeasure::kResizeMs, Motion::standardCurve());
}
