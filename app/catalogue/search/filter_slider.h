#pragma once
// The sliders of the filters sheet: one thumb (the rating) or two (the year
// range) on a track from `min` to `max` in steps; each thumb shows its value
// as text above it. A drag moves the nearest thumb; every move reports the
// values, and setValues from outside is ignored while a drag runs.
#include <QColor>
#include <QWidget>
#include <functional>

class FilterSlider : public QWidget
{
    Q_OBJECT
public:
    FilterSlider(double min, double max, double step, bool twoThumbs, const QColor& colour, QWidget* parent = nullptr);

    void setValues(double low, double high);
    double low() const { return m_low; }
    double high() const { return m_high; }
    bool isDragging() const { return m_drag >= 0; }

    // The text shown above a thumb.
    std::function<QString(double)> label;
    // Every move: the lower and upper value (one thumb: both the same).
    std::function<void(double, double)> onChanged;

    // Moves a thumb to the value as a drag would (0 the lower, 1 the upper).
    void moveThumb(int thumb, double value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double valueAt(qreal x) const;
    qreal xOf(double value) const;
    double snapped(double value) const;

    double m_min;
    double m_max;
    double m_step;
    bool m_two;
    QColor m_colour;
    double m_low;
    double m_high;
    int m_drag = -1;
};
