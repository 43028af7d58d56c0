#pragma once
#include "core/base/shared_result.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;
class DecodedImageCache;

// A picture that could not be fetched or decoded.
class NetworkImageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The network-image facility: fetches pictures with its own HTTP connection
// (a plain GET: no token, no extra headers), keeps their bytes in a disk
// cache, decodes each once per decode width and keeps the result in the
// shared decoded-image cache. One request per address is in flight at a time,
// shared by every view that wants it.
class NetworkImageLoader : public QObject
{
    Q_OBJECT
public:
    explicit NetworkImageLoader(DecodedImageCache& cache, QObject* parent = nullptr);
    ~NetworkImageLoader() override;

    static NetworkImageLoader& shared();

    // The decoded picture when it is already in memory (no request).
    std::optional<QPixmap> cached(const QString& address, std::optional<int> decodeWidth);
    // Fetches (or reuses) the bytes and decodes them; NetworkImageError on failure.
    QCoro::Task<QPixmap> load(QString address, std::optional<int> decodeWidth);

    // Decodes picture bytes, at most decodeWidth wide (never enlarged, aspect kept).
    static std::optional<QImage> decode(const QByteArray& bytes, std::optional<int> decodeWidth);

    // Once the events being handled are done: the decoded cache trimmed to
    // its idle budget, and the freed memory handed back to the system (a
    // view let go of its picture; more may follow in the same turn).
    void trimSoon();

    QNetworkAccessManager* network() const { return m_network; }
    int requestsInFlight() const { return int(m_fetches.size()); }

    // Limits of one picture; the time limit is shortened by tests.
    void setTransferTimeoutMs(int ms) { m_transferTimeoutMs = ms; }
    static constexpr qint64 kMaxPictureBytes = 32LL * 1024 * 1024;
    static constexpr qint64 kDiskCacheBytes = 256LL * 1024 * 1024;

private:
    QCoro::Task<QByteArray> fetch(QString address);
    QCoro::Task<QPixmap> loadAndDecode(QString address, std::optional<int> decodeWidth, QString key);

    DecodedImageCache& m_cache;
    QNetworkAccessManager* m_network;
    QHash<QString, SharedResult<QByteArray>> m_fetches;  // by address
    QHash<QString, SharedResult<QPixmap>> m_decodes;     // by cache key
    int m_transferTimeoutMs = 30000;
    bool m_trimPending = false;
};
