#pragma once
// A scrolling list of the service's JSON items, loaded 30 at a time by
// offset: a skeleton while the first page loads, an error view with a retry
// or an empty view while there are no rows, the rows entering one after
// another, a spinner under them while a page loads, and "نمایش بیشتر" while
// more remain. Nearing the end (less than 500 px left) loads the next page.
// Rows are built only near the view, so a list of thousands stays light.
// A reload that a row asked for (it acted on itself) and in which rows left
// holds the list while the pointer rests on it (pointer_hold.h): clicks on
// it are ignored until the pointer leaves it.
#include "kit/paint/icon.h"
#include "kit/lists/paged_list_state.h"
#include "kit/lists/paged_placeholder.h"

#include <QPointer>
#include <QScrollArea>
#include <functional>

class FadeSlideIn;
class LazyRowColumn;
class PointerHold;
class QPushButton;
class QVBoxLayout;

class PagedList : public QScrollArea
{
    Q_OBJECT
public:
    using Loader = PagedListState::Loader;
    // Reloads the list from its first page; safe to call after the list is gone.
    using ReloadCallback = std::function<void()>;
    using ItemBuilder = std::function<QWidget*(const Json& item, ReloadCallback reload)>;
    using HeaderBuilder = std::function<QWidget*(ReloadCallback reload)>;

    // What stands in place of the rows.
    using Placeholder = PagedPlaceholder::Kind;

    PagedList(Loader loader, ItemBuilder itemBuilder, HeaderBuilder headerBuilder = {}, QString emptyText = QString(),
              Icon emptyIcon = Icon(), QWidget* parent = nullptr);

    PagedListState* state() const { return m_state; }
    // Used from the next load on; what is shown stays.
    void setLoader(Loader loader) { m_state->setLoader(std::move(loader)); }
    ReloadCallback reloadCallback() const;

    Placeholder placeholder() const { return m_placeholder->kind(); }
    QWidget* placeholderView() const { return m_placeholder->view(); }
    QWidget* header() const { return m_header; }
    int rowCount() const { return int(m_slots.size()); }
    // The row as the item builder made it, and the entrance that holds it;
    // a row away from the view is built for the asking.
    QWidget* rowAt(int index) const;
    FadeSlideIn* entranceAt(int index) const;
    LazyRowColumn* rows() const { return m_rows; }
    bool isSpinnerShown() const;
    QPushButton* moreButton() const { return m_more; }
    // While rows that left the list would have moved what stood below them
    // under a resting pointer, the list ignores clicks (until the pointer leaves it).
    PointerHold* pointerHold() const { return m_hold; }

    // Paddings and gaps of the list.
    static constexpr int kSidePadding = 16;
    static constexpr int kTopPadding = 12;
    static constexpr int kBottomPadding = 60;
    static constexpr int kErrorGap = 40;
    static constexpr int kEmptyGap = 60;
    static constexpr int kSkeletonBars = 6;
    static constexpr int kBarHeight = 74;

private:
    void resetRows();
    void appendRows(int first);
    QWidget* buildRow(size_t index) const;
    // The reload handed to the rows: it marks the reload as one a row asked for.
    ReloadCallback rowReloadCallback() const;
    QWidget* buildEntrance(int index);
    void refresh();
    void checkNearEnd();

    PagedListState* m_state;
    ItemBuilder m_itemBuilder;
    QString m_emptyText;
    Icon m_emptyIcon;

    QWidget* m_content = nullptr;
    QWidget* m_header = nullptr;
    PagedPlaceholder* m_placeholder = nullptr;
    LazyRowColumn* m_rows = nullptr;
    // One slot per row: when its page arrived. A row built while its page
    // enters takes its place in the page's staggered entrance; one built
    // later (scrolled to, or built again after it was let go) just appears,
    // and a reload gives the built rows their new items without entering again.
    struct Slot
    {
        qint64 arrivedMs = 0;
    };
    std::vector<Slot> m_slots;
    QWidget* m_spinnerBox = nullptr;
    QWidget* m_moreBox = nullptr;
    QPushButton* m_more = nullptr;
    PointerHold* m_hold = nullptr;
    std::vector<QString> m_shownKeys; // the rows' ids as last shown (empty for rows without one)
    bool m_rowReloads = false;        // the reload under way was asked for by a row
};
