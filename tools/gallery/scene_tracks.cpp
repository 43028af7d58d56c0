// The online subtitle search view with the results of a real search:
//   subtitle-search --origin URL --id ID [--query Q] [--language fa|en|all] [--page P]
#include "gallery/gallery.h"

#include "core/base/api_error.h"
#include "core/base/origin.h"
#include "core/service/api_client.h"
#include "core/service/catalogue_api.h"
#include "kit/style/app_theme.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/subtitle_search.h"
#include "playback/player/engine/subtitle_search_state.h"
#include "playback/player/panels/panel_frame.h"
#include "playback/player/panels/subtitle_search_panel.h"

#include <QApplication>
#include <QVBoxLayout>

QV_GALLERY_SCENE("subtitle-search", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    if (!args.origin.isEmpty())
        setServiceOrigin(args.origin);
    std::unique_ptr<QWidget> view = Gallery::darkPage();
    auto* api = new ApiClient(view.get());
    Title title;
    title.id = args.value(QStringLiteral("id"), QStringLiteral("t01"));
    try {
        title = co_await requestTitleDetails(*api, title.id);
    } catch (const ApiError&) {
    }
    auto* controller = new PlayerController(title, args.intValue(QStringLiteral("season"), 1),
                                            args.intValue(QStringLiteral("episode"), 1), 0, {}, {}, view.get());
    SubtitleSearchState* state = controller->subtitleSearch;
    if (args.named.contains(QStringLiteral("query")))
        state->query = args.value(QStringLiteral("query"));
    if (args.named.contains(QStringLiteral("language")))
        setSearchLanguage(state, args.value(QStringLiteral("language")));
    auto* frame = new PanelFrame(QStringLiteral("صدا و زیرنویس"), {}, view.get());
    frame->addChild(new PanelSectionLabel(QStringLiteral("جست‌وجوی آنلاین")));
    frame->addChild(new SubtitleSearchPanel(controller, api));
    auto* box = new QVBoxLayout(view.get());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(frame);
    co_await runSubtitleSearch(state, api, controller, args.intValue(QStringLiteral("page"), 1));
    co_return view;
});
