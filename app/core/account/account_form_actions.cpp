// The account page's two forms: the profile and the password.
#include "core/account/account_actions.h"

#include "core/service/api_client_scope.h"
#include "core/service/auth_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
#include "kit/layers/navigator.h"
#include "kit/layers/dialog_route.h"
#include "kit/forms/field.h"
#include "kit/forms/form_dialog.h"

#include <QPointer>

namespace {
// The user is loaded again after the change, so the session holds the server's answer and not the
// typed values. If the change throws, the reload is skipped.
QCoro::Task<> submitProfile(AppState* state, Json values)
{
    AuthApi auth(state->apiClient());
    co_await auth.changeProfile(values);
    co_await state->session().loadCurrentUser();
}

// Takes the API object by value: the coroutine keeps its own copy while the request runs, whatever
// happens to the lambda that started it.
QCoro::Task<> submitPassword(AuthApi auth, Json values)
{
    co_await auth.changePassword(values);
}

// The key becomes the name of the value in the submitted JSON. The field starts with the stored
// display name.
std::vector<Field> profileFields(const CurrentUser& user)
{
    Field name;
    name.key = QStringLiteral("display_name");
    name.label = QStringLiteral("نام نمایشی");
    name.type = FieldType::text;
    name.initial = toStd(user.storedDisplayName());
    return {name};
}

// The current password is not marked required, since its hint tells people who have always signed
// in with a code to leave it empty. The new one is required.
std::vector<Field> passwordFields()
{
    Field current;
    current.key = QStringLiteral("current_password");
    current.label = QStringLiteral("رمز عبور فعلی");
    current.type = FieldType::password;
    current.hint = QStringLiteral("اگر همیشه با کد وارد شده‌اید، خالی بگذارید.");
    Field next;
    next.key = QStringLiteral("new_password");
    next.label = QStringLiteral("رمز عبور جدید");
    next.type = FieldType::password;
    next.required = true;
    next.hint = QStringLiteral("حداقل ۸ نویسه. همه‌ی نشست‌ها خارج می‌شوند.");
    return {current, next};
}
} // namespace

QCoro::Task<> editProfile(QWidget* context, CurrentUser user)
{
    const QPointer<QWidget> page(context);
    if (!page)
        co_return;
    AppState* state = appStateOf(page);
    if (!state)
        co_return;
    // The dialog's result is not needed here, because submitProfile already reloads the user as
    // part of the submit.
    co_await showFormDialog(
        page, profileFields(user), [state](Json values) { return submitProfile(state, std::move(values)); },
        QStringLiteral("ویرایش پروفایل"), QStringLiteral("ذخیره"), true);
}

QCoro::Task<> changePassword(QWidget* context)
{
    const QPointer<QWidget> page(context);
    if (!page)
        co_return;
    ApiClient* client = apiClientOf(page);
    if (!client)
        co_return;
    // Copied into the submit lambda below, so the form does not depend on this local.
    AuthApi auth(*client);
    const bool done = co_await showFormDialog(
        page, passwordFields(), [auth](Json values) { return submitPassword(auth, std::move(values)); },
        QStringLiteral("تغییر رمز عبور"), QStringLiteral("ذخیره"), false);
    // The page may have closed while the form was open, so it is checked again before signing out.
    // A form that was not completed leaves the user signed in.
    if (!done || !isScreenOpen(page))
        co_return;
    // Every session ended with the change: sign out here too and leave.
    co_await signOutAndClose(page);
}
