// Scenes of the sources page (each tab), the crawler page and the audit log,
// signed in as staff against a running service.
#include "gallery/gallery.h"

#include "admin/crawler/audit_log_page.h"
#include "admin/crawler/crawler_page.h"
#include "admin/sources/sources_page.h"
#include "core/base/api_error.h"
#include "core/shell/shell_destinations.h"
#include "core/state/app_state.h"
#include "core/state/local_store.h"
#include "core/service/secret_store.h"
#include "kit/layers/navigator.h"
#include "kit/style/app_theme.h"
#include "library/downloads/downloads_folder.h"

#include <QApplication>
#include <QDir>
#include <QUuid>
#include <QVBoxLayout>
#include <iostream>

namespace {
struct StaffRoot
{
    std::unique_ptr<QWidget> view;
    AppState* state = nullptr;
    Navigator* navigator = nullptr;
};

QCoro::Task<StaffRoot*> staffRoot(StaffRoot* root, const SceneArgs& args)
{
    applyAppTheme(*qApp);
    root->view = std::make_unique<QWidget>();
    root->view->resize(args.size);
    const QString folder = QDir::temp().filePath(QStringLiteral("qv-gallery-sources-") +
                                                 QUuid::createUuid().toString(QUuid::WithoutBraces));
    root->state = new AppState(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder),
                               std::make_shared<DownloadsFolder>(folder + QStringLiteral("/downloads")),
                               root->view.get());
    provideAppState(root->view.get(), root->state);
    static ShellDestinations destinations;
    installDestinations(root->view.get(), &destinations);
    root->navigator = new Navigator(root->view.get());
    auto* box = new QVBoxLayout(root->view.get());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(root->navigator);
    co_await root->state->restored().wait();
    try {
        const Json data = co_await root->state->apiClient().apiPost(
            QStringLiteral("/auth/login"), Json{{"identifier", "staff"}, {"password", "staff-pass-1"}});
        co_await root->state->completeSignIn(data);
    } catch (const ApiError& e) {
        std::cerr << "qv-gallery: sign-in failed: " << e.message().toStdString() << '\n';
    }
    co_return root;
}

QCoro::Task<std::unique_ptr<QWidget>> showStaffPage(SceneArgs args, std::function<QWidget*(AppState*)> make,
                                                    std::function<void(QWidget*)> after = {})
{
    StaffRoot root;
    co_await staffRoot(&root, args);
    QWidget* page = make(root.state);
    root.navigator->pushRoute(std::make_unique<Route>([page] { return page; }), false);
    root.view->show();
    co_await Gallery::settle(100);
    if (after)
        after(page);
    co_await Gallery::settle(args.intValue(QStringLiteral("wait-ms"), 1600));
    co_return std::move(root.view);
}
} // namespace

// admin-sources --origin URL [--tab sources|runs|domains] [--texts]
QV_GALLERY_SCENE("admin-sources", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    const QString tab = args.value(QStringLiteral("tab"), QStringLiteral("sources"));
    const int index = tab == QLatin1String("runs") ? 1 : tab == QLatin1String("domains") ? 2 : 0;
    return showStaffPage(args, [](AppState* state) -> QWidget* { return new SourcesPage(state); },
                         [index](QWidget* page) { static_cast<SourcesPage*>(page)->showTab(index); });
});

// admin-crawler --origin URL [--texts]
QV_GALLERY_SCENE("admin-crawler", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    return showStaffPage(args, [](AppState* state) -> QWidget* { return new CrawlerPage(state); });
});

// admin-audit --origin URL [--texts]
QV_GALLERY_SCENE("admin-audit", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    return showStaffPage(args, [](AppState* state) -> QWidget* { return new AuditLogPage(state); });
});
