#pragma once
// The double-tap ripple: a 110-px circle, black at 35 %, with a fast-forward
// or fast-rewind icon over "N ثانیه", at 80 % of the width for a forward
// step and 20 % for a backward one. It pops in during the first third of
// 700 ms and fades out over the last 45 %. Nothing for 0 seconds.
#include <QWidget>

class AnimationClock;

class SeekRipple : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 700;

    explicit SeekRipple(QWidget* parent = nullptr);

    // Starts the ripple again for `seconds` (signed).
    void play(int seconds);
    // Plays for `seconds` when `counter` moved since the last call.
    void follow(int counter, int seconds);
    int seconds() const { return m_seconds; }
    AnimationClock* clock() const { return m_clock; }
    // Scale and opacity at the animation's value t (0 .. 1).
    static qreal scaleAt(qreal t);
    static qreal opacityAt(qreal t);
    // The circle's rectangle in the ripple's own coordinates.
    QRectF circleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_seconds = 0;
    int m_counter = 0;
    AnimationClock* m_clock;
};
