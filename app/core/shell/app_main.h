#pragma once
// The application's entry and its start-up steps.
#include <QString>
#include <memory>
#include <optional>

class AppState;
class AppRoot;
class QApplication;
class QIcon;
class QMainWindow;

int runQuorvane(int argc, char** argv);

// The program's identity, from the same CMake variables as the Windows
// program's version block: organisation and application name (both
// "Quorvane", which name the application-support folder) and version.
void applyAppIdentity();

// The program's window icon: the images of the Windows program's icon.
QIcon appIcon();

// What start-up makes: the app-wide state and the main window that shows the
// root view. The window is destroyed before the state.
struct StartedApp
{
    StartedApp();
    StartedApp(StartedApp&&) noexcept;
    StartedApp& operator=(StartedApp&&) noexcept;
    ~StartedApp();

    std::unique_ptr<AppState> state;
    std::unique_ptr<QMainWindow> window;
    AppRoot* root = nullptr;
};

// The decoded-image cache's limits: 200 MiB and 1500 pictures.
inline constexpr qint64 kDecodedImageCacheBytes = 209715200;
inline constexpr int kDecodedImageCacheCount = 1500;

// The exit code of a start that ends because the player library is missing
// or cannot be loaded.
inline constexpr int kPlayerLibraryExitCode = 1;

// Prepares the application object: the dark theme, the fa_IR locale with
// Qt's own Persian texts, right to left.
void prepareLocaleAndTheme(QApplication& app);
// The same with every font registered at once (tools and tests).
void prepareApplication(QApplication& app);

// Every start-up step after the application object: the check that the player
// library is installed (none when it is not: its diagnostic has been written,
// and nothing was shown), the image cache limits, the AppState, and the main
// window titled "Quorvane" (1280 x 720 at (10, 10)) with the root view starting
// at `initialRoute`. The window is not shown yet. The intro's first frame
// draws no text, so with the intro as the first route the fonts wait for the
// idle time after it (showQuorvane); any other first route has them at once.
std::optional<StartedApp> startQuorvane(QApplication& app, const QString& initialRoute = QStringLiteral("/"));

// Shows the started window. Once its first frame is on screen: the fonts are
// registered in the idle time, and the player library is loaded on its worker
// thread; when that load fails, the diagnostic has been written and the event
// loop ends with kPlayerLibraryExitCode.
void showQuorvane(StartedApp& started);
