#pragma once
// The three ways every administration page writes: run a change and refresh
// on success (emptying the title-detail cache), confirm a delete first, and
// copy an id with a snack.
#include "core/base/json.h"
#include "core/service/service_request.h"
#include "kit/forms/form_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class AppState;
class QWidget;

using AdminAction = std::function<QCoro::Task<Json>()>;

inline const QString kAdminDoneText = QStringLiteral("انجام شد");
inline const QString kAdminDeletedText = QStringLiteral("حذف شد");
inline const QString kAdminIdCopiedText = QStringLiteral("شناسه کپی شد");

// Runs `action` with a snack; only on success empties the title-detail cache
// (of the state taken before waiting, so it happens even when the page has
// closed meanwhile) and then calls `refresh` (while the page is still shown).
// Completes with whether it succeeded.
QCoro::Task<bool> runActionAndRefresh(QWidget* context, std::function<void()> refresh, AdminAction action,
                                      QString successText = kAdminDoneText);

// "<thing> حذف شود؟"; on yes, while the page is still shown, runs the delete
// through runActionAndRefresh with "حذف شد".
QCoro::Task<bool> confirmDeleteAndRun(QWidget* context, std::function<void()> refresh, QString thing,
                                      AdminAction deleteAction);

// Copies `text` (or shows it for copying by hand); once copied, a snack.
QCoro::Task<> copyIdWithSnack(QWidget* context, QString text, QString snackText = kAdminIdCopiedText);

// Sends one of the panel's prepared requests through the state's client (an
// ApiError when the state is gone).
QCoro::Task<Json> sendAdminRequest(QPointer<AppState> state, ServiceRequest request);

// The first `cap` objects of a reply's "items".
std::vector<Json> boundedItems(const Json& reply, size_t cap);

// The loader of a list the service returns whole (or bounded by the limit
// the request asks for): one page {"items": the reply's items, at most
// `cap`}, with no total, so the list never offers more.
QCoro::Task<Json> loadWholeList(QPointer<AppState> state, ServiceRequest request, size_t cap = size_t(-1));

// The form dialog of one record: its submit sends the request `requestFor`
// builds from the collected values; once submitted, while the page is still
// shown, `refresh` runs.
QCoro::Task<> submitAdminForm(QWidget* context, std::vector<Field> fields,
                              std::function<ServiceRequest(Json values)> requestFor, std::function<void()> refresh,
                              QString title, QString submitText = QStringLiteral("ذخیره"), bool keepEmpty = false);

// Awaits an action whose outcome its caller does not need (so that it can be
// launched detached).
QCoro::Task<> ignoreOutcome(QCoro::Task<bool> task);
