/*
 * Shows the notifications as a paged list with actions to read, open and delete them. The
 * constructor lays out the frame, and start() follows once the app state is at hand, hooking up
 * the subtitle and building the first list. Each loaded page writes the reply's unread count into
 * the session, which is where the subtitle reads it. Actions send a request and then refresh:
 * those for the whole list build a new one, those for a single row call the reload callback the
 * list gave that row. Since the page can be destroyed during any wait, the coroutines hold guarded
 * pointers or their own copies.
 */
#include "library/notifications/notifications_page.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/models/models_json.h"
#include "core/service/api_client_scope.h"
#include "core/service/notifications_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
#include "kit/controls/icon_action_button.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/copy_or_show.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/run_with_snack.h"
#include "kit/layers/snack_bar.h"
#include "kit/lists/paged_list.h"
#include "kit/media/page_scaffold.h"
#include "library/notifications/notification_rules.h"
#include "library/notifications/notification_tile.h"

#include <QVBoxLayout>
#include <stdexcept>

const QString NotificationsPage::kReadAllText = QStringLiteral("خواندن همه");
const QString NotificationsPage::kClearAllText = QStringLiteral("حذف همه");
const QString NotificationsPage::kClearQuestion = QStringLiteral("همه‌ی اعلان‌ها حذف شوند؟");
const QString NotificationsPage::kEmptyText = QStringLiteral("اعلانی ندارید");

namespace {
// Wraps a request so that it is sent only when the returned function is called. That function is a
// coroutine lambda, whose captures live in the function object and not in the coroutine, so the
// object must be kept until the task has finished.
std::function<QCoro::Task<Json>()> sending(QPointer<ApiClient> client, ServiceRequest request)
{
    return [client, request]() -> QCoro::Task<Json> {
        // With the client gone the task ends normally with a null answer; nothing is sent and
        // nothing is thrown.
        if (!client)
            co_return Json();
        Json answer = co_await NotificationsApi(*client).send(request);
        co_return answer;
    };
}
} // namespace

NotificationsPage::NotificationsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NotificationsPage"));
    QPointer<NotificationsPage> self(this);
    m_readAll = new IconActionButton(Icon("done_all_rounded"), kReadAllText, [self] {
        if (self)
            launchDetached(self->readAll(), "Read all notifications");
    }, Palette::success);
    m_clearAll = new IconActionButton(Icon("delete_sweep_rounded"), kClearAllText, [self] {
        if (self)
            launchDetached(self->clearAll(), "Clear the notifications");
    }, Palette::danger);
    m_holder = new QWidget;
    m_holderLayout = new QVBoxLayout(m_holder);
    m_holderLayout->setContentsMargins(0, 0, 0, 0);
    PageScaffoldSpec spec;
    spec.title = QStringLiteral("اعلان‌ها");
    // A starting value, replaced when start() reads the session's count.
    spec.subtitle = unreadSubtitle(0);
    spec.icon = Icon("notifications_rounded");
    spec.actions = {m_readAll, m_clearAll};
    spec.body = m_holder;
    spec.maxContentWidth = kMaxContentWidth;
    m_scaffold = new PageScaffold(std::move(spec));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_scaffold);
    startInScope(this, [this](AppState&) { start(); });
}

void NotificationsPage::start()
{
    QPointer<NotificationsPage> self(this);
    // Set up before the first list is built, so the watch is already in place when the first reply
    // stores its count.
    watchAppState(this, StateArea::account, [self] {
        if (self)
            self->updateSubtitle();
    });
    updateSubtitle();
    buildList();
}

void NotificationsPage::updateSubtitle()
{
    const AppState* state = appStateOf(this);
    m_scaffold->setSubtitle(unreadSubtitle(state ? state->session().unreadNotifications() : 0));
}

void NotificationsPage::buildList()
{
    // The old list is hidden at once because deleteLater() destroys it only when control is back
    // in the event loop; out of the layout but still visible, it would overlap the new one until
    // then.
    if (m_list) {
        m_holderLayout->removeWidget(m_list);
        m_list->hide();
        m_list->deleteLater();
    }
    QPointer<NotificationsPage> self(this);
    auto loader = [self](int offset, int limit) -> QCoro::Task<Json> {
        QPointer<AppState> state(self ? appStateOf(self) : nullptr);
        // A missing state is raised as an error, so it cannot pass for an empty page of results.
        if (!state)
            throw std::runtime_error("The notifications page has no app state");
        Json reply = co_await NotificationsApi(state->apiClient()).send(NotificationRequests::page(offset, limit));
        // Checked again because the state may have gone during the request. The page itself is not
        // needed here, so the count is stored even if the page was closed meanwhile.
        if (state)
            state->session().setUnreadCount(intOrZero(memberOf(reply, "unread")));
        co_return reply;
    };
    // Each row carries its own gap below the tile. The callbacks copy the item and the reload
    // function, as they run long after this call has returned.
    auto row = [self](const Json& item, PagedList::ReloadCallback reload) -> QWidget* {
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, kTileGap);
        column->addWidget(new NotificationTile(
            item,
            [self, item, reload] {
                if (self)
                    launchDetached(self->openNotification(item, reload), "Open a notification");
            },
            [self, item, reload] {
                if (self)
                    launchDetached(self->deleteNotification(item, reload), "Delete a notification");
            }));
        return holder;
    };
    m_list = new PagedList(loader, row, {}, kEmptyText, Icon("notifications_none_rounded"));
    m_list->setObjectName(QStringLiteral("NotificationsList"));
    m_holderLayout->addWidget(m_list);
}

QCoro::Task<> NotificationsPage::readAll()
{
    QPointer<NotificationsPage> self(this);
    const bool ok = co_await runWithSnack(this, sending(apiClientOf(this), NotificationRequests::markAllRead()));
    // Tested after the wait, since the user may have left the screen by then. After a failure the
    // present list stays as it is.
    if (ok && isScreenOpen(QPointer<QWidget>(self.data()))) {
        ++self->m_reloads;
        self->buildList();
    }
}

QCoro::Task<> NotificationsPage::clearAll()
{
    QPointer<NotificationsPage> self(this);
    const bool confirmed = co_await confirmDialog(this, kClearQuestion);
    // The page can disappear while the question is open, so it is checked before its client is
    // looked up.
    if (!confirmed || !self)
        co_return;
    const bool ok = co_await runWithSnack(self, sending(apiClientOf(self), NotificationRequests::clearAll()));
    if (ok && isScreenOpen(QPointer<QWidget>(self.data()))) {
        ++self->m_reloads;
        self->buildList();
    }
}

// Both parameters are taken by value on purpose: the reload may delete the tile whose callback
// started this coroutine, and references into it would dangle after the first wait. An unread
// notification is marked and the list reloaded before its link is followed; one already read goes
// straight to the link.
QCoro::Task<> NotificationsPage::openNotification(Json notification, std::function<void()> reloadList)
{
    QPointer<NotificationsPage> self(this);
    if (!isNotificationRead(notification)) {
        const bool ignored = co_await runWithSnack(
            this, sending(apiClientOf(this), NotificationRequests::markRead(notificationId(notification))));
        // A failed mark does not stop the tap: the list is still reloaded and the link still
        // followed.
        Q_UNUSED(ignored);
        if (self && reloadList)
            reloadList();
    }
    if (!isScreenOpen(QPointer<QWidget>(self.data())))
        co_return;
    const Json link = notification.value("link", Json());
    const QString text = link.is_string() ? QString::fromStdString(link.get<std::string>()) : QString();
    // Without a link the target is the empty alternative, neither branch matches, and the tap ends
    // here.
    const NotificationTarget target = notificationTarget(text);
    if (const auto* open = std::get_if<OpenTitleTarget>(&target)) {
        Title title;
        // Only the id is known from the link; the other fields of the title keep their defaults.
        title.id = open->id;
        if (Destinations* destinations = destinationsOf(self))
            co_await destinations->openTitle(self, title, std::nullopt);
    } else if (const auto* copy = std::get_if<CopyLinkTarget>(&target)) {
        const bool copied = co_await copyOrShow(self, copy->link);
        if (copied && isScreenOpen(QPointer<QWidget>(self.data())))
            showAppSnackBar(self, kNotificationLinkCopiedText);
    }
}

// The list is reloaded whether or not the removal succeeded, so its rows come from the service
// again and are not edited locally.
QCoro::Task<> NotificationsPage::deleteNotification(Json notification, std::function<void()> reloadList)
{
    const bool ignored = co_await runWithSnack(
        this, sending(apiClientOf(this), NotificationRequests::remove(notificationId(notification))));
    Q_UNUSED(ignored);
    if (reloadList)
        reloadList();
}
