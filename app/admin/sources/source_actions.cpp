/*
 * Runs the source actions as coroutines that collect input, send a request and hand the result to
 * the shared admin helpers for refreshing and messages. The plain actions are one such step. Move
 * and delete take two: a first request returns a preview, source_model turns it into a question
 * and a second request, and that one is sent after the user agrees. Since the page can close
 * during any wait, these two hold it through a QPointer and check it again before going on.
 */
#include "admin/sources/source_actions.h"

#include "admin/kit/admin_actions.h"
#include "admin/kit/json_details.h"
#include "admin/sources/source_model.h"
#include "core/base/api_error.h"
#include "core/service/admin_sources_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/run_with_snack.h"
#include "kit/layers/snack_bar.h"

#include <memory>

namespace {
Json idOf(const Json& source) { return source.is_object() ? source.value("id", Json()) : Json(); }

// Adapts a request to a form's submit step, which returns no value, and leaves the reply in
// `kept`. If the request throws, the assignment is skipped, so `kept` stays empty and the
// exception reaches the form.
QCoro::Task<> sendKeeping(QPointer<AppState> state, ServiceRequest request, std::shared_ptr<std::optional<Json>> kept)
{
    Json reply = co_await sendAdminRequest(state, std::move(request));
    *kept = reply;
}

AdminAction actionOf(QPointer<AppState> state, ServiceRequest request)
{
    // Captures copies, so the action stays valid after the caller's arguments are gone and can be
    // called more than once.
    return [state, request]() { return sendAdminRequest(state, request); };
}
} // namespace

QCoro::Task<> createSource(QWidget* context, SourceRefresh refresh)
{
    co_await submitAdminForm(context, newSourceFields(), [](Json values) { return SourceRequests::create(values); },
                             std::move(refresh), SourceText::newSource, SourceText::create);
}

QCoro::Task<> setSourceEnabled(QWidget* context, SourceRefresh refresh, Json source, bool enabled)
{
    const QPointer<AppState> state(appStateOf(context));
    co_await runActionAndRefresh(context, std::move(refresh),
                                 actionOf(state, SourceRequests::update(idOf(source), Json{{"enabled", enabled}})));
}

QCoro::Task<> runSourceSync(QWidget* context, SourceRefresh refresh, Json source, bool full)
{
    const QPointer<AppState> state(appStateOf(context));
    co_await runActionAndRefresh(context, std::move(refresh), actionOf(state, SourceRequests::sync(idOf(source), full)));
}

QCoro::Task<> editSyncInterval(QWidget* context, Json source, SourceRefresh refresh)
{
    // Taken before the form opens, so the submit callback needs just the id and not the whole
    // record.
    const Json id = idOf(source);
    co_await submitAdminForm(context, syncIntervalFields(source),
                             [id](Json values) { return SourceRequests::update(id, values); }, std::move(refresh),
                             SourceText::interval, SourceText::save);
}

QCoro::Task<> checkSourceOrigin(QWidget* context, Json source)
{
    const QPointer<AppState> state(appStateOf(context));
    co_await fetchAndShowJson(context, SourceText::checkTitle, actionOf(state, SourceRequests::checkOrigin(idOf(source))));
}

QCoro::Task<> registerRedirect(QWidget* context, Json source)
{
    const Json id = idOf(source);
    // The empty refresh means the list isn't reloaded after a redirect is saved.
    co_await submitAdminForm(context, redirectFields(source),
                             [id](Json values) { return SourceRequests::addRedirect(id, values); }, {},
                             SourceText::redirect, SourceText::save);
}

QCoro::Task<> moveSourceToOrigin(QWidget* context, Json source, SourceRefresh refresh)
{
    const QPointer<QWidget> page(context);
    const QPointer<AppState> state(appStateOf(context));
    const SourceRefresh reload = std::move(refresh);
    const Json record = source;
    const Json id = idOf(record);
    // Shared with the submit callback: `values` holds what was last entered and `reply` the
    // preview, both read here once the dialog has finished.
    auto values = std::make_shared<Json>();
    auto reply = std::make_shared<std::optional<Json>>();
    co_await showFormDialog(
        context, moveFields(record),
        [state, id, values, reply](Json entered) {
            *values = entered;
            return sendKeeping(state, SourceRequests::move(id, entered), reply);
        },
        SourceText::moveTitle, SourceText::preview);
    // An empty reply means no preview arrived, for instance because the form was cancelled, so
    // nothing is asked.
    if (!*reply || !isScreenOpen(page))
        co_return;
    const std::optional<SourceConfirmation> ask = moveSourceConfirmation(record, *values, **reply);
    if (!ask)
        co_return;
    const bool yes = co_await confirmDialog(page, ask->question, ask->body, ask->confirmText);
    if (!yes || !isScreenOpen(page))
        co_return;
    // The confirmed request repeats the entered values with "apply" set, so what is carried out is
    // what was previewed.
    co_await runActionAndRefresh(page, reload, actionOf(state, ask->request));
}

QCoro::Task<> deleteSourceWithPreview(QWidget* context, Json source, SourceRefresh refresh)
{
    const QPointer<QWidget> page(context);
    const QPointer<AppState> state(appStateOf(context));
    const SourceRefresh reload = std::move(refresh);
    const Json record = source;
    Json preview;
    try {
        // Sent without a body, this asks for the preview; the confirmed request below carries
        // "apply": true.
        preview = co_await sendAdminRequest(state, SourceRequests::remove(idOf(record), std::nullopt));
    } catch (const ApiError& e) {
        // No form is open to show this failure, so it goes to a snack bar, provided the page is
        // still there.
        if (isScreenOpen(page))
            showAppSnackBar(page, e.message(), Icon("error_outline_rounded"));
        co_return;
    }
    if (!isScreenOpen(page))
        co_return;
    const std::optional<SourceConfirmation> ask = deleteSourceConfirmation(record, preview);
    if (!ask)
        co_return;
    // The confirmation may stay open for long, so the page is checked once more before the
    // deleting request is sent.
    const bool yes = co_await confirmDialog(page, ask->question, ask->body, ask->confirmText);
    if (!yes || !isScreenOpen(page))
        co_return;
    co_await runActionAndRefresh(page, reload, actionOf(state, ask->request), kAdminDeletedText);
}
