#pragma once
// The history shelf's rows: one HistoryRow per progress entry, built only
// near the visible part of the page and kept by the entry's title id, so a
// change of the progress updates the rows in place.
#include "core/models/progress_entry.h"
#include "kit/lists/rows_in_view.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class HistoryRow;

class HistoryList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowGap = 10;
    // How far beyond the visible part rows are built ahead.
    static constexpr int kBuildAhead = 300;

    explicit HistoryList(QList<ProgressEntry> entries = {}, QWidget* parent = nullptr);

    void setEntries(QList<ProgressEntry> entries);
    const QList<ProgressEntry>& entries() const { return m_entries; }
    // The row built for the title id, or null.
    HistoryRow* rowFor(const QString& titleId) const;
    int builtRowCount() const { return int(m_rows.size()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // Builds and drops rows for what is visible now (also run on scrolling and resizing).
    void updateRows();

private:
    QList<ProgressEntry> m_entries;
    QHash<QString, HistoryRow*> m_rows;
    RowsInView m_inView{this, [this] { updateRows(); }};
};
