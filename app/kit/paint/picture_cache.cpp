/*
 * Keeps a process-wide list of picture caches, which enter and leave it as they are constructed
 * and destroyed, and drops from them what a new screen does not draw. A change raises the screen
 * number, and pictures found or inserted afterwards are stamped with it. When the timer fires,
 * those with a lower stamp go.
 */
#include "kit/paint/picture_cache.h"
#include "core/base/memory.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <algorithm>

namespace {
// Long enough for the screen shown after a change to have drawn, its
// transition included.
constexpr int kShownScreenSettleMs = 2000;

// Created on first use, so a cache that is itself static can register at any time.
std::vector<PictureCacheBase*>& registry()
{
    static std::vector<PictureCacheBase*> caches;
    return caches;
}
} // namespace

qint64 pictureBytes(const QPixmap& picture)
{
    return qint64(picture.width()) * picture.height() * std::max(1, picture.depth() / 8);
}

PictureCacheBase::PictureCacheBase(QString name, qint64 budgetBytes) : m_name(std::move(name)), m_budget(budgetBytes)
{
    registry().push_back(this);
}

PictureCacheBase::~PictureCacheBase()
{
    std::erase(registry(), this);
}

const std::vector<PictureCacheBase*>& PictureCacheBase::all()
{
    return registry();
}

void PictureCacheBase::beginShownScreen()
{
    ++s_screen;
}

void PictureCacheBase::dropUndrawn()
{
    for (PictureCacheBase* cache : registry())
        cache->dropDrawnBefore(s_screen);
}

void dropUndrawnPicturesSoon()
{
    static bool pending = false;
    // Changes during a wait join the pending drop: neither the screen number nor the timer starts
    // anew.
    if (pending || !QCoreApplication::instance())
        return;
    pending = true;
    PictureCacheBase::beginShownScreen();
    QTimer::singleShot(kShownScreenSettleMs, QCoreApplication::instance(), [] {
        pending = false;
        PictureCacheBase::dropUndrawn();
        releaseFreedMemory();
    });
}

QString keptPicturesReport()
{
    QStringList parts;
    for (const PictureCacheBase* cache : PictureCacheBase::all())
        parts << QStringLiteral("%1: %2 KiB in %3").arg(cache->name()).arg(cache->bytes() / 1024).arg(cache->count());
    return parts.join(QStringLiteral(", "));
}
