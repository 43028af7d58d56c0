/*
 * Gets a title's details from the cheapest source first: both loaders return what
 * titleDetailsAtHand() finds without suspending, and otherwise fetch through the title cache under
 * the progress overlay. One loader waits for the fetch and reports its failure. The other goes
 * through fetchWithin(), where the fetch races a timer and the first to finish decides the result.
 * Without an app state there are no details to be had, and the answer is none.
 */
#include "core/chrome/title_details.h"
#include "core/base/api_error.h"
#include "core/base/clock_timer.h"
#include "core/base/launch.h"
#include "core/base/shared_result.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/title_cache.h"
#include "kit/layers/busy_overlay.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/snack_bar.h"

#include <QPointer>

namespace {
// The details, or none at the time limit: a failure gives none as well.
QCoro::Task<std::optional<Title>> fetchWithin(QPointer<AppState> state, Title title, qint64 limitMs)
{
    SharedResult<std::optional<Title>> outcome = SharedResult<std::optional<Title>>::pending();
    // Both the timer and the fetch call a copy of this; the check lets the first one win and turns
    // the later call into nothing.
    auto finish = [outcome](std::optional<Title> t) mutable {
        if (!outcome.isFinished())
            outcome.complete(std::move(t));
    };
    const QPointer<ClockTimer> limit(new ClockTimer(state));
    QObject::connect(limit, &ClockTimer::timeout, limit, [finish]() mutable { finish(std::nullopt); });
    limit->start(std::max<qint64>(0, limitMs));
    // The coroutine lambda captures nothing and takes its data as parameters, because parameters
    // live in the coroutine frame while captures would die with this temporary lambda.
    launchDetached(
        [](QPointer<AppState> s, Title t, std::function<void(std::optional<Title>)> done) -> QCoro::Task<> {
            std::optional<Title> details;
            try {
                if (s)
                    details = co_await s->titleCache().fetchTitleDetails(t);
            } catch (...) {
                details.reset();
            }
            done(std::move(details));
        }(state, std::move(title), finish),
        "Title details within a time limit");
    std::optional<Title> details = co_await outcome.wait();
    // Stops a limit that has not run out yet; if the timer is gone already, the QPointer gives
    // null and the delete does nothing.
    delete limit.data();
    co_return details;
}
} // namespace

std::optional<Title> titleDetailsAtHand(const QWidget* context, const Title& title)
{
    const AppState* state = appStateOf(context);
    if (!state)
        return std::nullopt;
    if (std::optional<Title> cached = state->titleCache().cachedTitleDetails(title))
        return cached;
    if (title.isDetailed || title.id.isEmpty())
        return title;
    return std::nullopt;
}

QCoro::Task<std::optional<Title>> loadTitleDetailsWithOverlay(QWidget* context, Title title, QString failurePrefix,
                                                              bool force)
{
    const QPointer<QWidget> screen(context);
    AppState* state = appStateOf(context);
    if (!state)
        co_return std::nullopt;
    if (std::optional<Title> atHand = titleDetailsAtHand(context, title))
        co_return atHand;
    QString failure;
    try {
        // The title is not moved into the call, because it may still be the fallback result below.
        Title details = co_await awaitWithProgressOverlay(context, state->titleCache().fetchTitleDetails(title));
        co_return details;
    } catch (const ApiError& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (isScreenOpen(screen))
        showAppSnackBar(screen, failurePrefix + QStringLiteral(": ") + failure, Icon("error_outline_rounded"));
    // A title returned past this check is still undetailed, since a detailed one was answered
    // above; callers can tell by isDetailed.
    if (force || title.titleEn.isEmpty())
        co_return std::nullopt;
    co_return title;
}

QCoro::Task<std::optional<Title>> loadTitleDetailsWithin(QWidget* context, Title title, qint64 limitMs)
{
    AppState* state = appStateOf(context);
    if (!state)
        co_return std::nullopt;
    if (std::optional<Title> atHand = titleDetailsAtHand(context, title))
        co_return atHand;
    std::optional<Title> details =
        co_await awaitWithProgressOverlay(context, fetchWithin(QPointer<AppState>(state), std::move(title), limitMs));
    co_return details;
}
