#pragma once
#include "core/service/api_client.h"
#include "core/service/catalogue_api.h"
#include "core/models/current_user.h"
#include "core/models/home_feed.h"
#include "core/base/json.h"
#include "core/base/ordered_map.h"
#include "core/state/local_store.h"
#include "core/state/state_areas.h"
#include "core/models/models_enums.h"
#include "core/models/player_prefs.h"
#include "core/base/shared_result.h"
#include "core/models/title.h"
#include "library/downloads/download_manager.h"
#include "core/models/progress_entry.h"
#include "core/base/clock_timer.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWidget;

// The fields of PlayerPrefs that copyPlayerPrefs replaces; unset ones are kept.
// copyPlayerPrefs(prefs, {.seekStep = 15})
struct PlayerPrefsChange
{
    std::optional<AudioPref> audio = std::nullopt;
    std::optional<QString> quality = std::nullopt;
    std::optional<QString> subtitleLanguage = std::nullopt;
    std::optional<double> subtitleScale = std::nullopt;
    std::optional<double> subtitleFontSize = std::nullopt;
    std::optional<QString> subtitleFont = std::nullopt;
    std::optional<QString> subtitleStyle = std::nullopt;
    std::optional<quint32> subtitleColor = std::nullopt;
    std::optional<quint32> subtitleBackground = std::nullopt;
    std::optional<quint32> subtitleBorder = std::nullopt;
    std::optional<int> seekStep = std::nullopt;
    std::optional<QDateTime> updatedAt = std::nullopt;
};

// A copy with exactly the given fields replaced; nothing is clamped, and
// updatedAt can be set but not cleared.
PlayerPrefs copyPlayerPrefs(const PlayerPrefs& prefs, const PlayerPrefsChange& change);
// Equal when their written forms agree member by member, "updated_at" aside.
bool playerPrefsEqual(const PlayerPrefs& a, const PlayerPrefs& b);

// The end of the start-up restore (and of its synchronisation).
struct StateRestored
{
};

// A detailed title and when it was fetched (milliseconds of Clock).
struct CachedTitle
{
    Title title;
    qint64 fetchedAtMs = 0;
};

// The client's one long-lived state: the signed-in user, the home feed, the
// user's lists, progress and reactions, player preferences, intro points,
// search history and the title-detail cache. It owns the service client, the
// local store and the download manager, and emits changed() after every
// change that screens show.
//
// Sessions: every change of session (sign-in, sign-out, a refused refresh,
// the stored pair put in place at start-up) starts a new session epoch; a
// token refresh of the same session does not. Every answer that belongs to
// the user (current user, preferences, favourites, progress, reactions,
// recommendations) is applied only while the epoch is still the one its
// request started in, so an answer for an ended or replaced session changes
// nothing.
class AppState : public QObject
{
    Q_OBJECT
public:
    // ---- change areas ----
    // Every notification names its areas (state_areas.h): each area's signal
    // fires, then areasChanged once with all of them, then changed.
    using Area = StateArea;
    using Areas = StateAreas;
    static Areas allAreas() { return allStateAreas(); }

    static constexpr int kRecentLimit = 24;
    static constexpr int kProgressLimit = 200;
    static constexpr int kIntroPointsLimit = 200;
    static constexpr int kPageSize = 60;
    static constexpr int kAllPagesLimit = 600;
    static constexpr int kDefaultPrefsPushDelayMs = 2000;
    static constexpr qint64 kDefaultTitleCacheLifetimeMs = 600000;

    // Builds every field and starts, without waiting: the downloads restore,
    // the restore of local data (then the synchronisation when a session was
    // stored) and the home load. `store` null: the real store (preferences
    // file and the credential store); `downloadsFolder` null: the real folder.
    explicit AppState(std::unique_ptr<LocalStore> store = nullptr,
                      std::shared_ptr<DownloadsFolder> downloadsFolder = nullptr, QObject* parent = nullptr);
    ~AppState() override;

    // ---- fields ----
    SharedResult<StateRestored> restored() const { return m_restored; }
    ApiClient& apiClient() const { return *m_api; }
    LocalStore& localStore() const { return *m_store; }
    DownloadManager& downloads() const { return *m_downloads; }

    const HomeFeed& homeFeed() const { return m_homeFeed; }
    bool homeLoading() const { return m_homeLoading; }
    const std::optional<QString>& homeError() const { return m_homeError; }
    int homeGeneration() const { return m_homeGeneration; }

    const std::optional<CurrentUser>& currentUser() const { return m_currentUser; }
    int unreadNotifications() const { return m_unreadNotifications; }
    // Stores the unread notification count and notifies (account) only when it differs.
    void setUnreadCount(int count);
    const QList<Title>& forYouTitles() const { return m_forYou; }
    const std::map<Reaction, QSet<QString>>& reactionSets() const { return m_reactionSets; }
    const QSet<QString>& reactionSet(Reaction reaction) const { return m_reactionSets.at(reaction); }
    const OrderedMap<Title>& myList() const { return m_myList; }
    const OrderedMap<Title>& recent() const { return m_recent; }
    const OrderedMap<ProgressEntry>& progress() const { return m_progress; }
    const QList<BecauseYouWatchedEntry>& becauseYouWatched() const { return m_becauseYouWatched; }
    const QString& becauseSeedKey() const { return m_becauseSeedKey; }
    const QHash<QString, bool>& alertFlags() const { return m_alertFlags; }
    const QSet<QString>& alertChecked() const { return m_alertChecked; }
    const PlayerPrefs& playerPrefs() const { return m_playerPrefs; }
    bool prefsPushPending() const { return m_prefsPushTimer.isActive(); }
    // Store writes that nobody waits for are still running (the session pair
    // may take a while to reach the credential store).
    bool storeWritesPending() const { return *m_pendingWrites > 0; }
    // A push started by the timer has not ended yet.
    bool prefsPushRunning() const { return m_prefsPushesRunning > 0; }
    const OrderedMap<qint64>& introPoints() const { return m_introPoints; }
    const QHash<QString, ClockTimer*>& progressTimers() const { return m_progressTimers; }
    const QHash<QString, qint64>& progressPushTimes() const { return m_progressPushTimes; }
    // Progress pushes sent and not answered yet.
    int progressPushesRunning() const { return m_progressPushesRunning; }
    const QStringList& searchHistory() const { return m_searchHistory; }
    const QHash<QString, CachedTitle>& titleDetails() const { return m_titleDetails; }
    const QHash<QString, SharedResult<Title>>& titleLoads() const { return m_titleLoads; }

    // Signed in: the service client holds a session right now.
    bool isSignedIn() const { return m_api->session().has_value(); }
    // The number of the current session; see the class comment.
    quint64 sessionEpoch() const { return m_sessionEpoch; }
    // Still signed in, in the session of that epoch.
    bool isCurrentSession(quint64 epoch) const { return epoch == m_sessionEpoch && isSignedIn(); }

    // Durations, shortened by tests.
    void setPrefsPushDelayMs(int ms) { m_prefsPushDelayMs = ms; }
    int prefsPushDelayMs() const { return m_prefsPushDelayMs; }
    void setTitleCacheLifetimeMs(qint64 ms) { m_titleCacheLifetimeMs = ms; }

    // ---- session life cycle ----
    QCoro::Task<> restoreAppState();
    // Given the data object of a successful login, registration or code check.
    QCoro::Task<> completeSignIn(Json data);
    // Current user, favourites (uploading the given ids), progress,
    // preferences, the three reaction lists and recommendations, all at
    // once; each failure is dropped; one notification at the end.
    QCoro::Task<> syncAfterSignIn(QStringList localIds = {});
    QCoro::Task<> loadCurrentUser();
    QCoro::Task<> syncPlayerPrefs();
    QCoro::Task<> pushPlayerPrefs();
    void updatePlayerPrefs(const std::function<PlayerPrefs(const PlayerPrefs&)>& change);
    QCoro::Task<> signOut();
    void clearUserData();

    // ---- title details ----
    QCoro::Task<Title> fetchTitleDetails(Title title, bool force = false);
    std::optional<Title> cachedTitleDetails(const Title& title) const;
    void clearTitleCache();

    // ---- home and recommendations ----
    // Reloads the feed; never fails. Only the latest of overlapping loads
    // changes the feed, the error and the loading flag.
    QCoro::Task<> loadHome();
    // Replaces forYouTitles while signed in; does not notify.
    QCoro::Task<> loadForYou();
    QList<Title> homeFeedTitles() const;
    // Rebuilds becauseYouWatched when the ids of the two most recent progress
    // entries changed; a build whose seeds were replaced meanwhile is dropped.
    QCoro::Task<> buildBecauseYouWatched();
    // Where loadHome takes the feed from; fetchHomeFeed unless a test says otherwise.
    using HomeFeedSource = std::function<QCoro::Task<HomeFeed>(ApiClient&)>;
    void setHomeFeedSourceForTest(HomeFeedSource source);

    // ---- player ----
    void rememberIntroEnd(const Title& title, double positionSeconds);

    // ---- library ----
    void rememberRecent(const Title& title);
    QCoro::Task<QList<Json>> fetchAllPages(QString path);
    QCoro::Task<> syncFavorites(QStringList ids);
    QCoro::Task<> syncProgress();
    QCoro::Task<> pushProgress(QString id);
    QCoro::Task<> syncReactionList(Reaction reaction);
    QCoro::Task<QList<DownloadCandidate>> downloadCandidates(DownloadItem item);

    // ---- library: progress, watched marks, my list ----
    static constexpr int kDefaultProgressPushIntervalMs = 30000;
    // At most one progress push per title in this time (shortened by tests).
    void setProgressPushIntervalMs(int ms) { m_progressPushIntervalMs = ms; }
    std::optional<ProgressEntry> progressFor(const Title& title) const;
    // Whether the title's fraction for that episode (0 and 0: the film) is at least 0.92.
    bool isEpisodeWatched(const Title& title, int season = 0, int episode = 0) const;
    // A report of the player: `positionMs` into an episode (or film) of
    // `runtimeMs`; `next` is the episode that follows, when there is one.
    void recordProgress(const Title& title, int season, int episode, qint64 positionMs, qint64 runtimeMs,
                        std::optional<EpisodePair> next = std::nullopt);
    // Pushes the title's entry at once, or at the end of the 30 s since its
    // last push; nothing when signed out or when a push is already pending.
    void scheduleProgressPush(const QString& id);
    void removeProgress(const Title& title);
    // Marks the episodes watched or clears their marks; `order` is the
    // title's episodeOrder (the resume point follows it).
    void setWatched(const Title& title, const QList<EpisodePair>& pairs, const QList<EpisodePair>& order,
                    bool watched);
    bool isInMyList(const Title& title) const;
    // The new local state, at once; the service's answer is applied when it
    // comes, and a failure undoes the change.
    bool toggleMyList(const Title& title);
    void applyMyList(const Title& title, bool inList);
    // The title's release-alert flag, or none when it was never set.
    std::optional<bool> alertFlagFor(const Title& title) const;
    // Forgets all watch progress: every pending push is cancelled, the empty
    // list is notified and stored, and when signed in DELETE /me/progress is
    // sent (its failure dropped). Recent titles, my list and reactions stay.
    void clearWatchHistory();

    // ---- title reactions and release alerts ----
    // The title page's reaction and alert requests write their answers here;
    // none of these notify (the caller notifies once with notifyLibrary).
    void setReactionMember(Reaction reaction, const QString& titleId, bool member);
    void setAlertFlag(const QString& titleId, bool subscribed);
    // Notes that the title's alert flag has been asked for; false when it already was.
    bool markAlertChecked(const QString& titleId);
    // Drops one title from the title-detail cache.
    void forgetTitleDetails(const QString& titleId);
    // One notification of the library area.
    void notifyLibrary();

    // ---- search history ----
    static constexpr int kSearchHistoryLimit = 10;
    // The trimmed text first (when it has 2 code units or more), without any
    // entry equal to it in lower case; at most 10 entries. Notifies and saves.
    void addSearchHistory(const QString& text);
    // Drops the first entry equal to the text; notifies and saves only then.
    void removeSearchHistoryEntry(const QString& text);
    // Empties the history; notifies and saves.
    void clearSearchHistory();

Q_SIGNALS:
    // Every notification, whatever its areas.
    void changed();
    // ---- change areas ----
    void areasChanged(StateAreas areas);
    void homeChanged();
    void libraryChanged();
    void progressChanged();
    void prefsChanged();
    void titleDetailsChanged();
    void accountChanged();

private:
    void notify(Areas areas = allAreas());
    void onSessionChanged(const OptionalSession& session);
    QCoro::Task<StateRestored> runRestore();
    QCoro::Task<> runTimedPrefsPush();
    QCoro::Task<Title> loadTitleDetails(QString id);
    QCoro::Task<QList<Json>> fetchPages(QString path, quint64 epoch);
    void storeLater(QCoro::Task<> write, const char* what);
    void saveMyListLater();
    void saveRecentLater();
    void saveProgressLater();
    void cancelProgressPush(const QString& id);
    QCoro::Task<> sendFavorite(Title title, bool inList, quint64 epoch);

    // Fields, in the order they are built.
    SharedResult<StateRestored> m_restored;
    HomeFeed m_homeFeed;
    bool m_homeLoading = true;
    std::optional<QString> m_homeError = std::nullopt;
    int m_homeGeneration = 0;
    std::optional<CurrentUser> m_currentUser = std::nullopt;
    int m_unreadNotifications = 0;
    QList<Title> m_forYou;
    QList<BecauseYouWatchedEntry> m_becauseYouWatched;
    QString m_becauseSeedKey;
    PlayerPrefs m_playerPrefs = defaultPlayerPrefs();
    std::map<Reaction, QSet<QString>> m_reactionSets;
    OrderedMap<Title> m_myList;
    OrderedMap<Title> m_recent;
    OrderedMap<ProgressEntry> m_progress;
    QHash<QString, bool> m_alertFlags;
    QSet<QString> m_alertChecked;
    QTimer m_prefsPushTimer;
    OrderedMap<qint64> m_introPoints;
    QHash<QString, ClockTimer*> m_progressTimers; // on the injectable clock
    QHash<QString, qint64> m_progressPushTimes;
    QStringList m_searchHistory;
    QHash<QString, CachedTitle> m_titleDetails;
    QHash<QString, SharedResult<Title>> m_titleLoads;

    ApiClient* m_api = nullptr;
    std::shared_ptr<LocalStore> m_store; // shared with writes still running
    std::shared_ptr<int> m_pendingWrites = std::make_shared<int>(0);
    DownloadManager* m_downloads = nullptr;

    quint64 m_sessionEpoch = 0;
    bool m_hadSession = false; // whether the last session change left a session
    bool m_signingIn = false;  // completeSignIn is putting a new pair in place
    int m_prefsPushDelayMs = kDefaultPrefsPushDelayMs;
    int m_prefsPushesRunning = 0;
    qint64 m_titleCacheLifetimeMs = kDefaultTitleCacheLifetimeMs;
    int m_progressPushIntervalMs = kDefaultProgressPushIntervalMs;
    int m_progressPushesRunning = 0;
    HomeFeedSource m_homeFeedSource;
};

// The search history rules on a plain list (texts compared without U+200C).
QStringList searchHistoryWith(QStringList history, const QString& text);
QStringList searchHistoryWithout(QStringList history, const QString& text);

// The titles of my list and the progress entries, in their maps' order.
QList<Title> myListTitles(const AppState& state);
QList<ProgressEntry> progressEntries(const AppState& state);

// ---- scope lookups ----
// The root view provides the AppState to everything inside its window by
// calling provideAppState on itself (or on the window): the pointer is kept
// in the dynamic property "quorvaneAppState" of that widget. A lookup walks
// from the given widget up its parent chain to its top-level window and
// takes the first widget that carries the property.
void provideAppState(QWidget* scope, AppState* state);

// The AppState above the widget, without subscribing (actions, start-up code,
// callbacks); null when no scope is above it (a view outside the root view).
AppState* appStateOf(const QWidget* widget);

// The same, and the view's rebuild runs on every notification of the state
// until the view is destroyed. Calling it again for the same view replaces
// the earlier rebuild. Null, and nothing watched, when no scope is above it.
AppState* watchAppState(QWidget* view, std::function<void()> rebuild);

// The same for the notifications that touch one of `areas` only.
AppState* watchAppState(QWidget* view, StateAreas areas, std::function<void()> rebuild);
