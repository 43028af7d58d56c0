/*
 * Runs the notification form and waits for it to close; the submit step leaves the reply in a
 * shared Json, from which the closing snack takes its text.
 */
#include "admin/users/broadcast_notification.h"

#include "admin/users/users_model.h"
#include "core/service/admin_users_api.h"
#include "core/service/api_client_scope.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/run_with_snack.h"

#include <QPointer>
#include <memory>

QCoro::Task<> broadcastNotification(QWidget* context, QString userId)
{
    const QPointer<QWidget> screen(context);
    ApiClient* client = apiClientOf(context);
    if (!client)
        co_return;
    const AdminUsersApi api(*client);
    // Shared, so that each copy of submit writes to the same Json that is read after the dialog
    // has closed.
    auto reply = std::make_shared<Json>();
    auto submit = [api, reply](Json values) -> QCoro::Task<> {
        Json answer = co_await api.send(broadcastRequest(values));
        *reply = std::move(answer);
    };
    const bool sent = co_await showFormDialog(context, broadcastFields(userId), submit, broadcastTitle(userId),
                                              UsersText::send);
    const QString text = broadcastSnackText(*reply);
    if (!sent || text.isEmpty() || !isScreenOpen(screen))
        co_return;
    // The broadcast has already been sent inside the form, so the task given here is empty and
    // only its text matters.
    co_await runWithSnack(
        screen, []() -> QCoro::Task<> { co_return; }, text);
}
