// qv-bench-compose: composes the home rows over a feed of 12 sections of 30
// titles with full personal data (200 progress entries, 24 recent titles, 60
// in my list, 30 recommendations, two because-you-watched entries) and
// reports the time per composition for the home, series and films tabs.
//
//   qv-bench-compose [--runs 2000] [--width 1280]
#include "catalogue/browse/home_composition.h"
#include "core/models/home_feed.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Returns the argument right after the first "--name". A missing flag, or one that stands last
// with nothing after it, gives the fallback; with "--runs" as the last argument, runs stays at
// 2000.
QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = args.indexOf(QStringLiteral("--") + name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

// A title summary as the service writes it; every seventh poster is unusable,
// half of the others are absolute addresses.
Json titleJson(int n)
{
    const std::string id = "b" + std::to_string(n);
    std::string poster = n % 2 ? "/api/v1/image?ref=poster-" + id : "https://img.example.test/posters/" + id + "-300x450.jpg";
    if (n % 7 == 0)
        poster = "posters/" + id + ".jpg";
    // Each value follows from n alone, so the same n gives the same title in every place it is
    // used. Every third title is a series, years run from 1990 to 2024 and ratings from 5.0 to
    // 8.9.
    return Json{{"id", id},
                {"title_en", "Bench Title " + std::to_string(n)},
                {"title_fa", "عنوان " + std::to_string(n)},
                {"kind", n % 3 ? "movie" : "series"},
                {"year", 1990 + n % 35},
                {"imdb_rating", 5.0 + (n % 40) / 10.0},
                {"genres", Json::array({Json{{"slug", "drama"}, {"name", "درام"}}})},
                {"overview", "خلاصه‌ی داستان عنوان شماره‌ی " + std::to_string(n)},
                {"poster_url", poster},
                {"backdrop_url", "https://img.example.test/backdrops/" + id + ".jpg"},
                {"qualities", Json::array({"1080p", "720p"})},
                {"has_dubbed", n % 2 == 0}};
}

// Section s holds titles s * 17 to s * 17 + 29, so neighbours share 13: section 0 ends at 29 and
// section 1 starts at 17. The highest number is 11 * 17 + 29 = 216, well below the 1000 and up
// that main uses for the personal data.
Json feedJson()
{
    static const char* const kinds[] = {"trending", "new",      "top_rated", "popular", "trending", "by_genre",
                                        "by_genre", "latest",   "curated",   "by_genre", "by_genre", "editors"};
    Json sections = Json::array();
    for (int s = 0; s < 12; ++s) {
        Json items = Json::array();
        for (int i = 0; i < 30; ++i)
            items.push_back(titleJson(s * 17 + i)); // sections overlap a little
        const std::string kind = kinds[s];
        // The section number goes into the key because kinds repeat: the two trending sections
        // become "trending0" and "trending4", and genre sections become "genre:g5" and so on.
        const std::string key = kind == "by_genre" ? "genre:g" + std::to_string(s) : kind + std::to_string(s);
        sections.push_back(Json{{"key", key}, {"kind", kind}, {"title", "Section " + std::to_string(s)},
                                {"genre", "g" + std::to_string(s)}, {"items", items}});
    }
    Json genres = Json::array();
    // One genre for each section number, so the "genre" of every section above has an entry here.
    for (int s = 0; s < 12; ++s)
        genres.push_back(Json{{"slug", "g" + std::to_string(s)}, {"name", "ژانر " + std::to_string(s)}, {"titles", 30}});
    Json banners = Json::array();
    for (int b = 0; b < 5; ++b)
        banners.push_back(Json{{"image_url", "/api/v1/image?ref=banner" + std::to_string(b)}, {"title", titleJson(b)}});
    return Json{{"genres", genres}, {"banners", banners}, {"sections", sections}};
}

// Nearest rank on a sorted copy. The copy matters: the caller's vector stays in run order, and
// main still reads its first run from the front.
double percentile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    // The empty check has to come first, since size() - 1 would wrap around on an empty vector.
    // With 2000 values and q = 0.95, 1899.05 + 0.5 is cut to index 1899.
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Text that is no number converts to 0 and is raised to 1. At least one run is needed, as the
    // report reads micros.front() and divides by the number of runs.
    const int runs = std::max(1, option(args, "runs", "2000").toInt());
    const qreal width = option(args, "width", "1280").toDouble();

    // The feed and the personal data are built once, before any timer starts, so parsing is not
    // part of the figures.
    const HomeFeed feed = readHomeFeed(feedJson());
    ProgressList progress;
    for (int i = 0; i < 200; ++i) {
        ProgressEntry e;
        e.media = readTitle(titleJson(1000 + i));
        e.season = i % 3 ? 1 : 0;
        e.episode = i % 3 ? 2 : 0;
        e.fraction = (i % 100) / 100.0;
        // Entries lie one minute apart with the first the newest; entry 199 is 3 hours 19 minutes
        // older.
        e.updatedAt = QDateTime::currentDateTime().addSecs(-60 * i);
        // The same fraction is stored under the episode's key, so the entry and its episode map
        // agree.
        e.episodes.set(episodeFractionKey(e.season, e.episode), e.fraction);
        progress.append(e.media.id, e);
    }
    OrderedMap<Title> recent;
    // These are the titles of the 24 newest progress entries, b1000 to b1023. The key repeats the
    // id that titleJson gives the title, so both number ranges must change together.
    for (int i = 0; i < 24; ++i)
        recent.append(QStringLiteral("b%1").arg(1000 + i), readTitle(titleJson(1000 + i)));
    OrderedMap<Title> myList;
    for (int i = 0; i < 60; ++i)
        myList.append(QStringLiteral("b%1").arg(2000 + i), readTitle(titleJson(2000 + i)));
    QList<Title> forYou;
    for (int i = 0; i < 30; ++i)
        forYou.append(readTitle(titleJson(3000 + i)));
    QList<BecauseYouWatchedEntry> because;
    for (int seed = 0; seed < 2; ++seed) {
        // The two seeds, b1000 and b1001, are also in the progress and recent lists. Their related
        // titles, from b4000 and from b4010, appear nowhere else.
        BecauseYouWatchedEntry entry{readTitle(titleJson(1000 + seed), true), {}};
        for (int i = 0; i < 8; ++i)
            entry.related.append(readTitle(titleJson(4000 + seed * 10 + i)));
        because.append(entry);
    }
    const HomeRowsInput input{feed, progress, recent, myList, forYou, because};
    const ScreenMetrics metrics{width, 800};

    std::printf("composeHomeRows: 12 sections x 30 titles, 200 progress entries, %d runs per tab\n", runs);
    const std::pair<const char*, std::optional<MediaType>> tabs[] = {
        {"home", std::nullopt}, {"series", MediaType::series}, {"films", MediaType::movie}};
    for (const auto& [name, kind] : tabs) {
        std::vector<double> micros;
        micros.reserve(size_t(runs));
        size_t rows = 0;
        for (int r = 0; r < runs; ++r) {
            // A new page state for each run, so nothing set on it carries over to the next.
            BrowsePageState page;
            page.kind = kind;
            // Even and odd runs differ in nearTop, so the figures of a tab mix both cases.
            page.nearTop = r % 2 == 0;
            QElapsedTimer timer;
            timer.start();
            const QList<HomeRow> composed = composeHomeRows(page, metrics, input);
            // The time is read while the composed rows still exist, so destroying them is not
            // counted.
            micros.push_back(double(timer.nsecsElapsed()) / 1000.0);
            // Keeps the count of the last run only; with 2000 runs that is run 1999, where nearTop
            // is false.
            rows = size_t(composed.size());
        }
        // The sum includes the first run, so the mean carries its extra cost while the median
        // hardly shows it.
        double sum = 0;
        for (double m : micros)
            sum += m;
        // The first run of the first tab reads every image address; later runs
        // find them remembered.
        std::printf("  %-6s rows %2zu  first %7.1f us  mean %7.1f us  median %7.1f us  p95 %7.1f us  max %7.1f us\n",
                    name, rows, micros.front(), sum / double(micros.size()), percentile(micros, 0.5),
                    percentile(micros, 0.95), percentile(micros, 1.0));
    }
    return 0;
}
