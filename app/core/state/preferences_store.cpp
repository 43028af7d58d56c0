#include "core/state/preferences_store.h"
#include "core/base/file_worker.h"
#include "core/models/models_json.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>

namespace {
const QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
const char* const kFileName = "preferences.json";
} // namespace

PreferencesStore::PreferencesStore(QString path, Json values) : m_path(std::move(path)), m_values(std::move(values)) {}

namespace {
QString lockPathOf(const QString& path) { return path + QStringLiteral(".lock"); }
QString asidePathOf(const QString& path) { return path + QStringLiteral(".unreadable"); }

// The file as it is on disk now.
struct OnDisk
{
    enum State { missing, object, unreadable } state = missing;
    Json values;
    QByteArray bytes; // the file's bytes when it was read
};

// A path that is not a regular file (a FIFO, a socket, a link to a device or
// to nothing) is never opened: reading a FIFO would wait for a writer forever.
bool isRegularOrMissing(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return info.isFile();
    return !info.exists() || info.isFile();
}

// `known` and `knownValues`: the bytes this store last read or wrote and
// what they hold; a file that still holds exactly those bytes is not parsed
// again (a large stored list would otherwise be read back on every write).
OnDisk readDisk(const QString& path, const QByteArray& known = QByteArray(), const Json* knownValues = nullptr)
{
    OnDisk out;
    if (!isRegularOrMissing(path)) {
        out.state = OnDisk::unreadable;
        return out;
    }
    QFile file(path);
    if (!file.exists())
        return out;
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Preferences could not be read:" << file.errorString();
        out.state = OnDisk::unreadable;
        return out;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    out.bytes = bytes;
    if (knownValues && !known.isEmpty() && bytes == known && knownValues->is_object()) {
        out.state = OnDisk::object;
        out.values = *knownValues;
        return out;
    }
    Json parsed = parseJsonBytes(bytes);
    if (parsed.is_object()) {
        out.state = OnDisk::object;
        out.values = std::move(parsed);
    } else if (bytes.trimmed().isEmpty()) {
        out.state = OnDisk::missing; // an empty file holds nothing yet
    } else {
        out.state = OnDisk::unreadable;
    }
    return out;
}

// Keeps an unreadable file for whoever wants to look at it, out of the way
// of the next write: a regular file is copied aside, anything else (a FIFO,
// a link) is moved aside as it is.
void setAside(const QString& path)
{
    const QString aside = asidePathOf(path);
    QFile::remove(aside);
    if (isRegularOrMissing(path)) {
        if (QFile::copy(path, aside))
            QFile::setPermissions(aside, kOwnerFile);
    } else if (!QFile::rename(path, aside)) {
        QFile::remove(path);
    }
    qDebug().noquote() << "Preferences were unreadable; the old file is" << aside;
}

// Temporary files of saves that never finished (the process was killed):
// QSaveFile names them after the file and six random letters and digits.
void removeLeftoverTemporaries(const QString& path)
{
    const QFileInfo target(path);
    static const QRegularExpression leftover(QStringLiteral("\\.[A-Za-z0-9]{6}\\z"));
    const QString prefix = target.fileName();
    const QDir dir = target.dir();
    for (const QFileInfo& entry : dir.entryInfoList({prefix + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = entry.fileName();
        if (name.size() == prefix.size() + 7 && leftover.match(name).hasMatch() && !entry.isSymLink())
            QFile::remove(entry.filePath());
    }
}

// The file's text: the same bytes as jsonBytes, with long texts (a stored
// list) written by the quick string writer.
QByteArray preferencesBytes(const Json& values)
{
    if (!values.is_object())
        return jsonBytes(values);
    std::string out;
    out.push_back('{');
    bool first = true;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!first)
            out.push_back(',');
        first = false;
        appendJsonString(out, it.key());
        out.push_back(':');
        if (it->is_string())
            appendJsonString(out, it->get_ref<const std::string&>());
        else
            out += it->dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    out.push_back('}');
    return QByteArray::fromStdString(out);
}

bool writeDisk(const QString& path, const Json& values, QByteArray* written)
{
    // Every step is checked: a full disk may take the bytes and fail only at
    // the flush, and committing then would leave a cut-short file.
    const QByteArray bytes = preferencesBytes(values);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug().noquote() << "Preferences could not be saved:" << file.errorString();
        return false;
    }
    file.setPermissions(kOwnerFile);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        qDebug().noquote() << "Preferences could not be saved:" << file.errorString();
        file.cancelWriting();
        file.commit(); // removes the temporary file; the old file stays
        return false;
    }
    if (!file.commit()) {
        qDebug().noquote() << "Preferences could not be saved:" << file.errorString();
        return false;
    }
    QFile::setPermissions(path, kOwnerFile);
    *written = bytes;
    return true;
}
} // namespace

std::shared_ptr<PreferencesStore> PreferencesStore::open(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        qDebug().noquote() << "Preferences folder could not be created:" << folder;
        return nullptr;
    }
    QFile::setPermissions(folder, kOwnerFolder);
    const QString path = QDir(folder).filePath(QLatin1String(kFileName));
    QLockFile lock(lockPathOf(path));
    const bool locked = lock.tryLock(kLockWaitMs);
    if (locked)
        removeLeftoverTemporaries(path);
    OnDisk disk = readDisk(path);
    if (disk.state == OnDisk::unreadable) {
        if (locked)
            setAside(path);
        disk.values = Json::object();
    } else if (disk.state == OnDisk::missing) {
        disk.values = Json::object();
    } else {
        QFile::setPermissions(path, kOwnerFile);
    }
    auto store = std::shared_ptr<PreferencesStore>(new PreferencesStore(path, disk.values));
    if (disk.state == OnDisk::object) {
        store->m_diskBytes = disk.bytes;
        store->m_diskValues = std::move(disk.values);
    }
    return store;
}

bool PreferencesStore::contains(const QString& key) const
{
    const std::lock_guard lock(m_state);
    return m_values.contains(toStd(key));
}

bool PreferencesStore::hasUnsavedChanges() const
{
    const std::lock_guard lock(m_state);
    return !m_unsaved.empty();
}

std::optional<QByteArray> PreferencesStore::readJsonText(const QString& key) const
{
    const std::lock_guard lock(m_state);
    const auto it = m_values.find(toStd(key));
    if (it == m_values.end())
        return std::nullopt;
    return jsonBytes(*it);
}

std::optional<QString> PreferencesStore::readString(const QString& key) const
{
    const std::lock_guard lock(m_state);
    return textValue(memberOf(m_values, toStd(key).c_str()));
}

std::optional<qint64> PreferencesStore::readInt(const QString& key) const
{
    const std::lock_guard lock(m_state);
    const Json& v = memberOf(m_values, toStd(key).c_str());
    if (!v.is_number_integer())
        return std::nullopt;
    return int64OrZero(v);
}

std::optional<bool> PreferencesStore::readBool(const QString& key) const
{
    const std::lock_guard lock(m_state);
    const Json& v = memberOf(m_values, toStd(key).c_str());
    if (!v.is_boolean())
        return std::nullopt;
    return v.get<bool>();
}

std::optional<QStringList> PreferencesStore::readStringList(const QString& key) const
{
    const std::lock_guard lock(m_state);
    const Json& v = memberOf(m_values, toStd(key).c_str());
    if (!v.is_array())
        return std::nullopt;
    QStringList out;
    for (const Json& e : v) {
        if (!e.is_string())
            return std::nullopt;
        out << fromStd(e.get_ref<const std::string&>());
    }
    return out;
}

bool PreferencesStore::writeString(const QString& key, const QString& value) { return put(key, Json(toStd(value))); }
bool PreferencesStore::writeInt(const QString& key, qint64 value) { return put(key, Json(value)); }
bool PreferencesStore::writeBool(const QString& key, bool value) { return put(key, Json(value)); }

bool PreferencesStore::writeStringList(const QString& key, const QStringList& value)
{
    Json list = Json::array();
    for (const QString& s : value)
        list.push_back(toStd(s));
    return put(key, std::move(list));
}

bool PreferencesStore::remove(const QString& key)
{
    if (!contains(key) && !hasUnsavedChanges())
        return true;
    return change(key, std::nullopt);
}

bool PreferencesStore::put(const QString& key, Json value)
{
    return change(key, std::move(value));
}

void PreferencesStore::keep(const std::string& k, std::optional<Json> value)
{
    // This run sees its change at once, whether or not it reaches the disk.
    const std::lock_guard lock(m_state);
    if (value)
        m_values[k] = *value;
    else
        m_values.erase(k);
    std::erase_if(m_unsaved, [&](const Unsaved& c) { return c.key == k; });
    m_unsaved.push_back(Unsaved{k, std::move(value), ++m_serial});
}

bool PreferencesStore::change(const QString& key, std::optional<Json> value)
{
    keep(toStd(key), std::move(value));
    return saveUnsaved();
}

QCoro::Task<bool> PreferencesStore::writeLargeString(QString key, std::string utf8)
{
    keep(toStd(key), Json(std::move(utf8)));
    // The store lives as long as the local store that made it, which outlives
    // the writes it started.
    const bool saved = co_await runOnFileWorker<bool>([this] { return writeUnsaved(); });
    if (!saved)
        failed();
    co_return saved;
}

bool PreferencesStore::saveUnsaved()
{
    return writeUnsaved() || failed();
}

bool PreferencesStore::writeUnsaved()
{
    const std::lock_guard fileLock(m_file);
    QLockFile lock(lockPathOf(m_path));
    if (!lock.tryLock(kLockWaitMs)) {
        // Only another holder's lock is a locked file; a lock file that could
        // not be made at all tells of a full disk or a folder without rights.
        if (lock.error() == QLockFile::LockFailedError)
            qDebug().noquote() << "Preferences could not be saved: the file is locked";
        else
            qDebug().noquote() << "Preferences could not be saved: its lock file could not be made (a full disk, or no permission)";
        return false;
    }
    std::vector<Unsaved> unsaved;
    {
        const std::lock_guard state(m_state);
        unsaved = m_unsaved;
    }
    OnDisk disk = readDisk(m_path, m_diskBytes, &m_diskValues);
    Json values;
    if (disk.state == OnDisk::unreadable) {
        setAside(m_path);
        const std::lock_guard state(m_state);
        values = m_values; // what this run knows is better than nothing
    } else {
        values = disk.state == OnDisk::object ? std::move(disk.values) : Json::object();
        for (const Unsaved& c : unsaved) {
            if (c.value)
                values[c.key] = *c.value;
            else
                values.erase(c.key);
        }
    }
    QByteArray written;
    if (!writeDisk(m_path, values, &written))
        return false;
    m_diskBytes = std::move(written);
    m_diskValues = values;
    // Changes made while the file was written stay unsaved, and stay seen.
    const std::lock_guard state(m_state);
    std::erase_if(m_unsaved, [&](const Unsaved& c) {
        return std::any_of(unsaved.begin(), unsaved.end(),
                           [&](const Unsaved& w) { return w.serial == c.serial; });
    });
    for (const Unsaved& c : m_unsaved) {
        if (c.value)
            values[c.key] = *c.value;
        else
            values.erase(c.key);
    }
    m_values = std::move(values);
    return true;
}

bool PreferencesStore::failed()
{
    if (onSaveFailed)
        onSaveFailed();
    return false;
}
