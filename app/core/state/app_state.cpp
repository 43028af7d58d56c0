#include "core/state/app_state.h"
#include "core/service/api_client.h"
#include "core/state/home_store.h"
#include "core/state/library_store.h"
#include "core/state/local_download_store.h"
#include "core/state/local_store.h"
#include "core/state/prefs_store.h"
#include "core/state/progress_store.h"
#include "core/state/search_history_store.h"
#include "core/state/session_store.h"
#include "core/state/store_writer.h"
#include "core/state/title_cache.h"
#include "library/downloads/download_candidates.h"
#include "library/downloads/download_manager.h"
#include "library/downloads/download_transfer.h"
#include "core/base/launch.h"
#include "core/models/models_json.h"

#include <QDebug>
#include <QPointer>
#include <QScopeGuard>
#include <stdexcept>

namespace {
// One part of the synchronisation: its failure, of any kind, is dropped.
QCoro::Task<> dropFailure(QCoro::Task<> part, const char* what)
{
    try {
        co_await std::move(part);
    } catch (const std::exception& e) {
        qDebug().noquote() << what << "failed:" << e.what();
    } catch (...) {
        qDebug().noquote() << what << "failed";
    }
}
} // namespace

// ---- construction ----

AppState::AppState(std::unique_ptr<LocalStore> store, std::shared_ptr<DownloadsFolder> downloadsFolder,
                   QObject* parent)
    : QObject(parent)
{
    // The service client, the store and the area stores, each relayed as its area.
    m_api = new ApiClient(this);
    m_writer = std::make_unique<StoreWriter>(store ? std::shared_ptr<LocalStore>(std::move(store))
                                                   : std::make_shared<LocalStore>());
    m_session = std::make_unique<SessionStore>(*m_api, *m_writer);
    m_titleCache = std::make_unique<TitleCache>(*m_api);
    m_library = std::make_unique<LibraryStore>(*m_session, *m_writer);
    m_progress = std::make_unique<ProgressStore>(*m_session, *m_writer);
    m_prefs = std::make_unique<PrefsStore>(*m_session, *m_writer);
    m_home = std::make_unique<HomeStore>(*m_session, *m_progress, *m_titleCache);
    m_searchHistory = std::make_unique<SearchHistoryStore>(*m_writer);
    connect(m_session.get(), &SessionStore::changed, this, [this] { relay(Area::account); });
    connect(m_library.get(), &LibraryStore::changed, this, [this] { relay(Area::library); });
    connect(m_progress.get(), &ProgressStore::changed, this, [this] { relay(Area::progress); });
    connect(m_prefs.get(), &PrefsStore::changed, this, [this] { relay(Area::prefs); });
    connect(m_home.get(), &HomeStore::changed, this, [this] { relay(Area::home); });
    connect(m_titleCache.get(), &TitleCache::changed, this, [this] { relay(Area::titleDetails); });
    // No page but the search page shows the history: only the catch-all signal.
    connect(m_searchHistory.get(), &SearchHistoryStore::changed, this, [this] { relay(Areas()); });
    // A detailed title replaces the one my list and the recent titles hold.
    connect(m_titleCache.get(), &TitleCache::loaded, m_library.get(), &LibraryStore::replaceTitle);

    // The download manager with its folder and its two stored keys; its
    // restore starts at once; queued items transfer through the engine.
    QPointer<ApiClient> api(m_api);
    m_downloads = initDownloadManager(
        [api](DownloadItem item) -> QCoro::Task<QList<DownloadCandidate>> {
            if (!api)
                co_return QList<DownloadCandidate>();
            co_return co_await downloadCandidates(*api, std::move(item));
        },
        downloadsFolder ? std::move(downloadsFolder) : std::make_shared<DownloadsFolder>(),
        std::make_shared<LocalDownloadStore>(m_writer->sharedStore()), downloadJobRunner(), this);
    m_downloads->ensureDownloadsLoaded();

    // A refused refresh clears the user's data.
    m_api->onSignedOut = [this] { clearUserData(); };

    // The restore and the home load.
    m_restored = SharedResult<StateRestored>::start(runRestore());
    launchDetached(m_home->loadHome(), "Home load");
}

AppState::AppState() : AppState(nullptr, nullptr)
{
}

AppState::~AppState()
{
    m_api->onSignedOut = nullptr;
}

LocalStore& AppState::localStore() const
{
    return m_writer->store();
}

bool AppState::storeWritesPending() const
{
    return m_writer->pending();
}

void AppState::relay(Areas areas)
{
    if (!m_quiet)
        emitAreas(areas);
}

void AppState::emitAreas(Areas areas)
{
    if (areas & Area::home)
        Q_EMIT homeChanged();
    if (areas & Area::library)
        Q_EMIT libraryChanged();
    if (areas & Area::progress)
        Q_EMIT progressChanged();
    if (areas & Area::prefs)
        Q_EMIT prefsChanged();
    if (areas & Area::titleDetails)
        Q_EMIT titleDetailsChanged();
    if (areas & Area::account)
        Q_EMIT accountChanged();
    Q_EMIT areasChanged(areas);
    Q_EMIT changed();
}

void AppState::notifyAll()
{
    {
        m_quiet = true;
        const auto loud = qScopeGuard([this] { m_quiet = false; });
        Q_EMIT m_session->changed();
        Q_EMIT m_library->changed();
        Q_EMIT m_progress->changed();
        Q_EMIT m_prefs->changed();
        Q_EMIT m_home->changed();
        Q_EMIT m_titleCache->changed();
        Q_EMIT m_searchHistory->changed();
    }
    emitAreas(allAreas());
}

// ---- start-up restore ----

QCoro::Task<StateRestored> AppState::runRestore()
{
    co_await restoreAppState();
    co_return StateRestored{};
}

QCoro::Task<> AppState::restoreAppState()
{
    // The stored data is read before the session: the credential store may
    // take a while, and a list saved before the restore has read it would
    // replace the stored one. The user's own lists (my list, progress) join
    // only while no session change happened meanwhile.
    const quint64 epoch = m_session->sessionEpoch();
    co_await m_library->restore(epoch);
    co_await m_progress->restore(epoch);
    co_await m_searchHistory->restore();
    co_await m_prefs->restore();
    notifyAll();

    const OptionalSession session = co_await m_writer->store().readSession();
    if (session && !m_api->session() && epoch == m_session->sessionEpoch()) {
        // Already stored: put in place without storing it again.
        m_session->restoreStored(*session);
        co_await syncAfterSignIn({});
    }
}

// ---- sign-in and synchronisation ----

QCoro::Task<> AppState::completeSignIn(Json data)
{
    m_session->signIn(data);
    co_await syncAfterSignIn(m_library->myList().keys());
}

QCoro::Task<> AppState::syncAfterSignIn(QStringList localIds)
{
    if (!m_session->isSignedIn())
        co_return;
    const quint64 epoch = m_session->sessionEpoch();
    // Tasks start when they are made: all of them run at once.
    std::vector<QCoro::Task<>> parts;
    parts.push_back(dropFailure(m_session->loadCurrentUser(), "Current user"));
    parts.push_back(dropFailure(m_library->syncFavorites(localIds), "Favourites sync"));
    parts.push_back(dropFailure(m_progress->syncProgress(), "Progress sync"));
    parts.push_back(dropFailure(m_prefs->syncPlayerPrefs(), "Preferences sync"));
    for (Reaction r : kAllReactions)
        parts.push_back(dropFailure(m_library->syncReactionList(r), "Reaction list sync"));
    parts.push_back(dropFailure(m_home->loadForYou(), "Recommendations"));
    for (auto& part : parts)
        co_await std::move(part);
    if (m_session->isCurrentSession(epoch))
        notifyAll();
}

// ---- sign-out ----

QCoro::Task<> AppState::signOut()
{
    const quint64 epoch = m_session->sessionEpoch();
    if (const OptionalSession session = m_api->session()) {
        // The body names the refresh token of the pair current when it is
        // sent: a 401 here refreshes the pair, and a service that rotates
        // refresh tokens has consumed the old one by the repeat.
        const QString fallback = session->refresh;
        auto body = [fallback](const OptionalSession& current) {
            Json b = Json::object();
            b["refresh_token"] = toStd(current ? current->refresh : fallback);
            return b;
        };
        try {
            co_await m_api->apiPostWithSession(QStringLiteral("/auth/logout"), body);
        } catch (...) {
            // Signing out always succeeds here, whatever the service says.
        }
        // Ended or replaced meanwhile (a refused refresh, another sign-out, a
        // new sign-in): whoever did that owns the state now.
        if (epoch != m_session->sessionEpoch())
            co_return;
    }
    m_api->setSession(std::nullopt);
    clearUserData();
}

void AppState::clearUserData()
{
    {
        m_quiet = true;
        const auto loud = qScopeGuard([this] { m_quiet = false; });
        m_session->clearUser();
        m_home->clearForSignOut();
        m_library->clearForSignOut();
        m_titleCache->clearTitleCache();
        m_progress->clearForSignOut();
    }
    notifyAll();
}
