// The paged poster grid: its footer for a grid state, and a headless grid run
// against a service.
#include "probe/probe.h"
#include "core/base/origin.h"
#include "core/service/api_client.h"
#include "core/service/catalogue_api.h"
#include "kit/media/paged_title_grid.h"

#include <QPointer>
#include <QTimer>
#include <QCoro/QCoroTimer>

namespace {
// Exercises the paged grid in two ways: one probe computes the footer from plain numbers, the
// other builds a real grid and drives its loads without showing it. In the run, the loader prints
// each request before fetching, the coroutine polls until the grid stops loading, and the titles
// held are then printed. Further pages are asked for one at a time, each after the wait for the
// one before.
const char* footerName(PagedTitleGrid::FooterState state)
{
    switch (state) {
    case PagedTitleGrid::FooterState::none: return "none";
    case PagedTitleGrid::FooterState::spinner: return "spinner";
    case PagedTitleGrid::FooterState::failure: return "failure";
    case PagedTitleGrid::FooterState::more: return "more";
    case PagedTitleGrid::FooterState::empty: return "empty";
    }
    return "none";
}

// Accepts a JSON number or text: 2.9 is cut to 2, "12" gives 12, and text that isn't a whole
// number gives 0.
int integer(const std::vector<Json>& a, size_t i)
{
    const Json v = Probe::arg(a, i);
    return v.is_number() ? int(v.get<double>()) : Probe::text(a, i).toInt();
}
} // namespace

// pagedGridFooter HELD TOTAL LOADING FAILURE (FAILURE: the failure text, or null / "" for none)
QV_PROBE_FUNCTION("pagedGridFooter", [](const std::vector<Json>& a) {
    const int held = integer(a, 0);
    const int total = integer(a, 1);
    const Json loadingArg = Probe::arg(a, 2);
    const bool loading = loadingArg.is_boolean() ? loadingArg.get<bool>() : Probe::text(a, 2) == QLatin1String("true");
    const QString failure = Probe::arg(a, 3).is_null() ? QString() : Probe::text(a, 3);
    const auto state = PagedTitleGrid::footerStateFor(held, total, loading, !failure.isEmpty());
    QString text;
    // The remaining count is the total minus what is held: 20 held of 45 gives the label for 25.
    // For none and spinner the text stays empty.
    if (state == PagedTitleGrid::FooterState::more)
        text = PagedTitleGrid::moreLabel(total - held);
    else if (state == PagedTitleGrid::FooterState::failure)
        text = failure;
    else if (state == PagedTitleGrid::FooterState::empty)
        text = PagedTitleGrid::kEmptyTitle;
    return Json{{"state", footerName(state)}, {"text", text.toStdString()}};
});

namespace {
QString fromStdText(const std::string& s) { return QString::fromStdString(s); }

Json queryJson(const QueryMap& query)
{
    Json out = Json::object();
    // A QueryMap is walked as pairs, but a JSON object holds a key once, so a repeated key would
    // show its last value.
    for (const auto& [k, v] : query)
        out[k.toStdString()] = v.toStdString();
    return out;
}

QCoro::Task<> waitLoaded(QPointer<PagedTitleGrid> grid)
{
    // Gives up after 2000 sleeps of 10 ms, about 20 seconds, so a stalled request can't hang the
    // command. The guard is tested again after each sleep, because the grid could be destroyed
    // while this is suspended.
    for (int waited = 0; grid && grid->isLoading() && waited < 20000; waited += 10)
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
}

void printGrid(const PagedTitleGrid& grid)
{
    Json ids = Json::array();
    for (const Title& t : grid.titles())
        ids.push_back(t.id.toStdString());
    Json line{{"held", int(grid.titles().size())}, {"total", grid.total()}, {"titles", ids},
              {"footer", grid.footerText().toStdString()}};
    if (grid.rankedGrid())
        line["ranked"] = int(grid.rankedGrid()->titles().size());
    Probe::print(line);
}
} // namespace

// grid --origin URL --path PATH [--query JSON] [--more N] [--ranked]: a grid's
// loads run headless; PATH "/feeds/KEY" asks a feed by its key, "/titles"
// the catalogue by the query. Prints each request's path and query, then the
// titles held and the footer's text after each page.
QV_PROBE_COMMAND("grid", [](QStringList args) -> QCoro::Task<int> {
    const Probe::Options o(args);
    if (o.has(QStringLiteral("origin")))
        setServiceOrigin(o.value(QStringLiteral("origin")));
    const QString path = o.value(QStringLiteral("path"), QStringLiteral("/titles"));
    QueryMap query;
    if (o.has(QStringLiteral("query"))) {
        const Json q = parseJsonBytes(o.value(QStringLiteral("query")).toUtf8());
        if (q.is_object())
            for (auto it = q.begin(); it != q.end(); ++it)
                query.emplace_back(fromStdText(it.key()),
                                   it->is_string() ? fromStdText(it->get<std::string>()) : fromStdText(it->dump()));
    }
    std::optional<QString> feedKey;
    // "/feeds/" has seven characters, so "/feeds/new" leaves the key "new". An engaged feedKey is
    // what later selects the feed request over the catalogue one.
    if (path.startsWith(QLatin1String("/feeds/")))
        feedKey = path.mid(7);
    else if (path != QLatin1String("/titles")) {
        Probe::print(Json{{"failure", "PATH is /feeds/KEY or /titles"}});
        co_return 2;
    }
    auto client = std::make_shared<ApiClient>();
    // The captures live in the lambda object and not in the coroutine's frame, so the loader must
    // outlive each load it starts. The shared pointer keeps the client alive along with it.
    PagedTitleGrid::Loader loader = [client, feedKey, query, path](int offset) -> QCoro::Task<TitlePage> {
        Probe::print(Json{{"request", {{"path", path.toStdString()},
                                        {"query", queryJson(titlePageQuery(feedKey ? QueryMap{} : query, offset))}}}});
        // Feeds ignore --query, which is why the line printed above uses an empty query for them.
        if (feedKey) {
            TitlePage page = co_await fetchFeedTitlePage(*client, *feedKey, offset);
            co_return page;
        }
        TitlePage page = co_await fetchCatalogueTitlePage(*client, query, offset);
        co_return page;
    };
    PagedTitleGridOptions options;
    options.ranked = o.has(QStringLiteral("ranked"));
    auto* grid = new PagedTitleGrid(loader, options);
    grid->resize(1280, 800);
    QPointer<PagedTitleGrid> guard(grid);
    // No load is requested here: waitLoaded returns at once if the grid isn't already loading, and
    // the first output would then describe an unloaded grid.
    co_await waitLoaded(guard);
    printGrid(*grid);
    const int more = o.value(QStringLiteral("more"), QStringLiteral("0")).toInt();
    // A failed page counts as loadable, so the next round tries again, and that attempt uses up
    // one of the --more rounds.
    const auto canLoad = [grid] {
        const auto state = grid->footerState();
        return state == PagedTitleGrid::FooterState::more || state == PagedTitleGrid::FooterState::failure;
    };
    for (int i = 0; i < more && canLoad(); ++i) {
        grid->loadMoreTitles();
        co_await waitLoaded(guard);
        printGrid(*grid);
    }
    // The grid was created without a parent, so it is deleted by hand once the last page is
    // printed.
    delete grid;
    co_return 0;
});
