#pragma once
// Starting a download from a page, with the snack that says so.
#include "core/models/title.h"

class QWidget;

// enqueueDownload of the link on the app state's download manager above
// `context`, then the snack "به دانلود‌ها اضافه شد" with a download icon.
// Nothing without an app state above the context.
void enqueueWithSnack(QWidget* context, const Title& title, const Link& link);
