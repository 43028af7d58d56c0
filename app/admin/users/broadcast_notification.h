#pragma once
// The form that sends a notification to one user (opened from a user's row
// with its id) or to everyone (opened without one, from the dashboard). An
// emptied id field sends to everyone; an id typed in sends to that user.
#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// Completes when the form has closed; after a sent broadcast whose reply
// names the number of recipients, a snack says so.
QCoro::Task<> broadcastNotification(QWidget* context, QString userId = QString());
