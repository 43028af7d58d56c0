#pragma once
// The loading logic behind `PagedList`: pages of 30 JSON objects asked by
// offset and limit, appended near the end of the list until the service's
// total is reached, with a generation number so that only the latest started
// load applies its outcome.
#include "core/base/json.h"
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The JSON objects of a page reply's "items" (anything else gives none).
std::vector<Json> pagedListPageItems(const Json& reply);
// Whether another page follows: "total" is a number, the page was not empty
// and fewer than "total" items are shown.
bool pagedListHasMore(const Json& total, size_t pageSize, size_t shownCount);

class PagedListState : public QObject
{
    Q_OBJECT
public:
    // (offset, limit) -> {"items": [...], "total": n}
    using Loader = std::function<QCoro::Task<Json>(int offset, int limit)>;

    static constexpr int kPageSize = 30;
    // The near-end trigger fires when less than this is left below the viewport.
    static constexpr double kNearEndExtent = 500;

    explicit PagedListState(Loader loader, QObject* parent = nullptr);

    // Used from the next load on; what is shown stays.
    void setLoader(Loader loader) { m_loader = std::move(loader); }

    // `loadPagedListPage`: the first page again (append false) or the page
    // after the items shown (append true).
    QCoro::Task<> loadPagedListPage(bool append = false);
    // The same, without waiting: for buttons, rows and the near-end trigger.
    void reload() { loadDetached(false); }
    void loadMore() { loadDetached(true); }
    void loadDetached(bool append);

    // The near-end trigger: `extentAfter` is what is left below the viewport.
    // Loads the next page when there is one and no load runs; true when it did.
    bool nearEnd(double extentAfter);

    const std::vector<Json>& items() const { return m_items; }
    bool isLoading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    const std::optional<QString>& error() const { return m_error; }
    int generation() const { return m_generation; }

Q_SIGNALS:
    // The items were replaced by a first page.
    void itemsReset();
    // Items from index `first` on were added at the end.
    void itemsAppended(int first);
    // Once per change of what the view shows (after the two above).
    void changed();

private:
    Loader m_loader;
    std::vector<Json> m_items;
    bool m_loading = true;
    bool m_hasMore = false;
    std::optional<QString> m_error;
    int m_generation = 0;
};
