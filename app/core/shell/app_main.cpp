#include "core/shell/app_main.h"

#include "core/shell/app_root.h"
#include "core/shell/single_instance.h"
#include "core/state/app_state.h"
#include "core/chrome/window_full_screen.h"
#include "kit/style/app_theme.h"
#include "kit/tokens/fonts.h"
#include "kit/images/network_image_cache.h"
#include "playback/mpv/mpv_library.h"

#include "quorvane_identity.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QTranslator>

StartedApp::StartedApp() = default;
StartedApp::StartedApp(StartedApp&&) noexcept = default;
StartedApp& StartedApp::operator=(StartedApp&&) noexcept = default;
StartedApp::~StartedApp()
{
    // The window (and the root view in it) goes before the state it shows.
    window.reset();
}

void prepareApplication(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Qt's own controls (text-field menus, date pickers) speak Persian
    // whatever the system's language.
    auto* qtTranslator = new QTranslator(&app);
    if (qtTranslator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTranslator);
    registerAppFonts();
    applyAppTheme(app);
}

std::optional<StartedApp> startQuorvane(QApplication& app, const QString& initialRoute)
{
    // The player core is needed by every playback screen: without it the
    // program stops here with the diagnostic written by the loader.
    if (!MpvLibrary::ensureLoaded())
        return std::nullopt;

    // Edge-to-edge drawing and transparent system bars concern phones; a
    // desktop window has neither.

    DecodedImageCache::shared().setLimits(kDecodedImageCacheBytes, kDecodedImageCacheCount);
    prepareApplication(app);

    StartedApp started;
    started.state = std::make_unique<AppState>();
    started.window = std::make_unique<QMainWindow>();
    QMainWindow& window = *started.window;
    window.setWindowTitle(QStringLiteral("Quorvane"));
    window.setGeometry(10, 10, 1280, 720);
    started.root = new AppRoot(started.state.get(), initialRoute);
    window.setCentralWidget(started.root);
    registerAppWindow(&window);
    return started;
}

void applyAppIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral(QUORVANE_COMPANY_NAME));
    QCoreApplication::setApplicationName(QStringLiteral(QUORVANE_PRODUCT_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION_TEXT));
}

QIcon appIcon()
{
    return QIcon(QStringLiteral(":/icon/quorvane.ico"));
}

int runQuorvane(int argc, char** argv)
{
    applyAppIdentity();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(appIcon());
    // A second start hands over to the copy already running over the same data.
    SingleInstance instance(defaultPreferencesFolder());
    if (instance.handOverToRunningCopy())
        return 0;
    std::optional<StartedApp> started = startQuorvane(app);
    if (!started)
        return 1;
    QMainWindow* window = started->window.get();
    QObject::connect(&instance, &SingleInstance::activated, window, [window] { bringWindowToFront(window); });
    started->window->show();
    const int code = app.exec();
    started->window.reset();
    return code;
}
