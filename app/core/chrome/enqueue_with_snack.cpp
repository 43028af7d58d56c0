/*
 * Tries to queue a link on the context's download manager and shows a snack for success or for
 * refusal.
 */
#include "core/chrome/enqueue_with_snack.h"
#include "kit/layers/snack_bar.h"
#include "library/downloads/download_manager_scope.h"

void enqueueWithSnack(QWidget* context, const Title& title, const Link& link)
{
    DownloadManager* downloads = downloadManagerOf(context);
    if (!downloads)
        return;
    // An empty id in the returned download means the link was refused.
    if (downloads->enqueueDownload(title, link).id.isEmpty()) {
        showAppSnackBar(context, QStringLiteral("این لینک قابل دانلود نیست."), Icon("error_outline_rounded"));
        return;
    }
    showAppSnackBar(context, QStringLiteral("به دانلود‌ها اضافه شد"), Icon("download_rounded"));
}
