// Scenes of the account screens against a running service: the account page,
// the avatar maker, the support tickets and one ticket. Each signs in with a
// demo account first (--identifier / --password, the viewer by default;
// --staff signs in as the staff user).
#include "gallery/gallery.h"

#include "core/shell/shell_destinations.h"
#include "core/account/account_page.h"
#include "core/state/app_state.h"
#include "core/account/avatar_maker_page.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "core/service/secret_store.h"
#include "core/support/ticket_page.h"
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

// A window-like root: the AppState scope and a navigator filling it.
struct SceneRoot
{
    std::unique_ptr<QWidget> view;
    AppState* state = nullptr;
    Navigator* navigator = nullptr;
};

SceneRoot makeRoot(const SceneArgs& args)
{
    SceneRoot root;
    root.view = std::make_unique<QWidget>();
    root.view->resize(args.size);
    const QString folder = QDir::temp().filePath(QStringLiteral("qv-gallery-account-") +
                                                 QUuid::createUuid().toString(QUuid::WithoutBraces));
    root.state = new AppState(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder),
                              std::make_shared<DownloadsFolder>(folder + QStringLiteral("/downloads")), root.view.get());
    provideAppState(root.view.get(), root.state);
    static ShellDestinations destinations;
    installDestinations(root.view.get(), &destinations);
    root.navigator = new Navigator(root.view.get());
    auto* box = new QVBoxLayout(root.view.get());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(root.navigator);
    return root;
}

QCoro::Task<bool> signIn(AppState* state, SceneArgs args)
{
    co_await state->restored().wait();
    const bool staff = args.flag(QStringLiteral("staff"));
    const QString identifier = args.value(QStringLiteral("identifier"), staff ? QStringLiteral("staff") : QStringLiteral("viewer"));
    const QString password =
        args.value(QStringLiteral("password"), staff ? QStringLiteral("staff-pass-1") : QStringLiteral("viewer-pass-1"));
    Json body = Json::object();
    body["identifier"] = toStd(identifier);
    body["password"] = toStd(password);
    try {
        const QString path = QStringLiteral("/auth/login");
        const std::optional<Json> sent = body;
        const Json data = co_await state->apiClient().apiPost(path, sent);
        co_await state->completeSignIn(data);
    } catch (const ApiError& e) {
        std::cerr << "qv-gallery: sign-in failed: " << e.message().toStdString() << '\n';
        co_return false;
    }
    co_return true;
}

// Shows `page` as the navigator's first page and lets it settle.
QCoro::Task<> showPage(SceneRoot& root, QWidget* page, int settleMs)
{
    root.navigator->pushRoute(std::make_unique<Route>([page] { return page; }), false);
    root.view->show();
    co_await Gallery::settle(settleMs);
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
    SceneRoot root = makeRoot(args);
    if (!args.flag(QStringLiteral("signed-out")))
        co_await signIn(root.state, args);
    auto* page = new AccountPage;
    co_await showPage(root, page, 100);
    co_await waitForLoader(page->sessionsLoader());
    co_await Gallery::settle(900);
    co_return std::move(root.view);
});

// avatar-maker --origin URL [--staff] [--random] [--scroll N]
QV_GALLERY_SCENE("avatar-maker", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    SceneRoot root = makeRoot(args);
    co_await signIn(root.state, args);
    auto* page = new AvatarMakerPage;
    co_await showPage(root, page, 100);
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
    SceneRoot root = makeRoot(args);
    co_await signIn(root.state, args);
    auto* page = new SupportPage;
    co_await showPage(root, page, 100);
    for (int waited = 0; waited < 5000 && (!page->list() || page->list()->state()->isLoading()); waited += 50)
        co_await Gallery::settle(50);
    co_await Gallery::settle(900);
    co_return std::move(root.view);
});

// ticket --origin URL --id ID [--staff] [--reply TEXT]
QV_GALLERY_SCENE("ticket", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    SceneRoot root = makeRoot(args);
    co_await signIn(root.state, args);
    auto* page = new TicketPage(args.value(QStringLiteral("id"), QStringLiteral("tk-demo-1")));
    co_await showPage(root, page, 100);
    co_await waitForLoader(page->loader());
    if (args.named.contains(QStringLiteral("reply")))
        page->replyDocument()->setPlainText(args.value(QStringLiteral("reply")));
    co_await Gallery::settle(900);
    co_return std::move(root.view);
});
