/*
 * Turns a picture address into a decoded pixmap in two shared stages. load() first asks the memory
 * cache, then joins or starts a decode for that address and width; the decode in turn joins or
 * starts a fetch for the address alone, so two widths of one picture cost one request and two
 * decodes. Pending work sits in two hashes and removes itself when it ends, which lets a failed
 * picture be requested again later.
 */
#include "kit/images/network_image_loader.h"
#include "kit/images/network_image_cache.h"
#include "core/base/memory.h"

#include <QBuffer>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>
#include <chrono>
#include <memory>

NetworkImageLoader::NetworkImageLoader(DecodedImageCache& cache, QObject* parent)
    : QObject(parent), m_cache(cache), m_network(new QNetworkAccessManager(this))
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // With no writable cache location the loader still works, just without a disk cache.
    if (!base.isEmpty()) {
        auto* disk = new QNetworkDiskCache(m_network);
        disk->setCacheDirectory(QDir(base).filePath(QStringLiteral("images")));
        disk->setMaximumCacheSize(kDiskCacheBytes);
        m_network->setCache(disk);
    }
}

NetworkImageLoader::~NetworkImageLoader() = default;

NetworkImageLoader& NetworkImageLoader::shared()
{
    // The pointer is never deleted, so this loader is not torn down during static destruction at
    // exit.
    static auto* loader = new NetworkImageLoader(DecodedImageCache::shared());
    return *loader;
}

void NetworkImageLoader::trimSoon()
{
    if (m_trimPending)
        return;
    // Calls made before the timer fires fold into one trim. The callback clears the flag first, so
    // a later call schedules a new one, and it trims before releasing memory so that the freed
    // pixels can be part of what is handed back.
    m_trimPending = true;
    QTimer::singleShot(0, this, [this] {
        m_trimPending = false;
        m_cache.trimIdle();
        releaseFreedMemory();
    });
}

std::optional<QPixmap> NetworkImageLoader::cached(const QString& address, std::optional<int> decodeWidth)
{
    return m_cache.find(DecodedImageCache::keyFor(address, decodeWidth));
}

QCoro::Task<QPixmap> NetworkImageLoader::load(QString address, std::optional<int> decodeWidth)
{
    const QString key = DecodedImageCache::keyFor(address, decodeWidth);
    if (auto hit = m_cache.find(key))
        co_return *hit;
    auto it = m_decodes.find(key);
    SharedResult<QPixmap> pending;
    if (it != m_decodes.end()) {
        pending = it.value();
    } else {
        pending = SharedResult<QPixmap>::start(loadAndDecode(address, decodeWidth, key));
        if (!pending.isFinished()) // one that ended at once has nothing left to share
            m_decodes.insert(key, pending);
    }
    co_return co_await pending.wait();
}

QCoro::Task<QPixmap> NetworkImageLoader::loadAndDecode(QString address, std::optional<int> decodeWidth, QString key)
{
    // Whatever happens, this decode is no longer pending afterwards.
    struct Done
    {
        NetworkImageLoader* self;
        QString key;
        // Runs on return and on throw alike. On success the pixmap is already in the cache by
        // then, so a later load() finds either the pending decode or the finished picture.
        ~Done() { self->m_decodes.remove(key); }
    } done{this, key};

    auto it = m_fetches.find(address);
    SharedResult<QByteArray> pending;
    if (it != m_fetches.end()) {
        pending = it.value();
    } else {
        pending = SharedResult<QByteArray>::start(fetch(address));
        // A fetch that fails before it first suspends, as with an unusable address, has already
        // run its Done cleanup; inserting it now would leave an entry that nothing removes.
        if (!pending.isFinished())
            m_fetches.insert(address, pending);
    }
    const QByteArray bytes = co_await pending.wait();

    // Each decode gets its own turn of the event loop, so a burst of
    // arriving pictures never holds up a frame for long.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    const auto image = decode(bytes, decodeWidth);
    if (!image)
        throw NetworkImageError("undecodable picture");
    const QPixmap pixmap = QPixmap::fromImage(*image);
    m_cache.insert(key, pixmap);
    co_return pixmap;
}

QCoro::Task<QByteArray> NetworkImageLoader::fetch(QString address)
{
    struct Done
    {
        NetworkImageLoader* self;
        QString address;
        ~Done() { self->m_fetches.remove(address); }
    } done{this, address};

    const QUrl url(address, QUrl::TolerantMode); // as lenient as isUsableImageUrl
    // Thrown inside the coroutine, so a bad address reaches the waiting caller the same way as a
    // network failure.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty())
        throw NetworkImageError("unusable picture address");

    QNetworkRequest request(url);
    // A plain picture GET: never a token; redirects only to equally safe places.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(m_transferTimeoutMs);
    // The coroutine can be resumed from a signal of the reply itself, so the reply is deleted
    // through the event loop rather than on the spot.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(m_network->get(request),
                                                                    [](QNetworkReply* r) { r->deleteLater(); });
    QNetworkReply* raw = reply.get();
    // Counts the bytes as they arrive, so the size limit does not depend on a declared length. The
    // abort ends the wait below with an error set on the reply.
    connect(raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64) {
        if (received > kMaxPictureBytes)
            raw->abort();
    });
    co_await raw;
    // A reply without an HTTP status reads as 0 and is rejected with the other codes outside 200
    // to 299.
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (raw->error() != QNetworkReply::NoError || status < 200 || status >= 300)
        throw NetworkImageError("picture request failed");
    QByteArray bytes = raw->readAll();
    if (bytes.isEmpty())
        throw NetworkImageError("empty picture");
    co_return bytes;
}

std::optional<QImage> NetworkImageLoader::decode(const QByteArray& bytes, std::optional<int> decodeWidth)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return std::nullopt;
    QSize size = reader.size();
    // Only shrinks: a missing or non-positive width, or a picture already narrow enough, keeps its
    // own size. A format that cannot tell its size before decoding skips this too and is scaled
    // after reading.
    if (decodeWidth && *decodeWidth > 0 && size.isValid() && size.width() > *decodeWidth) {
        // 1920 x 1080 at width 480 gives height 270. A 4000 x 2 strip at width 100 would round to
        // 0, so the height is held at 1 or more.
        const int height = qMax(1, int(qRound(double(size.height()) * *decodeWidth / size.width())));
        reader.setScaledSize(QSize(*decodeWidth, height));
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Scaling that the format could not do while decoding is done here, once.
    if (decodeWidth && *decodeWidth > 0 && image.width() > *decodeWidth)
        image = image.scaledToWidth(*decodeWidth, Qt::SmoothTransformation);
    // Both formats are 32-bit ones that QPainter handles efficiently, so the conversion is paid
    // once here rather than at each paint.
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format)
        image = image.convertToFormat(format);
    return image;
}
