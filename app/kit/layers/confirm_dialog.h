#pragma once
// The client's yes/no question: a dialog card with a warning badge, the
// question as its title, an optional explanation, "انصراف" and a confirm
// button ("حذف" unless the caller names it). A dismissal counts as no.
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class DialogCard;
class QWidget;

// The card the question shows in (its two actions close its dialog with false and true).
DialogCard* confirmCard(const QString& question, const std::optional<QString>& body = std::nullopt,
                        const QString& confirmText = QStringLiteral("حذف"));

// Completes with true when the user confirms, false otherwise (cancel, a
// tap outside, Escape, or no navigator to ask on).
QCoro::Task<bool> confirmDialog(QWidget* screen, QString question, std::optional<QString> body = std::nullopt,
                                QString confirmText = QStringLiteral("حذف"));
