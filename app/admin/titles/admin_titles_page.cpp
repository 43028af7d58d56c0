/*
 * Connects a search box to a paged list of titles and leads from there into the title editor. The
 * list asks a loader for each page of results and a row factory for each widget. A tapped row and
 * a newly created title both end in openEditor, which waits for the editor to close before it runs
 * the refresh it was given. These waits can outlast the page, so callbacks hold it through a
 * QPointer and test it before use.
 */
#include "admin/titles/admin_titles_page.h"

#include "admin/kit/admin_label.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_search_box.h"
#include "admin/kit/admin_searched_list.h"
#include "admin/kit/admin_thumbnail.h"
#include "admin/kit/admin_toolbar.h"
#include "admin/kit/fact_line.h"
#include "admin/title_editor/admin_title_editor.h"
#include "admin/title_editor/title_editor_model.h"
#include "core/base/counts.h"
#include "core/base/launch.h"
#include "core/models/models_json.h"
#include "core/service/admin_api.h"
#include "core/service/api_client_scope.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/lists/paged_list.h"
#include "kit/media/page_scaffold.h"
#include "kit/text/persian.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

namespace {
constexpr int kThumbWidth = 44;
constexpr int kThumbHeight = 66;
constexpr qreal kThumbRadius = 8;
constexpr qreal kChevronSize = 14;
constexpr int kChevronMargin = 8;

// Without an initial value the field starts from a null Json; the toggles below pass true or false
// instead.
Field makeField(const char* key, const QString& label, FieldType type, Json initial = Json())
{
    Field f;
    f.key = QString::fromLatin1(key);
    f.label = label;
    f.type = type;
    f.initial = std::move(initial);
    return f;
}

// Opens the editor on `id` and, once it has closed and `page` is still open, runs `after`.
QCoro::Task<> openEditor(QWidget* context, QString id, std::function<void()> after)
{
    // Taken before the wait because the page may be destroyed while the editor is open; the raw
    // context must not be touched after the co_await. The id is a by-value parameter for the same
    // reason: a reference could dangle once the coroutine suspends.
    const QPointer<QWidget> page(context);
    // The result is dropped, so `after` runs however the editor was closed, whether or not
    // anything was saved.
    const RouteResult ignored = co_await pushFadeScale(context, new AdminTitleEditor(id));
    Q_UNUSED(ignored);
    if (isScreenOpen(page) && after)
        after();
}
} // namespace

// Builds the row from the title alone and knows nothing of the page; what a tap does is left to
// the caller's callback.
QWidget* buildAdminTitleRow(const Json& title, std::function<void()> onTap)
{
    AdminListTile::Fields f;
    f.title = adminTitleName(title);
    f.leading = new AdminThumbnail(stringOrEmpty(memberOf(title, "poster_url")), kThumbWidth, kThumbHeight, kThumbRadius,
                                   titleSeedName(title));
    const Json& kind = memberOf(title, "kind");
    // Only "series" gets the series look. A missing or unknown kind falls to the movie icon and
    // accent tone, while the label still comes from the value itself.
    const bool series = stringOrEmpty(kind) == QLatin1String("series");
    f.chips.push_back(new StatusChip(adminLabel(kind), series ? Tone::info : Tone::accent, series ? Icon("tv") : Icon("movie")));
    const Json& year = memberOf(title, "year");
    // A null year or one with blank text adds no chip, unlike the views below, which fall back to
    // 0 when missing or not a number.
    if (!year.is_null() && !valueText(year).isEmpty())
        f.chips.push_back(new FactLine(Icon("calendar_today"), formatPersianCount(year)));
    const Json& views = memberOf(title, "views");
    f.chips.push_back(new FactLine(Icon("visibility"),
                                   formatPersianCount(views.is_number() ? views : Json(0)) + QStringLiteral(" بازدید")));
    // The chevron is only a sign and has no handler of its own; the tap belongs to the tile. Its
    // margins make the box 14 + 2 × 8 = 30 pixels wide, and in a right-to-left layout left is the
    // way forward.
    auto* chevronBox = new QWidget;
    auto* chevronLayout = new QHBoxLayout(chevronBox);
    chevronLayout->setContentsMargins(kChevronMargin, kChevronMargin, kChevronMargin, kChevronMargin);
    chevronLayout->addWidget(new IconView(Icon("chevron_left"), kChevronSize, Palette::textMuted));
    f.actions.push_back(chevronBox);
    f.onTap = std::move(onTap);
    return new AdminListTile(std::move(f));
}

// The search box is made before m_results, and setQuery dereferences m_results, so the box's
// callback must not fire until the list exists further down.
AdminTitlesPage::AdminTitlesPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AdminTitlesPage"));
    const QPointer<AdminTitlesPage> self(this);
    m_search = new AdminSearchBox(QStringLiteral("جستجوی فیلم و سریال"), [self](const QString& q) {
        if (self)
            self->setQuery(q);
    });
    auto* create = new PrimaryButton(QStringLiteral("عنوان جدید"));
    create->setIcon(Icon("add"));
    // A click handler cannot co_await, so the coroutine is launched detached under a label. The
    // list is refreshed only after the new title's editor has closed; a cancelled form leaves it
    // as it was.
    create->setOnTap([self] {
        if (self)
            launchDetached(createTitle(self, [self] {
                               if (self)
                                   self->refreshList();
                           }),
                           "Create title");
    });

    // Two steps: the outer call fixes the query, the inner one fetches a slice of its results.
    // With a limit of 20, offset 40 asks for the third page.
    auto loaderFor = [self](QString query) -> PagedList::Loader {
        return [self, query](int offset, int limit) -> QCoro::Task<Json> {
            // Captures live in the lambda object, not in the coroutine frame, so they are read
            // before the co_await and not after it.
            ApiClient* client = self ? apiClientOf(self) : nullptr;
            // Also reached when the page is gone. Throwing passes the failure to whoever awaits
            // the task, where an empty reply would look like a search without matches.
            if (!client)
                throw std::runtime_error("The titles list has no service client");
            Json reply = co_await AdminApi(*client).send(AdminTitleRequests::searchTitles(query, offset, limit));
            co_return reply;
        };
    };
    // The row keeps the id and the list's own reload callback, not the item. Closing the editor
    // therefore runs that callback, while the create button goes through refreshList.
    auto rows = [self](const Json& item, PagedList::ReloadCallback reload) -> QWidget* {
        const QString id = idOf(item);
        return buildAdminTitleRow(item, [self, id, reload] {
            if (self)
                launchDetached(openEditor(self, id, reload), "Open title editor");
        });
    };
    m_results = new AdminSearchedList(std::move(loaderFor), std::move(rows), QStringLiteral("عنوانی پیدا نشد"),
                                      Icon("movie_filter"));

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AdminToolbar(m_search, nullptr, {create}, QMargins(16, 12, 16, 8)));
    // Stretch 1 gives the list all the height the toolbar leaves.
    column->addWidget(m_results, 1);

    PageScaffoldSpec spec;
    spec.title = QStringLiteral("عنوان\u200Cها");
    spec.subtitle = QStringLiteral("فیلم\u200Cها و سریال\u200Cهای کاتالوگ");
    spec.icon = Icon("movie");
    spec.body = body;
    spec.maxContentWidth = kMaxContentWidth;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new PageScaffold(std::move(spec)));
}

// The page stores no search state of its own: these forward to m_results, which is set once in the
// constructor.
QString AdminTitlesPage::query() const { return m_results->query(); }
int AdminTitlesPage::refreshCount() const { return m_results->refreshCount(); }
QString AdminTitlesPage::listKey() const { return m_results->listKey(); }
PagedList* AdminTitlesPage::list() const { return m_results->list(); }
void AdminTitlesPage::setQuery(const QString& query) { m_results->setQuery(query); }
void AdminTitlesPage::refreshList() { m_results->refreshList(); }

// The order of the returned list is the order of the fields. The three that need choices or a hint
// are built first and then put in their places.
std::vector<Field> createTitleFields()
{
    Field kind = makeField("kind", QStringLiteral("نوع"), FieldType::choice);
    // Each choice pairs the value to send with the text to show.
    kind.choices = {{QStringLiteral("movie"), QStringLiteral("فیلم")}, {QStringLiteral("series"), QStringLiteral("سریال")}};
    Field imdb = makeField("imdb_id", QStringLiteral("شناسهٔ IMDb"), FieldType::text);
    imdb.hint = QStringLiteral("tt1234567");
    Field genres = makeField("genres", QStringLiteral("ژانر‌ها"), FieldType::list);
    genres.hint = QStringLiteral("با ویرگول جدا کنید");
    return {
        kind,
        makeField("title_en", QStringLiteral("عنوان انگلیسی"), FieldType::text),
        makeField("title_fa", QStringLiteral("عنوان فارسی"), FieldType::text),
        makeField("year", QStringLiteral("سال"), FieldType::number),
        imdb,
        makeField("overview", QStringLiteral("خلاصهٔ داستان"), FieldType::multiline),
        makeField("poster_url", QStringLiteral("نشانی پوستر"), FieldType::text),
        makeField("duration_minutes", QStringLiteral("مدت (دقیقه)"), FieldType::number),
        genres,
        makeField("qualities", QStringLiteral("کیفیت\u200Cها"), FieldType::list),
        makeField("countries", QStringLiteral("کشورها"), FieldType::list),
        makeField("director", QStringLiteral("کارگردان"), FieldType::text),
        makeField("writers", QStringLiteral("نویسندگان"), FieldType::list),
        makeField("cast", QStringLiteral("بازیگران"), FieldType::list),
        makeField("tagline", QStringLiteral("شعار تبلیغاتی"), FieldType::text),
        makeField("trailer_url", QStringLiteral("نشانی تریلر"), FieldType::text),
        makeField("imdb_votes", QStringLiteral("رأی\u200Cهای IMDb"), FieldType::number),
        makeField("has_dubbed", QStringLiteral("دوبله"), FieldType::toggle, Json(false)),
        makeField("has_subtitle", QStringLiteral("زیرنویس"), FieldType::toggle, Json(false)),
        makeField("lock", QStringLiteral("محافظت از این مقادیر در برابر کرالر"), FieldType::toggle, Json(true)),
    };
}

ServiceRequest createTitleRequest(const Json& values) { return AdminTitleRequests::createTitle(values); }

// Runs in two stages, the form and then the editor, and either can be the last. Without a service
// client it ends before showing anything.
QCoro::Task<> createTitle(QWidget* context, std::function<void()> afterEditor)
{
    const QPointer<QWidget> page(context);
    ApiClient* client = apiClientOf(context);
    if (!client)
        co_return;
    const AdminApi api(*client);
    // Shared, because the submit lambda may be copied into the dialog while the id it receives is
    // needed here after the dialog has closed.
    auto created = std::make_shared<QString>();
    auto submit = [api, created](Json values) -> QCoro::Task<> {
        const Json reply = co_await api.send(createTitleRequest(values));
        *created = idOf(reply);
    };
    const bool done = co_await showFormDialog(context, createTitleFields(), submit, QStringLiteral("عنوان جدید"),
                                              QStringLiteral("ساختن"));
    // A dismissed form, a reply without an id or a closed page each end here, and afterEditor is
    // not run.
    if (!done || created->isEmpty() || !isScreenOpen(page))
        co_return;
    // page was tested just above with no wait in between, so it still points to the open page.
    co_await openEditor(page, *created, std::move(afterEditor));
}
