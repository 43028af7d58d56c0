/*
 * Lists the bundled font files once, in a registry shared by the whole process, and registers them
 * either all at once or one per turn of the event loop. Both routes advance the same index, so
 * registerAppFonts() can finish a run begun in idle time, whose next turn then finds nothing left
 * and ends. Nothing here locks that index.
 */
#include "kit/tokens/fonts.h"
#include <QCoreApplication>
#include <QDebug>
#include <QDirIterator>
#include <QFontDatabase>
#include <QTimer>
#include <algorithm>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this stands outside the one below.
static void initAssets() { Q_INIT_RESOURCE(assets); }

namespace {
// The interface's own family first, then the icons, then the display faces.
int rankOf(const QString& path)
{
    static const QStringList order{QStringLiteral("/vazirmatn/"), QStringLiteral("/material-icons/"),
                                   QStringLiteral("/lalezar/"), QStringLiteral("/sahel/"),
                                   QStringLiteral("/shabnam/")};
    for (int i = 0; i < order.size(); ++i)
        if (path.contains(order[i]))
            return i;
    // An unlisted folder ranks 5, after the five listed ones.
    return int(order.size());
}

struct FontRegistry
{
    QStringList files;
    int next = 0; // files before this one are registered
    // Set while a timer chain is pending, so that a second call does not start another.
    bool idleRunning = false;

    FontRegistry()
    {
        // Comes before the listing, which finds only resources already initialised.
        initAssets();
        QDirIterator it(QStringLiteral(":/fonts"), QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String(".ttf")) || path.endsWith(QLatin1String(".woff2")))
                files << path;
        }
        std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
            const int ra = rankOf(a);
            const int rb = rankOf(b);
            // Equal ranks compare by path, so the order does not hang on how the directory is
            // walked.
            return ra != rb ? ra < rb : a < b;
        });
    }

    bool done() const { return next >= files.size(); }

    void registerNext()
    {
        // Needs !done(), which both callers test first. The index moves on before the attempt, so
        // a file that fails is logged and passed over, never retried.
        const QString& path = files[next++];
        if (QFontDatabase::addApplicationFont(path) < 0)
            qDebug().noquote() << "Font could not be registered:" << path;
    }
};

FontRegistry& registry()
{
    static FontRegistry r;
    return r;
}

void registerOneInIdleTime()
{
    FontRegistry& r = registry();
    if (r.done()) {
        r.idleRunning = false;
        return;
    }
    r.registerNext();
    // The last file still queues one more turn, which clears idleRunning.
    QTimer::singleShot(0, QCoreApplication::instance(), registerOneInIdleTime);
}
} // namespace

QStringList appFontFiles() { return registry().files; }

bool appFontsRegistered() { return registry().done(); }

void registerAppFonts()
{
    FontRegistry& r = registry();
    while (!r.done())
        r.registerNext();
}

void registerAppFontsInIdleTime()
{
    FontRegistry& r = registry();
    // Without an application object nothing is scheduled and the flag stays clear, so a later call
    // can still start the run.
    if (r.done() || r.idleRunning || !QCoreApplication::instance())
        return;
    r.idleRunning = true;
    QTimer::singleShot(0, QCoreApplication::instance(), registerOneInIdleTime);
}
