#pragma once
// The raw-JSON viewer: a reply written with a two-space indent in its own key
// order, selectable, left to right, monospace, with "کپی" and "بستن".
#include "core/base/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class QWidget;

// The exact text the viewer shows (and copies).
QString jsonDetailsText(const Json& value);

// The viewer's card (its body and its two actions), as the dialog shows it.
QWidget* buildJsonDetailsCard(const QString& title, const Json& value);

// Completes when the dialog closes.
QCoro::Task<> showJsonDetails(QWidget* context, QString title, Json value);

// Fetches a record and, while the page is shown, opens the viewer on it. An
// ApiError becomes a snack and opens nothing; other failures pass on.
QCoro::Task<> fetchAndShowJson(QWidget* context, QString title, std::function<QCoro::Task<Json>()> fetch);
