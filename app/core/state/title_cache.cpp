/*
 * Serves title details from memory while fresh and otherwise loads them, with one running load
 * shared by callers asking for the same title. A finished load removes itself from the running
 * ones, stores the title and emits changed, then loaded.
 */
#include "core/state/title_cache.h"
#include "core/base/clock.h"
#include "core/service/catalogue_api.h"

TitleCache::TitleCache(ApiClient& api, QObject* parent) : QObject(parent), m_api(api) {}

std::optional<Title> TitleCache::cachedTitleDetails(const Title& title) const
{
    const auto it = m_details.constFind(title.id);
    if (it == m_details.constEnd())
        return std::nullopt;
    // With the default lifetime an entry exactly 600000 ms old is still served.
    if (Clock::nowMs() - it->fetchedAtMs > m_lifetimeMs)
        return std::nullopt;
    return it->title;
}

QCoro::Task<Title> TitleCache::fetchTitleDetails(Title title, bool force)
{
    if (!force) {
        if (std::optional<Title> cached = cachedTitleDetails(title))
            co_return *cached;
        if (title.isDetailed)
            co_return title;
    }
    if (title.id.isEmpty())
        co_return title;

    SharedResult<Title> running;
    // A forced fetch skips the cache but still joins a load already running.
    const auto it = m_loads.constFind(title.id);
    if (it != m_loads.constEnd()) {
        running = *it;
    } else {
        running = SharedResult<Title>::start(load(title.id));
        // A load that finished at once has already removed itself; inserting it now would leave it
        // there for later callers.
        if (!running.isFinished())
            m_loads.insert(title.id, running);
    }
    co_return co_await running.wait();
}

QCoro::Task<Title> TitleCache::load(QString id)
{
    Title title;
    try {
        title = co_await requestTitleDetails(m_api, id);
    } catch (...) {
        // Removed before rethrowing, so the next request starts a new load.
        m_loads.remove(id);
        throw;
    }
    m_loads.remove(id);
    m_details.insert(id, CachedTitle{title, Clock::nowMs()});
    Q_EMIT changed();
    Q_EMIT loaded(title);
    co_return title;
}

void TitleCache::clearTitleCache()
{
    m_details.clear();
}

void TitleCache::forgetTitleDetails(const QString& titleId)
{
    m_details.remove(titleId);
}
