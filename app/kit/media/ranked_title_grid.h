#pragma once
// The ranked part of a paged poster grid: the top-ten heading and the first
// titles in larger cells, each poster in the cell's top-end corner over its
// rank number at the start edge.
#include "core/models/title.h"
#include "kit/media/tilt_card.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <utility>

// The trophy badge with "۱۰ برتر" and its line.
class TopTenHeader : public QWidget
{
    Q_OBJECT
public:
    static const QString kTitle;
    static const QString kSubtitle;
    explicit TopTenHeader(QWidget* parent = nullptr);
};

class RankedTitleGrid : public QWidget
{
    Q_OBJECT
public:
    // Builds the rank number of `rank` at a font size (the host's look of it).
    using NumeralFactory = std::function<QWidget*(int rank, qreal size)>;
    static constexpr qreal kPosterShare = 0.66;
    static constexpr qreal kCellAspect = 1 / 0.99; // width to height

    RankedTitleGrid(QList<Title> titles, qreal maxCellWidth, qreal gap, NumeralFactory numeral,
                    TiltCard::OpenIntent onOpen, QWidget* parent = nullptr);

    void setTitles(QList<Title> titles);
    void setCellGeometry(qreal maxCellWidth, qreal gap);
    // The cells keep `inset` from both sides of the grid: the host lends its
    // margin, so the first column's numeral glow paints into it instead of
    // being cut at the cells' edge. Without an inset the glow's room is kept
    // inside, at the start edge.
    void setCellInset(int inset);
    // The box the cells fill.
    QRectF cellArea() const;
    const QList<Title>& titles() const { return m_titles; }
    int cellCount() const { return int(m_cells.size()); }
    QRectF cellRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Cell
    {
        QWidget* numeral = nullptr;
        QWidget* poster = nullptr;
    };
    void rebuild();
    void place();
    void measureGlowRoom();
    // The room beside the cells at each side (start, end) for a grid `width` wide.
    std::pair<qreal, qreal> sideRoom() const;
    qreal cellWidthFor(qreal width) const;
    qreal innerWidth(qreal width) const;

    QList<Title> m_titles;
    qreal m_maxCellWidth;
    qreal m_gap;
    NumeralFactory m_numeral;
    TiltCard::OpenIntent m_onOpen;
    QList<Cell> m_cells;
    int m_glowRoom = 0; // room for the numerals' glow at the start edge and the bottom
    int m_cellInset = 0;
    qreal m_builtCellWidth = -1;
};
