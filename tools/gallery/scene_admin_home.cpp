// Scenes of the home-page editor (each tab), a section's items editor, the
// genres page and the blog page, signed in as staff against a running service.
#include "core/state/app_state.h"
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "admin/blog/admin_blog_page.h"
#include "admin/genres/admin_genres_page.h"
#include "admin/home/admin_home_page.h"
#include "admin/home/home_section_items_editor.h"
#include "admin/kit/admin_actions.h"
#include "core/base/digits.h"
#include "core/service/admin_home_api.h"
#include "kit/style/app_theme.h"

#include <QApplication>

namespace {
// Signs in as staff, fetches the home page's sections and passes both to a scene's make callback,
// which builds the page to show. The four scenes share this coroutine and differ in that callback;
// admin-home also gives an after hook that picks the tab. The hook runs once the page is shown, so
// the wait that follows covers whatever it starts. The sections are fetched for every scene,
// though section-items is the one that reads them.
QCoro::Task<std::unique_ptr<QWidget>> showHomeAdminPage(SceneArgs args, std::function<QWidget*(AppState*, const Json&)> make,
                                                        std::function<void(QWidget*)> after = {})
{
    applyAppTheme(*qApp);
    Gallery::SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("admin-home"));
    co_await Gallery::signInAs(root.state, QStringLiteral("staff"), QStringLiteral("staff-pass-1"));
    Json sections = Json::object();
    // A failed request leaves sections an empty object and the scene goes on: section-items then
    // finds no match and uses the id as its title.
    try {
        sections = co_await sendAdminRequest(root.state, HomeRequests::sections());
    } catch (...) {
    }
    QWidget* page = make(root.state, sections);
    co_await Gallery::showFirstPage(root, page);
    if (after)
        after(page);
    // --wait-ms replaces the 1600 ms; it is the time the page's own requests have to arrive before
    // the view is returned.
    co_await Gallery::settle(args.intValue(QStringLiteral("wait-ms"), 1600));
    co_return std::move(root.view);
}
} // namespace

// admin-home --origin URL [--tab sections|banners] [--texts]
QV_GALLERY_SCENE("admin-home", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    // Any other text, a misspelt tab name included, gives index 0.
    const int index = args.value(QStringLiteral("tab")) == QLatin1String("banners") ? 1 : 0;
    // Not a coroutine itself, this lambda just passes the task on. The callbacks are taken by
    // value, so they live in the coroutine's frame for as long as it runs.
    return showHomeAdminPage(args, [](AppState* state, const Json&) -> QWidget* { return new AdminHomePage(state); },
                             [index](QWidget* page) { static_cast<AdminHomePage*>(page)->showTab(index); });
});

// section-items --origin URL --id ID [--texts]: the section's title comes from the service's list.
QV_GALLERY_SCENE("section-items", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    const QString id = args.value(QStringLiteral("id"), QStringLiteral("staff-picks"));
    return showHomeAdminPage(args, [id](AppState* state, const Json& sections) -> QWidget* {
        QString title = id;
        QString kind;
        // There is no break: if an id came twice, the last match would give the title and kind.
        for (const Json& s : sections.value("items", Json::array()))
            if (s.is_object() && valueText(s.value("id", Json(""))) == id) {
                title = valueText(s.value("title", Json("")));
                kind = valueText(s.value("kind", Json("")));
            }
        auto* editor = new HomeSectionItemsEditor(state, Json(toStd(id)), title);
        editor->setSectionKind(kind);
        return editor;
    });
});

// admin-genres --origin URL [--texts]
QV_GALLERY_SCENE("admin-genres", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    return showHomeAdminPage(args, [](AppState* state, const Json&) -> QWidget* { return new AdminGenresPage(state); });
});

// admin-blog --origin URL [--texts]
QV_GALLERY_SCENE("admin-blog", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    return showHomeAdminPage(args, [](AppState* state, const Json&) -> QWidget* { return new AdminBlogPage(state); });
});
