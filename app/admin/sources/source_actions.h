#pragma once
// Every action on a source, started from the sources tab. Each captures the
// row's record, completes when its dialogs and requests are done, reports
// its failures itself and does nothing more once the page has closed.
#include "admin/kit/admin_actions.h"
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>

class AppState;
class QWidget;

using SourceRefresh = std::function<void()>;


QCoro::Task<> createSource(QWidget* context, SourceRefresh refresh);
QCoro::Task<> setSourceEnabled(QWidget* context, SourceRefresh refresh, Json source, bool enabled);
QCoro::Task<> runSourceSync(QWidget* context, SourceRefresh refresh, Json source, bool full);
QCoro::Task<> editSyncInterval(QWidget* context, Json source, SourceRefresh refresh);
QCoro::Task<> checkSourceOrigin(QWidget* context, Json source);
QCoro::Task<> registerRedirect(QWidget* context, Json source);
QCoro::Task<> moveSourceToOrigin(QWidget* context, Json source, SourceRefresh refresh);
QCoro::Task<> deleteSourceWithPreview(QWidget* context, Json source, SourceRefresh refresh);
