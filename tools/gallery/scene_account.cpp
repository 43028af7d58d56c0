// Scenes of the account screens against a running service: the account page,
// the avatar maker, the support tickets and one ticket. Each signs in with a
// demo account first (--identifier / --password, the viewer by default;
// --staff signs in as the staff user).
#include "core/state/app_state.h"
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "core/shell/shell_destinations.h"
#include "core/account/account_page.h"
#include "core/account/avatar_maker_page.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "core/service/secret_store.h"
#include "core/support/ticket_page.h"
#include "core/support/support_page.h"
#include "core/support/tickets_page.h"
#include "kit/style/app_theme.h"
#include "kit/media/avatar_spec.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/lists/paged_list.h"
#include "kit/lists/record_loader.h"
#include "library/downloads/downloads_folder.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTextDocument>
#include <QUuid>
#include <QVBoxLayout>
#include <iostream>

namespace {

using Gallery::SceneRoot;

// Signs in as --identifier / --password, or the viewer (the staff user with --staff).
QCoro::Task<bool> signIn(AppState* state, const SceneArgs& args)
{
    const bool staff = args.flag(QStringLiteral("staff"));
    co_return co_await Gallery::signInAs(
        state, args.value(QStringLiteral("identifier"), staff ? QStringLiteral("staff") : QStringLiteral("viewer")),
        args.value(QStringLiteral("password"), staff ? QStringLiteral("staff-pass-1") : QStringLiteral("viewer-pass-1")));
}

template <typename Loader>
QCoro::Task<> waitForLoader(Loader* loader)
{
    for (int waited = 0; loader && waited < 5000 && loader->state()->isLoading(); waited += 50)
        co_await Gallery::settle(50);
}

} // namespace

// account --origin URL [--staff] [--signed-out]
QV_GALLERY_SCENE("account", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("account"));
    if (!args.flag(QStringLiteral("signed-out")))
        co_await signIn(root.state, args);
    auto* page = new AccountPage;
    co_await Gallery::showFirstPage(root, page);
    co_await waitForLoader(page->sessionsLoader());
    co_await Gallery::settle(900);
    co_return std::move(root.view);
});

// avatar-maker --origin URL [--staff] [--random] [--scroll N]
QV_GALLERY_SCENE("avatar-maker", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("account"));
    co_await signIn(root.state, args);
    auto* page = new AvatarMakerPage;
    co_await Gallery::showFirstPage(root, page);
    if (args.flag(QStringLiteral("random")))
        page->setPendingSpec(copyAvatarSpecWith(page->displayedSpec(), {.woman = true, .glasses = 1, .hat = 4}));
    if (const int scroll = args.intValue(QStringLiteral("scroll"), 0); scroll > 0)
        for (QScrollArea* area : page->findChildren<QScrollArea*>())
            if (area->verticalScrollBar()->maximum() > 0)
                area->verticalScrollBar()->setValue(scroll);
    co_await Gallery::settle(900);
    co_return std::move(root.view);
});

// tickets --origin URL [--staff] [--count N]
QV_GALLERY_SCENE("tickets", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("account"));
    co_await signIn(root.state, args);
    auto* page = new SupportPage;
    co_await Gallery::showFirstPage(root, page);
    for (int waited = 0; waited < 5000 && (!page->list() || page->list()->state()->isLoading()); waited += 50)
        co_await Gallery::settle(50);
    co_await Gallery::settle(900);
    co_return std::move(root.view);
});

// ticket --origin URL --id ID [--staff] [--reply TEXT]
QV_GALLERY_SCENE("ticket", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("account"));
    co_await signIn(root.state, args);
    auto* page = new TicketPage(args.value(QStringLiteral("id"), QStringLiteral("tk-demo-1")));
    co_await Gallery::showFirstPage(root, page);
    co_await waitForLoader(page->loader());
    if (args.named.contains(QStringLiteral("reply")))
        page->replyDocument()->setPlainText(args.value(QStringLiteral("reply")));
    co_await Gallery::settle(900);
    co_return std::move(root.view);
});
