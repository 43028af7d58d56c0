#pragma once
// The comments and reports queues (status queues of the admin kit), the
// rows of the three moderation pages and the writes they make.
#include "admin/kit/status_queue_page.h"
#include "core/base/json.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class AppState;
class PagedList;

class AdminCommentsQueue : public StatusQueuePage
{
    Q_OBJECT
public:
    explicit AdminCommentsQueue(AppState* state, QWidget* parent = nullptr);
};

class AdminReportsQueue : public StatusQueuePage
{
    Q_OBJECT
public:
    explicit AdminReportsQueue(AppState* state, QWidget* parent = nullptr);
};

// The rows, acting on `context` (their page) and reloading with `reload`.
QWidget* buildAdminCommentRow(QWidget* context, const Json& comment, std::function<void()> reload);
QWidget* buildAdminReportRow(QWidget* context, const Json& report, std::function<void()> reload);
QWidget* buildAdminPlaylistRow(QWidget* context, const Json& playlist, std::function<void()> reload);

// PATCH of a comment's or a playlist's status, with a snack; the list reloads on success.
QCoro::Task<> setCommentStatus(QWidget* context, Json comment, QString status, std::function<void()> reload);
QCoro::Task<> setPlaylistStatus(QWidget* context, Json playlist, QString status, std::function<void()> reload);
// The report form for "resolved" or "rejected"; the queue reloads once it was sent.
QCoro::Task<> resolveReport(QWidget* context, Json report, QString status, std::function<void()> reload);
