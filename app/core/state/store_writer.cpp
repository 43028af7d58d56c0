#include "core/state/store_writer.h"
#include "core/base/launch.h"

namespace {
// A store write nobody waits for; the store stays alive until it ends, and
// `pending` counts it while it runs.
QCoro::Task<> keepingStore(std::shared_ptr<LocalStore> store, std::shared_ptr<int> pending, QCoro::Task<> write)
{
    ++*pending;
    try {
        co_await std::move(write);
    } catch (...) {
        --*pending;
        throw;
    }
    --*pending;
}
} // namespace

void StoreWriter::later(QCoro::Task<> write, const char* what)
{
    launchDetached(keepingStore(m_store, m_pending, std::move(write)), what);
}
