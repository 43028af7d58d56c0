#pragma once
// The indeterminate linear progress indicator: two bars running across a
// thin transparent track, on a repeating clock of the motion layer.
#include <QColor>
#include <QWidget>

class AnimationClock;

class LinearProgress : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCycleMs = 1800;

    LinearProgress(qreal height, const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    AnimationClock* clock() const { return m_clock; }
    // The two bars at clock value t, as (start, end) fractions of the width
    // from the start edge.
    static std::pair<qreal, qreal> firstBar(qreal t);
    static std::pair<qreal, qreal> secondBar(qreal t);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_height;
    QColor m_color;
    AnimationClock* m_clock;
};
