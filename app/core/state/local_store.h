#pragma once
// The client's own data between runs: one preferences file of typed values
// (text, integer, true/false, text list) in the application-support folder,
// and the session token pair in a SecretStore. Every operation completes
// without failing because of storage: what cannot be read gives its default,
// what cannot be written is dropped.
#include "core/base/json.h"
#include "core/models/player_prefs.h"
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

// The preferences file. Readers see what was on disk at the last read or
// write, with this run's changes. Each write changes only its own key in the
// file as it is on disk at that moment (another running copy of the program
// or a tool may have changed other keys), under the lock file beside it, and
// replaces the file atomically (owner-only). A value of another kind than
// asked reads as none.
class PreferencesStore
{
public:
    // Opens (creating the folder, owner-only) the file "preferences.json" in
    // the folder; null when the folder cannot be used. A file that is not a
    // JSON object, or not a regular file at all (a FIFO, a link to a device),
    // is set aside as "preferences.json.unreadable" and the store starts
    // empty. Temporary files left by a write that was killed are removed.
    static std::shared_ptr<PreferencesStore> open(const QString& folder);

    QString filePath() const { return m_path; }

    bool contains(const QString& key) const;
    std::optional<QString> readString(const QString& key) const;
    std::optional<qint64> readInt(const QString& key) const;
    std::optional<bool> readBool(const QString& key) const;
    std::optional<QStringList> readStringList(const QString& key) const;

    // Each write keeps the value for this run and saves it; false when the
    // file could not be saved (the old file stays as it was). A change that
    // could not be saved is saved again with the next write that succeeds.
    bool writeString(const QString& key, const QString& value);
    bool writeInt(const QString& key, qint64 value);
    bool writeBool(const QString& key, bool value);
    bool writeStringList(const QString& key, const QStringList& value);
    bool remove(const QString& key);
    // The same as writeString for a large text (UTF-8): readers see it at
    // once; the file is read, merged, written and synced on the file worker,
    // so the UI thread only hands the text over. Completes on the UI thread.
    QCoro::Task<bool> writeLargeString(QString key, std::string utf8);

    // Changes of this run that are not on disk yet.
    bool hasUnsavedChanges() const;
    // Run after every save that failed.
    std::function<void()> onSaveFailed;

    // How long a write waits for another process's write to end.
    static constexpr int kLockWaitMs = 3000;

private:
    explicit PreferencesStore(QString path, Json values);
    bool put(const QString& key, Json value);
    bool change(const QString& key, std::optional<Json> value);
    // Keeps the change for this run and among the unsaved ones.
    void keep(const std::string& key, std::optional<Json> value);
    bool saveUnsaved();
    // Writes the unsaved changes into the file; from any thread, one at a time.
    bool writeUnsaved();
    bool failed();

    struct Unsaved
    {
        std::string key;
        std::optional<Json> value; // none removes the key
        quint64 serial = 0;
    };

    QString m_path;
    // Guards m_values, m_unsaved and m_serial: the file worker writes too.
    mutable std::mutex m_state;
    Json m_values;
    // Changes not on disk yet, in the order they were made.
    std::vector<Unsaved> m_unsaved;
    quint64 m_serial = 0;
    // One file operation at a time; it alone touches m_diskBytes and m_diskValues.
    std::mutex m_file;
    // The file's bytes as this store last read or wrote them, and their values.
    QByteArray m_diskBytes;
    Json m_diskValues;
};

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
