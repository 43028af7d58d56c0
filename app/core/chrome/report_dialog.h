#pragma once
// The one report dialog of the client, for a title, a link or a comment: a
// reason among five and an optional description, sent to the service.
#include "kit/forms/field.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <utility>
#include <vector>

class QWidget;

// Value -> label of the reasons, in display order.
const std::vector<std::pair<QString, QString>>& reportReasons();

// The dialog's two fields; the reason starts at "broken_link" for a link,
// else at "other".
std::vector<Field> reportFields(const QString& entityType);

// Sign-in gate, then the dialog; its submit sends the report. After a
// successful submit whose answer held a message, a snack shows it while the
// caller is still shown. Cancelling sends nothing.
QCoro::Task<> reportContent(QWidget* context, QString entityType, QString entityId);

extern const QString kReportTitle;
