/*
 * Builds the genres page around one paged list: a loader fetches the records, a row builder turns
 * each into a tile with rename and delete actions, and a header offers a new genre. The actions
 * start detached coroutines that open a form or ask for confirmation, and hand on the list's
 * reload callback so the rows can be fetched again after a change. Since these callbacks can run
 * long after they were made, they hold the page and the app state through QPointer and test the
 * page before using it.
 */
#include "admin/genres/admin_genres_page.h"

#include "admin/genres/genre_model.h"
#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_label.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_toolbar.h"
#include "admin/kit/fact_line.h"
#include "core/base/launch.h"
#include "core/service/admin_home_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/controls/primary_button.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/lists/paged_list.h"
#include "kit/media/page_scaffold.h"
#include "kit/paint/icon_badge.h"
#include "kit/tokens/tokens.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kBadgeSize = 40;
} // namespace

// Whether a record is given decides the fields, the request and the title together. The callback
// and the record are taken by value so the coroutine owns them: callers launch it detached and
// return before it finishes.
QCoro::Task<> showGenreForm(QWidget* context, std::function<void()> refresh, std::optional<Json> genre)
{
    const std::optional<Json> record = genre;
    co_await submitAdminForm(context, genreFields(record), [record](Json values) { return genreFormRequest(record, values); },
                             std::move(refresh), record ? GenreText::renameGenre : GenreText::newGenre);
}

QWidget* buildGenreRow(QWidget* context, const Json& genre, std::function<void()> reload)
{
    // The record must be a JSON object, since value() throws on other types. The actions capture
    // copies of what they need because the genre reference is only good for this call.
    const QPointer<QWidget> page(context);
    const Json record = genre;
    const Json id = genre.value("id", Json());
    const QString name = genreName(genre);

    AdminListTile::Fields f;
    f.title = genreRowTitle(genre);
    f.leading = new IconBadge(Icon("sell"), colorForText(name), kBadgeSize);
    f.chips.push_back(new FactLine(Icon("movie"), genreTitlesText(genre)));
    f.chips.push_back(new FactLine(Icon("sell"), isolateLtrLines(genre.value("slug", Json("")))));
    if (const auto fact = genreNameFact(genre))
        f.meta << *fact;
    f.actions.push_back(new ToolbarIconButton(Icon("edit"), GenreText::rename, [page, record, reload] {
        if (page)
            launchDetached(showGenreForm(page, reload, record), "Rename a genre");
    }));
    const QString thing = genreDeleteThing(genre);
    f.actions.push_back(new ToolbarIconButton(Icon("delete"), GenreText::remove, [page, id, thing, reload] {
        if (!page)
            return;
        // The state is looked up at the click and held weakly, because the request lambda is
        // handed to the confirmation step rather than run here.
        const QPointer<AppState> state(appStateOf(page));
        launchDetached(ignoreOutcome(confirmDeleteAndRun(page, reload, thing, [state, id] {
                           return sendAdminRequest(state, GenreRequests::remove(id));
                       })),
                       "Delete a genre");
    }, Palette::danger));
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("genreRow"));
    return tile;
}

AdminGenresPage::AdminGenresPage(AppState* state, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AdminGenresPage"));
    QPointer<AdminGenresPage> self(this);
    const QPointer<AppState> client(state);
    // The page arguments are ignored: the list is loaded whole whichever page is asked for.
    auto loader = [client](int, int) -> QCoro::Task<Json> { return loadWholeList(client, GenreRequests::list()); };
    auto rows = [self](const Json& item, PagedList::ReloadCallback reload) -> QWidget* {
        return self ? buildGenreRow(self, item, std::move(reload)) : nullptr;
    };
    auto header = [self](PagedList::ReloadCallback reload) -> QWidget* {
        auto* add = new PrimaryButton(GenreText::newGenre);
        add->setIcon(Icon("add"));
        add->setObjectName(QStringLiteral("newGenreButton"));
        // No record is passed, so the form opens in its create mode.
        add->setOnTap([self, reload] {
            if (self)
                launchDetached(showGenreForm(self, reload), "Create a genre");
        });
        return new AdminToolbar(nullptr, nullptr, {add}, AdminToolbar::inListPadding());
    };
    m_list = new PagedList(std::move(loader), std::move(rows), std::move(header), GenreText::empty,
                           Icon("category_outlined"));
    PageScaffoldSpec spec;
    spec.title = GenreText::pageTitle;
    spec.subtitle = GenreText::pageSubtitle;
    spec.icon = Icon("category");
    spec.body = m_list;
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(std::move(spec));
    // The scaffold is made without a parent; adding it to this page's layout makes the page its
    // parent and owner.
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_frame);
}
