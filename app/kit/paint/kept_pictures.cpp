/*
 * Looks a picture up by key, size and pixel ratio in one process-wide cache, and paints and stores
 * it when absent. The caller gets its own QPixmap, which shares the pixels and outlives eviction.
 */
#include "kit/paint/kept_pictures.h"

#include <QCache>
#include <QPainter>

namespace {
// One or two window-wide pictures; cost in KiB.
constexpr qsizetype kKeptKiB = 8 * 1024;

QCache<QString, QPixmap>& kept()
{
    static QCache<QString, QPixmap> pictures(kKeptKiB);
    return pictures;
}
} // namespace

QPixmap keptPicture(const QString& key, const QSize& size, qreal devicePixelRatio,
                    const std::function<void(QPainter&)>& paint)
{
    const QString fullKey = QStringLiteral("%1|%2x%3@%4").arg(key).arg(size.width()).arg(size.height()).arg(devicePixelRatio);
    if (const QPixmap* hit = kept().object(fullKey))
        return *hit;
    QPixmap picture((QSizeF(size) * devicePixelRatio).toSize());
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        paint(p);
    }
    const qsizetype kib = qsizetype(picture.width()) * picture.height() * 4 / 1024;
    // QCache deletes the new object at once if its cost exceeds the whole limit, so the local copy
    // is returned instead.
    kept().insert(fullKey, new QPixmap(picture), std::max<qsizetype>(1, kib));
    return picture;
}
