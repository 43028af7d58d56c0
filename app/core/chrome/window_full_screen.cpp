/*
 * Keeps one process-wide pointer to the main window and switches its full-screen state; with no
 * window registered, toggling does nothing.
 */
#include "core/chrome/window_full_screen.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget>& registeredWindow()
{
    // Becomes null by itself when the window is destroyed.
    static QPointer<QWidget> window;
    return window;
}
} // namespace

void registerAppWindow(QWidget* window)
{
    registeredWindow() = window ? window->window() : nullptr;
}

QWidget* appWindow()
{
    return registeredWindow();
}

bool isWindowFullScreen()
{
    QWidget* window = appWindow();
    return window && window->isFullScreen();
}

void toggleWindowFullScreen()
{
    QWidget* window = appWindow();
    if (!window)
        return;
    if (window->isFullScreen())
        window->showNormal();
    else
        window->showFullScreen();
}

QCoro::Task<> exitWindowFullScreen()
{
    // Toggling without this test would enter full screen from a normal window.
    if (isWindowFullScreen())
        toggleWindowFullScreen();
    co_return;
}
