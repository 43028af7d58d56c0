#pragma once
// The library area of the state: my list (kept in step with the service's
// favourites), the recent titles, the user's reaction lists and the series
// release alerts; my list and the recent titles under their own stored keys.
#include "core/base/json.h"
#include "core/base/ordered_map.h"
#include "core/models/models_enums.h"
#include "core/models/title.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <map>
#include <optional>

class SessionStore;
class StoreWriter;

class LibraryStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRecentLimit = 24;
    static constexpr int kPageSize = 60;
    static constexpr int kAllPagesLimit = 600;

    LibraryStore(SessionStore& session, StoreWriter& writer, QObject* parent = nullptr);

    // ---- my list ----
    const OrderedMap<Title>& myList() const { return m_myList; }
    bool isInMyList(const Title& title) const { return m_myList.contains(title.id); }
    // The new local state, at once; the service's answer is applied when it
    // comes, and a failure undoes the change.
    bool toggleMyList(const Title& title);
    void applyMyList(const Title& title, bool inList);
    // Rebuilds my list from the service's favourites after uploading the
    // given ids the service does not hold.
    QCoro::Task<> syncFavorites(QStringList ids);

    // ---- recent titles ----
    const OrderedMap<Title>& recent() const { return m_recent; }
    // The title first; at most 24 are kept.
    void rememberRecent(const Title& title);

    // ---- reactions ----
    const std::map<Reaction, QSet<QString>>& reactionSets() const { return m_reactionSets; }
    const QSet<QString>& reactionSet(Reaction reaction) const { return m_reactionSets.at(reaction); }
    // The title joins or leaves the reaction's list; notifies when it changed.
    void setReactionMember(Reaction reaction, const QString& titleId, bool member);
    QCoro::Task<> syncReactionList(Reaction reaction);

    // ---- release alerts ----
    // The title's release-alert flag, or none when it was never set.
    std::optional<bool> alertFlagFor(const Title& title) const;
    void setAlertFlag(const QString& titleId, bool subscribed);
    // Notes that the title's alert flag has been asked for; false when it already was.
    bool markAlertChecked(const QString& titleId);
    const QSet<QString>& alertChecked() const { return m_alertChecked; }

    // A detailed title replaces the one my list and the recent titles hold.
    void replaceTitle(const Title& title);
    // Joins the stored lists; my list only while the session is still the
    // one of `epoch`.
    QCoro::Task<> restore(quint64 epoch);
    // Forgets the lists of the user who signed out (the recent titles stay),
    // without notifying.
    void clearForSignOut();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<QList<Json>> fetchPages(QString path, quint64 epoch);
    QCoro::Task<> sendFavorite(Title title, bool inList, quint64 epoch);
    void saveMyListLater();
    void saveRecentLater();

    SessionStore& m_session;
    StoreWriter& m_writer;
    OrderedMap<Title> m_myList;
    OrderedMap<Title> m_recent;
    std::map<Reaction, QSet<QString>> m_reactionSets;
    QHash<QString, bool> m_alertFlags;
    QSet<QString> m_alertChecked;
};
