// Scenes of the users page and the three moderation pages, signed in as
// staff against a running service.
#include "core/state/app_state.h"
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "admin/kit/admin_filter_chips.h"
#include "admin/kit/admin_search_box.h"
#include "admin/moderation/admin_playlists_page.h"
#include "admin/moderation/moderation_queues.h"
#include "admin/users/admin_users_page.h"
#include "kit/lists/paged_list.h"
#include "kit/style/app_theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Shows a staff page on a signed-in scene root, applies the status or the search text from the
// arguments, and returns the view once the page's list has stopped loading. The filter goes in
// after the page is shown and before waitForList, so the wait also covers the reload it causes.
// waitForList takes a getter and not a list, and asks it again at each check. The callers' getters
// hold the page in a QPointer, so a page deleted meanwhile gives null and not a dangling pointer.
QCoro::Task<> waitForList(std::function<PagedList*()> list)
{
    // Gives a load time to begin; a list that has not started yet would also report that it is not
    // loading.
    co_await Gallery::settle(100);
    // A null list counts as not ready, so a page that is gone uses up the 5000 ms limit.
    co_await Gallery::waitUntil([list] { return list() && !list()->state()->isLoading(); }, 5000);
    // Runs even if the load was quick, so the whole wait takes at least 1500 ms.
    co_await Gallery::settle(1400);
}

QCoro::Task<std::unique_ptr<QWidget>> showQueue(SceneArgs args, bool comments)
{
    applyAppTheme(*qApp);
    Gallery::SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("moderation"));
    co_await Gallery::signInAs(root.state, QStringLiteral("staff"), QStringLiteral("staff-pass-1"));
    // The casts give both branches one type; pointers to two sibling classes have no common type
    // for the conditional operator.
    StatusQueuePage* page = comments ? static_cast<StatusQueuePage*>(new AdminCommentsQueue(root.state))
                                     : static_cast<StatusQueuePage*>(new AdminReportsQueue(root.state));
    co_await Gallery::showFirstPage(root, page);
    // Tests for the option's presence, not its text: without --status the page keeps the status it
    // starts with.
    if (args.named.contains(QStringLiteral("status")))
        page->selectStatus(args.value(QStringLiteral("status")));
    const QPointer<StatusQueuePage> p(page);
    co_await waitForList([p] { return p ? p->list() : nullptr; });
    co_return std::move(root.view);
}
} // namespace

// admin-users --origin URL [--query Q] [--texts]: the users list, with Q typed and submitted.
QV_GALLERY_SCENE("admin-users", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    Gallery::SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("users"));
    co_await Gallery::signInAs(root.state, QStringLiteral("staff"), QStringLiteral("staff-pass-1"));
    auto* page = new AdminUsersPage;
    co_await Gallery::showFirstPage(root, page);
    if (args.named.contains(QStringLiteral("query"))) {
        // If the search box holds no line edit, the query is dropped and the scene still goes on.
        if (QLineEdit* edit = page->searchBox()->findChild<QLineEdit*>()) {
            edit->setText(args.value(QStringLiteral("query")));
            // setText does not emit returnPressed, so a Return key press has to follow it to
            // submit the text. sendEvent delivers at once and takes no ownership, which lets both
            // events live on the stack.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &press);
            QCoreApplication::sendEvent(edit, &release);
        }
    }
    const QPointer<AdminUsersPage> p(page);
    co_await waitForList([p] { return p ? p->list() : nullptr; });
    co_return std::move(root.view);
});

// admin-comments --origin URL [--status S] [--texts]
QV_GALLERY_SCENE("admin-comments", [](SceneArgs args) { return showQueue(std::move(args), true); });

// admin-reports --origin URL [--status S] [--texts]
QV_GALLERY_SCENE("admin-reports", [](SceneArgs args) { return showQueue(std::move(args), false); });

// admin-playlists --origin URL [--texts]
QV_GALLERY_SCENE("admin-playlists", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    Gallery::SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("moderation"));
    co_await Gallery::signInAs(root.state, QStringLiteral("staff"), QStringLiteral("staff-pass-1"));
    auto* page = new AdminPlaylistsPage(root.state);
    co_await Gallery::showFirstPage(root, page);
    const QPointer<AdminPlaylistsPage> p(page);
    co_await waitForList([p] { return p ? p->list() : nullptr; });
    co_return std::move(root.view);
});
