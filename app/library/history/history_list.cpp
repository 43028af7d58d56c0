/*
 * Places history rows by hand at a fixed step and keeps widgets only for the entries in or near
 * view. New entries, scrolling and resizing all end in updateRows, which drops the rows that left
 * the span, then reuses or creates the rest. Rows are found by title id, so an entry that moves
 * keeps its widget.
 */
#include "library/history/history_list.h"

#include "library/history/history_row.h"

#include <QSet>

namespace {
constexpr int kStep = HistoryRow::kHeight + HistoryList::kRowGap;
}

HistoryList::HistoryList(QList<ProgressEntry> entries, QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setEntries(std::move(entries));
}

void HistoryList::setEntries(QList<ProgressEntry> entries)
{
    m_entries = std::move(entries);
    // The height depends on the number of entries, so the parent layout has to ask for it again.
    updateGeometry();
    updateRows();
}

HistoryRow* HistoryList::rowFor(const QString& titleId) const
{
    return m_rows.value(titleId);
}

int HistoryList::heightForWidth(int) const
{
    // The last row has no gap under it: with a step of 114, three entries take 3 * 114 - 10 = 332.
    return m_entries.isEmpty() ? 0 : int(m_entries.size()) * kStep - kRowGap;
}

QSize HistoryList::sizeHint() const
{
    return QSize(400, heightForWidth(400));
}

void HistoryList::updateRows()
{
    const RowSpan span = m_inView.rows(kBuildAhead, kStep, int(m_entries.size()));
    QSet<QString> wanted;
    for (int i = span.first; i <= span.last; ++i)
        wanted.insert(m_entries[i].media.id);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!wanted.contains(it.key())) {
            // Later: the row's own remove button may be what changed the list.
            it.value()->hide();
            it.value()->deleteLater();
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = span.first; i <= span.last; ++i) {
        const ProgressEntry& entry = m_entries[i];
        HistoryRow* row = m_rows.value(entry.media.id);
        if (row) {
            row->setEntry(entry);
        } else {
            row = new HistoryRow(entry, this);
            m_rows.insert(entry.media.id, row);
        }
        row->setGeometry(0, i * kStep, width(), HistoryRow::kHeight);
        row->show();
    }
}
