#pragma once
// The watch-progress strip under cards and episode rows: 3 px, a faint track
// and a brand-red fill from the start edge.
#include <QWidget>

class ThinProgressBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 3;

    explicit ThinProgressBar(qreal fraction = 0, QWidget* parent = nullptr);
    void setFraction(qreal fraction);
    qreal fraction() const { return m_fraction; }
    QSize sizeHint() const override;

    // Paints the bar into rect; the fill starts at the start edge of direction.
    static void paintBar(QPainter& painter, const QRectF& rect, qreal fraction, Qt::LayoutDirection direction);
    // The filled share of the bar: the fraction clamped to 0..1 (0 when not a number).
    static qreal filledShare(qreal fraction);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_fraction;
};
