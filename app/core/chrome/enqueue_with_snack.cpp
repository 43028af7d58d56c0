#include "core/chrome/enqueue_with_snack.h"
#include "core/state/app_state.h"
#include "kit/layers/snack_bar.h"

void enqueueWithSnack(QWidget* context, const Title& title, const Link& link)
{
    AppState* state = appStateOf(context);
    if (!state)
        return;
    state->downloads().enqueueDownload(title, link);
    showAppSnackBar(context, QStringLiteral("به دانلود‌ها اضافه شد"), Icon("download_rounded"));
}
