#pragma once
// The player's horizontal slider, laid out left to right whatever the page
// direction: a thin track, the filled part in brand red and a round thumb.
// Every press and every move calls the change action with the new value.
#include <QWidget>
#include <functional>

class PlayerSlider : public QWidget
{
    Q_OBJECT
public:
    explicit PlayerSlider(QWidget* parent = nullptr);

    // divisions 0: any value.
    void setRange(double minimum, double maximum, int divisions = 0);
    void setValue(double value);
    double value() const { return m_value; }
    void setOnChange(std::function<void(double)> onChange) { m_onChange = std::move(onChange); }
    // The value at horizontal position x (clamped, snapped to the divisions).
    double valueAt(qreal x) const;

    QSize sizeHint() const override { return QSize(110, 40); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void changeTo(qreal x);
    qreal inset() const { return 8; }

    double m_min = 0;
    double m_max = 1;
    int m_divisions = 0;
    double m_value = 0;
    bool m_dragging = false;
    std::function<void(double)> m_onChange;
};
