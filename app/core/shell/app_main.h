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

// Prepares the application object: fonts, the dark theme, the fa_IR locale
// with Qt's own Persian texts, right to left.
void prepareApplication(QApplication& app);

// Every start-up step after the application object: the player library
// (none when it cannot be loaded: its diagnostic has been written), the image
// cache limits, the AppState, and the main window titled "Quorvane" (1280 x
// 720 at (10, 10)) with the root view starting at `initialRoute`. The window
// is not shown yet.
std::optional<StartedApp> startQuorvane(QApplication& app, const QString& initialRoute = QStringLiteral("/"));
