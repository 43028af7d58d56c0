#include "core/state/home_store.h"
#include "core/state/progress_store.h"
#include "core/state/session_store.h"
#include "core/state/title_cache.h"
#include "core/base/origin.h"
#include "core/models/models_json.h"
#include "core/service/catalogue_api.h"

#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTimer>

namespace {
const QString kHomeFailed = QStringLiteral("بارگذاری ناموفق بود.");

// Number of recent progress entries whose titles seed the because-you-watched row.
constexpr int kBecauseSeeds = 2;
// A seed gives an entry only with at least this many related titles.
constexpr int kBecauseLeast = 4;

// One turn of the event loop.
QCoro::Task<> nextTurn()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}
} // namespace

HomeStore::HomeStore(SessionStore& session, ProgressStore& progress, TitleCache& titles, QObject* parent)
    : QObject(parent), m_session(session), m_progress(progress), m_titles(titles)
{
}

QCoro::Task<> HomeStore::loadHome()
{
    const QPointer<HomeStore> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();

    std::optional<HomeFeed> feed;
    QString failure;
    try {
        // A copy: the source stays alive while its task runs.
        const HomeFeedSource source = m_source;
        if (source)
            feed = co_await source(m_session.api());
        else
            feed = co_await fetchHomeFeed(m_session.api());
    } catch (const ApiError& e) {
        failure = e.message();
    } catch (...) {
        failure = kHomeFailed;
    }
    if (!self || generation != m_generation)
        co_return; // a newer load owns the feed and the flags
    if (feed) {
        m_feed = std::move(*feed);
    } else {
        m_feed = HomeFeed();
        m_error = failure;
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> HomeStore::loadForYou()
{
    const quint64 epoch = m_session.sessionEpoch();
    const Json data = co_await CatalogueApi(m_session.api()).forYou();
    const TitlePage page = readTitlePage(data);
    if (!m_session.isCurrentSession(epoch))
        co_return;
    m_forYou = page.items;
    Q_EMIT changed();
}

QList<Title> HomeStore::homeFeedTitles() const
{
    return ::homeFeedTitles(m_feed);
}

QCoro::Task<> HomeStore::buildBecauseYouWatched()
{
    QList<Title> seeds;
    QStringList ids;
    for (const auto& [id, entry] : m_progress.entries()) {
        if (seeds.size() == kBecauseSeeds)
            break;
        seeds.append(entry.media);
        ids.append(entry.media.id);
    }
    const QString key = ids.join(QLatin1Char(','));
    if (key == m_becauseSeedKey)
        co_return; // the current entries stay
    m_becauseSeedKey = key;

    const QPointer<HomeStore> self(this);
    co_await nextTurn();
    if (!self || key != m_becauseSeedKey)
        co_return;

    QSet<QString> taken;
    for (const auto& [id, entry] : m_progress.entries())
        taken.insert(id);
    QList<BecauseYouWatchedEntry> entries;
    for (const Title& seed : seeds) {
        Title detailed;
        try {
            detailed = co_await m_titles.fetchTitleDetails(seed);
        } catch (const ApiError&) {
            if (!self)
                co_return;
            continue; // the other seed still counts
        }
        if (!self || key != m_becauseSeedKey)
            co_return; // a build with other seeds runs
        QList<Title> related;
        for (const Title& title : detailed.related) {
            if (taken.contains(title.id) || !isUsableImageUrl(title.posterUrl))
                continue;
            taken.insert(title.id); // neither seed repeats a title
            related.append(title);
        }
        if (related.size() >= kBecauseLeast)
            entries.append(BecauseYouWatchedEntry{detailed, related});
    }
    if (key != m_becauseSeedKey)
        co_return;
    m_becauseYouWatched = entries;
    Q_EMIT changed();
}
