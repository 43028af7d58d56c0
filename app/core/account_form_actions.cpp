// The account page's two forms: the profile and the password.
#include "core/account_actions.h"

#include "core/app_state.h"
#include "core/navigator.h"
#include "kit/dialog_route.h"
#include "kit/field.h"
#include "kit/form_dialog.h"

#include <QPointer>

namespace {

// The order matters: the user is loaded again only after the change was accepted, so the state
// picks up the new name. If the request throws, the load is skipped and the error passes to the
// form's submit.
QCoro::Task<> submitProfile(AppState* state, Json values)
{
    co_await requestProfileChange(&state->apiClient(), values);
    co_await state->loadCurrentUser();
}

// Drops the JSON answer, since a form submit yields no value; a failure still reaches the awaiting
// form as an exception.
QCoro::Task<> submitPassword(ApiClient* client, Json values)
{
    co_await requestPasswordChange(client, values);
}

// Made outside the coroutines below (GCC 12 destroys captures of a lambda
// made inside a coroutine twice).
FormSubmit profileSubmit(AppState* state)
{
    // Captures the bare pointer, so the state must outlive the form; the values are moved through
    // to the coroutine, which owns them from then on.
    return [state](Json values) { return submitProfile(state, std::move(values)); };
}

FormSubmit passwordSubmit(ApiClient* client)
{
    return [client](Json values) { return submitPassword(client, std::move(values)); };
}

} // namespace

// Opens a one-field form filled with the stored display name. The dialog's result is not needed,
// because submitProfile has already refreshed the user by the time a save succeeds.
QCoro::Task<> editProfile(QWidget* context, CurrentUser user)
{
    const QPointer<QWidget> page(context);
    if (!page)
        co_return;
    AppState* state = &appStateOf(page);
    Field name;
    name.key = QStringLiteral("display_name");
    name.label = QStringLiteral("نام نمایشی");
    name.type = FieldType::text;
    name.initial = toStd(user.storedDisplayName());
    const std::vector<Field> fields{name};
    const QString title = QStringLiteral("ویرایش پروفایل");
    const QString submit = QStringLiteral("ذخیره");
    FormSubmit onSubmit = profileSubmit(state);
    co_await showFormDialog(page, fields, std::move(onSubmit), title, submit, true);
}

// Shows the form, and its submit sends the request; only a completed change goes on to the local
// sign-out.
QCoro::Task<> changePassword(QWidget* context)
{
    const QPointer<QWidget> page(context);
    if (!page)
        co_return;
    AppState* state = &appStateOf(page);
    ApiClient* client = &state->apiClient();
    Field current;
    current.key = QStringLiteral("current_password");
    current.label = QStringLiteral("رمز عبور فعلی");
    current.type = FieldType::password;
    // This field is not marked required, unlike the new password: the hint tells users who have
    // always signed in with a code to leave it empty.
    current.hint = QStringLiteral("اگر همیشه با کد وارد شدهاید، خالی بگذارید.");
    Field next;
    next.key = QStringLiteral("new_password");
    next.label = QStringLiteral("رمز عبور جدید");
    next.type = FieldType::password;
    next.required = true;
    next.hint = QStringLiteral("حداقل ۸ نویسه. همهی نشستها خارج میشوند.");
    const std::vector<Field> fields{current, next};
    const QString title = QStringLiteral("تغییر رمز عبور");
    const QString submit = QStringLiteral("ذخیره");
    FormSubmit onSubmit = passwordSubmit(client);
    const bool done = co_await showFormDialog(page, fields, std::move(onSubmit), title, submit, false);
    // A dismissed form must not sign the user out, and a page closed in the meantime can no longer
    // lead to its navigator.
    if (!done || !isScreenOpen(page))
        co_return;
    // Every session ended with the change: sign out here too and leave.
    co_await signOutAndClose(page);
}
