/*
 * Shows the crawler's health, maintenance cards, jobs and likely duplicates in one scrolling view.
 * CrawlerPage gives a RecordLoader two callbacks: one gathers the three replies into a
 * CrawlerData, the other builds the view from it. The loader's reload callback reaches the refresh
 * button and the job cards, so a finished job can bring in new data. A card opens a form, sends
 * its request and then shows the reply, which is carried out of the form's callback in a shared
 * holder. Taps may come after the page has closed, so they check a QPointer first.
 */
#include "admin/crawler/crawler_page.h"

#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_grid.h"
#include "admin/kit/admin_label.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_parts.h"
#include "admin/kit/fact_line.h"
#include "admin/kit/json_details.h"
#include "admin/kit/stat_card.h"
#include "admin/kit/status_pill.h"
#include "admin/sources/domains_tab.h"
#include "admin/sources/run_indicators.h"
#include "core/base/launch.h"
#include "core/service/admin_crawl_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/controls/status_chip.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/media/page_scaffold.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/paint/icon_badge.h"
#include "kit/style/transparent_scroll.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace {
constexpr qreal kRowBadge = 40;
constexpr int kCardPadding = 14;
constexpr qreal kPlaySize = 22;
constexpr qreal kSubtitleSize = 12;
constexpr int kPadding = 16;
constexpr int kGap = 10;

// Sends the request and leaves the reply where the caller of the form can find it. The parameters
// are taken by value so that they live in the coroutine while it waits. If the request throws, the
// holder stays empty and the exception goes on to whoever awaits this task.
QCoro::Task<> sendKeeping(QPointer<AppState> state, ServiceRequest request, std::shared_ptr<std::optional<Json>> kept)
{
    Json reply = co_await sendAdminRequest(state, std::move(request));
    *kept = reply;
}

QWidget* header(const QString& title, const Icon& icon, const QString& subtitle = QString(),
                std::vector<QWidget*> actions = {})
{
    return new AdminSectionHeader(title, std::move(actions), icon, subtitle, QMargins(0, kPadding, 0, 0));
}

// Drops whatever isn't an object, so {"items": [{}, 3, null]} gives one entry. The row builders
// rely on this, because they call value(), which throws on other types. A missing or non-array
// list gives an empty vector.
std::vector<Json> objectList(const Json& reply, const char* key)
{
    std::vector<Json> out;
    if (!reply.is_object())
        return out;
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_array())
        return out;
    for (const Json& item : *it)
        if (item.is_object())
            out.push_back(item);
    return out;
}
} // namespace

// Health and jobs are required, so an exception from loading them leaves this function and no data
// is returned. The duplicates are an extra whose failure doesn't stop the page.
QCoro::Task<CrawlerData> loadCrawlerData(std::function<QCoro::Task<Json>(ServiceRequest)> send)
{
    const auto sender = std::move(send);
    // The order of the two callbacks matters: first is read as the health and second as the jobs.
    const DomainsReply pair = co_await loadPairAsOne([sender] { return sender(CrawlRequests::health()); },
                                                     [sender] { return sender(CrawlRequests::jobs()); });
    CrawlerData data;
    data.health = pair.first;
    data.jobs = pair.second;
    try {
        data.duplicates = co_await sender(CrawlRequests::duplicates());
    } catch (...) {
        // An empty object has no "groups", so the view shows its empty note in that section and
        // the rest as usual.
        data.duplicates = Json::object();
    }
    co_return data;
}

// The base starts without content, which is built here and handed over by setContent at the end.
// The padding is given in both places and should be changed in both.
CrawlJobCard::CrawlJobCard(const QString& title, const QString& subtitle, const Icon& icon, const QColor& colour,
                           std::function<void()> onTap, QWidget* parent)
    : HoverCard(nullptr, std::move(onTap), QMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding),
                Radius::card, parent)
{
    setObjectName(QStringLiteral("crawlJobCard"));
    setAccentColor(colour);
    setAccessibleName(title);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::xl);
    row->addWidget(new IconBadge(icon, colour, kRowBadge), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new TextView(title, textStyle(14, 700));
    name->setMaxLines(1);
    auto* sub = new TextView(subtitle, textStyle(kSubtitleSize, 400, Palette::textMuted));
    sub->setMaxLines(2);
    texts->addWidget(name);
    texts->addWidget(sub);
    // The stretch gives the texts the spare width, which pushes the play icon to the far end of
    // the card.
    row->addLayout(texts, 1);
    row->addWidget(new IconView(Icon("play_arrow"), kPlaySize, colour), 0, Qt::AlignVCenter);
    setContent(content, QMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding));
}

// Runs one maintenance job from form to result: the form's values go out with the job key, the
// reply is shown, and the page reloads after that. The strings and fields are taken by value
// because the coroutine outlives the tap that started it; the context is a bare pointer, so it is
// wrapped before the first wait.
QCoro::Task<> runCrawlJob(QWidget* context, QString title, QString job, std::vector<Field> fields,
                          std::function<void()> refresh)
{
    const QPointer<QWidget> page(context);
    // Looked up before the form opens, while the context is known to exist.
    const QPointer<AppState> state(appStateOf(context));
    const auto reload = std::move(refresh);
    const QString shownTitle = title;
    const QString jobKey = job;
    // Shared by this coroutine and the submit callback, so it lives as long as either needs it. It
    // stays empty until a request succeeds.
    auto reply = std::make_shared<std::optional<Json>>();
    co_await showFormDialog(
        context, std::move(fields),
        [state, jobKey, reply](Json values) { return sendKeeping(state, CrawlRequests::runJob(jobKey, values), reply); },
        shownTitle, QStringLiteral("اجرا"));
    // An empty holder means no request succeeded, for example when the form was cancelled, so
    // there is nothing to show or reload. The page is checked again because it may have closed
    // during the wait.
    if (!*reply || !isScreenOpen(page))
        co_return;
    co_await showJsonDetails(page, shownTitle, **reply);
    // Reloading waits until showJsonDetails has finished. The page may have closed in the
    // meantime, so it is checked once more; calling an empty reload would throw.
    if (reload && isScreenOpen(page))
        reload();
}

// Follows the same path as runCrawlJob, but with its own request and result title, and without
// reloading the page afterwards.
QCoro::Task<> sealLinks(QWidget* context)
{
    const QPointer<QWidget> page(context);
    const QPointer<AppState> state(appStateOf(context));
    // Used below without a null check, which holds as long as the job table keeps its entry with
    // an empty job.
    const CrawlJobSpec* spec = crawlJobSpec(QStringLiteral("seal"));
    auto reply = std::make_shared<std::optional<Json>>();
    co_await showFormDialog(
        context, spec->fields,
        [state, reply](Json values) { return sendKeeping(state, CrawlRequests::sealLinks(values), reply); },
        spec->formTitle, QStringLiteral("رمزنگاری"));
    if (!*reply || !isScreenOpen(page))
        co_return;
    co_await showJsonDetails(page, QStringLiteral("نتیجهٔ رمزنگاری"), **reply);
}

// The job must be an object, which objectList ensures for the view's rows. A null or missing name
// gives an empty text, which crawlJobIcon answers with its fallback.
QWidget* buildCrawlJobRow(QWidget* context, const Json& job)
{
    const QPointer<QWidget> page(context);
    const Json name = job.value("name", Json());
    const QString nameText = name.is_null() ? QString() : valueText(name);
    const bool running = isRunning(job);
    const RunIcon look = crawlJobIcon(nameText);
    AdminListTile::Fields f;
    f.leading = new IconBadge(look.icon, look.colour, kRowBadge);
    f.title = adminLabel(name);
    f.chips.push_back(new StatusPill(job.value("status", Json())));
    f.meta << dateTimeText(job.value("started_at", Json()));
    // The progress bar takes precedence: a running job that also carries an error shows the bar
    // alone. A finished job without an error has no footer.
    if (running)
        f.footer = new RunProgressBar(look.colour);
    else if (const auto error = crawlJobErrorText(job))
        f.footer = new RunErrorBox(*error);
    f.highlighted = running;
    const QString title = adminLabel(name);
    // Asks the service for the job by name instead of showing the record in the row, so the
    // details can be newer than the list.
    f.onTap = [page, title, nameText] {
        if (!page)
            return;
        const QPointer<AppState> state(appStateOf(page));
        launchDetached(fetchAndShowJson(page, title, [state, nameText] {
                           return sendAdminRequest(state, CrawlRequests::job(nameText));
                       }),
                       "Show a crawler job");
    };
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("crawlJobRow"));
    return tile;
}

QWidget* buildDuplicateGroupRow(QWidget* context, const Json& group)
{
    const QPointer<QWidget> page(context);
    AdminListTile::Fields f;
    f.title = duplicateGroupTitle(group);
    f.leading = new IconBadge(Icon("layers"), Palette::warning, kRowBadge);
    f.chips.push_back(new StatusChip(adminLabel(group.value("reason", Json())), Tone::warning));
    f.chips.push_back(new FactLine(Icon("layers"), duplicateGroupCount(group)));
    const Json record = group;
    // Unlike a job row, this shows the record already loaded and sends no request.
    f.onTap = [page, record] {
        if (page)
            launchDetached(showJsonDetails(page, QStringLiteral("گروه تکراری"), record), "Show a duplicate group");
    };
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("duplicateGroupRow"));
    return tile;
}

// Builds the whole view anew from one CrawlerData. The reference to the data isn't kept: the
// callbacks copy the parts they need, since they run long after this call.
QWidget* buildCrawlerView(QWidget* context, const CrawlerData& data, std::function<void()> refresh)
{
    const QPointer<QWidget> page(context);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, 0, kPadding, kPadding * 3);
    column->setSpacing(kGap);
    // Counts on through all sections, so the fade-ins follow one sequence down the page. The five
    // figures take 0 to 4 and the four cards 5 to 8; jobs start at 9, and with three jobs the
    // first duplicate group gets 12.
    int index = 0;

    const Json health = data.health;
    auto* details = new ToolbarIconButton(Icon("data_object"), QStringLiteral("جزئیات"), [page, health] {
        if (page)
            launchDetached(showJsonDetails(page, QStringLiteral("وضعیت کرالر"), health), "Show the crawler's health");
    });
    auto* reload = new ToolbarIconButton(Icon("refresh"), QStringLiteral("تازه‌سازی"), [refresh] {
        if (refresh)
            refresh();
    });
    reload->setObjectName(QStringLiteral("crawlerRefresh"));
    column->addWidget(header(QStringLiteral("وضعیت"), Icon("monitor_heart"), QStringLiteral("آمار ۲۴ ساعت گذشته"),
                             {details, reload}));
    struct Figure
    {
        const char* label;
        const char* key;
        const char* icon;
        QColor colour;
    };
    const Figure figures[] = {
        {"لینک در انتظار بررسی", "links_due_to_probe", "pending_actions", Palette::warning},
        {"بررسی موفق", "probes_ok_24h", "check_circle", Palette::success},
        {"بررسی ناموفق", "probes_failed_24h", "error", Palette::danger},
        {"ادغام", "merges_24h", "merge", Palette::violet},
        {"مورد خطادار", "items_with_scrape_errors", "report", Palette::brandRed},
    };
    std::vector<QWidget*> stats;
    // A figure missing from the health record is shown as 0, so the five cards are there on any
    // reply. The key also names the widget, as in "crawlerStat_merges_24h".
    for (const Figure& fig : figures) {
        auto* card = new StatCard(QString::fromUtf8(fig.label), healthNumber(health, fig.key), Icon(fig.icon), fig.colour);
        card->setObjectName(QStringLiteral("crawlerStat_") + QString::fromLatin1(fig.key));
        stats.push_back(staggeredFadeIn(index++, card));
    }
    column->addWidget(new AdminGrid(std::move(stats), 200, 5, 2));

    column->addWidget(header(QStringLiteral("کارهای نگهداری"), Icon("handyman")));
    std::vector<QWidget*> cards;
    for (const CrawlJobSpec& spec : crawlJobSpecs()) {
        std::function<void()> onTap;
        // The empty job marks the sealing card, which needs its own request and gets no refresh
        // callback. The other cards pass refresh on, so the page reloads after their result is
        // shown.
        if (spec.job.isEmpty())
            onTap = [page] {
                if (page)
                    launchDetached(sealLinks(page), "Seal the links");
            };
        else
            onTap = [page, spec, refresh] {
                if (page)
                    launchDetached(runCrawlJob(page, spec.formTitle, spec.job, spec.fields, refresh), "Run a crawler job");
            };
        cards.push_back(staggeredFadeIn(index++, new CrawlJobCard(spec.title, spec.subtitle, spec.icon, spec.colour, onTap)));
    }
    column->addWidget(new AdminGrid(std::move(cards), 240, 4, 1));

    column->addWidget(header(QStringLiteral("کارها"), Icon("work_history")));
    const std::vector<Json> jobs = objectList(data.jobs, "items");
    if (jobs.empty())
        column->addWidget(new AdminEmptyState(QStringLiteral("هنوز کاری اجرا نشده."), Icon("work_off")));
    for (const Json& job : jobs)
        column->addWidget(staggeredFadeIn(index++, buildCrawlJobRow(context, job)));

    column->addWidget(header(QStringLiteral("موارد احتمالاً تکراری"), Icon("content_copy")));
    const std::vector<Json> groups = objectList(data.duplicates, "groups");
    if (groups.empty())
        column->addWidget(new AdminEmptyState(QStringLiteral("موردی پیدا نشد."), Icon("task_alt")));
    for (const Json& group : groups)
        column->addWidget(staggeredFadeIn(index++, buildDuplicateGroupRow(context, group)));
    // Takes up the spare height, so that a short page keeps its sections together at the top.
    column->addStretch(1);

    QScrollArea* area = transparentScrollArea();
    setTransparentScrollContent(area, content);
    area->setObjectName(QStringLiteral("crawlerView"));
    return area;
}

CrawlerPage::CrawlerPage(AppState* state, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CrawlerPage"));
    QPointer<CrawlerPage> self(this);
    const QPointer<AppState> client(state);
    auto loader = [client]() {
        // The sender gets its own copy of the AppState pointer because loadCrawlerData keeps it
        // across its waits, after this callback has returned. The callback itself is no coroutine
        // and just passes on the task.
        return loadCrawlerData([state = client](ServiceRequest request) { return sendAdminRequest(state, std::move(request)); });
    };
    m_loader = new RecordLoader<CrawlerData>(std::move(loader), [self](const CrawlerData& data,
                                                                       RecordLoaderView::ReloadCallback reload) -> QWidget* {
        // A load can finish after the page has been destroyed; then no view is built.
        return self ? buildCrawlerView(self, data, std::move(reload)) : nullptr;
    });
    PageScaffoldSpec spec;
    spec.title = QStringLiteral("کرالر");
    spec.subtitle = QStringLiteral("سلامت لینک‌ها و کارهای نگهداری");
    spec.icon = Icon("bug_report");
    spec.body = m_loader;
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(std::move(spec));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // The layout makes this page the frame's parent, so the frame is deleted with the page.
    box->addWidget(m_frame);
}
