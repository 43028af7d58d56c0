/*
 * Passes the pairs and the title's whole episode order to the progress store, then shows a snack
 * bar whose words and icon follow the same flag, so one call serves both marking and unmarking.
 */
#include "catalogue/title/watched_snack.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/progress_store.h"
#include "kit/layers/snack_bar.h"

void setWatchedWithSnack(QWidget* context, const Title& title, const QList<EpisodePair>& pairs, bool watched)
{
    AppState* state = appStateOf(context);
    if (!state)
        return;
    state->progress().setWatched(title, pairs, episodeOrder(title), watched);
    if (watched)
        showAppSnackBar(context, QStringLiteral("علامت «دیده\u200Cشده» خورد"), Icon("check_circle"));
    else
        showAppSnackBar(context, QStringLiteral("علامت «دیده\u200Cشده» برداشته شد"), Icon("remove_done"));
}
