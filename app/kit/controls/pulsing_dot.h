#pragma once
// A small live marker: a glowing dot with a halo that grows and fades every 1.4 s.
#include <QColor>
#include <QWidget>

class AnimationClock;

class PulsingDot : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCycleMs = 1400;
    // How far around its centre the dot of the status pill (size 6) paints;
    // larger dots paint up to three times their size.
    static constexpr int kPaintExtent = 18;

    explicit PulsingDot(const QColor& color, qreal size = 6, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    qreal dotSize() const { return m_size; }
    AnimationClock* clock() const { return m_clock; }

    // Halo diameter and opacity at clock value t.
    static qreal haloDiameter(qreal size, qreal t);
    static qreal haloOpacity(qreal t);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    qreal m_size;
    AnimationClock* m_clock;
};
