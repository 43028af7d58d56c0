/*
 * Lists the users and runs what staff do to them, each operation as a coroutine. An operation
 * first gets its API object from the page, then passes a request to a form, a confirmation or a
 * plain action runner, together with the row's reload where the list may change. User records and
 * the API object are copied into the lambdas, since dialogs and replies outlast the call that
 * started them. Row and page callbacks hold the page weakly and do nothing once it is gone.
 */
#include "admin/users/admin_users_page.h"

#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_search_box.h"
#include "admin/kit/admin_searched_list.h"
#include "admin/kit/admin_toolbar.h"
#include "admin/kit/more_menu_button.h"
#include "admin/users/broadcast_notification.h"
#include "admin/users/users_model.h"
#include "core/base/launch.h"
#include "core/models/models_json.h"
#include "core/service/admin_users_api.h"
#include "core/service/api_client_scope.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/lists/paged_list.h"
#include "kit/media/avatar_ring.h"
#include "kit/media/page_scaffold.h"

#include <QPointer>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// Throws for a null context as well as for a missing client. The operations call it before their
// first wait, so no dialog opens when there is nothing to send through; inside a coroutine the
// exception reaches whoever awaits it.
AdminUsersApi usersApi(QWidget* context)
{
    ApiClient* client = context ? apiClientOf(context) : nullptr;
    if (!client)
        throw std::runtime_error("The users page has no service client");
    return AdminUsersApi(*client);
}
} // namespace

// The context is used only before the wait, so the page may close while the request is running.
// The query is taken by value to stay valid across it.
QCoro::Task<Json> loadAdminUsers(QWidget* context, QString query, int offset, int limit)
{
    const AdminUsersApi api = usersApi(context);
    Json reply = co_await api.send(AdminUserRequests::list(query, offset, limit));
    co_return reply;
}

// The request is made from the user as the row was given it plus the form's values.
QCoro::Task<> changeUserRole(QWidget* context, Json user, std::function<void()> reload)
{
    const QPointer<QWidget> page(context);
    const AdminUsersApi api = usersApi(context);
    auto submit = [api, user](Json values) -> QCoro::Task<> { co_await api.send(changeUserRoleRequest(user, values)); };
    const bool done = co_await showFormDialog(context, changeUserRoleFields(user), submit, UsersText::changeRole);
    // Reloads only after a completed form, with the page still open: a cancelled dialog changed
    // nothing, and a closed page has no list to renew.
    if (done && reload && isScreenOpen(page))
        reload();
}

// Has no dialog of its own. The request is built from the user record alone, so the direction of
// the change follows from the record as the row last received it; a stale row would send what
// fitted its old state.
QCoro::Task<> setUserActive(QWidget* context, Json user, std::function<void()> reload)
{
    const AdminUsersApi api = usersApi(context);
    auto action = [api, user]() -> QCoro::Task<Json> {
        Json reply = co_await api.send(setUserActiveRequest(user));
        co_return reply;
    };
    co_await runActionAndRefresh(context, std::move(reload), action);
}

// Hands back whether the form was completed instead of taking a reload, so the caller decides what
// to refresh.
QCoro::Task<bool> createUser(QWidget* context)
{
    const AdminUsersApi api = usersApi(context);
    // The values (the password among them) go only into this request.
    auto submit = [api](Json values) -> QCoro::Task<> { co_await api.send(createUserRequest(values)); };
    const bool done = co_await showFormDialog(context, createUserFields(), submit, UsersText::newUser, UsersText::create);
    co_return done;
}

// The action is only handed over here; confirmDeleteAndRun gets it along with the reload and the
// words naming what is deleted.
QCoro::Task<> deleteUser(QWidget* context, Json user, std::function<void()> reload)
{
    const AdminUsersApi api = usersApi(context);
    AdminAction action = [api, user]() -> QCoro::Task<Json> {
        Json reply = co_await api.send(deleteUserRequest(user));
        co_return reply;
    };
    co_await confirmDeleteAndRun(context, std::move(reload), UsersText::thisUser, action);
}

QWidget* buildAdminUserRow(QWidget* context, const Json& user, std::function<void()> reload)
{
    const QPointer<QWidget> page(context);
    AdminListTile::Fields f;
    // Must be set before the avatar is made, which takes its name from f.title.
    f.title = adminUserName(user);
    auto* avatar = new UserAvatar(f.title, AdminUsersPage::kAvatarSize, false, adminUserAvatarUrl(user));
    avatar->setOpacity(adminUserAvatarOpacity(user));
    f.leading = avatar;
    for (const AdminUserChip& chip : adminUserChips(user))
        f.chips.push_back(new StatusChip(chip.text, chip.tone, chip.icon));
    const QString email = adminUserEmailLine(user);
    // An empty email line is left out, so it takes no place in the row.
    if (!email.isEmpty())
        f.meta << email;

    // Each handler owns its copies, because the menu can be used long after the user reference has
    // gone. They launch detached coroutines, as a menu callback cannot wait for one.
    AdminUserHandlers h;
    h.changeRole = [page, user, reload] {
        if (page)
            launchDetached(changeUserRole(page, user, reload), "Change a user's role");
    };
    h.setActive = [page, user, reload] {
        if (page)
            launchDetached(setUserActive(page, user, reload), "Set a user active");
    };
    // Notifying and copying need only the id and get no reload, since neither edits the user's
    // record.
    h.broadcast = [page, id = idOf(user)] {
        if (page)
            launchDetached(broadcastNotification(page, id), "Notify a user");
    };
    h.copyId = [page, id = idOf(user)] {
        if (page)
            launchDetached(copyIdWithSnack(page, id), "Copy a user id");
    };
    h.remove = [page, user, reload] {
        if (page)
            launchDetached(deleteUser(page, user, reload), "Delete a user");
    };
    // Has to follow the assignments above: h is moved into the menu, so a handler set later would
    // not reach it.
    f.actions.push_back(new MoreMenuButton(adminUserMenu(user, std::move(h))));
    return new AdminListTile(std::move(f));
}

// Callbacks made here touch m_results, which is created further down, so none of them may run
// before the constructor has finished.
AdminUsersPage::AdminUsersPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AdminUsersPage"));
    const QPointer<AdminUsersPage> self(this);
    m_search = new AdminSearchBox(UsersText::searchHint, [self](const QString& q) {
        if (self)
            self->setQuery(q);
    });
    auto* create = new PrimaryButton(UsersText::newUser);
    create->setIcon(Icon("person_add"));
    create->setOnTap([self] {
        if (!self)
            return;
        // createUser resolves to true only for a completed form. The page may have closed in the
        // meantime, so self is tested again before the refresh; it is rewrapped because
        // isScreenOpen works on a QPointer<QWidget>.
        launchDetached(createUser(self).then([self](bool made) {
                           if (made && self && isScreenOpen(QPointer<QWidget>(self.data())))
                               self->refreshList();
                       }),
                       "Create a user");
    });

    // Binds one query and returns the loader for its pages. If the page has gone, self converts to
    // null and loadAdminUsers fails with an exception instead of returning an empty list.
    auto loaderFor = [self](QString query) -> PagedList::Loader {
        return [self, query](int offset, int limit) -> QCoro::Task<Json> {
            Json reply = co_await loadAdminUsers(self, query, offset, limit);
            co_return reply;
        };
    };
    // The row receives the list's reload callback, which its role, active and delete handlers pass
    // on to their operations.
    auto rows = [self](const Json& item, PagedList::ReloadCallback reload) -> QWidget* {
        return buildAdminUserRow(self, item, std::move(reload));
    };
    m_results = new AdminSearchedList(std::move(loaderFor), std::move(rows), UsersText::empty, Icon("person_search"));

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AdminToolbar(m_search, nullptr, {create}, QMargins(16, 12, 16, 0)));
    column->addWidget(m_results, 1);

    PageScaffoldSpec spec;
    spec.title = UsersText::pageTitle;
    spec.subtitle = UsersText::pageSubtitle;
    spec.icon = Icon("people");
    spec.body = body;
    spec.maxContentWidth = kMaxContentWidth;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new PageScaffold(std::move(spec)));
}

// Query, key and refresh counter live in m_results; the page only forwards, so there is no second
// copy to keep in step.
QString AdminUsersPage::query() const { return m_results->query(); }
int AdminUsersPage::refreshCount() const { return m_results->refreshCount(); }
QString AdminUsersPage::listKey() const { return m_results->listKey(); }
PagedList* AdminUsersPage::list() const { return m_results->list(); }
void AdminUsersPage::setQuery(const QString& query) { m_results->setQuery(query); }
void AdminUsersPage::refreshList() { m_results->refreshList(); }
