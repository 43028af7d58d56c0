// The home feed's part of the app state: its load, the recommendations and
// the because-you-watched entries.
#include "core/state/app_state.h"
#include "core/base/origin.h"
#include "core/models/models_json.h"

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

void AppState::setHomeFeedSourceForTest(HomeFeedSource source)
{
    m_homeFeedSource = std::move(source);
}

QCoro::Task<> AppState::loadHome()
{
    const QPointer<AppState> self(this);
    const int generation = ++m_homeGeneration;
    m_homeLoading = true;
    m_homeError.reset();
    notify(Area::home);

    std::optional<HomeFeed> feed;
    QString failure;
    try {
        // A copy: the source stays alive while its task runs.
        const HomeFeedSource source = m_homeFeedSource;
        if (source)
            feed = co_await source(*m_api);
        else
            feed = co_await fetchHomeFeed(*m_api);
    } catch (const ApiError& e) {
        failure = e.message();
    } catch (...) {
        failure = kHomeFailed;
    }
    if (!self || generation != m_homeGeneration)
        co_return; // a newer load owns the feed and the flags
    if (feed) {
        m_homeFeed = std::move(*feed);
    } else {
        m_homeFeed = HomeFeed();
        m_homeError = failure;
    }
    m_homeLoading = false;
    notify(Area::home);
}

QCoro::Task<> AppState::loadForYou()
{
    const quint64 epoch = m_sessionEpoch;
    const Json data = co_await CatalogueApi(*m_api).forYou();
    const TitlePage page = readTitlePage(data);
    if (isCurrentSession(epoch))
        m_forYou = page.items;
}

QList<Title> AppState::homeFeedTitles() const
{
    return ::homeFeedTitles(m_homeFeed);
}

QCoro::Task<> AppState::buildBecauseYouWatched()
{
    QList<Title> seeds;
    QStringList ids;
    for (const auto& [id, entry] : m_progress) {
        if (seeds.size() == kBecauseSeeds)
            break;
        seeds.append(entry.media);
        ids.append(entry.media.id);
    }
    const QString key = ids.join(QLatin1Char(','));
    if (key == m_becauseSeedKey)
        co_return; // the current entries stay
    m_becauseSeedKey = key;

    const QPointer<AppState> self(this);
    co_await nextTurn();
    if (!self || key != m_becauseSeedKey)
        co_return;

    QSet<QString> taken;
    for (const auto& [id, entry] : m_progress)
        taken.insert(id);
    QList<BecauseYouWatchedEntry> entries;
    for (const Title& seed : seeds) {
        Title detailed;
        try {
            detailed = co_await fetchTitleDetails(seed);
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
    notify(Area::home);
}
