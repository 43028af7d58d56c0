#pragma once
// The indeterminate circular progress indicator: an arc that grows, shrinks
// and turns. Views that paint themselves call paintIndeterminateSpinner with
// the value of a repeating clock of kSpinnerPeriodMs; CircularProgress is the
// same as a widget.
#include <QColor>
#include <QRectF>
#include <QWidget>

class AnimationClock;
class QPainter;

constexpr int kSpinnerPeriodMs = 5332; // four grow-and-shrink cycles

// t in 0..1 over one period.
void paintIndeterminateSpinner(QPainter& painter, const QRectF& box, const QColor& colour, qreal stroke, qreal t);

class CircularProgress : public QWidget
{
    Q_OBJECT
public:
    explicit CircularProgress(const QColor& colour, qreal stroke = 4, int diameter = 36, QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    void setStroke(qreal stroke);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_colour;
    qreal m_stroke;
    int m_diameter;
    AnimationClock* m_clock;
};
