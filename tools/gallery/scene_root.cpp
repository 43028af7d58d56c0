/*
 * Sets up the surroundings that scenes with real pages run in, in two forms. The light one ties a
 * state and a navigator to a bare widget, which can then sign in and show a single page; the full
 * one puts a state into a complete app root and returns its shell. Both keep secrets in memory and
 * files in temporary folders, and the waits let the event loop run on. In either form the widget
 * owns the state, so raw pointers taken from it last only as long as that widget.
 */
#include "gallery/scene_root.h"

#include "core/base/json.h"
#include "core/service/api_client.h"
#include "core/base/api_error.h"
#include "core/service/secret_store.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "core/shell/home_shell.h"
#include "core/shell/shell_destinations.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "kit/media/app_network_image.h"
#include "library/downloads/downloads_folder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <QVBoxLayout>
#include <iostream>
#include <stdexcept>

namespace Gallery {

SceneRoot makeSceneRoot(const SceneArgs& args, const QString& folderTag)
{
    SceneRoot root;
    root.view = std::make_unique<QWidget>();
    root.view->resize(args.size);
    // The random part keeps two roots with the same tag, even in separate runs, from reading each
    // other's files.
    const QString folder = QDir::temp().filePath(QStringLiteral("qv-gallery-%1-%2").arg(
        folderTag, QUuid::createUuid().toString(QUuid::WithoutBraces)));
    root.state = new AppState(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder),
                              std::make_shared<DownloadsFolder>(folder + QStringLiteral("/downloads")), root.view.get());
    provideAppState(root.view.get(), root.state);
    // Static because only its address is handed over: it has to outlive every root, and all of
    // them share it.
    static ShellDestinations destinations;
    installDestinations(root.view.get(), &destinations);
    root.navigator = new Navigator(root.view.get());
    auto* box = new QVBoxLayout(root.view.get());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(root.navigator);
    return root;
}

QCoro::Task<bool> signInAs(AppState* state, QString identifier, QString password)
{
    co_await state->restored().wait();
    // Only a refusal in the form of an ApiError becomes false; other exceptions pass on to the
    // caller.
    try {
        Json body = Json::object();
        body["identifier"] = toStd(identifier);
        body["password"] = toStd(password);
        const Json data = co_await state->apiClient().apiPost(QStringLiteral("/auth/login"), body);
        co_await state->completeSignIn(data);
    } catch (const ApiError& e) {
        std::cerr << "qv-gallery: sign-in failed: " << e.message().toStdString() << '\n';
        co_return false;
    }
    co_return true;
}

QCoro::Task<> showFirstPage(SceneRoot& root, QWidget* page, int settleMs)
{
    root.navigator->pushRoute(std::make_unique<Route>([page] { return page; }), false);
    root.view->show();
    co_await settle(settleMs);
}

std::unique_ptr<LocalStore> sceneStore(const QString& tag)
{
    // Made on first use and removed when the program ends. Asking twice for the same tag gives the
    // same path, so the second store finds what the first one wrote.
    static QTemporaryDir folder;
    return std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder.filePath(tag));
}

QCoro::Task<> waitUntil(std::function<bool()> done, int timeoutMs)
{
    // The test comes before the first wait, so a condition already met costs nothing. Time is
    // counted in steps of 20, so a limit of 50 waits up to three steps. Running out is not
    // reported; callers must check for themselves.
    for (int waited = 0; !done() && waited < timeoutMs; waited += 20)
        co_await settle(20);
}

QList<NetworkImage*> appImagePictures(QWidget* root)
{
    QList<NetworkImage*> out;
    for (AppNetworkImage* image : root->findChildren<AppNetworkImage*>())
        if (image->image())
            out << image->image();
    return out;
}

QCoro::Task<HomeShell*> showAppRoot(AppState* state, const SceneArgs& args, std::unique_ptr<QWidget>& holder)
{
    auto* root = new AppRoot(state, kHomeRoute);
    // The root becomes the parent, so whoever keeps the holder keeps the state alive as well.
    state->setParent(root);
    holder.reset(root);
    root->resize(args.size);
    root->show();
    co_await settle(50);
    Route* route = root->navigator()->topRoute();
    auto* shell = route ? qobject_cast<HomeShell*>(route->page()) : nullptr;
    if (!shell)
        throw std::runtime_error("the shell did not open");
    // With no fade, a later change of tab is not caught half transparent.
    shell->setContentFadeMs(0);
    co_return shell;
}

} // namespace Gallery
