// The title page against a service, opened through openTitlePage as a
// notification link opens it (--id: a stub of the id alone) or as a row card
// does (--summary: the title's summary as JSON); the scene waits until the
// page's loads have ended. Options: --scroll PX, --sign-in (as the demo
// viewer), --season N, --audio any|dubbed|subtitled, --unfold (the compact
// synopsis), --versions ROW (the versions sheet of that row, from 0),
// --pull PX (the page pulled past its top), --row-menu ROW (the compact
// row's more menu of that row, from 0).
#include "gallery/gallery.h"
#include "kit/layers/snack_bar.h"
#include "gallery/scene_root.h"

#include "catalogue/title/episodes/episode_list.h"
#include "catalogue/title/episodes/episodes_section.h"
#include "catalogue/title/expandable_synopsis.h"
#include "catalogue/title/open_title_page.h"
#include "catalogue/title/title_screen.h"
#include "core/base/launch.h"
#include "core/service/secret_store.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "kit/layers/busy_overlay.h"
#include "kit/layers/navigator.h"
#include "kit/lists/bouncing_scroll_area.h"
#include "kit/media/app_network_image.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <stdexcept>

namespace {
TitleScreen* topTitleScreen(AppRoot* root)
{
    Route* route = root->navigator()->topRoute();
    return route ? qobject_cast<TitleScreen*>(route->page()) : nullptr;
}

} // namespace

QV_GALLERY_SCENE("title", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    if (args.origin.isEmpty())
        throw std::runtime_error("the title scene needs --origin");
    Title title;
    if (args.named.contains(QStringLiteral("summary")))
        title = readTitle(parseJsonBytes(args.value(QStringLiteral("summary")).toUtf8()));
    else if (args.named.contains(QStringLiteral("id")))
        title = titleStub(args.value(QStringLiteral("id")));
    else
        throw std::runtime_error("give --id ID or --summary JSON");

    prepareApplication(*qApp);
    auto* state = new AppState(Gallery::sceneStore(QStringLiteral("app")));
    co_await state->restored().wait();
    co_await Gallery::waitUntil([state] { return !state->home().homeLoading(); }, 10000);
    if (args.flag(QStringLiteral("sign-in")))
        co_await Gallery::signInAs(state, QStringLiteral("viewer"), QStringLiteral("viewer-pass-1"));
    auto* root = new AppRoot(state, kHomeRoute);
    state->setParent(root);
    std::unique_ptr<QWidget> holder(root);
    root->resize(args.size);
    root->show();
    co_await Gallery::settle(50);

    QWidget* context = root->navigator()->topRoute() ? root->navigator()->topRoute()->page() : root;
    launchDetached(openTitlePage(context, title), "Open the title page");
    // The page opens, or the program says why not in a snack bar (a stub
    // the service does not know): either is the picture.
    const auto snackShown = [root] {
        const QList<SnackBar*> bars = root->findChildren<SnackBar*>();
        return std::any_of(bars.begin(), bars.end(), [](SnackBar* bar) { return bar->isVisible(); });
    };
    co_await Gallery::waitUntil([root, snackShown] {
        if (!root->findChildren<BusyOverlay*>().isEmpty())
            return false;
        TitleScreen* page = topTitleScreen(root);
        return (page && page->firstStepsDone()) || snackShown();
    }, 15000);
    TitleScreen* page = topTitleScreen(root);
    if (!page) {
        if (!snackShown())
            throw std::runtime_error("the title page did not open and no message was shown");
        co_await Gallery::settle(400); // the snack bar's entrance
        co_return holder;
    }
    co_await Gallery::settle(700); // the sheet route's fade

    if (args.named.contains(QStringLiteral("season")))
        page->setSelectedSeason(args.intValue(QStringLiteral("season"), 1));
    if (args.named.contains(QStringLiteral("audio")))
        page->setChosenAudio(audioPrefByName(Json(args.value(QStringLiteral("audio")).toStdString())));
    if (args.flag(QStringLiteral("unfold")) && page->compactInfo() && page->compactInfo()->synopsis())
        page->compactInfo()->synopsis()->toggle();
    const int scroll = args.intValue(QStringLiteral("scroll"), 0);
    if (scroll > 0) {
        co_await Gallery::waitUntil([page, scroll] { return page->scrollArea()->verticalScrollBar()->maximum() >= scroll; }, 2000);
        page->scrollArea()->verticalScrollBar()->setValue(scroll);
    }
    const int pull = args.intValue(QStringLiteral("pull"), 0);
    if (pull > 0) {
        page->scrollArea()->wheelRestMs = 60000;
        QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(0, pull), QPoint(0, 0), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(page->scrollArea()->viewport(), &wheel);
    }
    co_await Gallery::settle(300);
    if (args.named.contains(QStringLiteral("versions")) && page->showsEpisodes()) {
        const int row = args.intValue(QStringLiteral("versions"), 0);
        const auto& items = page->episodes()->list()->items();
        if (row >= 0 && row < items.size())
            page->openEpisodeVersions(items[row].group);
        co_await Gallery::settle(700);
    }
    if (args.named.contains(QStringLiteral("row-menu")) && page->showsEpisodes()) {
        const int row = args.intValue(QStringLiteral("row-menu"), 0);
        const auto& items = page->episodes()->list()->items();
        if (row >= 0 && row < items.size())
            if (EpisodeRow* view = page->episodes()->list()->rowFor(items[row].key))
                view->openMenu();
        co_await Gallery::settle(500);
    }
    co_await Gallery::waitForPictures(root, args.intValue(QStringLiteral("wait-ms"), 6000), Gallery::appImagePictures);
    co_return holder;
});
