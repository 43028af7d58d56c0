#pragma once
#include "core/base/json.h"
#include "core/base/shared_result.h"
#include "core/state/state_areas.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <memory>

class ApiClient;
class DownloadManager;
class DownloadsFolder;
class HomeStore;
class LibraryStore;
class LocalStore;
class PrefsStore;
class ProgressStore;
class SearchHistoryStore;
class SessionStore;
class StoreWriter;
class TitleCache;

// The end of the start-up restore (and of its synchronisation).
struct StateRestored
{
};

// The client's one long-lived state, as small area stores, each with its own
// change signal and stored keys: the session (the signed-in user, the session
// epoch, the unread count), the library (my list, recent titles, reactions,
// release alerts), progress, preferences (player preferences, intro points),
// home (the feed, recommendations, because-you-watched), the title-detail
// cache and the search history. It owns them with the service client, the
// local store and the download manager; it runs what spans the areas (the
// start-up restore, sign-in with its synchronisation, sign-out), and relays
// every store's change as its areas' signals and the catch-all changed().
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

    // Builds every store and starts, without waiting: the downloads restore,
    // the restore of local data (then the synchronisation when a session was
    // stored) and the home load. `store` null: the real store (preferences
    // file and the credential store); `downloadsFolder` null: the real folder.
    explicit AppState(std::unique_ptr<LocalStore> store,
                      std::shared_ptr<DownloadsFolder> downloadsFolder = nullptr, QObject* parent = nullptr);
    // The real store and the real downloads folder.
    AppState();
    ~AppState() override;

    // ---- the stores ----
    SessionStore& session() const { return *m_session; }
    LibraryStore& library() const { return *m_library; }
    ProgressStore& progress() const { return *m_progress; }
    PrefsStore& prefs() const { return *m_prefs; }
    HomeStore& home() const { return *m_home; }
    TitleCache& titleCache() const { return *m_titleCache; }
    SearchHistoryStore& searchHistory() const { return *m_searchHistory; }

    SharedResult<StateRestored> restored() const { return m_restored; }
    ApiClient& apiClient() const { return *m_api; }
    LocalStore& localStore() const;
    DownloadManager& downloads() const { return *m_downloads; }
    // Store writes that nobody waits for are still running (the session pair
    // may take a while to reach the credential store).
    bool storeWritesPending() const;

    // ---- session life cycle ----
    QCoro::Task<> restoreAppState();
    // Given the data object of a successful login, registration or code check.
    QCoro::Task<> completeSignIn(Json data);
    // Current user, favourites (uploading the given ids), progress,
    // preferences, the three reaction lists and recommendations, all at
    // once; each failure is dropped; one notification at the end.
    QCoro::Task<> syncAfterSignIn(QStringList localIds = {});
    QCoro::Task<> signOut();
    // Forgets everything of the user (the recent titles, the search history
    // and the preferences stay); one notification of every area.
    void clearUserData();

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
    void relay(Areas areas);
    void emitAreas(Areas areas);
    // Every store notifies, then every area once.
    void notifyAll();
    QCoro::Task<StateRestored> runRestore();

    SharedResult<StateRestored> m_restored;
    ApiClient* m_api = nullptr;
    DownloadManager* m_downloads = nullptr;
    // Destroyed before the service client (a child, deleted last).
    std::unique_ptr<StoreWriter> m_writer;
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<TitleCache> m_titleCache;
    std::unique_ptr<LibraryStore> m_library;
    std::unique_ptr<ProgressStore> m_progress;
    std::unique_ptr<PrefsStore> m_prefs;
    std::unique_ptr<HomeStore> m_home;
    std::unique_ptr<SearchHistoryStore> m_searchHistory;
    bool m_quiet = false; // notifyAll is making every store notify
};
