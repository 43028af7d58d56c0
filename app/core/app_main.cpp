/*
 * Starts the program in a fixed order: names, application object, player library, locale and
 * translations, fonts, then the window and event loop. A player library that fails to load ends it
 * with exit code 1 before any window exists.
 */
#include "core/app_main.h"
#include "kit/fonts.h"
#include "playback/mpv_library.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QTranslator>

int runQuorvane(int argc, char** argv)
{
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);

    // The player core is needed by every playback screen: without it the
    // program stops here with the diagnostic written by the loader.
    if (!MpvLibrary::ensureLoaded())
        return 1;

    // Set before the translator loads, because the default-constructed QLocale there takes this
    // value.
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Owned by `app`, since an installed translator must stay alive; if loading fails, Qt's
    // built-in texts remain.
    auto* qtTranslator = new QTranslator(&app);
    if (qtTranslator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTranslator);

    registerAppFonts();

    // Declared after `app`, so it is destroyed first, as widgets require.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvane"));
    window.setGeometry(10, 10, 1280, 720);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(0x09, 0x09, 0x0C));
    window.setPalette(dark);
    window.show();
    return app.exec();
}
