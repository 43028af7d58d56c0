/*
 * Keeps the app's lists and settings in a preferences file and the session's token pair in a
 * secret store. Lists of titles, progress, player settings and intro points are turned into JSON
 * and stored as one text per key; reading reverses this and gives an empty or absent result when
 * nothing usable is there. The preferences are opened at first use through preferences(). Reading
 * or saving the session first waits for a single move of any pair an earlier version left in the
 * file.
 */
#include "core/state/local_store.h"
#include "core/base/app_support_folder.h"
#include "core/models/models_json.h"

#include <QDebug>

QString defaultPreferencesFolder()
{
    return appSupportFolder();
}

// ---------------------------------------------------------------- LocalStore

LocalStore::LocalStore(std::shared_ptr<SecretStore> secrets, QString folder)
    : m_folder(std::move(folder)), m_secrets(std::move(secrets))
{
    if (!m_secrets)
        m_secrets = std::make_shared<KeychainSecretStore>();
}

// Opens the file once. m_opened is set even when opening fails, so later calls return null without
// trying again, and callers have to test the pointer. The store stays owned by m_handle.
PreferencesStore* LocalStore::preferences()
{
    if (!m_opened) {
        m_opened = true;
        m_handle = PreferencesStore::open(m_folder.isEmpty() ? defaultPreferencesFolder() : m_folder);
        if (m_handle) {
            m_handle->onSaveFailed = [this] {
                // Remembered even without a notice, so that setSaveFailureNotice can report it
                // later.
                m_saveFailed = true;
                if (m_saveFailureNotice && !m_saveFailureNoticed) {
                    // Set before the call, so a further failed save during the notice does not
                    // start it again. One LocalStore gives at most one notice.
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
    // A save may have failed before the notice was set; it is then called at once.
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
// The key names must match those sessionFromSecret reads, or a saved session is lost at the next
// start.
Json sessionSecret(const Session& s)
{
    return Json{{"access", toStd(s.access)}, {"refresh", toStd(s.refresh)}};
}

OptionalSession sessionFromSecret(const QString& text)
{
    const Json v = parseJsonBytes(text.toUtf8());
    const auto access = textValue(memberOf(v, "access"));
    const auto refresh = textValue(memberOf(v, "refresh"));
    // Half a pair counts as no session: both texts have to be there and not empty.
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
    // One key is enough to go on. Half a pair is not moved, but kept stays true, so the leftover
    // key is removed below.
    if (!hasAccess && !hasRefresh)
        co_return;
    const QString access = prefs->readString(PrefKey::legacySessionAccess).value_or(QString());
    const QString refresh = prefs->readString(PrefKey::legacySessionRefresh).value_or(QString());
    bool kept = true;
    if (!access.isEmpty() && !refresh.isEmpty()) {
        const auto existing = co_await m_secrets->readSecret(kSessionSecretKey);
        // A readable pair in the secret store wins over the one in the file; an unreadable one is
        // overwritten.
        if (!existing || !sessionFromSecret(*existing)) {
            const QString secret = QString::fromUtf8(jsonBytes(sessionSecret(Session{access, refresh})));
            kept = co_await m_secrets->writeSecret(kSessionSecretKey, secret);
        }
    }
    // When the secret store refuses the pair, it stays in the file, and a LocalStore created later
    // tries again.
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
    // Another operation has started the move and is suspended in it; this one waits to be resumed
    // by the loop below.
    if (m_legacyState == LegacyMove::running) {
        co_await LegacyMoveAwaiter(this);
        co_return;
    }
    // Set before the first wait, so that an operation arriving meanwhile does not start a second
    // move.
    m_legacyState = LegacyMove::running;
    try {
        co_await moveLegacySession();
    } catch (const std::exception& e) {
        // A failed move is logged and still counts as done; otherwise the waiting operations would
        // hang.
        qDebug().noquote() << "Stored session could not be moved:" << e.what();
    }
    m_legacyState = LegacyMove::done;
    // The state is already done and the list emptied before anyone resumes, because a resumed
    // coroutine runs inside resume() and may call back into this store.
    const auto waiters = std::move(m_legacyWaiters);
    m_legacyWaiters.clear();
    for (auto h : waiters)
        h.resume();
}

QCoro::Task<> LocalStore::persistSession(OptionalSession session)
{
    // Waits first, so that the move cannot write the old pair back after a sign-out has deleted
    // it.
    co_await legacySessionMoved();
    // Whether the secret store took the change. When a new pair could not be written, the keys in
    // the file are left alone; a sign-out removes them even if the delete failed.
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
    // Missing and empty texts give a discarded value, which is neither array nor object, so the
    // readers' type checks turn it into an empty result.
    if (!text || text->isEmpty())
        co_return Json(Json::value_t::discarded);
    co_return parseJsonBytes(text->toUtf8());
}

// Key and titles are taken by value, as a coroutine can outlive its caller's arguments.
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
    // The points become one object from id to seconds; of two points with the same id the later
    // one stays.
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
    // Elements that are not objects are skipped, but an exception gives up the whole list: if the
    // third of five titles throws, the result is empty, not the first two.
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
    // Entries that give no progress are left out one by one; an exception empties the result, as
    // in readTitleList.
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
    // Lets the caller tell that nothing usable is stored from settings that were read.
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
    // Values that are not numbers are skipped: {"a": 90, "b": "x"} gives a point for a alone.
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
    // Here and in the other typed reads, preferences that could not be opened look the same as a
    // missing key.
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
    // Without open preferences the value is dropped and the task still ends normally. A failed
    // save is not reported through this task either, but through the onSaveFailed handler set in
    // preferences(). The other writes work the same way.
    if (PreferencesStore* prefs = preferences())
        prefs->writeString(key, value);
    // Makes the function a coroutine; without it nothing would return the task.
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
    // Without open preferences there is nothing to remove, and the caller is not told.
    if (PreferencesStore* prefs = preferences())
        prefs->remove(key);
    co_return;
}
