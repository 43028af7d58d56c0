/*
 * Runs the panel's writes and list loads as coroutines that may outlast the page that started
 * them. A confirmed delete passes into runActionAndRefresh, which reports the outcome and reloads,
 * while forms and list loads send through sendAdminRequest. Whatever is needed after a co_await is
 * taken from the widget beforehand and tested again afterwards, because page and state can both
 * vanish during the wait.
 */
#include "admin/kit/admin_actions.h"

#include "core/base/api_error.h"
#include "core/service/admin_sources_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/title_cache.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/copy_or_show.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/run_with_snack.h"
#include "kit/layers/snack_bar.h"
#include "kit/lists/paged_list_state.h"

#include <QPointer>

QCoro::Task<bool> runActionAndRefresh(QWidget* context, std::function<void()> refresh, AdminAction action,
                                      QString successText)
{
    const QPointer<QWidget> page(context);
    const QPointer<AppState> state(appStateOf(context));
    // Kept as locals, the callables and their captures live in the coroutine frame until the wait
    // is over.
    const auto run = std::move(action);
    const auto reload = std::move(refresh);
    const bool ok = co_await runWithSnack(context, run, successText);
    if (!ok)
        co_return false;
    // The cache is emptied before the reload, so nothing the reload triggers can read details
    // stored before the change.
    if (state)
        state->titleCache().clearTitleCache();
    if (reload && isScreenOpen(page))
        reload();
    co_return true;
}

QCoro::Task<bool> confirmDeleteAndRun(QWidget* context, std::function<void()> refresh, QString thing,
                                      AdminAction deleteAction)
{
    const QPointer<QWidget> page(context);
    const auto run = std::move(deleteAction);
    const auto reload = std::move(refresh);
    const bool yes = co_await confirmDialog(context, thing + QStringLiteral(" حذف شود؟"), std::nullopt,
                                            QStringLiteral("حذف"));
    // The page may have closed while the question was open, and the next step looks up the state
    // from it. False therefore covers a refusal, a closed page and a failed delete alike.
    if (!yes || !isScreenOpen(page))
        co_return false;
    const bool ok = co_await runActionAndRefresh(page, reload, run, kAdminDeletedText);
    co_return ok;
}

QCoro::Task<> copyIdWithSnack(QWidget* context, QString text, QString snackText)
{
    const QPointer<QWidget> page(context);
    const bool copied = co_await copyOrShow(context, text);
    if (copied && isScreenOpen(page))
        showAppSnackBar(page, snackText, Icon("content_copy"));
}

QCoro::Task<Json> sendAdminRequest(QPointer<AppState> state, ServiceRequest request)
{
    // Throwing makes a lost state reach the awaiting caller as a failed request instead of an
    // empty reply.
    if (!state)
        throw ApiError(QStringLiteral("درخواست ناموفق بود."));
    // The temporary API object lives until the end of this full expression, which includes the
    // wait.
    Json reply = co_await AdminSourcesApi(state->apiClient()).send(std::move(request));
    co_return reply;
}

std::vector<Json> boundedItems(const Json& reply, size_t cap)
{
    std::vector<Json> out = pagedListPageItems(reply);
    // Five items with a cap of 3 leave the first three; the default cap of loadWholeList is the
    // largest size_t, so it cuts nothing.
    if (out.size() > cap)
        out.resize(cap);
    return out;
}

QCoro::Task<Json> loadWholeList(QPointer<AppState> state, ServiceRequest request, size_t cap)
{
    const Json reply = co_await sendAdminRequest(state, std::move(request));
    Json items = Json::array();
    for (Json& item : boundedItems(reply, cap))
        items.push_back(std::move(item));
    Json page = Json::object();
    page["items"] = std::move(items);
    co_return page;
}

namespace {
// Drops the reply to give the form dialog a task without a value; an exception from the request
// still passes through.
QCoro::Task<> sendDropping(QPointer<AppState> state, ServiceRequest request)
{
    co_await sendAdminRequest(state, std::move(request));
}
} // namespace

QCoro::Task<> submitAdminForm(QWidget* context, std::vector<Field> fields,
                              std::function<ServiceRequest(Json values)> requestFor, std::function<void()> refresh,
                              QString title, QString submitText, bool keepEmpty)
{
    const QPointer<QWidget> page(context);
    const QPointer<AppState> state(appStateOf(context));
    const auto build = std::move(requestFor);
    const auto reload = std::move(refresh);
    // The submit callback holds its own copies of the state and builder, so sending does not go
    // back to the page.
    const bool submitted = co_await showFormDialog(
        context, std::move(fields), [state, build](Json values) { return sendDropping(state, build(std::move(values))); },
        title, submitText, keepEmpty);
    if (submitted && reload && isScreenOpen(page))
        reload();
}

QCoro::Task<> ignoreOutcome(QCoro::Task<bool> task)
{
    // Only the bool is discarded; an exception thrown by the task still reaches whoever awaits
    // this one.
    const bool ignored = co_await std::move(task);
    Q_UNUSED(ignored);
}
