/*
 * Adapts a fetch of a whole list to the paged list's (offset, limit) calls. The returned loader
 * and its copies share one cache, which a call at offset 0 refills and later offsets read without
 * a request, so the first page has to be loaded before the others.
 */
#include "admin/sources/sliced_loader.h"

#include <memory>

namespace {
QCoro::Task<Json> slicePage(std::function<QCoro::Task<Json>()> fetchAll, std::shared_ptr<std::vector<Json>> cache,
                            size_t cap, int offset, int limit)
{
    if (offset <= 0) {
        const Json reply = co_await fetchAll();
        *cache = boundedItems(reply, cap);
    }
    Json items = Json::array();
    const size_t from = size_t(std::max(0, offset));
    // With 45 cached items, offset 40 and limit 20 give items 40 to 44; an offset past the end
    // gives an empty page.
    for (size_t i = from; i < cache->size() && i < from + size_t(std::max(1, limit)); ++i)
        items.push_back((*cache)[i]);
    Json page = Json::object();
    page["items"] = items;
    // Counts the kept items, not what the service sent, so paging ends at the cap.
    page["total"] = cache->size();
    co_return page;
}
} // namespace

std::vector<Json> boundedItems(const Json& reply, size_t cap)
{
    std::vector<Json> out;
    if (!reply.is_object())
        return out;
    const auto it = reply.find("items");
    if (it == reply.end() || !it->is_array())
        return out;
    for (const Json& item : *it) {
        if (out.size() >= cap)
            break;
        if (item.is_object())
            out.push_back(item);
    }
    return out;
}

PagedList::Loader slicedLoader(std::function<QCoro::Task<Json>()> fetchAll, size_t cap)
{
    auto cache = std::make_shared<std::vector<Json>>();
    return [fetchAll = std::move(fetchAll), cache, cap](int offset, int limit) {
        return slicePage(fetchAll, cache, cap, offset, limit);
    };
}
