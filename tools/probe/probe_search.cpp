// The search page's and the filters sheet's pure functions, and a headless
// run of the real search page against a service:
//   search-page --origin URL [--keys TEXT] [--key-gap-ms N] [--then-keys TEXT
//       --after-ms N] [--sort KEY] [--filters JSON] [--random] [--wait-ms N]
// Keys are typed into the focused search bar as key events; --after-ms
// counts from the end of the first keys, --wait-ms from the last key. It
// prints every request the service logged meanwhile (path and query), the
// shown count and the stored history at the end.
#include "core/state/local_store.h"
#include "library/downloads/downloads_folder.h"
#include "probe/probe.h"

#include "catalogue/search/filters_sheet_model.h"
#include "catalogue/search/search_filters.h"
#include "catalogue/search/search_page.h"
#include "catalogue/search/search_page_bar.h"
#include "catalogue/search/search_query.h"
#include "core/base/digits.h"
#include "core/base/origin.h"
#include "core/service/catalogue_api.h"
#include "core/service/secret_store.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/search_history_store.h"
#include "kit/layers/navigator.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <chrono>

namespace {

// Anything but an object gives an empty map, so a filters argument that is null or a list reads as
// no filters. Values pass through valueText because FilterMap is filled with text.
FilterMap mapArg(const Json& v)
{
    FilterMap out;
    if (v.is_object())
        for (auto it = v.begin(); it != v.end(); ++it)
            out.set(fromStd(it.key()), valueText(it.value()));
    return out;
}

Json mapJson(const FilterMap& map)
{
    Json out = Json::object();
    for (const auto& [key, value] : map.entries())
        out[toStd(key)] = toStd(value);
    return out;
}

Json queryJson(const QueryMap& query)
{
    Json out = Json::array();
    for (const auto& [k, v] : query)
        out.push_back(Json::array({toStd(k), toStd(v)}));
    return out;
}

// Order and duplicates are kept, so the history functions get the list just as it was passed.
// Anything but an array counts as an empty history.
QStringList textsArg(const Json& v)
{
    QStringList out;
    if (v.is_array())
        for (const Json& item : v)
            out << valueText(item);
    return out;
}

// An open end is written as null and not left out: an option with only a minimum of "60" prints
// min "60" and max null.
Json rangeOptionsJson(const QList<RangeOption>& options)
{
    Json out = Json::array();
    for (const RangeOption& o : options)
        out.push_back(Json{{"min", o.min ? Json(toStd(*o.min)) : Json()},
                           {"label", toStd(o.label)},
                           {"max", o.max ? Json(toStd(*o.max)) : Json()}});
    return out;
}

// Reading through double accepts both 12 and 12.0, and a fraction is cut off, so 12.9 gives 12. No
// number gives nullopt, which stays distinct from a total of 0.
std::optional<int> totalArg(const Json& v)
{
    if (v.is_number())
        return int(v.get<double>());
    return std::nullopt;
}

} // namespace

// searchQueryOf QUERY SORT FILTERS → the query map in its order.
QV_PROBE_FUNCTION("searchQueryOf", [](const std::vector<Json>& a) {
    return mapJson(searchQueryOf(Probe::text(a, 0), Probe::text(a, 1), mapArg(Probe::arg(a, 2))));
});

// sortLabel KEY QUERY
QV_PROBE_FUNCTION("sortLabel", [](const std::vector<Json>& a) {
    return Json(toStd(sortLabel(Probe::text(a, 0), Probe::text(a, 1))));
});

// addSearchHistory LIST TEXT → the list after the search was remembered.
QV_PROBE_FUNCTION("addSearchHistory", [](const std::vector<Json>& a) {
    return Probe::textArray(searchHistoryWith(textsArg(Probe::arg(a, 0)), Probe::text(a, 1)));
});

// removeSearchHistoryEntry LIST TEXT
QV_PROBE_FUNCTION("removeSearchHistoryEntry", [](const std::vector<Json>& a) {
    return Probe::textArray(searchHistoryWithout(textsArg(Probe::arg(a, 0)), Probe::text(a, 1)));
});

// yearSliderValues MAP YEAR → [low, high]
QV_PROBE_FUNCTION("yearSliderValues", [](const std::vector<Json>& a) {
    // The year comes in as an argument, so the expected range does not shift with the calendar.
    // Anything but a number becomes 0.
    const YearSliderValues v = yearSliderValues(mapArg(Probe::arg(a, 0)), Probe::arg(a, 1).is_number() ? Probe::arg(a, 1).get<int>() : 0);
    return Json::array({v.low, v.high});
});

// applyYearSlider MAP LOW HIGH YEAR
QV_PROBE_FUNCTION("applyYearSlider", [](const std::vector<Json>& a) {
    // LOW and HIGH stay fractional, as a slider can stand between two years. Only YEAR is cut to
    // an int, and an argument that is not a number counts as 0.
    const auto number = [&a](size_t i) { return Probe::arg(a, i).is_number() ? Probe::arg(a, i).get<double>() : 0.0; };
    return mapJson(applyYearSlider(mapArg(Probe::arg(a, 0)), number(1), number(2), int(number(3))));
});

// yearPresets YEAR
QV_PROBE_FUNCTION("yearPresets", [](const std::vector<Json>& a) {
    return rangeOptionsJson(yearPresets(Probe::arg(a, 0).is_number() ? Probe::arg(a, 0).get<int>() : 0));
});

// rangeOptionTap MAP OPTIONS INDEX; OPTIONS "durationOptions", "seasonOptions" or "yearPresets:YEAR".
QV_PROBE_FUNCTION("rangeOptionTap", [](const std::vector<Json>& a) -> Json {
    const QString which = Probe::text(a, 1);
    // Without a numeric INDEX this is -1 and not 0, so a forgotten argument is not taken for a tap
    // on the first option.
    const int index = Probe::arg(a, 2).is_number() ? Probe::arg(a, 2).get<int>() : -1;
    const FilterMap map = mapArg(Probe::arg(a, 0));
    // Each option list goes with its own pair of filter keys. A new list needs its pair here too,
    // or the tap would change another filter.
    if (which == QLatin1String("durationOptions"))
        return mapJson(rangeOptionTap(map, durationOptions(), index, QStringLiteral("duration_min"), QStringLiteral("duration_max")));
    if (which == QLatin1String("seasonOptions"))
        return mapJson(rangeOptionTap(map, seasonOptions(), index, QStringLiteral("seasons_min"), QStringLiteral("seasons_max")));
    // The prefix is 12 characters long, so "yearPresets:2020" leaves "2020" for toInt. Text that
    // is not a number gives the year 0.
    if (which.startsWith(QLatin1String("yearPresets:")))
        return mapJson(rangeOptionTap(map, yearPresets(which.mid(12).toInt()), index, QStringLiteral("year_from"),
                                      QStringLiteral("year_to")));
    return Json{{"failure", "OPTIONS is durationOptions, seasonOptions or yearPresets:YEAR"}};
});

// ratingSliderValue MAP
QV_PROBE_FUNCTION("ratingSliderValue", [](const std::vector<Json>& a) {
    return Json(ratingSliderValue(mapArg(Probe::arg(a, 0))));
});

// applyRatingSlider MAP VALUE
QV_PROBE_FUNCTION("applyRatingSlider", [](const std::vector<Json>& a) {
    return mapJson(applyRatingSlider(mapArg(Probe::arg(a, 0)), Probe::arg(a, 1).is_number() ? Probe::arg(a, 1).get<double>() : 0));
});

// applyKind MAP KIND
QV_PROBE_FUNCTION("applyKind", [](const std::vector<Json>& a) {
    return mapJson(applyKind(mapArg(Probe::arg(a, 0)), Probe::text(a, 1)));
});

// filtersApplyLabel TOTAL (null: no total yet)
QV_PROBE_FUNCTION("filtersApplyLabel", [](const std::vector<Json>& a) {
    return Json(toStd(filtersApplyLabel(totalArg(Probe::arg(a, 0)))));
});

// filtersHeaderLine MAP GENRES
QV_PROBE_FUNCTION("filtersHeaderLine", [](const std::vector<Json>& a) {
    return Json(toStd(filtersHeaderLine(mapArg(Probe::arg(a, 0)), readGenres(Probe::arg(a, 1)))));
});

// probeTotal DATA → the count a probe answer gives, or null.
QV_PROBE_FUNCTION("probeTotal", [](const std::vector<Json>& a) -> Json {
    const std::optional<int> total = probeTotal(Probe::arg(a, 0));
    // A total of 0 prints as 0. Null is kept for an answer that gives no count.
    return total ? Json(*total) : Json();
});

namespace {

// An answer that is not an object with "requests" becomes an empty array, so the caller can take
// its size and index it without further checks.
QCoro::Task<Json> serviceLog(QNetworkAccessManager& net, const QString& origin)
{
    QNetworkReply* reply = co_await net.get(QNetworkRequest(QUrl(origin + QStringLiteral("/__service/log"))));
    const QByteArray body = reply->readAll();
    // The body has been copied out by now. The coroutine may have been resumed from within the
    // reply's own signal, so the deletion is left to the event loop.
    reply->deleteLater();
    const Json log = parseJsonBytes(body);
    Json requests = log.is_object() && log.contains("requests") ? log["requests"] : Json::array();
    co_return requests;
}

// sendEvent delivers at once, so the field has handled each key before the next is sent. The line
// edit inserts the event's text, which is why an unknown key code is enough for everything but the
// space.
void typeKeys(QWidget* target, const QString& keys)
{
    for (const QChar ch : keys) {
        const int key = ch == QLatin1Char(' ') ? int(Qt::Key_Space) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    }
}

QCoro::Task<> pause(int ms)
{
    // Zero and negative times still suspend through a timer, so the event loop gets a turn and the
    // page can react even when no gap was asked for.
    if (ms > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    else
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// Both the target and the referenced text are used across the pauses. Await the task in the same
// expression that creates it, as the callers do, so that a temporary string outlives the typing.
QCoro::Task<> typeSlowly(QWidget* target, const QString& keys, int gapMs)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        typeKeys(target, keys.mid(i, 1));
        // There is no pause after the last key, so a caller's next wait starts from that key. With
        // "abc" and a gap of 100 the keys fall at about 0, 100 and 200 ms, and the task ends at
        // 200.
        if (i + 1 < keys.size())
            co_await pause(gapMs);
    }
}

} // namespace

QV_PROBE_COMMAND("search-page", [](QStringList args) -> QCoro::Task<int> {
    const Probe::Options o(args);
    const QString origin = o.value(QStringLiteral("origin"));
    if (origin.isEmpty()) {
        Probe::print(Json{{"failure", "search-page needs --origin"}});
        co_return 2;
    }
    // This has to come before the state is created, because the state starts talking to the
    // service by itself.
    setServiceOrigin(origin);
    QNetworkAccessManager net;
    // The log may already hold requests from earlier runs. Its length is taken before the state
    // exists, so the state's own startup requests are printed as well.
    const size_t before = (co_await serviceLog(net, serviceOrigin())).size();

    // The folder is declared before the state and so is removed after it. With the in-memory
    // secret store, the run leaves the user's real history and credentials alone.
    QTemporaryDir folder;
    AppState state(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder.path()),
                   std::make_shared<DownloadsFolder>(folder.filePath(QStringLiteral("downloads"))));
    co_await state.restored().wait();
    // Declared after the state, the window is destroyed first, along with the navigator and the
    // widgets in it that use the state.
    QWidget window;
    window.resize(1280, 800);
    provideAppState(&window, &state);
    auto* navigator = new Navigator(&window);
    navigator->setGeometry(0, 0, 1280, 800);
    // The page is made here and the route merely hands it over, so the probe keeps a handle on it.
    // The QPointer turns null if the page is deleted during one of the waits.
    QPointer<SearchPage> page = new SearchPage(nullptr);
    navigator->pushRoute(std::make_unique<Route>([p = page.data()] { return p; }), false);
    window.show();
    // Showing the window and building the page need some turns of the event loop. The check below
    // reads the bar, so it must follow this pause.
    co_await pause(50);
    if (!page || !page->bar()) {
        Probe::print(Json{{"failure", "the search page was not built"}});
        co_return 1;
    }
    // Sort and filters are set before the first key, so they are already in force when the typed
    // search starts.
    if (o.has(QStringLiteral("sort")))
        page->setSort(o.value(QStringLiteral("sort")));
    if (o.has(QStringLiteral("filters")))
        page->setSearchFilters(mapArg(parseJsonBytes(o.value(QStringLiteral("filters")).toUtf8())));
    QLineEdit* editor = page->bar()->editor();
    const int gap = o.value(QStringLiteral("key-gap-ms"), QStringLiteral("0")).toInt();
    co_await typeSlowly(editor, o.value(QStringLiteral("keys")), gap);
    if (o.has(QStringLiteral("then-keys"))) {
        co_await pause(o.value(QStringLiteral("after-ms"), QStringLiteral("0")).toInt());
        // The page may have gone during the pause, and the raw editor pointer would not show it.
        if (page)
            co_await typeSlowly(editor, o.value(QStringLiteral("then-keys")), gap);
    }
    // The pick is awaited, so with --random the final wait counts from its end and not from the
    // last key.
    if (page && o.has(QStringLiteral("random")))
        co_await page->pickRandomTitle();
    // Requests that the page sends with a delay need this time to reach the log before it is read.
    co_await pause(o.value(QStringLiteral("wait-ms"), QStringLiteral("2500")).toInt());

    const Json log = co_await serviceLog(net, serviceOrigin());
    // With 3 entries before and 5 now, entries 3 and 4 are printed. A log that has become shorter
    // prints nothing.
    for (size_t i = before; i < log.size(); ++i) {
        const Json& entry = log[i];
        Probe::print(Json{{"request", {{"path", entry.value("path", "")}, {"query", entry.value("raw_query", "")}}}});
    }
    // The count is empty if the page is gone. The history comes from the state, so it does not
    // depend on the page.
    Probe::print(Json{{"count", page ? toStd(page->countText()) : std::string()}});
    Probe::print(Json{{"history", Probe::textArray(state.searchHistory().entries())}});
    co_return 0;
});
