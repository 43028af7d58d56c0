/*
 * Each load is a coroutine that takes a new generation number, announces that it is loading,
 * awaits the loader and then applies the reply if no newer load has started. Items and m_hasMore
 * are updated before the item signals go out, and changed follows last, so listeners read a
 * finished state.
 */
#include "kit/lists/paged_list_state.h"
#include "core/base/api_error.h"
#include "core/base/launch.h"
#include "kit/lists/record_loader_state.h"

#include <QPointer>

std::vector<Json> pagedListPageItems(const Json& reply)
{
    std::vector<Json> out;
    if (!reply.is_object())
        return out;
    const auto it = reply.find("items");
    if (it == reply.end() || !it->is_array())
        return out;
    for (const Json& item : *it) {
        // Entries that are not objects are dropped and do not count towards the page size.
        if (item.is_object())
            out.push_back(item);
    }
    return out;
}

bool pagedListHasMore(const Json& total, size_t pageSize, size_t shownCount)
{
    // With a total of 75, 60 shown items mean more and 75 do not. An empty page ends the list
    // whatever the total says, so loading cannot repeat without progress.
    return total.is_number() && pageSize > 0 && double(shownCount) < total.get<double>();
}

PagedListState::PagedListState(Loader loader, QObject* parent)
    : QObject(parent), m_loader(std::move(loader))
{
}

QCoro::Task<> PagedListState::loadPagedListPage(bool append)
{
    QPointer<PagedListState> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();

    // The next page starts after the items held: 30 items ask for offset 30.
    const int offset = append ? int(m_items.size()) : 0;
    const Loader loader = m_loader;   // kept in the frame until the load ends
    Json reply;
    std::optional<QString> failure;
    try {
        reply = co_await loader(offset, kPageSize);
    } catch (const ApiError& e) {
        failure = e.message();
    } catch (...) {
        failure = unexpectedErrorText();
    }
    // The object may have been destroyed during the wait, so the guard is tested before any member
    // is read. A load overtaken by a newer one leaves the loading flag to that one.
    if (!self || generation != m_generation)
        co_return;

    m_loading = false;
    if (failure) {
        // A failure keeps the items and m_hasMore as they were, so the same page can be asked for
        // again.
        m_error = failure;
        Q_EMIT changed();
        co_return;
    }

    std::vector<Json> page = pagedListPageItems(reply);
    const Json total = reply.is_object() ? reply.value("total", Json()) : Json();
    const size_t pageSize = page.size();
    if (append) {
        const int first = int(m_items.size());
        m_items.insert(m_items.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        m_hasMore = pagedListHasMore(total, pageSize, m_items.size());
        if (pageSize > 0)
            Q_EMIT itemsAppended(first);
    } else {
        m_items = std::move(page);
        m_hasMore = pagedListHasMore(total, pageSize, m_items.size());
        Q_EMIT itemsReset();
    }
    Q_EMIT changed();
}

void PagedListState::loadDetached(bool append)
{
    launchDetached(loadPagedListPage(append), append ? "Paged list: next page" : "Paged list: first page");
}

bool PagedListState::nearEnd(double extentAfter)
{
    // Scrolling calls this repeatedly; the loading flag keeps one approach to the end from
    // starting several loads.
    if (!m_hasMore || m_loading)
        return false;
    if (std::max(0.0, extentAfter) >= kNearEndExtent)
        return false;
    loadMore();
    return true;
}
