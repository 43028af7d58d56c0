#pragma once
// The client's own data between runs: one preferences file of typed values
// (text, integer, true/false, text list) in the application-support folder
// (preferences_store.h), and the session token pair in a SecretStore. Every
// operation completes without failing because of storage: what cannot be
// read gives its default, what cannot be written is dropped.
#include "core/base/json.h"
#include "core/models/player_prefs.h"
#include "core/state/preferences_store.h"
#include "core/service/secret_store.h"
#include "core/service/session.h"
#include "core/models/title.h"
#include "core/models/progress_entry.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <coroutine>
#include <vector>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Stored keys.
namespace PrefKey {
inline const QString introSeen = QStringLiteral("intro_seen");
inline const QString myList = QStringLiteral("library.myList.v2");
inline const QString recent = QStringLiteral("library.recent.v2");
inline const QString progress = QStringLiteral("library.progress.v1");
inline const QString searchHistory = QStringLiteral("search.history.v1");
inline const QString playerPrefs = QStringLiteral("player.prefs.v1");
inline const QString introPoints = QStringLiteral("player.intro.v1");
inline const QString downloadItems = QStringLiteral("downloads.items.v1");
inline const QString downloadLimit = QStringLiteral("downloads.limit.v1");
// Where earlier versions kept the session pair in the file; moved to the
// secret store on first sight.
inline const QString legacySessionAccess = QStringLiteral("session.access");
inline const QString legacySessionRefresh = QStringLiteral("session.refresh");
}

// Title id -> end of the intro in whole seconds, in stored order (oldest first).
using IntroPoints = QList<QPair<QString, qint64>>;

// What the program tells the user, once in a run, when the preferences file
// could not be written (a full disk, a folder that became read-only).
inline const QString kPreferencesNotSaved =
    QStringLiteral("تنظیمات و فهرست‌های شما روی دیسک ذخیره نشد؛ تغییرها تا بستن برنامه نگه داشته می‌شوند.");

// The one store of the application's keys. It must outlive the operations
// it has started (the app state owns it for the whole run).
class LocalStore
{
public:
    // `secrets` null: the operating system's credential store. `folder`
    // empty: the application-support folder.
    explicit LocalStore(std::shared_ptr<SecretStore> secrets = nullptr, QString folder = QString());

    // The preferences file, opened at the first call (every later call gets
    // the same handle); null when it cannot be opened (for the rest of the run).
    QCoro::Task<PreferencesStore*> openPreferences();

    // The session pair: one secret, never in the preferences file.
    QCoro::Task<> persistSession(OptionalSession session);
    QCoro::Task<OptionalSession> readSession();

    QCoro::Task<> saveTitleList(QString key, QList<Title> titles);
    QCoro::Task<> saveMyList(QList<Title> titles);
    QCoro::Task<> saveRecent(QList<Title> titles);
    QCoro::Task<> saveProgress(QList<ProgressEntry> entries);
    QCoro::Task<> saveSearchHistory(QStringList history);
    QCoro::Task<> savePlayerPrefs(PlayerPrefs prefs);
    QCoro::Task<> saveIntroPoints(IntroPoints points);

    QCoro::Task<QList<Title>> readTitleList(QString key);
    QCoro::Task<QList<Title>> readMyList();
    QCoro::Task<QList<Title>> readRecent();
    QCoro::Task<QList<ProgressEntry>> readProgress();
    QCoro::Task<QStringList> readSearchHistory();
    QCoro::Task<std::optional<PlayerPrefs>> readPlayerPrefs();
    QCoro::Task<IntroPoints> readIntroPoints();
    QCoro::Task<std::optional<QString>> readPrefString(QString key);
    QCoro::Task<std::optional<qint64>> readDownloadLimit();

    // Typed access to any key (the intro and the downloads keep their own keys).
    QCoro::Task<std::optional<QString>> readString(QString key);
    QCoro::Task<std::optional<qint64>> readInt(QString key);
    QCoro::Task<std::optional<bool>> readBool(QString key);
    QCoro::Task<std::optional<QStringList>> readStringList(QString key);
    QCoro::Task<> writeString(QString key, QString value);
    QCoro::Task<> writeInt(QString key, qint64 value);
    QCoro::Task<> writeBool(QString key, bool value);
    QCoro::Task<> writeStringList(QString key, QStringList value);
    QCoro::Task<> remove(QString key);

    // Run once in a run, at the first write of the preferences file that
    // failed (at once when one failed before it was set).
    void setSaveFailureNotice(std::function<void()> notice);

    // The secret that holds the session pair, under the service "Quorvane".
    static inline const QString kSessionSecretKey = QStringLiteral("session");

private:
    PreferencesStore* preferences();
    QCoro::Task<> moveLegacySession();
    QCoro::Task<> legacySessionMoved();
    QCoro::Task<Json> readJson(QString key);

    QString m_folder;
    std::shared_ptr<SecretStore> m_secrets;
    bool m_opened = false;
    std::shared_ptr<PreferencesStore> m_handle; // null until opened, or when it could not be
    std::function<void()> m_saveFailureNotice;
    bool m_saveFailed = false;
    bool m_saveFailureNoticed = false;

    enum class LegacyMove { pending, running, done };
    LegacyMove m_legacyState = LegacyMove::pending;
    std::vector<std::coroutine_handle<>> m_legacyWaiters;
    struct LegacyMoveAwaiter
    {
        explicit LegacyMoveAwaiter(LocalStore* store) : store(store) {}
        LocalStore* store;
        bool await_ready() const noexcept { return store->m_legacyState == LegacyMove::done; }
        void await_suspend(std::coroutine_handle<> h) { store->m_legacyWaiters.push_back(h); }
        void await_resume() const noexcept {}
    };
};

// The folder of the preferences file: the application-support folder.
QString defaultPreferencesFolder();
