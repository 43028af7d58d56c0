#include "core/app_main.h"
#include "kit/fonts.h"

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

    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    auto* qtTranslator = new QTranslator(&app);
    if (qtTranslator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTranslator);

    registerAppFonts();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvane"));
    window.setGeometry(10, 10, 1280, 720);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(0x09, 0x09, 0x0C));
    window.setPalette(dark);
    window.show();
    return app.exec();
}
