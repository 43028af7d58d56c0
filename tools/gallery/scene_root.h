#pragma once
// What the scenes that show real pages share: a window-like root that owns an
// AppState over a throw-away store and a navigator filling it, signing in
// with a demo account, and showing a page as the navigator's first page.
#include "core/state/local_store.h"
#include "gallery/gallery.h"

#include <QList>
#include <QString>
#include <functional>

class AppState;
class HomeShell;
class Navigator;
class NetworkImage;

namespace Gallery {

struct SceneRoot
{
    std::unique_ptr<QWidget> view;
    AppState* state = nullptr;
    Navigator* navigator = nullptr;
};

// A root of args.size with a fresh AppState (secrets in memory, files in a new
// temporary folder named after `folderTag`), the app's destinations and a
// navigator.
SceneRoot makeSceneRoot(const SceneArgs& args, const QString& folderTag);

// Waits for the state's restore, then signs in; prints the service's message
// and answers false when the service refuses.
QCoro::Task<bool> signInAs(AppState* state, QString identifier, QString password);

// Shows `page` as the navigator's first page and lets it settle.
QCoro::Task<> showFirstPage(SceneRoot& root, QWidget* page, int settleMs = 100);

// A store with secrets in memory and files in a temporary folder kept for
// the run, named after `tag`.
std::unique_ptr<LocalStore> sceneStore(const QString& tag);

// Lets the scene run until done() or timeoutMs have passed.
QCoro::Task<> waitUntil(std::function<bool()> done, int timeoutMs);

// The pictures of every app image under root that has one (for waitForPictures).
QList<NetworkImage*> appImagePictures(QWidget* root);

// An app root over `state` (it takes the state over) on the home route at
// args.size, shown, held by `holder`; its shell, with the content fade off.
QCoro::Task<HomeShell*> showAppRoot(AppState* state, const SceneArgs& args, std::unique_ptr<QWidget>& holder);

} // namespace Gallery
