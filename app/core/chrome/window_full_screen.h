#pragma once
// The main window's full-screen state. The application owns its window, so
// the two window methods act on it directly.
#include <QCoro/QCoroTask>

class QWidget;

// The window these functions act on; the entry registers the main window.
void registerAppWindow(QWidget* window);
QWidget* appWindow();

// Whether the main window is in full screen (false when there is none).
bool isWindowFullScreen();
// Enters full screen, or leaves it when the window is in full screen.
void toggleWindowFullScreen();

// Leaves full screen when the window is in it; otherwise changes nothing.
// The player runs it without waiting when it closes after entering full screen.
QCoro::Task<> exitWindowFullScreen();
