#pragma once
#include "library/downloads/download_manager.h"

class QWidget;

// The download manager that a view provides to everything inside it (the
// root view provides it to its window, with the state); a widget finds it
// here without going through the state.
void provideDownloadManager(QWidget* scope, DownloadManager* downloads);

// The download manager above the widget; null outside every scope.
DownloadManager* downloadManagerOf(const QWidget* widget);
