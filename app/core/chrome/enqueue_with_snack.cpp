#include "core/chrome/enqueue_with_snack.h"
#include "kit/layers/snack_bar.h"
#include "library/downloads/download_manager_scope.h"

void enqueueWithSnack(QWidget* context, const Title& title, const Link& link)
{
    DownloadManager* downloads = downloadManagerOf(context);
    if (!downloads)
        return;
    downloads->enqueueDownload(title, link);
    showAppSnackBar(context, QStringLiteral("به دانلود‌ها اضافه شد"), Icon("download_rounded"));
}
