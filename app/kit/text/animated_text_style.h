#pragma once
// Shows a text view and animates every change of its text style (size,
// weight, colour, line height) over `duration` with a linear curve.
#include "kit/motion/animation.h"
#include "kit/tokens/type_styles.h"

#include <QWidget>

class TextView;

class AnimatedTextStyle : public QWidget
{
    Q_OBJECT
public:
    explicit AnimatedTextStyle(TextView* child, int durationMs = Motion::hoverMs, QWidget* parent = nullptr);

    void setStyle(const TextStyle& style);
    const TextStyle& style() const { return m_to; }
    void setDuration(int ms) { m_durationMs = ms; }
    TextView* child() const { return m_child; }

    // The style `t` of the way from `a` to `b`.
    static TextStyle lerpStyle(const TextStyle& a, const TextStyle& b, qreal t);

private:
    void apply();
    TextView* m_child;
    TextStyle m_from;
    TextStyle m_to;
    int m_durationMs;
    AnimationClock* m_clock;
};
