/*
 * Builds the banner list from callbacks handed to PagedList: a loader, a row builder and a header
 * builder. PagedList passes a reload callback to the two builders, and it travels on into the
 * forms and the delete action, which use it to refresh the list after a change. The closures hold
 * the tab or page through QPointer, because a tap or a resumed coroutine can come after the widget
 * is gone.
 */
#include "admin/home/home_banners_tab.h"

#include "admin/home/home_actions.h"
#include "admin/home/home_model.h"
#include "admin/home/home_parts.h"
#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_thumbnail.h"
#include "admin/kit/admin_toolbar.h"
#include "admin/kit/fact_line.h"
#include "core/base/digits.h"
#include "core/base/launch.h"
#include "core/service/admin_home_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/lists/paged_list.h"
#include "kit/tokens/tokens.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// A non-object record, a missing key and a stored null all give an empty string, so the caller
// needs no checks of its own.
QString textOf(const Json& record, const char* key)
{
    const Json v = record.is_object() ? record.value(key, Json()) : Json();
    return v.is_null() ? QString() : valueText(v);
}
} // namespace

QWidget* buildBannerRow(QWidget* context, const Json& banner, std::function<void()> reload)
{
    const QPointer<QWidget> page(context);
    // The closures below outlive this call, so they keep their own copy of the record and the id
    // instead of the reference.
    const Json record = banner;
    const Json id = banner.value("id", Json());
    const QString headline = textOf(banner, "headline");

    AdminListTile::Fields f;
    f.title = headline;
    // Anything but a string leaves the thumbnail with an empty address; it still gets the
    // headline.
    const Json image = banner.value("image_url", Json());
    f.leading = new AdminThumbnail(image.is_string() ? fromStd(image.get<std::string>()) : QString(),
                                   HomeBannersTab::kThumbWidth, HomeBannersTab::kThumbHeight,
                                   HomeBannersTab::kThumbRadius, headline);
    f.chips.push_back(activeChip(banner));
    f.chips.push_back(new FactLine(Icon("sort"), positionText(banner.value("position", Json()))));
    f.meta = bannerDateFacts(banner);
    // One closure serves both the edit button and a tap on the row, so the two cannot drift apart.
    auto edit = [page, record, reload] {
        if (page)
            launchDetached(showBannerForm(page, reload, record), "Edit a banner");
    };
    f.actions.push_back(new ToolbarIconButton(Icon("edit"), HomeText::edit, edit));
    f.actions.push_back(new ToolbarIconButton(Icon("delete"), HomeText::remove, [page, id, reload] {
        if (!page)
            return;
        // The client is looked up at the press, while the page is known to exist. The request
        // closure then holds just the client and the id and does not touch the page.
        const QPointer<AppState> state(appStateOf(page));
        launchDetached(ignoreOutcome(confirmDeleteAndRun(page, reload, HomeText::thisBanner, [state, id] {
                           return sendAdminRequest(state, HomeRequests::deleteBanner(id));
                       })),
                       "Delete a banner");
    }, Palette::danger));
    f.onTap = edit;
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("bannerRow"));
    return tile;
}

HomeBannersTab::HomeBannersTab(AppState* state, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HomeBannersTab"));
    QPointer<HomeBannersTab> self(this);
    const QPointer<AppState> client(state);
    // The two paging arguments are ignored: the whole list comes back as one page.
    auto loader = [client](int, int) -> QCoro::Task<Json> { return loadWholeList(client, HomeRequests::banners()); };
    auto rows = [self](const Json& item, PagedList::ReloadCallback reload) -> QWidget* {
        // With the tab gone there is no context for the row's dialogs, so no row is built.
        return self ? buildBannerRow(self, item, std::move(reload)) : nullptr;
    };
    auto header = [self](PagedList::ReloadCallback reload) -> QWidget* {
        auto* add = new PrimaryButton(HomeText::newBanner);
        add->setIcon(Icon("add"));
        add->setObjectName(QStringLiteral("newBannerButton"));
        // `reload` is captured by value because the button is pressed long after the header
        // builder has returned.
        add->setOnTap([self, reload] {
            if (self)
                launchDetached(showBannerForm(self, reload), "Create a banner");
        });
        auto* forTitle = new AdminActionButton(HomeText::bannerForTitle, [self, reload] {
            if (self)
                launchDetached(bannerForTitle(self, reload), "Create a banner for a title");
        }, Icon("movie_filter"), Tone::neutral);
        forTitle->setObjectName(QStringLiteral("bannerForTitleButton"));
        return new AdminToolbar(nullptr, nullptr, {add, forTitle}, AdminToolbar::inListPadding());
    };
    m_list = new PagedList(std::move(loader), std::move(rows), std::move(header), HomeText::noBanners,
                           Icon("panorama_outlined"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_list);
}
