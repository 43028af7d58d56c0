// A title page's action area, its comments and the report dialog, alone:
//   comments --origin URL --id ID [--more N] [--expand COMMENT_ID] [--signed-in]
//     (the section after N taps on "نظر‌های بیشتر")
//   title-actions --origin URL --id ID [--staff]
//     (the wide strip above the compact bar, each at its own width)
//   report --type title|link|comment
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "catalogue/title/comments/comments_section.h"
#include "catalogue/title/title_action_bar.h"
#include "catalogue/title/title_action_strip.h"
#include "core/base/json.h"
#include "core/base/origin.h"
#include "core/chrome/report_dialog.h"
#include "core/service/catalogue_api.h"
#include "core/service/secret_store.h"
#include "core/shell/app_main.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/controls/chip_button.h"
#include "kit/forms/form_dialog.h"
#include "kit/tokens/tokens.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// A dark page that provides a fresh app state against the origin.
QCoro::Task<std::pair<std::unique_ptr<QWidget>, AppState*>> statePage(const SceneArgs& args)
{
    if (args.origin.isEmpty())
        throw std::runtime_error("this scene needs --origin");
    prepareApplication(*qApp);
    setServiceOrigin(args.origin);
    auto page = Gallery::darkPage();
    auto* state = new AppState(Gallery::sceneStore(QStringLiteral("actions")), nullptr, page.get());
    co_await state->restored().wait();
    provideAppState(page.get(), state);
    co_return std::make_pair(std::move(page), state);
}
} // namespace

QV_GALLERY_SCENE("comments", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    auto [page, state] = co_await statePage(args);
    if (args.flag(QStringLiteral("signed-in")))
        co_await Gallery::signInAs(state, QStringLiteral("viewer"), QStringLiteral("viewer-pass-1"));
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(16, 16, 16, 16);
    auto* section = new CommentsSection(args.value(QStringLiteral("id")), page.get());
    column->addWidget(section);
    column->addStretch(1);
    page->resize(args.size);
    page->show();
    co_await Gallery::waitUntil([section] { return !section->state().loading; }, 10000);
    for (int i = args.intValue(QStringLiteral("more"), 0); i > 0; --i) {
        if (!section->moreChip()->isVisible())
            break;
        section->moreChip()->activate();
        co_await Gallery::waitUntil([section] { return !section->state().loading; }, 10000);
    }
    if (args.named.contains(QStringLiteral("expand")))
        section->expandThread(args.value(QStringLiteral("expand")));
    co_await Gallery::settle(300);
    co_return std::move(page);
});

QV_GALLERY_SCENE("title-actions", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    auto [page, state] = co_await statePage(args);
    if (args.flag(QStringLiteral("staff")))
        co_await Gallery::signInAs(state, QStringLiteral("staff"), QStringLiteral("staff-pass-1"));
    else
        co_await Gallery::signInAs(state, QStringLiteral("viewer"), QStringLiteral("viewer-pass-1"));
    const Title title = co_await requestTitleDetails(state->apiClient(), args.value(QStringLiteral("id")));
    TitleRefresh refresh = []() -> QCoro::Task<> { co_return; };
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(32);
    auto* strip = new TitleActionStrip(title, refresh, page.get());
    column->addWidget(strip);
    auto* compact = new QWidget(page.get());
    compact->setFixedWidth(360);
    auto* compactColumn = new QVBoxLayout(compact);
    compactColumn->setContentsMargins(0, 0, 0, 0);
    compactColumn->addWidget(new TitleActionBar(title, refresh, compact));
    column->addWidget(compact, 0, Qt::AlignLeading);
    column->addStretch(1);
    page->resize(args.size);
    page->show();
    co_await Gallery::settle(1200); // the alert flag of a series
    co_return std::move(page);
});

QV_GALLERY_SCENE("report", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    prepareApplication(*qApp);
    auto page = Gallery::darkPage();
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(16, 16, 16, 16);
    FormSubmit submit = [](Json) -> QCoro::Task<> { co_return; };
    auto* dialog = new FormDialog(reportFields(args.value(QStringLiteral("type"), QStringLiteral("title"))), submit,
                                  kReportTitle, QStringLiteral("ارسال"), false, page.get());
    column->addWidget(dialog, 0, Qt::AlignCenter);
    page->resize(args.size);
    page->show();
    co_await Gallery::settle(300);
    co_return std::move(page);
});
