// The player's page while the screen's views are still to come: a title
// played through openPlayer (--title ID, default t01) until libmpv has drawn
// a few frames. Needs --origin and an X display with OpenGL (run it with
// QT_QPA_PLATFORM=xcb under xvfb-run).
#include "core/state/local_store.h"
#include "gallery/gallery.h"

#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/service/secret_store.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/layers/navigator.h"
#include "kit/style/app_theme.h"
#include "library/downloads/downloads_folder.h"
#include "playback/mpv/mpv_video_view.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "playback/player/open_player.h"
#include "playback/player/screen/player_screen_page.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QUuid>
#include <QVBoxLayout>

// Plays one title on the real engine inside a bare window: an AppState over a throwaway folder, a
// Navigator with one blank route, and openPlayer started from that route's page. The scene then
// polls the top route until the player page's video view has drawn --frames frames (10 by default)
// or 20 seconds have passed. The view comes back in both cases, so a title that never draws still
// yields a picture.
QV_GALLERY_SCENE("player-engine", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    if (!Gallery::hasDisplay())
        throw SceneRefused("the player-engine scene draws through libmpv and needs an X display with OpenGL "
                           "(QT_QPA_PLATFORM=xcb under xvfb-run)");
    applyAppTheme(*qApp);
    if (!args.origin.isEmpty())
        setServiceOrigin(args.origin);
    auto view = std::make_unique<QWidget>();
    view->resize(args.size);
    // The UUID gives every run its own store and downloads folder, so no state carries over from
    // an earlier run.
    const QString folder = QDir::temp().filePath(QStringLiteral("qv-gallery-player-") +
                                                 QUuid::createUuid().toString(QUuid::WithoutBraces));
    auto* state = new AppState(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder),
                               std::make_shared<DownloadsFolder>(folder + QStringLiteral("/downloads")), view.get());
    provideAppState(view.get(), state);
    auto* navigator = new Navigator(view.get());
    auto* box = new QVBoxLayout(view.get());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(navigator);
    // openPlayer below is handed the page of the top route, so one route has to exist before it is
    // called.
    navigator->pushRoute(std::make_unique<Route>([] { return new QWidget; }), false);
    view->show();
    co_await state->restored().wait();
    // Started without awaiting it, so that the loop below can watch the page while the player
    // opens.
    launchDetached(openPlayer(navigator->topRoute()->page(),
                              {.title = titleStub(args.value(QStringLiteral("title"), QStringLiteral("t01")))}),
                   "Gallery player");
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        // Looked up anew on each pass: the cast gives null as long as the blank page is still on
        // top.
        auto* page = qobject_cast<PlayerScreenPage*>(navigator->topRoute()->page());
        if (page && page->videoView() && page->videoView()->framesDrawn() >= args.intValue(QStringLiteral("frames"), 10))
            break;
        co_await Gallery::settle(50);
    }
    co_return view;
});
