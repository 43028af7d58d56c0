#pragma once
// Runs a change sent to the service and reports its outcome in a snack bar:
// the answer's "message" (or the caller's own text) on success, the error's
// message on a service failure. Other failures pass to the caller.
#include "core/base/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The text shown on success: the answer's "message" when it is a text, else `successText`.
std::optional<QString> successMessageOf(const Json& answer, const std::optional<QString>& successText);

// Completes with true on success and false on an ApiError. `screen` is the
// calling screen: once it has closed nothing is shown.
QCoro::Task<bool> runWithSnack(QWidget* screen, std::function<QCoro::Task<Json>()> action,
                               std::optional<QString> successText = std::nullopt);
// For actions whose answer carries nothing to show.
QCoro::Task<bool> runWithSnack(QWidget* screen, std::function<QCoro::Task<>()> action,
                               std::optional<QString> successText = std::nullopt);
