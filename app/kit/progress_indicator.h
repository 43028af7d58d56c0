#pragma once
// Indeterminate progress indicators: a circular one (an arc whose head and
// tail chase each other while it turns) and a linear one (two bars running
// across a thin track). Each owns a repeating clock of the motion layer.
#include <QColor>
#include <QWidget>

class AnimationClock;
class QPainter;

// Paints the indeterminate arc at `elapsedMs` into the square `box`.
void paintIndeterminateArc(QPainter& painter, const QRectF& box, qreal stroke, const QColor& color,
                           const QColor& track, bool roundCaps, qint64 elapsedMs);

class CircularProgress : public QWidget
{
    Q_OBJECT
public:
    // One full cycle of the head and tail repeats every 1333 ms; the whole
    // pattern repeats after 1333 x 2222 ms.
    static constexpr int kCycleMs = 1333 * 2222;

    CircularProgress(qreal size, qreal stroke, const QColor& color, QWidget* parent = nullptr);

    void setTrackColor(const QColor& color) { m_track = color; update(); }
    void setRoundCaps(bool round) { m_round = round; update(); }
    qreal stroke() const { return m_stroke; }
    QColor color() const { return m_color; }
    QColor trackColor() const { return m_track; }
    AnimationClock* clock() const { return m_clock; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
    qreal m_stroke;
    QColor m_color;
    QColor m_track = Qt::transparent;
    bool m_round = false;
    AnimationClock* m_clock;
};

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
