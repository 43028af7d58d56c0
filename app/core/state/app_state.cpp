#include "core/state/app_state.h"
#include "core/state/local_download_store.h"
#include "library/downloads/download_transfer.h"
#include "core/models/intro_points.h"
#include "core/base/clock.h"
#include "core/base/launch.h"
#include "core/models/models_json.h"
#include "core/base/request_path.h"

#include <QDebug>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
const QString kHomeFailed = QStringLiteral("بارگذاری ناموفق بود.");

// An id member as a text: a text as it is (trimmed), a whole number in
// decimal, anything else "" (such an item is passed over, never fatal).
QString idText(const Json& value)
{
    if (value.is_string())
        return stringOrEmpty(value);
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    return QString();
}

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

// ---- player preferences ----

PlayerPrefs copyPlayerPrefs(const PlayerPrefs& prefs, const PlayerPrefsChange& change)
{
    PlayerPrefs out = prefs;
    if (change.audio)
        out.audio = *change.audio;
    if (change.quality)
        out.quality = *change.quality;
    if (change.subtitleLanguage)
        out.subtitleLanguage = *change.subtitleLanguage;
    if (change.subtitleScale)
        out.subtitleScale = *change.subtitleScale;
    if (change.subtitleFontSize)
        out.subtitleFontSize = *change.subtitleFontSize;
    if (change.subtitleFont)
        out.subtitleFont = *change.subtitleFont;
    if (change.subtitleStyle)
        out.subtitleStyle = *change.subtitleStyle;
    if (change.subtitleColor)
        out.subtitleColor = *change.subtitleColor;
    if (change.subtitleBackground)
        out.subtitleBackground = *change.subtitleBackground;
    if (change.subtitleBorder)
        out.subtitleBorder = *change.subtitleBorder;
    if (change.seekStep)
        out.seekStep = *change.seekStep;
    if (change.updatedAt)
        out.updatedAt = *change.updatedAt;
    return out;
}

bool playerPrefsEqual(const PlayerPrefs& a, const PlayerPrefs& b)
{
    Json left = playerPrefsToJson(a);
    Json right = playerPrefsToJson(b);
    left.erase("updated_at");
    right.erase("updated_at");
    if (left.size() != right.size())
        return false;
    for (auto it = left.begin(); it != left.end(); ++it) {
        const auto other = right.find(it.key());
        if (other == right.end() || *other != it.value())
            return false;
    }
    return true;
}

// ---- construction ----

AppState::AppState(std::unique_ptr<LocalStore> store, std::shared_ptr<DownloadsFolder> downloadsFolder,
                   QObject* parent)
    : QObject(parent)
{
    // 1-2: every field as declared: the empty feed marked as loading, default
    // preferences, one empty set per reaction, empty maps and lists.
    for (Reaction r : kAllReactions)
        m_reactionSets[r] = {};
    m_prefsPushTimer.setSingleShot(true);
    connect(&m_prefsPushTimer, &QTimer::timeout, this,
            [this] { launchDetached(runTimedPrefsPush(), "Player preferences push"); });

    // 3-4: the service client and the store.
    m_api = new ApiClient(this);
    m_store = store ? std::shared_ptr<LocalStore>(std::move(store)) : std::make_shared<LocalStore>();

    // 5: the download manager with its folder and its two stored keys; its
    // restore starts at once; queued items transfer through the engine.
    QPointer<AppState> self(this);
    m_downloads = initDownloadManager(
        [self](DownloadItem item) -> QCoro::Task<QList<DownloadCandidate>> {
            if (!self)
                co_return QList<DownloadCandidate>();
            co_return co_await self->downloadCandidates(std::move(item));
        },
        downloadsFolder ? std::move(downloadsFolder) : std::make_shared<DownloadsFolder>(),
        std::make_shared<LocalDownloadStore>(m_store), downloadJobRunner(), this);
    m_downloads->ensureDownloadsLoaded();

    // 6: a changed pair is stored; a refused refresh clears the user's data.
    m_api->onSessionChanged = [this](const OptionalSession& session) { onSessionChanged(session); };
    m_api->onSignedOut = [this] { clearUserData(); };

    // 7-8: the restore and the home load.
    m_restored = SharedResult<StateRestored>::start(runRestore());
    launchDetached(loadHome(), "Home load");
}

AppState::~AppState()
{
    m_api->onSessionChanged = nullptr;
    m_api->onSignedOut = nullptr;
}

void AppState::notify(Areas areas)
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

void AppState::onSessionChanged(const OptionalSession& session)
{
    // A refresh hands over a new pair of the same session; anything else
    // (a sign-in, a sign-out, a refused refresh) starts another session.
    const bool sameSession = session && m_hadSession && !m_signingIn;
    if (!sameSession)
        ++m_sessionEpoch;
    m_hadSession = session.has_value();
    storeLater(m_store->persistSession(session), "Session could not be saved");
    // Whether one is signed in shows in the account controls.
    if (!sameSession)
        notify(Area::account);
}

void AppState::storeLater(QCoro::Task<> write, const char* what)
{
    launchDetached(keepingStore(m_store, m_pendingWrites, std::move(write)), what);
}

void AppState::saveMyListLater() { storeLater(m_store->saveMyList(m_myList.values()), "My list could not be saved"); }
void AppState::saveRecentLater() { storeLater(m_store->saveRecent(m_recent.values()), "Recent titles could not be saved"); }
void AppState::saveProgressLater() { storeLater(m_store->saveProgress(m_progress.values()), "Progress could not be saved"); }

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
    // replace the stored one. What the user did since start-up wins over what
    // was stored (stored entries only fill in ids not there yet); a list the
    // user had already changed is saved again with the stored entries added.
    // The user's own lists (my list, progress) join only while no session
    // change happened meanwhile.
    const quint64 epoch = m_sessionEpoch;

    const QList<Title> storedMyList = co_await m_store->readMyList();
    if (epoch == m_sessionEpoch) {
        const bool changed = !m_myList.isEmpty();
        for (const Title& title : storedMyList)
            if (!title.id.isEmpty() && !m_myList.contains(title.id))
                m_myList.append(title.id, title);
        if (changed)
            saveMyListLater();
    }

    const QList<Title> storedRecent = co_await m_store->readRecent();
    {
        const bool changed = !m_recent.isEmpty();
        for (const Title& title : storedRecent)
            if (!title.id.isEmpty() && !m_recent.contains(title.id))
                m_recent.append(title.id, title);
        m_recent.truncate(kRecentLimit);
        if (changed)
            saveRecentLater();
    }

    const QList<ProgressEntry> storedProgress = co_await m_store->readProgress();
    if (epoch == m_sessionEpoch) {
        const bool changed = !m_progress.isEmpty();
        for (const ProgressEntry& entry : storedProgress)
            if (!entry.media.id.isEmpty() && !m_progress.contains(entry.media.id))
                m_progress.append(entry.media.id, entry);
        m_progress.truncate(kProgressLimit);
        if (changed)
            saveProgressLater();
    }

    const QStringList storedHistory = co_await m_store->readSearchHistory();
    if (m_searchHistory.isEmpty())
        m_searchHistory.append(storedHistory);

    const std::optional<PlayerPrefs> storedPrefs = co_await m_store->readPlayerPrefs();
    if (storedPrefs && !m_playerPrefs.updatedAt)
        m_playerPrefs = *storedPrefs;

    const IntroPoints storedIntro = co_await m_store->readIntroPoints();
    {
        // Stored points are older than any learnt since start-up: they go first.
        OrderedMap<qint64> merged;
        for (const auto& [id, seconds] : storedIntro)
            if (!m_introPoints.contains(id))
                merged.append(id, seconds);
        const bool changed = !m_introPoints.isEmpty();
        for (const auto& [id, seconds] : m_introPoints)
            merged.append(id, seconds);
        while (merged.size() > kIntroPointsLimit)
            merged.removeFirst();
        m_introPoints = merged;
        if (changed)
            storeLater(m_store->saveIntroPoints(m_introPoints.entries()), "Intro points could not be saved");
    }

    notify();

    const OptionalSession session = co_await m_store->readSession();
    if (session && !m_api->session() && epoch == m_sessionEpoch) {
        // Already stored: put in place without the callback.
        m_api->restoreSession(*session);
        ++m_sessionEpoch;
        m_hadSession = true;
        co_await syncAfterSignIn({});
    }
}

// ---- sign-in and synchronisation ----

QCoro::Task<> AppState::completeSignIn(Json data)
{
    m_signingIn = true;
    m_api->setTokensFromResponse(data);
    m_signingIn = false;
    const Json& user = memberOf(data, "user");
    if (user.is_object())
        m_currentUser = CurrentUser(user);
    const QStringList localIds = m_myList.keys();
    notify(Area::account);
    co_await syncAfterSignIn(localIds);
}

QCoro::Task<> AppState::syncAfterSignIn(QStringList localIds)
{
    if (!isSignedIn())
        co_return;
    const quint64 epoch = m_sessionEpoch;
    // Tasks start when they are made: all of them run at once.
    std::vector<QCoro::Task<>> parts;
    parts.push_back(dropFailure(loadCurrentUser(), "Current user"));
    parts.push_back(dropFailure(syncFavorites(localIds), "Favourites sync"));
    parts.push_back(dropFailure(syncProgress(), "Progress sync"));
    parts.push_back(dropFailure(syncPlayerPrefs(), "Preferences sync"));
    for (Reaction r : kAllReactions)
        parts.push_back(dropFailure(syncReactionList(r), "Reaction list sync"));
    parts.push_back(dropFailure(loadForYou(), "Recommendations"));
    for (auto& part : parts)
        co_await std::move(part);
    if (isCurrentSession(epoch))
        notify();
}

QCoro::Task<> AppState::loadCurrentUser()
{
    const quint64 epoch = m_sessionEpoch;
    const Json data = co_await m_api->apiGet(QStringLiteral("/auth/me"));
    if (!isCurrentSession(epoch))
        co_return;
    m_currentUser = CurrentUser(data);
    m_unreadNotifications = intOrZero(memberOf(data, "unread_notifications"));
    notify(Area::account);
}

void AppState::setUnreadCount(int count)
{
    if (count == m_unreadNotifications)
        return;
    m_unreadNotifications = count;
    notify(Area::account);
}

QCoro::Task<> AppState::syncPlayerPrefs()
{
    const quint64 epoch = m_sessionEpoch;
    const Json data = co_await m_api->apiGet(QStringLiteral("/me/preferences"));
    if (!isCurrentSession(epoch))
        co_return;
    const Json& player = memberOf(data, "player");
    std::optional<PlayerPrefs> remote;
    if (player.is_object())
        remote = playerPrefsFromJson(player);
    const auto& localTime = m_playerPrefs.updatedAt;
    if (remote && remote->updatedAt && (!localTime || *localTime < *remote->updatedAt)) {
        m_playerPrefs = *remote;
        co_await m_store->savePlayerPrefs(*remote);
    } else if (localTime) {
        co_await pushPlayerPrefs();
    }
}

QCoro::Task<> AppState::pushPlayerPrefs()
{
    // Nothing to push to without a session (a push left pending at sign-out).
    if (!isSignedIn())
        co_return;
    Json body = Json::object();
    body["player"] = playerPrefsToJson(m_playerPrefs);
    try {
        co_await m_api->apiPut(QStringLiteral("/me/preferences"), body);
    } catch (const ApiError&) {
    }
}

QCoro::Task<> AppState::runTimedPrefsPush()
{
    ++m_prefsPushesRunning;
    try {
        co_await pushPlayerPrefs();
    } catch (...) {
        --m_prefsPushesRunning;
        throw;
    }
    --m_prefsPushesRunning;
}

void AppState::updatePlayerPrefs(const std::function<PlayerPrefs(const PlayerPrefs&)>& change)
{
    const PlayerPrefs next = change(m_playerPrefs);
    if (playerPrefsEqual(next, m_playerPrefs))
        return;
    m_playerPrefs = copyPlayerPrefs(next, {.updatedAt = Clock::now()});
    notify(Area::prefs);
    storeLater(m_store->savePlayerPrefs(m_playerPrefs), "Player preferences could not be saved");
    if (isSignedIn())
        m_prefsPushTimer.start(m_prefsPushDelayMs); // restarts a pending one
}

// ---- sign-out ----

QCoro::Task<> AppState::signOut()
{
    const quint64 epoch = m_sessionEpoch;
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
        if (epoch != m_sessionEpoch)
            co_return;
    }
    m_api->setSession(std::nullopt);
    clearUserData();
}

void AppState::clearUserData()
{
    m_currentUser.reset();
    m_unreadNotifications = 0;
    m_forYou.clear();
    for (auto& [reaction, ids] : m_reactionSets)
        ids.clear();

    m_myList.clear();
    m_titleDetails.clear();
    m_alertFlags.clear();
    m_alertChecked.clear();
    saveMyListLater();

    for (ClockTimer* timer : std::as_const(m_progressTimers)) {
        timer->stop();
        timer->deleteLater();
    }
    m_progressTimers.clear();
    m_progressPushTimes.clear();
    m_progress.clear();
    saveProgressLater();

    notify();
}

// ---- title details ----

std::optional<Title> AppState::cachedTitleDetails(const Title& title) const
{
    const auto it = m_titleDetails.constFind(title.id);
    if (it == m_titleDetails.constEnd())
        return std::nullopt;
    if (Clock::nowMs() - it->fetchedAtMs > m_titleCacheLifetimeMs)
        return std::nullopt;
    return it->title;
}

QCoro::Task<Title> AppState::fetchTitleDetails(Title title, bool force)
{
    if (!force) {
        if (std::optional<Title> cached = cachedTitleDetails(title))
            co_return *cached;
        if (title.isDetailed)
            co_return title;
    }
    if (title.id.isEmpty())
        co_return title;

    SharedResult<Title> load;
    const auto running = m_titleLoads.constFind(title.id);
    if (running != m_titleLoads.constEnd()) {
        load = *running;
    } else {
        load = SharedResult<Title>::start(loadTitleDetails(title.id));
        if (!load.isFinished())
            m_titleLoads.insert(title.id, load);
    }
    co_return co_await load.wait();
}

QCoro::Task<Title> AppState::loadTitleDetails(QString id)
{
    Title title;
    try {
        title = co_await requestTitleDetails(*m_api, id);
    } catch (...) {
        m_titleLoads.remove(id);
        throw;
    }
    m_titleLoads.remove(id);
    m_titleDetails.insert(id, CachedTitle{title, Clock::nowMs()});
    if (m_myList.replace(id, title))
        saveMyListLater();
    if (m_recent.replace(id, title))
        saveRecentLater();
    notify(Area::titleDetails | Area::library);
    co_return title;
}

void AppState::clearTitleCache() { m_titleDetails.clear(); }

// ---- home and recommendations ----

// loadHome, loadForYou, homeFeedTitles and buildBecauseYouWatched: app_state_home.cpp.

// ---- player ----

void AppState::rememberIntroEnd(const Title& title, double positionSeconds)
{
    if (!putIntroPoint(m_introPoints, title.id, positionSeconds, kIntroPointsLimit))
        return;
    storeLater(m_store->saveIntroPoints(m_introPoints.entries()), "Intro points could not be saved");
}

// ---- library ----

void AppState::rememberRecent(const Title& title)
{
    if (title.id.isEmpty())
        return;
    m_recent.prepend(title.id, title);
    m_recent.truncate(kRecentLimit);
    notify(Area::library);
    saveRecentLater();
}

QCoro::Task<QList<Json>> AppState::fetchAllPages(QString path)
{
    co_return co_await fetchPages(std::move(path), m_sessionEpoch);
}

QCoro::Task<QList<Json>> AppState::fetchPages(QString path, quint64 epoch)
{
    QList<Json> items;
    while (items.size() < kAllPagesLimit) {
        QueryMap query;
        query.emplace_back(QStringLiteral("limit"), QString::number(kPageSize));
        query.emplace_back(QStringLiteral("offset"), QString::number(items.size()));
        const Json page = co_await m_api->apiGet(path, query);
        const QList<Json> pageItems = readObjectList(memberOf(page, "items"));
        items.append(pageItems);
        // Another session's pages must not be mixed in; the caller drops the rest.
        if (epoch != m_sessionEpoch || pageItems.size() < kPageSize)
            break;
    }
    co_return items;
}

QCoro::Task<> AppState::syncFavorites(QStringList ids)
{
    const quint64 epoch = m_sessionEpoch;
    QList<Json> items = co_await fetchPages(QStringLiteral("/me/favorites"), epoch);
    if (!isCurrentSession(epoch))
        co_return;

    QSet<QString> serverIds;
    for (const Json& item : items)
        serverIds.insert(idText(memberOf(item, "title_id")));
    QStringList upload;
    for (const QString& id : ids)
        if (!serverIds.contains(id))
            upload.prepend(id); // oldest first
    for (const QString& id : upload) {
        // The POST toggles: when another device added the title after the
        // fetch, it turned the favourite off, and a second POST restores it.
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool favorited = true;
            try {
                const Json data = co_await m_api->apiPost(
                    joinPath(QStringList() << QStringLiteral("me") << QStringLiteral("favorites") << id));
                const Json& value = memberOf(data, "favorited");
                favorited = !value.is_boolean() || value.get<bool>();
            } catch (const ApiError&) {
            }
            if (!isCurrentSession(epoch))
                co_return; // never upload one user's list into another's account
            if (favorited)
                break;
        }
    }
    if (!upload.isEmpty()) {
        items = co_await fetchPages(QStringLiteral("/me/favorites"), epoch);
        if (!isCurrentSession(epoch))
            co_return;
    }

    OrderedMap<Title> rebuilt;
    for (const Json& item : items) {
        const QString id = idText(memberOf(item, "title_id"));
        if (id.isEmpty() || rebuilt.contains(id))
            continue;
        if (const Title* local = m_myList.find(id)) {
            rebuilt.append(id, *local);
        } else {
            Json object = item;
            object["id"] = toStd(id);
            rebuilt.append(id, readTitle(object));
        }
    }
    m_myList = rebuilt;
    co_await m_store->saveMyList(m_myList.values());
}

QCoro::Task<> AppState::syncProgress()
{
    const quint64 epoch = m_sessionEpoch;
    const Json data = co_await m_api->apiGet(QStringLiteral("/me/progress"));
    if (!isCurrentSession(epoch))
        co_return;

    const OrderedMap<ProgressEntry> local = m_progress;
    OrderedMap<ProgressEntry> winners; // in the service's order
    QSet<QString> returned;
    QSet<QString> upload;
    for (const Json& item : readObjectList(memberOf(data, "items"))) {
        const QString id = idText(memberOf(item, "title_id"));
        if (id.isEmpty())
            continue;
        Json object = item;
        const ProgressEntry* mine = local.find(id);
        if (mine) {
            object["media"] = writeTitle(mine->media);
        } else {
            object["id"] = toStd(id);
            if (!memberOf(object, "media").is_object()) {
                Json media = object;
                object["media"] = media; // the item carries the title's own keys
            }
        }
        const std::optional<ProgressEntry> theirs = progressEntryFromJson(object);
        if (!theirs)
            continue;
        returned.insert(id);
        if (!mine || theirs->updatedAt >= mine->updatedAt) {
            winners.append(id, *theirs); // ties go to the service
        } else {
            winners.append(id, *mine);
            upload.insert(id);
        }
    }

    QList<ProgressEntry> kept = winners.values();
    for (const auto& [id, entry] : local) {
        if (!returned.contains(id)) {
            kept.append(entry);
            upload.insert(id);
        }
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const ProgressEntry& a, const ProgressEntry& b) { return a.updatedAt > b.updatedAt; });
    if (kept.size() > kProgressLimit)
        kept.resize(kProgressLimit);

    m_progress.clear();
    for (const ProgressEntry& entry : kept)
        m_progress.append(entry.media.id, entry);
    co_await m_store->saveProgress(m_progress.values());

    for (const QString& id : local.keys()) {
        if (!isCurrentSession(epoch))
            co_return;
        if (upload.contains(id) && m_progress.contains(id))
            co_await pushProgress(id);
    }
}

QCoro::Task<> AppState::pushProgress(QString id)
{
    const ProgressEntry* entry = m_progress.find(id);
    if (!entry || !isSignedIn())
        co_return;
    m_progressPushTimes.insert(id, Clock::nowMs());
    // Counted until the answer has come, whatever it is.
    struct Running
    {
        QPointer<AppState> state;
        explicit Running(AppState* s) : state(s) { ++state->m_progressPushesRunning; }
        ~Running()
        {
            if (state)
                --state->m_progressPushesRunning;
        }
    } running(this);
    Json episodes = Json::object();
    for (const auto& [key, fraction] : entry->episodes.items())
        episodes[toStd(key)] = fraction;
    Json body = Json::object();
    body["season"] = entry->season;
    body["episode"] = entry->episode;
    body["fraction"] = entry->fraction;
    body["episodes"] = episodes;
    body["updated_at"] = toStd(isoUtcText(entry->updatedAt));
    try {
        co_await m_api->apiPut(joinPath(QStringList() << QStringLiteral("me") << QStringLiteral("progress") << id), body);
    } catch (const ApiError&) {
        // Pushed again after its next change or at the next synchronisation.
    }
}

QCoro::Task<> AppState::syncReactionList(Reaction reaction)
{
    const quint64 epoch = m_sessionEpoch;
    const QList<Json> items = co_await fetchPages(QStringLiteral("/me/reactions/") + reactionName(reaction), epoch);
    if (!isCurrentSession(epoch))
        co_return;
    QSet<QString>& ids = m_reactionSets[reaction];
    ids.clear();
    for (const Json& item : items) {
        const QString id = idOf(item);
        if (!id.isEmpty())
            ids.insert(id);
    }
}

QCoro::Task<QList<DownloadCandidate>> AppState::downloadCandidates(DownloadItem item)
{
    const Title title = co_await requestTitleDetails(*m_api, downloadTitleId(item));
    const Link* own = nullptr;
    for (const Link& link : title.links) {
        if (link.id == item.id) {
            own = &link;
            break;
        }
    }
    QList<DownloadCandidate> candidates;
    if (own)
        candidates.append(DownloadCandidate{own->id, own->url});
    const QString quality = item.quality.toLower();
    for (const Link& link : title.links) {
        if (link.id == item.id || link.season != item.season || link.episode != item.episode)
            continue;
        if (link.qualityLabel.toLower() != quality || isDubbedLink(link) != item.dubbed
            || isSubtitledLink(link) != item.subbed)
            continue;
        if (own && !item.size.isEmpty() && !link.size.isEmpty() && link.size != item.size)
            continue;
        candidates.append(DownloadCandidate{link.id, link.url});
    }
    co_return candidates;
}

// ---- scope lookups ----

namespace {
const char* const kScopeProperty = "quorvaneAppState";

AppState* findAppState(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant v = w->property(kScopeProperty);
        if (v.isValid())
            if (auto* state = qobject_cast<AppState*>(v.value<QObject*>()))
                return state;
    }
    return nullptr;
}

// Holds a view's subscription; replaced when the view subscribes again.
class AppStateWatch : public QObject
{
public:
    static inline const QString kName = QStringLiteral("quorvaneAppStateWatch");
    explicit AppStateWatch(QObject* view) : QObject(view) { setObjectName(kName); }
    ~AppStateWatch() override { QObject::disconnect(connection); }
    QMetaObject::Connection connection;
};
} // namespace

void provideAppState(QWidget* scope, AppState* state)
{
    scope->setProperty(kScopeProperty, QVariant::fromValue<QObject*>(state));
}

AppState* appStateOf(const QWidget* widget)
{
    return findAppState(widget);
}

AppState* watchAppState(QWidget* view, std::function<void()> rebuild)
{
    return watchAppState(view, AppState::allAreas(), std::move(rebuild));
}

AppState* watchAppState(QWidget* view, StateAreas areas, std::function<void()> rebuild)
{
    AppState* found = findAppState(view);
    if (!found)
        return nullptr;
    AppState& state = *found;
    auto* watch = static_cast<AppStateWatch*>(
        view->findChild<QObject*>(AppStateWatch::kName, Qt::FindDirectChildrenOnly));
    if (watch)
        QObject::disconnect(watch->connection);
    else
        watch = new AppStateWatch(view);
    watch->connection = QObject::connect(
        &state, &AppState::areasChanged, view, [areas, rebuild = std::move(rebuild)](StateAreas changed) {
            if (!(changed & areas))
                return;
            try {
                rebuild();
            } catch (const std::exception& e) {
                qDebug().noquote() << "View rebuild failed:" << e.what();
            } catch (...) {
                qDebug().noquote() << "View rebuild failed";
            }
        });
    return found;
}
