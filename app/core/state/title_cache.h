#pragma once
// The title-detail cache: detailed titles by id for ten minutes, and the
// loads running, shared by everyone asking for the same title meanwhile.
#include "core/base/shared_result.h"
#include "core/models/title.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <optional>

class ApiClient;

// A detailed title and when it was fetched (milliseconds of Clock).
struct CachedTitle
{
    Title title;
    qint64 fetchedAtMs = 0;
};

class TitleCache : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kDefaultLifetimeMs = 600000;

    explicit TitleCache(ApiClient& api, QObject* parent = nullptr);

    // The title's details: from the cache while fresh, the title itself when
    // it is detailed already, otherwise fetched (`force`: always fetched).
    QCoro::Task<Title> fetchTitleDetails(Title title, bool force = false);
    // The cached details while they are fresh.
    std::optional<Title> cachedTitleDetails(const Title& title) const;
    void clearTitleCache();
    // Drops one title.
    void forgetTitleDetails(const QString& titleId);

    // The cache's lifetime, shortened by tests.
    void setLifetimeMs(qint64 ms) { m_lifetimeMs = ms; }
    // For tests: the entries and the loads running.
    const QHash<QString, CachedTitle>& titleDetails() const { return m_details; }
    const QHash<QString, SharedResult<Title>>& titleLoads() const { return m_loads; }

Q_SIGNALS:
    void changed();
    // A fetch brought the title's details (after changed).
    void loaded(const Title& title);

private:
    QCoro::Task<Title> load(QString id);

    ApiClient& m_api;
    QHash<QString, CachedTitle> m_details;
    QHash<QString, SharedResult<Title>> m_loads;
    qint64 m_lifetimeMs = kDefaultLifetimeMs;
};
