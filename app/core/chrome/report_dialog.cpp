/*
 * Runs a report from the sign-in gate to the closing snack as one coroutine. The form's submit
 * lambda sends the entered values and leaves the service's answer in a shared string, which the
 * coroutine reads once the dialog's await has ended. The calling widget and the client can go away
 * during a wait, so both are held weakly and checked again before use.
 */
#include "core/chrome/report_dialog.h"
#include "core/chrome/require_sign_in.h"
#include "core/service/api_client_scope.h"
#include "core/service/title_actions_api.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/snack_bar.h"

#include <QPointer>
#include <memory>

const QString kReportTitle = QStringLiteral("گزارش");

const std::vector<std::pair<QString, QString>>& reportReasons()
{
    static const std::vector<std::pair<QString, QString>> reasons{
        {QStringLiteral("broken_link"), QStringLiteral("لینک خراب")},
        {QStringLiteral("wrong_info"), QStringLiteral("اطلاعات نادرست")},
        {QStringLiteral("copyright"), QStringLiteral("نقض حق نشر")},
        {QStringLiteral("abuse"), QStringLiteral("محتوای توهین\u200Cآمیز")},
        {QStringLiteral("other"), QStringLiteral("سایر")},
    };
    return reasons;
}

std::vector<Field> reportFields(const QString& entityType)
{
    Field reason;
    reason.key = QStringLiteral("reason");
    reason.label = QStringLiteral("دلیل");
    reason.type = FieldType::choice;
    // Must equal a value in reportReasons(), since it preselects one of those choices; a comment,
    // for instance, starts at "other".
    reason.initial = entityType == QLatin1String("link") ? "broken_link" : "other";
    reason.choices = reportReasons();
    Field description;
    description.key = QStringLiteral("description");
    description.label = QStringLiteral("توضیحات");
    description.type = FieldType::multiline;
    return {reason, description};
}

QCoro::Task<> reportContent(QWidget* context, QString entityType, QString entityId)
{
    QPointer<QWidget> caller(context);
    const bool signedIn = co_await requireSignIn(context);
    if (!signedIn || !isScreenOpen(caller))
        co_return;
    QPointer<ApiClient> client(apiClientOf(caller));
    if (!client)
        co_return;
    // Shared ownership keeps the string valid for both the submit lambda and this coroutine,
    // whichever ends last.
    auto message = std::make_shared<QString>();
    FormSubmit submit = [client, entityType, entityId, message](Json values) -> QCoro::Task<> {
        // A client that is gone ends the submit without an error and leaves the message empty, so
        // no snack follows.
        if (!client)
            co_return;
        *message = co_await TitleActionsApi(*client).sendReport(reportBody(entityType, entityId, values));
    };
    const bool sent = co_await showFormDialog(caller, reportFields(entityType), submit, kReportTitle,
                                              QStringLiteral("ارسال"));
    if (sent && !message->isEmpty() && isScreenOpen(caller))
        showAppSnackBar(caller, *message, Icon("check_circle_rounded"));
}
