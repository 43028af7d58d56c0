#include "core/state/local_store.h"
#include "core/models/models_json.h"
#include "core/base/app_support_folder.h"
#include "core/base/file_worker.h"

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

QString defaultPreferencesFolder()
{
    return appSupportFolder();
}

// ---------------------------------------------------------------- PreferencesStore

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
        qDebug().noquote() << "Preferences could not be saved: the file is locked";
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

// ---------------------------------------------------------------- LocalStore

LocalStore::LocalStore(std::shared_ptr<SecretStore> secrets, QString folder)
    : m_folder(std::move(folder)), m_secrets(std::move(secrets))
{
    if (!m_secrets)
        m_secrets = std::make_shared<KeychainSecretStore>();
}

PreferencesStore* LocalStore::preferences()
{
    if (!m_opened) {
        m_opened = true;
        m_handle = PreferencesStore::open(m_folder.isEmpty() ? defaultPreferencesFolder() : m_folder);
        if (m_handle) {
            m_handle->onSaveFailed = [this] {
                m_saveFailed = true;
                if (m_saveFailureNotice && !m_saveFailureNoticed) {
                    m_saveFailureNoticed = true;
                    m_saveFailureNotice();
                }
            };
        }
    }
    return m_handle.get();
}

void LocalStore::setSaveFailureNotice(std::function<void()> notice)
{
    m_saveFailureNotice = std::move(notice);
    if (m_saveFailed && m_saveFailureNotice && !m_saveFailureNoticed) {
        m_saveFailureNoticed = true;
        m_saveFailureNotice();
    }
}

QCoro::Task<PreferencesStore*> LocalStore::openPreferences()
{
    co_return preferences();
}

namespace {
Json sessionSecret(const Session& s)
{
    return Json{{"access", toStd(s.access)}, {"refresh", toStd(s.refresh)}};
}

OptionalSession sessionFromSecret(const QString& text)
{
    const Json v = parseJsonBytes(text.toUtf8());
    const auto access = textValue(memberOf(v, "access"));
    const auto refresh = textValue(memberOf(v, "refresh"));
    if (!access || !refresh || access->isEmpty() || refresh->isEmpty())
        return std::nullopt;
    return Session{*access, *refresh};
}
} // namespace

// A pair left in the file by an earlier version moves to the secret store;
// it leaves the file once the secret store has kept it.
QCoro::Task<> LocalStore::moveLegacySession()
{
    PreferencesStore* prefs = preferences();
    if (!prefs)
        co_return;
    const bool hasAccess = prefs->contains(PrefKey::legacySessionAccess);
    const bool hasRefresh = prefs->contains(PrefKey::legacySessionRefresh);
    if (!hasAccess && !hasRefresh)
        co_return;
    const QString access = prefs->readString(PrefKey::legacySessionAccess).value_or(QString());
    const QString refresh = prefs->readString(PrefKey::legacySessionRefresh).value_or(QString());
    bool kept = true;
    if (!access.isEmpty() && !refresh.isEmpty()) {
        const auto existing = co_await m_secrets->readSecret(kSessionSecretKey);
        if (!existing || !sessionFromSecret(*existing)) {
            const QString secret = QString::fromUtf8(jsonBytes(sessionSecret(Session{access, refresh})));
            kept = co_await m_secrets->writeSecret(kSessionSecretKey, secret);
        }
    }
    if (kept) {
        prefs->remove(PrefKey::legacySessionAccess);
        prefs->remove(PrefKey::legacySessionRefresh);
    }
}

// Every session operation waits until the legacy pair has been dealt with,
// which happens once, at the first of them.
QCoro::Task<> LocalStore::legacySessionMoved()
{
    if (m_legacyState == LegacyMove::done)
        co_return;
    if (m_legacyState == LegacyMove::running) {
        co_await LegacyMoveAwaiter(this);
        co_return;
    }
    m_legacyState = LegacyMove::running;
    try {
        co_await moveLegacySession();
    } catch (const std::exception& e) {
        qDebug().noquote() << "Stored session could not be moved:" << e.what();
    }
    m_legacyState = LegacyMove::done;
    const auto waiters = std::move(m_legacyWaiters);
    m_legacyWaiters.clear();
    for (auto h : waiters)
        h.resume();
}

QCoro::Task<> LocalStore::persistSession(OptionalSession session)
{
    co_await legacySessionMoved();
    bool durable = false;
    if (session)
        durable = co_await m_secrets->writeSecret(kSessionSecretKey, QString::fromUtf8(jsonBytes(sessionSecret(*session))));
    else
        durable = co_await m_secrets->deleteSecret(kSessionSecretKey);
    // A pair still in the file is stale now (or must go with the sign-out).
    if (durable || !session) {
        if (PreferencesStore* prefs = preferences()) {
            prefs->remove(PrefKey::legacySessionAccess);
            prefs->remove(PrefKey::legacySessionRefresh);
        }
    }
}

QCoro::Task<OptionalSession> LocalStore::readSession()
{
    co_await legacySessionMoved();
    const auto secret = co_await m_secrets->readSecret(kSessionSecretKey);
    if (!secret)
        co_return std::nullopt;
    co_return sessionFromSecret(*secret);
}

QCoro::Task<Json> LocalStore::readJson(QString key)
{
    const auto text = co_await readPrefString(key);
    if (!text || text->isEmpty())
        co_return Json(Json::value_t::discarded);
    co_return parseJsonBytes(text->toUtf8());
}

QCoro::Task<> LocalStore::saveTitleList(QString key, QList<Title> titles)
{
    Json list = Json::array();
    for (const Title& t : titles)
        list.push_back(writeTitle(t));
    co_await writeString(key, QString::fromUtf8(jsonBytes(list)));
}

QCoro::Task<> LocalStore::saveMyList(QList<Title> titles) { co_await saveTitleList(PrefKey::myList, std::move(titles)); }
QCoro::Task<> LocalStore::saveRecent(QList<Title> titles) { co_await saveTitleList(PrefKey::recent, std::move(titles)); }

QCoro::Task<> LocalStore::saveProgress(QList<ProgressEntry> entries)
{
    Json list = Json::array();
    for (const ProgressEntry& e : entries)
        list.push_back(progressEntryToJson(e));
    co_await writeString(PrefKey::progress, QString::fromUtf8(jsonBytes(list)));
}

QCoro::Task<> LocalStore::saveSearchHistory(QStringList history)
{
    co_await writeStringList(PrefKey::searchHistory, std::move(history));
}

QCoro::Task<> LocalStore::savePlayerPrefs(PlayerPrefs prefs)
{
    co_await writeString(PrefKey::playerPrefs, QString::fromUtf8(jsonBytes(playerPrefsToJson(prefs))));
}

QCoro::Task<> LocalStore::saveIntroPoints(IntroPoints points)
{
    Json map = Json::object();
    for (const auto& [id, seconds] : points)
        map[toStd(id)] = seconds;
    co_await writeString(PrefKey::introPoints, QString::fromUtf8(jsonBytes(map)));
}

QCoro::Task<QList<Title>> LocalStore::readTitleList(QString key)
{
    const Json v = co_await readJson(key);
    QList<Title> out;
    if (!v.is_array())
        co_return out;
    try {
        for (const Json& e : v)
            if (e.is_object())
                out.append(readTitle(e, false));
    } catch (const std::exception& e) {
        qDebug().noquote() << "Stored titles could not be read:" << e.what();
        co_return QList<Title>();
    }
    co_return out;
}

QCoro::Task<QList<Title>> LocalStore::readMyList() { co_return co_await readTitleList(PrefKey::myList); }
QCoro::Task<QList<Title>> LocalStore::readRecent() { co_return co_await readTitleList(PrefKey::recent); }

QCoro::Task<QList<ProgressEntry>> LocalStore::readProgress()
{
    const Json v = co_await readJson(PrefKey::progress);
    QList<ProgressEntry> out;
    if (!v.is_array())
        co_return out;
    try {
        for (const Json& e : v)
            if (auto entry = progressEntryFromJson(e))
                out.append(std::move(*entry));
    } catch (const std::exception& e) {
        qDebug().noquote() << "Stored progress could not be read:" << e.what();
        co_return QList<ProgressEntry>();
    }
    co_return out;
}

QCoro::Task<QStringList> LocalStore::readSearchHistory()
{
    co_return (co_await readStringList(PrefKey::searchHistory)).value_or(QStringList());
}

QCoro::Task<std::optional<PlayerPrefs>> LocalStore::readPlayerPrefs()
{
    const Json v = co_await readJson(PrefKey::playerPrefs);
    if (v.is_discarded())
        co_return std::nullopt;
    co_return playerPrefsFromJson(v);
}

QCoro::Task<IntroPoints> LocalStore::readIntroPoints()
{
    const Json v = co_await readJson(PrefKey::introPoints);
    IntroPoints out;
    if (!v.is_object())
        co_return out;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->is_number())
            out.append({fromStd(it.key()), int64OrZero(*it)});
    co_return out;
}

QCoro::Task<std::optional<QString>> LocalStore::readPrefString(QString key)
{
    co_return co_await readString(std::move(key));
}

QCoro::Task<std::optional<qint64>> LocalStore::readDownloadLimit()
{
    co_return co_await readInt(PrefKey::downloadLimit);
}

QCoro::Task<std::optional<QString>> LocalStore::readString(QString key)
{
    PreferencesStore* prefs = preferences();
    co_return prefs ? prefs->readString(key) : std::nullopt;
}

QCoro::Task<std::optional<qint64>> LocalStore::readInt(QString key)
{
    PreferencesStore* prefs = preferences();
    co_return prefs ? prefs->readInt(key) : std::nullopt;
}

QCoro::Task<std::optional<bool>> LocalStore::readBool(QString key)
{
    PreferencesStore* prefs = preferences();
    co_return prefs ? prefs->readBool(key) : std::nullopt;
}

QCoro::Task<std::optional<QStringList>> LocalStore::readStringList(QString key)
{
    PreferencesStore* prefs = preferences();
    co_return prefs ? prefs->readStringList(key) : std::nullopt;
}

QCoro::Task<> LocalStore::writeString(QString key, QString value)
{
    if (PreferencesStore* prefs = preferences())
        prefs->writeString(key, value);
    co_return;
}

QCoro::Task<> LocalStore::writeInt(QString key, qint64 value)
{
    if (PreferencesStore* prefs = preferences())
        prefs->writeInt(key, value);
    co_return;
}

QCoro::Task<> LocalStore::writeBool(QString key, bool value)
{
    if (PreferencesStore* prefs = preferences())
        prefs->writeBool(key, value);
    co_return;
}

QCoro::Task<> LocalStore::writeStringList(QString key, QStringList value)
{
    if (PreferencesStore* prefs = preferences())
        prefs->writeStringList(key, value);
    co_return;
}

QCoro::Task<> LocalStore::remove(QString key)
{
    if (PreferencesStore* prefs = preferences())
        prefs->remove(key);
    co_return;
}
