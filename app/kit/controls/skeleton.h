#pragma once
// A shimmering placeholder bar: a rounded rectangle that fills its box, with
// a light band sweeping across it from left to right every 1.4 s.
#include <QColor>
#include <QPointer>
#include <QWidget>

class AnimationClock;

class Skeleton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCycleMs = 1400;
    // The tint screens use.
    static QColor defaultTint();

    explicit Skeleton(const QColor& color = defaultTint(), qreal radius = 18, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    qreal radius() const { return m_radius; }
    AnimationClock* clock() const;
    // Shimmers with `clock` (running, owned elsewhere) instead of its own, so
    // that the blocks of one screen sweep together.
    void shareClock(AnimationClock* clock);

    // The bar's fill at clock value t over a box of `size` (absolute: the
    // band runs left to right whatever the layout direction).
    static QLinearGradient shimmerGradient(const QColor& color, const QSizeF& size, qreal t);
    // `color` at 12% over the surface, and white at 7% over that.
    static QColor baseColor(const QColor& color);
    static QColor highlightColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    qreal m_radius;
    QPointer<AnimationClock> m_clock;
};
