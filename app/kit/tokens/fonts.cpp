#include "kit/tokens/fonts.h"
#include <QDebug>
#include <QDirIterator>
#include <QFontDatabase>

static void initAssets() { Q_INIT_RESOURCE(assets); }

void registerAppFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    initAssets();
    QDirIterator it(QStringLiteral(":/fonts"), QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String(".ttf")) && !path.endsWith(QLatin1String(".woff2")))
            continue;
        if (QFontDatabase::addApplicationFont(path) < 0)
            qDebug().noquote() << "Font could not be registered:" << path;
    }
}
