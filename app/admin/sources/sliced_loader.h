#pragma once
// A list the service sends whole but bounded (the latest runs, the audit
// log): fetched once per load, at most `cap` items, then handed to the
// paged list a page at a time, so rows are built as the list scrolls rather
// than all at once.
#include "kit/lists/paged_list.h"

#include <functional>

// Reads the reply's "items" (objects only), keeps the first `cap`.
std::vector<Json> boundedItems(const Json& reply, size_t cap);

PagedList::Loader slicedLoader(std::function<QCoro::Task<Json>()> fetchAll, size_t cap);
