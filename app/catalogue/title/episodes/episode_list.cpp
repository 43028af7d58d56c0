/*
 * Places episode rows at positions computed from their data alone, so the list has its full height
 * while only the rows near the visible part exist as widgets. setItems() recomputes m_tops, drops
 * or updates the rows already built and ends in updateRows(), which builds and removes rows around
 * the span that m_inView reports. m_rows maps an item's key to its entrance wrapper and row.
 * m_tops has to match m_items before any row's geometry is set.
 */
#include "catalogue/title/episodes/episode_list.h"
#include "kit/motion/fade_slide_in.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

EpisodeList::EpisodeList(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int EpisodeList::entranceDelayMs(int index)
{
    // Index 3 waits 90 ms; index 8 and all later ones wait 240 ms, so rows far down the list don't
    // lag behind.
    return std::clamp(index, 0, kEntranceMaxIndex) * kEntranceStepMs;
}

EpisodeRow* EpisodeList::rowFor(const QString& key) const
{
    return m_rows.value(key).row;
}

FadeSlideIn* EpisodeList::entranceFor(const QString& key) const
{
    return m_rows.value(key).entrance;
}

// Each step includes the gap after the row: two rows 80 high give tops of 0, 88 and 176, so the
// total ends with a gap too.
void EpisodeList::computeTops()
{
    m_tops.clear();
    int y = 0;
    for (const Item& item : m_items) {
        m_tops << y;
        y += EpisodeRow::heightFor(item.data.compact, item.data.showsProgress()) + kRowGap;
    }
    m_tops << y;
}

QRect EpisodeList::itemRect(int index) const
{
    // The last entry of m_tops is the total, not an item, so a valid index needs a successor. This
    // also covers the empty list.
    if (index < 0 || index + 1 >= m_tops.size())
        return QRect();
    return QRect(0, m_tops[index], width(), m_tops[index + 1] - m_tops[index] - kRowGap);
}

int EpisodeList::heightForWidth(int) const
{
    return m_tops.isEmpty() ? 0 : m_tops.last();
}

QSize EpisodeList::sizeHint() const
{
    return QSize(480, heightForWidth(480));
}

void EpisodeList::setItems(QList<Item> items)
{
    m_items = std::move(items);
    // Read before computeTops() overwrites it, to tell below whether the parent's layout must ask
    // for the height again.
    const int before = m_tops.isEmpty() ? 0 : m_tops.last();
    computeTops();
    // Rows whose key is gone are dropped; the others take their new data.
    QSet<QString> keys;
    for (const Item& item : m_items)
        keys.insert(item.key);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!keys.contains(it.key())) {
            delete it->entrance;
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < m_items.size(); ++i) {
        const Built built = m_rows.value(m_items[i].key);
        // Rows not built yet need nothing here, since buildRow() reads m_items when their turn
        // comes.
        if (!built.row)
            continue;
        built.row->setData(m_items[i].data);
        // A row's place can change without its own data changing, for example when one above it
        // gains a progress bar.
        built.entrance->setGeometry(itemRect(i));
    }
    if (m_tops.last() != before)
        updateGeometry();
    updateRows();
}

EpisodeList::Built EpisodeList::buildRow(int index)
{
    const Item& item = m_items[index];
    auto* row = new EpisodeRow(item.data);
    if (makeDownloadButton)
        row->setDownloadButton(makeDownloadButton(item.group));
    QPointer<EpisodeList> self(this);
    const QString key = item.key;
    // The group is looked up by key when a callback runs, because setItems() may have replaced or
    // reordered the items since the row was built. It yields none once the key or the list is
    // gone.
    auto groupOf = [self, key]() -> std::optional<EpisodeLinks> {
        if (!self)
            return std::nullopt;
        for (const Item& i : self->m_items)
            if (i.key == key)
                return i.group;
        return std::nullopt;
    };
    row->onPlay = [self, groupOf] {
        if (const auto group = groupOf(); group && self->onPlay)
            self->onPlay(*group);
    };
    row->onSetWatched = [self, groupOf](bool watched) {
        if (const auto group = groupOf(); group && self->onSetWatched)
            self->onSetWatched(*group, watched);
    };
    row->onOpenVersions = [self, groupOf] {
        if (const auto group = groupOf(); group && self->onOpenVersions)
            self->onOpenVersions(*group);
    };
    // A key enters only the first time it is shown.
    const bool first = !m_seen.contains(key);
    m_seen.insert(key);
    auto* entrance = new FadeSlideIn(row, entranceDelayMs(index), kEntranceRise, kEntranceMs, first, this);
    entrance->setGeometry(itemRect(index));
    entrance->show();
    return Built{entrance, row};
}

void EpisodeList::updateRows()
{
    if (!isVisible() || width() <= 0 || m_items.isEmpty())
        return;
    const RowSpan span = m_inView.rows(kBuildAhead, std::span<const int>(m_tops.constData(), m_tops.size()));
    const int first = span.first;
    // m_tops has one entry more than there are items, so the end of the span is clamped to the
    // last item.
    const int last = std::min(span.last, int(m_items.size()) - 1);
    // Rows well outside the built range are dropped; they do not enter again when they come back.
    const int keepFrom = first - 4;
    // Four spare rows on each side keep small scrolls from deleting and rebuilding the same rows:
    // for a span of 10 to 20, rows 6 to 24 stay.
    const int keepTo = last + 4;
    for (int i = 0; i < m_items.size(); ++i) {
        if (i >= keepFrom && i <= keepTo)
            continue;
        auto it = m_rows.find(m_items[i].key);
        if (it != m_rows.end()) {
            delete it->entrance;
            m_rows.erase(it);
        }
    }
    for (int i = first; i <= last; ++i) {
        if (!m_rows.contains(m_items[i].key))
            m_rows.insert(m_items[i].key, buildRow(i));
    }
}

void EpisodeList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (int i = 0; i < m_items.size(); ++i)
        if (FadeSlideIn* entrance = m_rows.value(m_items[i].key).entrance)
            entrance->setGeometry(itemRect(i));
}
