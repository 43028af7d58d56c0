/*
 * Moves a text view from one style to another by handing it a fresh blend at each step of a clock
 * that runs from 0 to 1.
 */
#include "kit/text/animated_text_style.h"
#include "kit/text/text_view.h"

#include <QVBoxLayout>
#include <cmath>

AnimatedTextStyle::AnimatedTextStyle(TextView* child, int durationMs, QWidget* parent)
    : QWidget(parent), m_child(child), m_durationMs(durationMs), m_clock(new AnimationClock(this))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(child);
    m_from = m_to = child->style();
    m_clock->setValue(1);
    connect(m_clock, &AnimationClock::valueChanged, this, [this] { apply(); });
}

TextStyle AnimatedTextStyle::lerpStyle(const TextStyle& a, const TextStyle& b, qreal t)
{
    TextStyle s = b;
    s.size = a.size + (b.size - a.size) * t;
    // Rounds to whole hundreds: halfway from 400 to 700 is 550, which gives 600.
    s.weight = int(std::lround((a.weight + (b.weight - a.weight) * t) / 100.0)) * 100;
    s.color = lerpValue(a.color, b.color, t);
    // If either height is not positive there is nothing to blend, and the target's height applies
    // at once.
    if (a.height > 0 && b.height > 0)
        s.height = a.height + (b.height - a.height) * t;
    return s;
}

void AnimatedTextStyle::setStyle(const TextStyle& style)
{
    if (style == m_to)
        return;
    // Starts from the blend on screen, so a change during a run does not jump. It must be computed
    // before m_to is replaced.
    m_from = lerpStyle(m_from, m_to, m_clock->value());
    m_to = style;
    if (m_durationMs <= 0) {
        m_clock->setValue(1);
        apply();
        return;
    }
    m_clock->setDuration(m_durationMs);
    m_clock->forward(0.0);
    apply();
}

void AnimatedTextStyle::apply()
{
    m_child->setStyle(lerpStyle(m_from, m_to, m_clock->value()));
}
