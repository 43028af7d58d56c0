#pragma once
// A big rank number in Persian digits: an outlined pass with a coloured
// shadow under a fill that runs from the colour lightened at the top to the
// colour darkened at the bottom. The picture is made once per rank, size and
// colour and kept.
#include <QColor>
#include <QImage>
#include <QWidget>

class RankNumeralPainter
{
public:
    RankNumeralPainter(int rank, qreal size, const QColor& color);
    // The numeral's own box (line height 1.0): its text's width x size.
    QSizeF size() const;
    // How far the shadow reaches beyond the box.
    qreal shadowExtent() const;
    // Paints with the box's top-left corner at topLeft (the shadow around it).
    void paint(QPainter& painter, const QPointF& topLeft, qreal devicePixelRatio) const;
    int rank() const { return m_rank; }
    QString text() const;

private:
    const QImage& picture(qreal devicePixelRatio) const;
    int m_rank;
    qreal m_size;
    QColor m_color;
};

class RankNumeral : public QWidget
{
    Q_OBJECT
public:
    RankNumeral(int rank, qreal size, const QColor& color, QWidget* parent = nullptr);
    int rank() const { return m_numeral.rank(); }
    QString text() const { return m_numeral.text(); }
    // How far the glow reaches beyond the numeral's box; give the widget
    // contents margins of this much where nothing else clips it.
    qreal glowExtent() const { return m_numeral.shadowExtent(); }
    // The numeral's box plus the contents margins.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RankNumeralPainter m_numeral;
};
