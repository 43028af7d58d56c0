/*
 * Connects the admin moderation rows to their server writes and sets up the comment and report
 * queues. A queue fetches a page of records for the selected status and hands each record to a row
 * builder, which derives a ModerationRow from it and gives the view a callback for its actions.
 * That callback starts a detached coroutine that sends the request built by the model, and the
 * list's reload callback travels along so the queue can refresh afterwards. Widgets may disappear
 * while such work is pending, so the stored callbacks hold guarded pointers and check them before
 * acting.
 */
#include "admin/moderation/moderation_queues.h"

#include "admin/kit/admin_actions.h"
#include "admin/moderation/moderation_model.h"
#include "admin/moderation/moderation_row.h"
#include "core/base/digits.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/service/admin_moderation_api.h"
#include "core/service/api_client_scope.h"
#include "core/state/app_state.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/lists/paged_list.h"

#include <QVBoxLayout>
#include <stdexcept>

namespace {
// A null context and a context without a client end in the same exception. The callers here are
// coroutines, so it surfaces through their task and not at the call itself.
AdminModerationApi moderationApi(QWidget* context)
{
    ApiClient* client = context ? apiClientOf(context) : nullptr;
    if (!client)
        throw std::runtime_error("The moderation page has no service client");
    return AdminModerationApi(*client);
}


// Runs one write of a row through runActionAndRefresh.
QCoro::Task<> runRowWrite(QWidget* context, std::function<void()> reload, std::function<ServiceRequest()> request)
{
    // The API object is obtained while the context is at hand and then copied into the action, so
    // sending needs no further widget lookup.
    const AdminModerationApi api = moderationApi(context);
    // The request is built when the action runs. A lambda coroutine reads its captures from the
    // closure object and not from its own frame, so the closure has to stay alive until the send
    // has finished.
    AdminAction action = [api, request]() -> QCoro::Task<Json> {
        Json reply = co_await api.send(request());
        co_return reply;
    };
    co_await runActionAndRefresh(context, std::move(reload), action);
}

// Counterpart of runRowWrite for removals: the action has the same shape but goes to
// confirmDeleteAndRun, together with `thing`, the phrase that names what is being deleted.
QCoro::Task<> deleteRow(QWidget* context, std::function<void()> reload, QString thing,
                        std::function<ServiceRequest()> request)
{
    const AdminModerationApi api = moderationApi(context);
    AdminAction action = [api, request]() -> QCoro::Task<Json> {
        Json reply = co_await api.send(request());
        co_return reply;
    };
    co_await confirmDeleteAndRun(context, std::move(reload), thing, action);
}

// Starts the navigation that a row's `opens` and `opensId` describe. Without a live page or its
// destinations the tap does nothing, and ModerationOpens::nothing matches neither branch.
void openFromRow(const QPointer<QWidget>& page, const ModerationRow& row)
{
    if (!page)
        return;
    Destinations* d = destinationsOf(page);
    if (!d)
        return;
    if (row.opens == ModerationOpens::titleEditor)
        launchDetached(d->openAdminTitleEditor(page, row.opensId), "Open the reported title");
    else if (row.opens == ModerationOpens::playlist)
        launchDetached(d->openPlaylist(page, row.opensId), "Open a playlist");
}
} // namespace

// The record and status are taken by value because the coroutine may outlive the row they came
// from; the request lambda then keeps its own copies.
QCoro::Task<> setCommentStatus(QWidget* context, Json comment, QString status, std::function<void()> reload)
{
    co_await runRowWrite(context, std::move(reload),
                         [comment, status] { return setCommentStatusRequest(comment, status); });
}

QCoro::Task<> setPlaylistStatus(QWidget* context, Json playlist, QString status, std::function<void()> reload)
{
    co_await runRowWrite(context, std::move(reload),
                         [playlist, status] { return setPlaylistStatusRequest(playlist, status); });
}

// Unlike the other writes, this one is sent from inside the form dialog, so it does not go through
// runActionAndRefresh and has to do its own reload.
QCoro::Task<> resolveReport(QWidget* context, Json report, QString status, std::function<void()> reload)
{
    const QPointer<QWidget> page(context);
    const AdminModerationApi api = moderationApi(context);
    // The reply is discarded. A failed send leaves this coroutine as an exception, which passes to
    // whoever runs the form's submit.
    auto submit = [api, report, status](Json values) -> QCoro::Task<> {
        co_await api.send(resolveReportRequest(report, status, values));
    };
    const bool done = co_await showFormDialog(context, resolveReportFields(), submit, resolveReportTitle(status));
    // The page may have closed while the dialog was waiting, so the guarded pointer is tested here
    // and not the raw context. A form that was not completed leaves the list as it is.
    if (done && reload && isScreenOpen(page))
        reload();
}

QWidget* buildAdminCommentRow(QWidget* context, const Json& comment, std::function<void()> reload)
{
    const QPointer<QWidget> page(context);
    // Remove and approve are told apart explicitly and whatever else arrives is sent as
    // "rejected", so a further kind of comment action needs its own branch here.
    auto act = [page, comment, reload](ModerationDo does) {
        if (!page)
            return;
        if (does == ModerationDo::remove)
            launchDetached(deleteRow(page, reload, ModerationText::thisComment,
                                     [comment] { return deleteCommentRequest(comment); }),
                           "Delete a comment");
        else
            launchDetached(setCommentStatus(page, comment,
                                            does == ModerationDo::approve ? QStringLiteral("approved")
                                                                          : QStringLiteral("rejected"),
                                            reload),
                           "Set a comment's status");
    };
    return buildModerationRow(adminCommentRow(comment), act, {});
}

QWidget* buildAdminReportRow(QWidget* context, const Json& report, std::function<void()> reload)
{
    const QPointer<QWidget> page(context);
    // Kept as a local because it is needed twice: the view is built from it, and the tap closure
    // copies it to know what to open later.
    const ModerationRow row = adminReportRow(report);
    auto act = [page, report, reload](ModerationDo does) {
        if (!page)
            return;
        if (does == ModerationDo::copyEntityId) {
            // value() requires an object, hence the check before it. A missing or null entity_id
            // is passed on as an empty string and does not go through valueText.
            const Json& entity = report.is_object() ? report.value("entity_id", Json()) : Json();
            launchDetached(copyIdWithSnack(page, entity.is_null() ? QString() : valueText(entity)), "Copy an id");
        } else {
            launchDetached(resolveReport(page, report,
                                         does == ModerationDo::resolveReport ? QStringLiteral("resolved")
                                                                             : QStringLiteral("rejected"),
                                         reload),
                           "Resolve a report");
        }
    };
    return buildModerationRow(row, act, [page, row] { openFromRow(page, row); });
}

QWidget* buildAdminPlaylistRow(QWidget* context, const Json& playlist, std::function<void()> reload)
{
    const QPointer<QWidget> page(context);
    const ModerationRow row = adminPlaylistRow(playlist);
    auto act = [page, playlist, reload](ModerationDo does) {
        if (!page)
            return;
        if (does == ModerationDo::remove) {
            launchDetached(deleteRow(page, reload, ModerationText::thisPlaylist,
                                     [playlist] { return deletePlaylistRequest(playlist); }),
                           "Delete a playlist");
            // Without this return a removal would fall through to the status choice below, match
            // neither approve nor reject, and also be sent as "pending".
            return;
        }
        const QString status = does == ModerationDo::approve  ? QStringLiteral("approved")
                               : does == ModerationDo::reject ? QStringLiteral("rejected")
                                                              : QStringLiteral("pending");
        launchDetached(setPlaylistStatus(page, playlist, status, reload), "Set a playlist's status");
    };
    return buildModerationRow(row, act, [page, row] { openFromRow(page, row); });
}

namespace {
// Builds the whole difference between the two queues from one flag. It runs before the page's base
// class is constructed, so it may depend on the state and the flag but not on the page.
StatusQueuePage::Spec queueSpec(AppState* state, bool comments)
{
    const QPointer<AppState> s(state);
    StatusQueuePage::Spec spec;
    spec.title = comments ? ModerationText::commentsTitle : ModerationText::reportsTitle;
    spec.subtitle = comments ? ModerationText::commentsSubtitle : ModerationText::reportsSubtitle;
    spec.icon = comments ? Icon("comment") : Icon("flag");
    spec.statuses = comments ? commentStatuses() : reportStatuses();
    spec.emptyText = comments ? ModerationText::commentsEmpty : ModerationText::reportsEmpty;
    // The callback can run long after construction, so it holds the guarded state pointer, which
    // turns null if the state is destroyed.
    spec.fetch = [s, comments](QString status, int offset, int limit) {
        return sendAdminRequest(s, comments ? ModerationRequests::comments(status, offset, limit)
                                     : ModerationRequests::reports(status, offset, limit));
    };
    // The context and reload callback arrive with each item, so the spec itself keeps no reference
    // to the page.
    spec.rowBuilder = [comments](QWidget* context, const Json& item, PagedList::ReloadCallback reload) {
        return comments ? buildAdminCommentRow(context, item, std::move(reload))
                        : buildAdminReportRow(context, item, std::move(reload));
    };
    return spec;
}
} // namespace

AdminCommentsQueue::AdminCommentsQueue(AppState* state, QWidget* parent) : StatusQueuePage(queueSpec(state, true), parent)
{
    setObjectName(QStringLiteral("AdminCommentsQueue"));
}

AdminReportsQueue::AdminReportsQueue(AppState* state, QWidget* parent) : StatusQueuePage(queueSpec(state, false), parent)
{
    setObjectName(QStringLiteral("AdminReportsQueue"));
}
