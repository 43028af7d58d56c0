/*
 * Shows the service's home sections in a paged list and turns each JSON record into a tile whose
 * buttons edit or delete it and whose tap opens its titles. The list asks the loader for data, the
 * row builder for each tile and the header builder for the toolbar, and hands both builders a
 * reload callback. That callback travels on into the form and delete helpers, so a successful
 * write ends in a fresh load. The closures hold the page through QPointer and test it before
 * acting, since they may outlive it.
 */
#include "admin/home/home_sections_tab.h"

#include "admin/home/home_actions.h"
#include "admin/home/home_model.h"
#include "admin/home/home_parts.h"
#include "admin/home/home_section_items_editor.h"
#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_toolbar.h"
#include "admin/kit/fact_line.h"
#include "core/base/digits.h"
#include "core/base/launch.h"
#include "core/service/admin_home_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/lists/paged_list.h"
#include "kit/paint/icon_badge.h"
#include "kit/tokens/tokens.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kBadgeSize = 40;
} // namespace

QWidget* buildSectionRow(QWidget* context, const Json& section, std::function<void()> reload)
{
    // The tap handlers run long after this call returns, so they capture a guarded page pointer
    // and copies of the record, never the `section` reference.
    const QPointer<QWidget> page(context);
    const Json record = section;
    const Json layout = section.value("layout", Json());
    const Json id = section.value("id", Json());
    // A missing or null title becomes an empty string. The null test must come first: `[]` on a
    // const record is valid only for a key that exists.
    const QString title = section.value("title", Json()).is_null() ? QString() : valueText(section["title"]);

    AdminListTile::Fields f;
    f.title = title;
    auto* badge = new IconBadge(layoutIcon(layout), isActiveRecord(section) ? Palette::info : Palette::textMuted,
                                kBadgeSize);
    badge->setObjectName(QStringLiteral("layoutBadge"));
    f.leading = badge;
    f.chips.push_back(activeChip(section));
    f.chips.push_back(new StatusChip(sectionKindText(section.value("kind", Json())), Tone::info));
    f.chips.push_back(new FactLine(layoutIcon(layout), sectionLayoutText(layout)));
    f.chips.push_back(new FactLine(Icon("sort"), positionText(section.value("position", Json()))));
    // Edit passes the whole record to the form; the toolbar's new-section button opens the same
    // form without one.
    f.actions.push_back(new ToolbarIconButton(Icon("edit"), HomeText::edit, [page, record, reload] {
        if (page)
            launchDetached(showSectionForm(page, reload, record), "Edit a home section");
    }));
    f.actions.push_back(new ToolbarIconButton(Icon("delete"), HomeText::remove, [page, id, reload] {
        if (!page)
            return;
        // The state is taken at the tap, before the confirmation waits, so the request no longer
        // depends on the page. ignoreOutcome then drops the bool, leaving a plain task to launch.
        const QPointer<AppState> state(appStateOf(page));
        launchDetached(ignoreOutcome(confirmDeleteAndRun(page, reload, HomeText::thisSection, [state, id] {
                           return sendAdminRequest(state, HomeRequests::deleteSection(id));
                       })),
                       "Delete a home section");
    }, Palette::danger));
    // A kind that is not a string is treated as empty, because get<std::string>() throws on other
    // types.
    const QString kind = section.value("kind", Json()).is_string() ? fromStd(section["kind"].get<std::string>()) : QString();
    f.onTap = [page, id, title, kind] {
        if (!page)
            return;
        auto* editor = new HomeSectionItemsEditor(appStateOf(page), id, title);
        // The kind is set before the editor is pushed, so it is known at the first showing.
        // Nothing here reloads the list when the editor closes.
        editor->setSectionKind(kind);
        launchDetached(pushFadeScale(page, editor).then([](RouteResult) {}), "Open a section's titles");
    };
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("sectionRow"));
    return tile;
}

HomeSectionsTab::HomeSectionsTab(AppState* state, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HomeSectionsTab"));
    QPointer<HomeSectionsTab> self(this);
    const QPointer<AppState> client(state);
    // Both paging arguments are ignored because the service's answer is one whole page. The lambda
    // is not itself a coroutine: it copies `client` into loadWholeList's task, so its own capture
    // need not last through the wait.
    auto loader = [client](int, int) -> QCoro::Task<Json> { return loadWholeList(client, HomeRequests::sections()); };
    auto rows = [self](const Json& item, PagedList::ReloadCallback reload) -> QWidget* {
        return self ? buildSectionRow(self, item, std::move(reload)) : nullptr;
    };
    auto header = [self](PagedList::ReloadCallback reload) -> QWidget* {
        auto* add = new PrimaryButton(HomeText::newSection);
        add->setIcon(Icon("add"));
        add->setObjectName(QStringLiteral("newSectionButton"));
        add->setOnTap([self, reload] {
            if (self)
                launchDetached(showSectionForm(self, reload), "Create a home section");
        });
        return new AdminToolbar(nullptr, nullptr, {add}, AdminToolbar::inListPadding());
    };
    m_list = new PagedList(std::move(loader), std::move(rows), std::move(header), HomeText::noSections,
                           Icon("view_carousel_outlined"));
    // Zero margins let the list reach the tab's edges, and adding it to this layout makes the tab
    // its parent and owner.
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_list);
}
