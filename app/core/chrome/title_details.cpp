#include "core/chrome/title_details.h"
#include "core/state/app_state.h"
#include "core/state/title_cache.h"
#include "kit/layers/busy_overlay.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/snack_bar.h"

#include <QPointer>

QCoro::Task<std::optional<Title>> loadTitleDetailsWithOverlay(QWidget* context, Title title, QString failurePrefix,
                                                              bool force)
{
    const QPointer<QWidget> screen(context);
    AppState* state = appStateOf(context);
    if (!state)
        co_return std::nullopt;
    if (std::optional<Title> cached = state->titleCache().cachedTitleDetails(title))
        co_return cached;
    if (title.isDetailed || title.id.isEmpty())
        co_return title;
    QString failure;
    try {
        Title details = co_await awaitWithProgressOverlay(context, state->titleCache().fetchTitleDetails(title));
        co_return details;
    } catch (const ApiError& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (isScreenOpen(screen))
        showAppSnackBar(screen, failurePrefix + QStringLiteral(": ") + failure, Icon("error_outline_rounded"));
    if (force || title.titleEn.isEmpty())
        co_return std::nullopt;
    co_return title;
}
