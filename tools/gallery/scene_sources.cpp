// Scenes of the sources page (each tab), the crawler page and the audit log,
// signed in as staff against a running service.
#include "core/state/app_state.h"
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "admin/crawler/audit_log_page.h"
#include "admin/crawler/crawler_page.h"
#include "admin/sources/sources_page.h"
#include "kit/layers/navigator.h"
#include "kit/style/app_theme.h"

#include <QApplication>

namespace {
// Runs the steps shared by the staff scenes: theme, scene root, sign-in, page, optional follow-up,
// wait. The scenes differ in the page that make builds and, for the sources page, in the tab that
// after selects. Arguments are taken by value because the scene lambdas return this task without
// awaiting it, so the coroutine must own what it uses after they have returned.
QCoro::Task<std::unique_ptr<QWidget>> showStaffPage(SceneArgs args, std::function<QWidget*(AppState*)> make,
                                                    std::function<void(QWidget*)> after = {})
{
    applyAppTheme(*qApp);
    Gallery::SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("sources"));
    co_await Gallery::signInAs(root.state, QStringLiteral("staff"), QStringLiteral("staff-pass-1"));
    QWidget* page = make(root.state);
    co_await Gallery::showFirstPage(root, page);
    // Calling an empty std::function would throw, and two of the three scenes pass none.
    if (after)
        after(page);
    co_await Gallery::settle(args.intValue(QStringLiteral("wait-ms"), 1600));
    // The view is a member of a local, so it needs an explicit move; a unique_ptr cannot be
    // copied.
    co_return std::move(root.view);
}
} // namespace

// admin-sources --origin URL [--tab sources|runs|domains] [--texts]
QV_GALLERY_SCENE("admin-sources", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    const QString tab = args.value(QStringLiteral("tab"), QStringLiteral("sources"));
    // Any value other than "runs" or "domains", a misspelt one included, selects tab 0.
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
