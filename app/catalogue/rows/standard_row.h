#pragma once
// The rows of poster cards: the standard row (optionally badged "تازه"), the
// top-ten row with big rank numbers, and the continue-watching row. Each is a
// TitledScrollRow that can take new data in place.
#include "catalogue/rows/home_rows.h"
#include "catalogue/rows/titled_scroll_row.h"

class RowHeading;

class StandardRow : public TitledScrollRow
{
    Q_OBJECT
public:
    StandardRow(const StandardRowData& data, qreal posterWidth, QWidget* parent = nullptr);
    void setData(const StandardRowData& data, qreal posterWidth);
    RowHeading* heading() const;
    const StandardRowData& data() const { return m_data; }

private:
    RowStrip::ItemBuilder builder();
    StandardRowData m_data;
    qreal m_posterWidth;
};

class TopTenRow : public TitledScrollRow
{
    Q_OBJECT
public:
    TopTenRow(const TopTenRowData& data, qreal posterWidth, QWidget* parent = nullptr);
    void setData(const TopTenRowData& data, qreal posterWidth);
    RowHeading* heading() const;
    // The titles shown: the first 10.
    const QList<Title>& titles() const { return m_titles; }

private:
    RowStrip::ItemBuilder builder();
    QList<Title> m_titles;
    qreal m_posterWidth;
};

// A slot of the top-ten row: the rank number underneath at the slot's start
// edge, the poster card over it in the top-end corner.
class TopTenSlotView : public QWidget
{
    Q_OBJECT
public:
    TopTenSlotView(const Title& title, int rank, qreal posterWidth, QWidget* parent = nullptr);
    int rank() const { return m_rank; }
    QWidget* card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_rank;
    qreal m_posterWidth;
    QWidget* m_card;
};

class ContinueWatchingRow : public TitledScrollRow
{
    Q_OBJECT
public:
    ContinueWatchingRow(const ContinueWatchingRowData& data, QWidget* parent = nullptr);
    void setData(const ContinueWatchingRowData& data);

private:
    RowStrip::ItemBuilder builder();
    ContinueWatchingRowData m_data;
};
