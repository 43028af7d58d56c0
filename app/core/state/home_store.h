#pragma once
// The home area of the state: the home feed and its load, the
// recommendations for the signed-in user, and the because-you-watched
// entries built from the two most recent progress entries.
#include "core/models/home_feed.h"
#include "core/models/title.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

class ApiClient;
class ProgressStore;
class SessionStore;
class TitleCache;

class HomeStore : public QObject
{
    Q_OBJECT
public:
    HomeStore(SessionStore& session, ProgressStore& progress, TitleCache& titles, QObject* parent = nullptr);

    const HomeFeed& homeFeed() const { return m_feed; }
    bool homeLoading() const { return m_loading; }
    const std::optional<QString>& homeError() const { return m_error; }
    // Every title the feed shows.
    QList<Title> homeFeedTitles() const;
    const QList<Title>& forYouTitles() const { return m_forYou; }
    const QList<BecauseYouWatchedEntry>& becauseYouWatched() const { return m_becauseYouWatched; }

    // Reloads the feed; never fails. Only the latest of overlapping loads
    // changes the feed, the error and the loading flag.
    QCoro::Task<> loadHome();
    // Replaces forYouTitles while signed in.
    QCoro::Task<> loadForYou();
    // Rebuilds becauseYouWatched when the ids of the two most recent progress
    // entries changed; a build whose seeds were replaced meanwhile is dropped.
    QCoro::Task<> buildBecauseYouWatched();
    // Forgets the recommendations of the user who signed out, without notifying.
    void clearForSignOut() { m_forYou.clear(); }

    // Where loadHome takes the feed from; fetchHomeFeed unless a test says otherwise.
    using HomeFeedSource = std::function<QCoro::Task<HomeFeed>(ApiClient&)>;
    void setHomeFeedSourceForTest(HomeFeedSource source) { m_source = std::move(source); }
    // For tests: the number of the latest load, and the seeds of the entries.
    int homeGeneration() const { return m_generation; }
    const QString& becauseSeedKey() const { return m_becauseSeedKey; }

Q_SIGNALS:
    void changed();

private:
    SessionStore& m_session;
    ProgressStore& m_progress;
    TitleCache& m_titles;
    HomeFeed m_feed;
    bool m_loading = true;
    std::optional<QString> m_error = std::nullopt;
    int m_generation = 0;
    QList<Title> m_forYou;
    QList<BecauseYouWatchedEntry> m_becauseYouWatched;
    QString m_becauseSeedKey;
    HomeFeedSource m_source;
};
