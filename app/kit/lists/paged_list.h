#pragma once
// A scrolling list of the service's JSON items, loaded 30 at a time by
// offset: a skeleton while the first page loads, an error view with a retry
// or an empty view while there are no rows, the rows entering one after
// another, a spinner under them while a page loads, and "نمایش بیشتر" while
// more remain. Nearing the end (less than 500 px left) loads the next page.
#include "kit/paint/icon.h"
#include "kit/lists/paged_list_state.h"

#include <QPointer>
#include <QScrollArea>
#include <functional>

class FadeSlideIn;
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
    enum class Placeholder { none, skeleton, error, empty };

    PagedList(Loader loader, ItemBuilder itemBuilder, HeaderBuilder headerBuilder = {}, QString emptyText = QString(),
              Icon emptyIcon = Icon(), QWidget* parent = nullptr);

    PagedListState* state() const { return m_state; }
    // Used from the next load on; what is shown stays.
    void setLoader(Loader loader) { m_state->setLoader(std::move(loader)); }
    ReloadCallback reloadCallback() const;

    Placeholder placeholder() const { return m_placeholderKind; }
    QWidget* placeholderView() const { return m_placeholderView; }
    QWidget* header() const { return m_header; }
    int rowCount() const { return int(m_slots.size()); }
    QWidget* rowAt(int index) const;   // the row as the item builder made it
    FadeSlideIn* entranceAt(int index) const;   // the entrance that holds it
    bool isSpinnerShown() const;
    QPushButton* moreButton() const { return m_more; }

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
    void putRow(size_t index, QWidget* row);
    void refresh();
    void setPlaceholder(Placeholder kind);
    void checkNearEnd();

    PagedListState* m_state;
    ItemBuilder m_itemBuilder;
    QString m_emptyText;
    Icon m_emptyIcon;

    QWidget* m_content = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_placeholderBox = nullptr;
    QVBoxLayout* m_placeholderLayout = nullptr;
    QWidget* m_placeholderView = nullptr;
    Placeholder m_placeholderKind = Placeholder::none;
    QString m_placeholderText;
    QVBoxLayout* m_rowsLayout = nullptr;
    // One slot per row: its entrance (which runs once per position, as
    // rows entering after a reload keep the entrance they had), a holder,
    // and the row as built.
    struct Slot
    {
        QPointer<FadeSlideIn> entrance;
        QPointer<QWidget> holder;
        QPointer<QWidget> row;
    };
    std::vector<Slot> m_slots;
    QWidget* m_spinnerBox = nullptr;
    QWidget* m_moreBox = nullptr;
    QPushButton* m_more = nullptr;
};
