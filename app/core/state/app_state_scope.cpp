/*
 * Attaches an AppState to a widget and lets the widgets below find it, subscribe to it or wait for
 * it. Subscriptions and delayed starts are helper objects owned by the view, so they end with it.
 * A view built before it has a place in the window should use startInScope, because watchAppState
 * looks up the state just once, when it is called.
 */
#include "core/state/app_state_scope.h"
#include "core/base/widget_scope.h"
#include "core/service/api_client_scope.h"
#include "core/state/app_state.h"
#include "library/downloads/download_manager_scope.h"

#include <QDebug>
#include <QEvent>
#include <QWidget>
#include <stdexcept>

namespace {
const char* const kScopeProperty = "quorvaneAppState";

AppState* findAppState(const QWidget* widget)
{
    return qobject_cast<AppState*>(findInScope(widget, kScopeProperty));
}

// Holds a view's subscription; replaced when the view subscribes again.
class AppStateWatch : public QObject
{
public:
    static inline const QString kName = QStringLiteral("quorvaneAppStateWatch");
    explicit AppStateWatch(QObject* view) : QObject(view) { setObjectName(kName); }
    ~AppStateWatch() override { QObject::disconnect(connection); }
    QMetaObject::Connection connection;
};

// Waits on the view's show events for the first one inside a scope.
class ScopeStart : public QObject
{
public:
    ScopeStart(QWidget* view, std::function<void(AppState&)> start)
        : QObject(view), m_view(view), m_start(std::move(start))
    {
        view->installEventFilter(this);
    }

    // Runs the start when the view is shown inside a scope; true then.
    bool tryStart()
    {
        AppState* state = m_view->isVisible() ? findAppState(m_view) : nullptr;
        if (!state)
            return false;
        // All of this comes before the start runs, so a show event caused by the start cannot run
        // it again. The function is moved to a local because the start may destroy the view and
        // this object with it. deleteLater is used since the call may come from this object's own
        // eventFilter.
        m_view->removeEventFilter(this);
        const auto start = std::move(m_start);
        deleteLater();
        start(*state);
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view && event->type() == QEvent::Show && m_start)
            tryStart();
        return false;
    }

private:
    QWidget* m_view;
    std::function<void(AppState&)> m_start;
};
} // namespace

void provideAppState(QWidget* scope, AppState* state)
{
    provideInScope(scope, kScopeProperty, state);
    provideApiClient(scope, state ? &state->apiClient() : nullptr);
    provideDownloadManager(scope, state ? &state->downloads() : nullptr);
}

AppState* appStateOf(const QWidget* widget)
{
    return findAppState(widget);
}

AppState* watchAppState(QWidget* view, std::function<void()> rebuild)
{
    return watchAppState(view, AppState::allAreas(), std::move(rebuild));
}

AppState* watchAppState(QWidget* view, StateAreas areas, std::function<void()> rebuild)
{
    AppState* found = findAppState(view);
    if (!found)
        return nullptr;
    AppState& state = *found;
    // The cast relies on the name alone: AppStateWatch has no Q_OBJECT for qobject_cast to check,
    // so no other direct child of a view may use kName.
    auto* watch = static_cast<AppStateWatch*>(
        view->findChild<QObject*>(AppStateWatch::kName, Qt::FindDirectChildrenOnly));
    if (watch)
        QObject::disconnect(watch->connection);
    else
        watch = new AppStateWatch(view);
    watch->connection = QObject::connect(
        &state, &AppState::areasChanged, view, [areas, rebuild = std::move(rebuild)](StateAreas changed) {
            // A notification without areas, such as the search history's, matches no mask, so it
            // rebuilds nothing even for a view that watches allAreas.
            if (!(changed & areas))
                return;
            // An exception must not leave a slot and pass through Qt's signal emission; caught
            // here, it also lets the other views get their notification.
            try {
                rebuild();
            } catch (const std::exception& e) {
                qDebug().noquote() << "View rebuild failed:" << e.what();
            } catch (...) {
                qDebug().noquote() << "View rebuild failed";
            }
        });
    return found;
}

void startInScope(QWidget* view, std::function<void(AppState&)> start)
{
    (new ScopeStart(view, std::move(start)))->tryStart();
}
