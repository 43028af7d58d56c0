#pragma once
// The brand-red busy indicator: an indeterminate arc on a faint track that
// the spinner also turns one full revolution every 1.1 s.
#include <QWidget>

class AnimationClock;

class Spinner : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTurnMs = 1100;
    static constexpr qreal kStroke = 3.5;

    explicit Spinner(qreal size = 40, QWidget* parent = nullptr);

    qreal spinnerSize() const { return m_size; }
    AnimationClock* turnClock() const { return m_turn; }
    // The spinner's own turn at its clock value t, in degrees.
    static qreal turnAngle(qreal t) { return 360 * t; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
    AnimationClock* m_turn;
    AnimationClock* m_arc;   // the arc's own grow-and-shrink cycle
};
