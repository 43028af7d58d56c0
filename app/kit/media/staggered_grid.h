#pragma once
// A grid of poster cards for scrolling pages: equal columns no wider than a
// maximum, 2:3 cells built only near the visible part, and cards that enter
// one after another the first time each title shows.
#include "core/models/title.h"
#include "kit/media/tilt_card.h"
#include "kit/lists/rows_in_view.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>

class StaggeredGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kEntranceStepMs = 25;
    static constexpr int kEntranceMaxIndex = 12;
    static constexpr qreal kEntranceRise = 24;
    static constexpr int kEntranceMs = 600;
    static constexpr qreal kRowExtraGap = 8;
    // How far beyond the visible part cells are built ahead.
    static constexpr int kBuildAhead = 250;

    StaggeredGrid(QList<Title> titles, qreal maxCellWidth, qreal gap, bool animate = true, QWidget* parent = nullptr);

    // New titles (for example another page appended); only ids never shown before enter.
    void setTitles(QList<Title> titles);
    // Handed to every card: what opening a title leads to.
    void setOnOpen(TiltCard::OpenIntent onOpen) { m_onOpen = std::move(onOpen); }
    const QList<Title>& titles() const { return m_titles; }
    // Another cell geometry (the window changed its width class); cells are built again.
    void setCellGeometry(qreal maxCellWidth, qreal gap);

    // A last row of a single card under full rows takes more columns (of
    // narrower cells) instead: for short fixed lists such as related titles.
    void setAvoidLoneLastCard(bool avoid);

    // Geometry for a width.
    static int columnCountFor(qreal width, qreal maxCellWidth, qreal gap);
    // The columns this grid uses at a width.
    int columnsFor(qreal width) const;
    qreal cellWidthFor(qreal width) const;
    QRectF cellRect(int index) const;
    // The entrance delay of cell i.
    static int entranceDelayMs(int index);

    const QSet<QString>& seenIds() const { return m_seenIds; }
    int builtCellCount() const { return int(m_cells.size()); }
    QWidget* cellWidget(int index) const { return m_cells.value(index); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // Builds and drops cells for what is visible now (also run on scrolling and resizing).
    void updateCells();

protected:
    void changeEvent(QEvent* event) override;

private:
    void dropAllCells();
    QWidget* buildCell(int index);

    QList<Title> m_titles;
    qreal m_maxCellWidth;
    qreal m_gap;
    bool m_animate;
    bool m_avoidLoneLastCard = false;
    QSet<QString> m_seenIds;
    TiltCard::OpenIntent m_onOpen;
    QMap<int, QWidget*> m_cells;
    qreal m_builtWidth = -1;
    int m_builtColumns = 0;
    RowsInView m_inView{this, [this] { updateCells(); }};
};
