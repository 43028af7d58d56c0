/*
 * Holds my list, the recent titles, the reaction sets and the alert flags in memory, keyed by
 * title id, and emits changed() when they change while running. A toggle of my list shows at once;
 * the service's answer then passes through the same applyMyList and confirms or undoes it.
 * Coroutines that talk to the service take the session epoch first and compare it after waiting,
 * so an answer for one user does not land in another's lists. My list and the recent titles are
 * saved whole through the StoreWriter.
 */
#include "core/state/library_store.h"
#include "core/state/session_store.h"
#include "core/state/store_writer.h"
#include "core/base/launch.h"
#include "core/base/request_path.h"
#include "core/models/models_json.h"

#include <QPointer>

namespace {
QString favoritePath(const QString& id)
{
    return joinPath({QStringLiteral("me"), QStringLiteral("favorites"), id});
}
} // namespace

LibraryStore::LibraryStore(SessionStore& session, StoreWriter& writer, QObject* parent)
    : QObject(parent), m_session(session), m_writer(writer)
{
    // An empty set per reaction from the start: reactionSet() reads with at(), which throws on a
    // missing key.
    for (Reaction r : kAllReactions)
        m_reactionSets[r] = {};
}

void LibraryStore::saveMyListLater()
{
    m_writer.later(m_writer.store().saveMyList(m_myList.values()), "My list could not be saved");
}

void LibraryStore::saveRecentLater()
{
    m_writer.later(m_writer.store().saveRecent(m_recent.values()), "Recent titles could not be saved");
}

// ---- my list ----

void LibraryStore::applyMyList(const Title& title, bool inList)
{
    // Also stops the service's confirmation of a toggle from notifying and saving a second time:
    // the list is already in that state.
    if (title.id.isEmpty() || m_myList.contains(title.id) == inList)
        return;
    if (inList)
        m_myList.prepend(title.id, title);
    else
        m_myList.remove(title.id);
    Q_EMIT changed();
    saveMyListLater();
}

bool LibraryStore::toggleMyList(const Title& title)
{
    const bool inList = !isInMyList(title);
    applyMyList(title, inList);
    // Signed out, the change stays local. The epoch is taken now, before any wait, so it names the
    // session the user acted in.
    if (m_session.isSignedIn() && !title.id.isEmpty())
        launchDetached(sendFavorite(title, inList, m_session.sessionEpoch()), "My list change");
    return inList;
}

QCoro::Task<> LibraryStore::sendFavorite(Title title, bool inList, quint64 epoch)
{
    // The store can be destroyed while the request runs; self is tested before any member is
    // touched again.
    const QPointer<LibraryStore> self(this);
    bool favorited = !inList;
    bool answered = false;
    try {
        const Json data = co_await m_session.api().apiPost(favoritePath(title.id));
        const Json& value = memberOf(data, "favorited");
        // The answer says what the service holds after the toggle; without a boolean it counts as
        // not a favourite.
        favorited = value.is_boolean() && value.get<bool>();
        answered = true;
    } catch (...) {
        // Undone below: the list shows what the service holds.
    }
    // The list of another session is not this answer's to change.
    if (!self || !m_session.isCurrentSession(epoch))
        co_return;
    // Without an answer the state before the toggle returns: a title just added (inList true) is
    // removed again. An answer that agrees with the local state changes nothing.
    applyMyList(title, answered ? favorited : !inList);
}

// Reads page after page, with the items so far as the offset, until a page is short or 600 items
// are reached. With 130 favourites the offsets are 0, 60 and 120, and the third page, with 10
// items, ends the loop. A failed request throws to the caller, which then leaves its list as it
// was.
QCoro::Task<QList<Json>> LibraryStore::fetchPages(QString path, quint64 epoch)
{
    QList<Json> items;
    while (items.size() < kAllPagesLimit) {
        QueryMap query;
        query.emplace_back(QStringLiteral("limit"), QString::number(kPageSize));
        query.emplace_back(QStringLiteral("offset"), QString::number(items.size()));
        const Json page = co_await m_session.api().apiGet(path, query);
        const QList<Json> pageItems = readObjectList(memberOf(page, "items"));
        items.append(pageItems);
        // Another session's pages must not be mixed in; the caller drops the rest.
        if (epoch != m_session.sessionEpoch() || pageItems.size() < kPageSize)
            break;
    }
    co_return items;
}

QCoro::Task<> LibraryStore::syncFavorites(QStringList ids)
{
    const quint64 epoch = m_session.sessionEpoch();
    QList<Json> items = co_await fetchPages(QStringLiteral("/me/favorites"), epoch);
    if (!m_session.isCurrentSession(epoch))
        co_return;

    QSet<QString> serverIds;
    for (const Json& item : items)
        serverIds.insert(idTextOf(item, "title_id"));
    QStringList upload;
    // Prepending reverses the order: for ids c, b, a, with b already on the service, the upload is
    // a, c.
    for (const QString& id : ids)
        if (!serverIds.contains(id))
            upload.prepend(id); // oldest first
    for (const QString& id : upload) {
        // The POST toggles: when another device added the title after the
        // fetch, it turned the favourite off, and a second POST restores it.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Stays true when the request fails, which ends the attempts for this id: the POST
            // toggles, so repeating one that did arrive would turn the favourite off.
            bool favorited = true;
            try {
                const Json data = co_await m_session.api().apiPost(favoritePath(id));
                const Json& value = memberOf(data, "favorited");
                favorited = !value.is_boolean() || value.get<bool>();
            } catch (const ApiError&) {
            }
            if (!m_session.isCurrentSession(epoch))
                co_return; // never upload one user's list into another's account
            if (favorited)
                break;
        }
    }
    if (!upload.isEmpty()) {
        // The uploads changed the service's list, so it is read again; without uploads the first
        // answer still serves.
        items = co_await fetchPages(QStringLiteral("/me/favorites"), epoch);
        if (!m_session.isCurrentSession(epoch))
            co_return;
    }

    // Takes the service's order and skips empty and repeated ids. A title already held locally is
    // kept as it is, since it may have been replaced by a detailed one.
    OrderedMap<Title> rebuilt;
    for (const Json& item : items) {
        const QString id = idTextOf(item, "title_id");
        if (id.isEmpty() || rebuilt.contains(id))
            continue;
        if (const Title* local = m_myList.find(id)) {
            rebuilt.append(id, *local);
        } else {
            // A favourite names its title in "title_id"; the copy gets that value as "id" before
            // it is read as a title.
            Json object = item;
            object["id"] = toStd(id);
            rebuilt.append(id, readTitle(object));
        }
    }
    m_myList = rebuilt;
    Q_EMIT changed();
    // Awaited here instead of handed to the writer, so an exception from saving reaches the
    // caller.
    co_await m_writer.store().saveMyList(m_myList.values());
}

// ---- recent titles ----

void LibraryStore::rememberRecent(const Title& title)
{
    if (title.id.isEmpty())
        return;
    m_recent.prepend(title.id, title);
    m_recent.truncate(kRecentLimit);
    Q_EMIT changed();
    saveRecentLater();
}

// ---- reactions ----

void LibraryStore::setReactionMember(Reaction reaction, const QString& titleId, bool member)
{
    // Changes memory alone: nothing is sent to the service or saved here.
    QSet<QString>& ids = m_reactionSets[reaction];
    if (ids.contains(titleId) == member)
        return;
    if (member)
        ids.insert(titleId);
    else
        ids.remove(titleId);
    Q_EMIT changed();
}

QCoro::Task<> LibraryStore::syncReactionList(Reaction reaction)
{
    const quint64 epoch = m_session.sessionEpoch();
    const QList<Json> items =
        co_await fetchPages(QStringLiteral("/me/reactions/") + reactionName(reaction), epoch);
    // fetchPages stops early when the session changes, so its items may be incomplete; this check
    // discards them.
    if (!m_session.isCurrentSession(epoch))
        co_return;
    QSet<QString> ids;
    for (const Json& item : items) {
        const QString id = idOf(item);
        if (!id.isEmpty())
            ids.insert(id);
    }
    // Replaces the set whole, so ids no longer on the service's list disappear too.
    m_reactionSets[reaction] = ids;
    Q_EMIT changed();
}

// ---- release alerts ----

std::optional<bool> LibraryStore::alertFlagFor(const Title& title) const
{
    const auto it = m_alertFlags.constFind(title.id);
    if (it == m_alertFlags.constEnd())
        return std::nullopt;
    return *it;
}

void LibraryStore::setAlertFlag(const QString& titleId, bool subscribed)
{
    const auto it = m_alertFlags.constFind(titleId);
    // A flag that was never set differs from false, so a first false is stored and notified.
    if (it != m_alertFlags.constEnd() && *it == subscribed)
        return;
    m_alertFlags.insert(titleId, subscribed);
    Q_EMIT changed();
}

bool LibraryStore::markAlertChecked(const QString& titleId)
{
    // The first call for an id gives true and later ones false, until clearForSignOut empties the
    // set.
    if (m_alertChecked.contains(titleId))
        return false;
    m_alertChecked.insert(titleId);
    return true;
}

// ---- the whole library ----

void LibraryStore::replaceTitle(const Title& title)
{
    // Two separate statements, because joining the calls with || would skip the recent titles
    // whenever my list holds the title.
    const bool inMyList = m_myList.replace(title.id, title);
    const bool inRecent = m_recent.replace(title.id, title);
    if (inMyList)
        saveMyListLater();
    if (inRecent)
        saveRecentLater();
    if (inMyList || inRecent)
        Q_EMIT changed();
}

QCoro::Task<> LibraryStore::restore(quint64 epoch)
{
    // What the user did since start-up wins over what was stored (stored
    // entries only fill in ids not there yet); a list the user had already
    // changed is saved again with the stored entries added.
    const QList<Title> storedMyList = co_await m_writer.store().readMyList();
    if (epoch == m_session.sessionEpoch()) {
        // Read before the stored titles are added; afterwards the list would be non-empty without
        // any change by the user. Stored titles go behind those already there.
        const bool changed = !m_myList.isEmpty();
        for (const Title& title : storedMyList)
            if (!title.id.isEmpty() && !m_myList.contains(title.id))
                m_myList.append(title.id, title);
        if (changed)
            saveMyListLater();
    }

    // Joined whatever the session, since the recent titles outlive a sign-out. Nothing is emitted
    // by this method.
    const QList<Title> storedRecent = co_await m_writer.store().readRecent();
    const bool changed = !m_recent.isEmpty();
    for (const Title& title : storedRecent)
        if (!title.id.isEmpty() && !m_recent.contains(title.id))
            m_recent.append(title.id, title);
    // With 3 new titles and 24 other stored ones, 27 are joined and the last 3 stored ones drop
    // out.
    m_recent.truncate(kRecentLimit);
    if (changed)
        saveRecentLater();
}

void LibraryStore::clearForSignOut()
{
    // Empties the sets but keeps their keys, which reactionSet() relies on.
    for (auto& [reaction, ids] : m_reactionSets)
        ids.clear();
    m_myList.clear();
    m_alertFlags.clear();
    m_alertChecked.clear();
    // Saves the now empty list, so that the next restore does not bring back the titles of the
    // user who left.
    saveMyListLater();
}
