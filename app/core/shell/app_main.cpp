#include "core/shell/app_main.h"

#include "core/base/launch.h"
#include "core/shell/app_root.h"
#include "core/shell/single_instance.h"
#include "core/state/app_state.h"
#include "core/chrome/window_full_screen.h"
#include "core/state/local_store.h"
#include "kit/style/app_theme.h"
#include "kit/tokens/fonts.h"
#include "kit/images/network_image_cache.h"
#include "playback/mpv/mpv_factory.h"
#include "playback/mpv/mpv_load.h"

#include "quorvane_identity.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <functional>

namespace {
// Calls `done` once, right after the window's first frame has been painted and
// handed to the window system: a widget window paints and flushes its content
// while it handles its first expose, and a zero timer set then runs after that.
class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWidget* window, std::function<void()> done) : QObject(window), m_done(std::move(done))
    {
        if (QWindow* handle = window->windowHandle()) {
            handle->installEventFilter(this);
            return;
        }
        // No window of the window system to watch: nothing waits any longer.
        QTimer::singleShot(0, this, [this] { finish(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() && m_done) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { finish(); });
        }
        return false;
    }

private:
    void finish()
    {
        std::function<void()> done = std::move(m_done);
        deleteLater();
        if (done)
            done();
    }

    std::function<void()> m_done;
};

// Waits for the player library's load; without it the program ends the way a
// start without the library does.
QCoro::Task<> endWithoutPlayerLibrary(QPointer<QMainWindow> window)
{
    const bool loaded = co_await whenMpvLoaded();
    if (loaded)
        co_return;
    QCoreApplication::exit(kPlayerLibraryExitCode);
    if (window)
        window->hide();
}
} // namespace

StartedApp::StartedApp() = default;
StartedApp::StartedApp(StartedApp&&) noexcept = default;
StartedApp& StartedApp::operator=(StartedApp&&) noexcept = default;
StartedApp::~StartedApp()
{
    // The window (and the root view in it) goes before the state it shows.
    window.reset();
}

void prepareLocaleAndTheme(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Qt's own controls (text-field menus, date pickers) speak Persian
    // whatever the system's language.
    auto* qtTranslator = new QTranslator(&app);
    if (qtTranslator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTranslator);
    applyAppTheme(app);
}

void prepareApplication(QApplication& app)
{
    registerAppFonts();
    prepareLocaleAndTheme(app);
}

std::optional<StartedApp> startQuorvane(QApplication& app, const QString& initialRoute)
{
    // The player core is needed by every playback screen: without it the
    // program stops here, before any window content, with the diagnostic
    // written by the loader. The load itself waits for the first frame.
    if (!isMpvInstalled())
        return std::nullopt;

    // Edge-to-edge drawing and transparent system bars concern phones; a
    // desktop window has neither.

    DecodedImageCache::shared().setLimits(kDecodedImageCacheBytes, kDecodedImageCacheCount);
    if (initialRoute != kIntroRoute)
        registerAppFonts();
    prepareLocaleAndTheme(app);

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

void showQuorvane(StartedApp& started)
{
    QPointer<QMainWindow> window = started.window.get();
    window->show();
    new FirstFrameWatch(window, [window] {
        registerAppFontsInIdleTime();
        // Starts the player library's load on its worker thread.
        launchDetached(endWithoutPlayerLibrary(window), "Loading the media player library");
    });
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
    showQuorvane(*started);
    const int code = app.exec();
    started->window.reset();
    return code;
}
