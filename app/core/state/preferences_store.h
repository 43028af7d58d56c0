#pragma once
// The preferences file: typed values (text, integer, true/false, text list)
// kept in one JSON object on disk, written atomically and owner-only.
#include "core/base/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
    // The value of any kind as JSON text; none when the key is not there.
    std::optional<QByteArray> readJsonText(const QString& key) const;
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
