/*
 * Registers a download manager on a widget under one key, which the lookup must share to find it.
 */
#include "library/downloads/download_manager_scope.h"

#include "core/base/widget_scope.h"
#include "library/downloads/download_manager.h"

namespace {
const char* const kScopeProperty = "quorvaneDownloadManager";
}

void provideDownloadManager(QWidget* scope, DownloadManager* downloads)
{
    provideInScope(scope, kScopeProperty, downloads);
}

DownloadManager* downloadManagerOf(const QWidget* widget)
{
    // The cast turns an object of another type into null.
    return qobject_cast<DownloadManager*>(findInScope(widget, kScopeProperty));
}
