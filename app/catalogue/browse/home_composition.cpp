/*
 * Turns the home feed and the viewer's own lists into hero slides and an ordered list of rows.
 * Titles are first filtered by kind and usable poster, and sections left without titles are
 * dropped. composeHomeRows prepares the personal rows, then walks the kept sections through
 * SectionRows and slips the personal rows in between at fixed counts. What lasts between calls is
 * the pair of held lists in the page's state and a table of image address answers. The overload
 * over the app state gathers the input and passes it on.
 */
#include "catalogue/browse/home_composition.h"
#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "core/state/library_store.h"
#include "core/state/progress_store.h"
#include "kit/media/poster_width.h"

#include <QHash>

namespace {
// The "Least" values are compared with the titles left after filtering, not with the size the
// service sent. A section below its least still shows, as a plainer row, while a
// because-you-watched entry below its least is skipped.
constexpr int kHeroFallbackSlides = 5;
constexpr int kHotCarouselLeast = 5;
constexpr int kTrendRowMost = 10;
constexpr int kTopTenLeast = 5;
constexpr int kSpotlightLeast = 4;
constexpr int kBecauseLeast = 4;
constexpr qreal kPosterAspect = 1.5;

const QString kTrending = QStringLiteral("trending");
const QString kNew = QStringLiteral("new");
const QString kTopRated = QStringLiteral("top_rated");
const QString kPopular = QStringLiteral("popular");
const QString kByGenre = QStringLiteral("by_genre");
const QString kLatest = QStringLiteral("latest");
const QString kGenrePrefix = QStringLiteral("genre:");

// Whether an image address is usable, remembered: compositions run on every
// rebuild of a page over mostly the same titles, and reading an address is
// the dearest part of them. The answers never change, so forgetting them all
// when there are many is enough. Composition runs on the UI thread only.
bool usableImage(const std::optional<QString>& url)
{
    constexpr qsizetype kRemembered = 4096;
    static QHash<QString, bool> known;
    if (!url || url->isEmpty())
        return false;
    const auto it = known.constFind(*url);
    if (it != known.constEnd())
        return *it;
    // Emptied before the insert, so the table never holds more than 4096 answers. Clearing
    // invalidates `it`, which is not used after this point.
    if (known.size() >= kRemembered)
        known.clear();
    const bool usable = isUsableImageUrl(url);
    known.insert(*url, usable);
    return usable;
}

// The kind is tested first, so a title of the wrong kind costs no address lookup.
bool fits(const Title& title, std::optional<MediaType> kind)
{
    return (!kind || *kind == title.kind) && usableImage(title.posterUrl);
}

// The titles that fit the page, in order; the list itself (shared, not
// copied) when all of them fit.
QList<Title> fitting(const QList<Title>& titles, std::optional<MediaType> kind)
{
    // Finds the first title that does not fit. With six titles and a misfit at index 2, titles 0
    // and 1 are copied as a block, the `++i` of the second loop steps over 2, and testing goes on
    // from 3. At least one title is dropped by then, hence the reserve of one less than the size.
    qsizetype i = 0;
    while (i < titles.size() && fits(titles[i], kind))
        ++i;
    if (i == titles.size())
        return titles;
    QList<Title> out;
    out.reserve(titles.size() - 1);
    out.append(titles.mid(0, i));
    for (++i; i < titles.size(); ++i)
        if (fits(titles[i], kind))
            out.append(titles[i]);
    return out;
}

// A section with the items that fit the page.
struct KeptSection
{
    // Points into the feed given to the composition, so a KeptSection must not outlive that feed.
    const HomeSection* section;
    QList<Title> items;
};

// The section rows, counted for the placement of the personal rows.
class SectionRows
{
public:
    // Genre sections are gathered up front because the first one already needs the full count: a
    // single one becomes a standard row, two or more share one row. The addresses of the list's
    // elements are stored, so the list must stay alive and unchanged while this object is in use.
    SectionRows(std::optional<MediaType> kind, const QList<KeptSection>& kept) : m_kind(kind)
    {
        for (const KeptSection& k : kept)
            if (k.section->kind == kByGenre)
                m_genreSections.append(&k);
    }

    // The row of one kept section, or none (a later genre section of a genres-world row).
    std::optional<HomeRow> rowFor(const KeptSection& k)
    {
        const HomeSection& s = *k.section;
        const SeeAllQuery seeAll = seeAllQuery(s, m_kind);
        if (s.kind == kTrending) {
            // Counts trending sections, not carousels. If the first has 3 titles and the second 8,
            // both become trend rows, because the second is no longer the first.
            const bool first = m_trending++ == 0;
            if (first && k.items.size() >= kHotCarouselLeast)
                return HotCarouselData{s.title, k.items, SectionStyles::hot(), seeAll};
            return TrendRowData{s.title, k.items.mid(0, kTrendRowMost), SectionStyles::trend(), seeAll};
        }
        if (s.kind == kNew)
            return StandardRowData{s.title, k.items, SectionStyles::fresh(), std::nullopt, QStringLiteral("تازه"),
                                   seeAll};
        // A top-rated or popular section with too few titles passes all the tests below and ends
        // as the plain film-styled row at the bottom.
        if (s.kind == kTopRated && k.items.size() >= kTopTenLeast)
            return TopTenRowData{s.title, k.items, SectionStyles::topRated(), seeAll};
        if (s.kind == kPopular && k.items.size() >= kSpotlightLeast)
            return SpotlightRowData{s.title, k.items, SectionStyles::popular(),
                                    QStringLiteral("آنچه همه این روزها تماشا می\u200Cکنند"), seeAll};
        if (s.kind == kByGenre && m_genreSections.size() == 1)
            return StandardRowData{s.title, k.items, genreSectionStyle(s.title), std::nullopt, std::nullopt, seeAll};
        if (s.kind == kByGenre) {
            // Compared by address, so `k` must be an element of the list given to the constructor,
            // not a copy. The first genre section brings the shared row with all the entries; the
            // later ones yield none.
            if (m_genreSections.first() != &k)
                return std::nullopt;
            GenresWorldRowData world;
            for (const KeptSection* g : m_genreSections)
                world.entries.append({g->section->title, g->items, seeAllQuery(*g->section, m_kind)});
            return world;
        }
        return StandardRowData{s.title, k.items, SectionStyles::film(), std::nullopt, std::nullopt, seeAll};
    }

private:
    std::optional<MediaType> m_kind;
    QList<const KeptSection*> m_genreSections;
    int m_trending = 0;
};
} // namespace

bool titleFitsPage(const Title& title, std::optional<MediaType> kind)
{
    return fits(title, kind);
}

QList<Title> heroSlides(std::optional<MediaType> kind, const HomeFeed& feed)
{
    QList<Title> slides;
    for (const Title& banner : feed.banners) {
        // With a kind filter, a banner that has a `ctaLink` is refused and the others must match
        // the kind. Without one, a usable poster is enough, link or not.
        const bool fitsPage = kind ? !banner.ctaLink && fits(banner, kind) : usableImage(banner.posterUrl);
        if (fitsPage)
            slides.append(banner);
    }
    if (!slides.isEmpty())
        return slides;
    // Reached only when no banner fits at all; a single fitting banner is shown alone and not
    // topped up from the sections.
    for (const Title& title : homeFeedTitles(feed)) {
        if (slides.size() == kHeroFallbackSlides)
            break;
        if (fits(title, kind))
            slides.append(title);
    }
    return slides;
}

QList<Title> heroSlides(std::optional<MediaType> kind, const AppState& state)
{
    return heroSlides(kind, state.home().homeFeed());
}

// The section's kind decides the sort order, and a kind not listed here has no see-all page. The
// filters for media type and genre are added to that.
SeeAllQuery seeAllQuery(const HomeSection& section, std::optional<MediaType> kind)
{
    QString sort;
    if (section.kind == kTrending || section.kind == kPopular)
        sort = QStringLiteral("views");
    else if (section.kind == kNew || section.kind == kLatest || section.kind == kByGenre)
        sort = QStringLiteral("latest");
    else if (section.kind == kTopRated)
        sort = QStringLiteral("rating");
    else
        return std::nullopt;

    FilterMap query;
    query.set(QStringLiteral("sort"), sort);
    if (kind) {
        query.set(QStringLiteral("kind"), mediaTypeName(*kind));
    } else if (!section.items.isEmpty()) {
        // Without a page filter, the media type is taken from the section itself, over all its
        // items and not just those with usable posters. Three series give a query for series; one
        // film among them leaves the type out, so that the see-all page does not hide it.
        const MediaType shared = section.items.first().kind;
        const bool allShare = std::all_of(section.items.cbegin(), section.items.cend(),
                                          [shared](const Title& t) { return t.kind == shared; });
        if (allShare)
            query.set(QStringLiteral("kind"), mediaTypeName(shared));
    }
    // A section key "genre:drama" gives the genre "drama".
    if (section.key.startsWith(kGenrePrefix))
        query.set(QStringLiteral("genre"), section.key.mid(kGenrePrefix.size()));
    return query;
}

QList<HomeRow> composeHomeRows(BrowsePageState& page, const ScreenMetrics& metrics, const HomeRowsInput& input)
{
    const std::optional<MediaType> kind = page.kind;
    const qreal posterW = posterWidthFor(metrics);

    // Entries at or above the watched fraction count as finished and are left out. The order is
    // that of the progress list.
    QList<ProgressEntry> continuing;
    for (const auto& [id, entry] : input.progress)
        if (entry.fraction < kWatchedFraction && fits(entry.media, kind))
            continuing.append(entry);

    std::optional<HomeRow> becauseRow;
    // The first entry with at least four fitting related titles makes the row, and the rest are
    // ignored. Only the related titles are filtered, so on the films tab the seed named in the
    // heading may be a series.
    for (const BecauseYouWatchedEntry& entry : input.becauseYouWatched) {
        QList<Title> related = fitting(entry.related, kind);
        if (related.size() < kBecauseLeast)
            continue;
        const QString name = entry.seed.titleFa.isEmpty() ? entry.seed.titleEn : entry.seed.titleFa;
        becauseRow = SpotlightRowData{QStringLiteral("چون «") + name + QStringLiteral("» را دیدید"), related,
                                      SectionStyles::because(),
                                      QStringLiteral("هم\u200Cحال\u200Cوهوای چیزی که دوست داشتید"), std::nullopt};
        break;
    }

    // While the page is scrolled down, both rows are made from the copies taken earlier, so a
    // title newly added to either list does not change them until a composition near the top. The
    // first composition fills the copies wherever the page stands. The kind filter is applied
    // afterwards, so the copies stay unfiltered.
    if (page.nearTop || !page.heldRecent || !page.heldMyList) {
        page.heldRecent = input.recent.values();
        page.heldMyList = input.myList.values();
    }
    std::optional<HomeRow> recentRow;
    if (QList<Title> recent = fitting(*page.heldRecent, kind); !recent.isEmpty())
        recentRow = StandardRowData{QStringLiteral("اخیراً دیده\u200Cشده"), recent, SectionStyles::recent(),
                                    std::nullopt, std::nullopt, std::nullopt};
    std::optional<HomeRow> myListRow;
    if (QList<Title> mine = fitting(*page.heldMyList, kind); !mine.isEmpty())
        myListRow = StandardRowData{QStringLiteral("فهرست من"), mine, SectionStyles::myList(), std::nullopt,
                                    std::nullopt, std::nullopt};
    std::optional<HomeRow> forYouRow;
    if (QList<Title> forYou = fitting(input.forYou, kind); !forYou.isEmpty())
        forYouRow = StandardRowData{QStringLiteral("پیشنهاد برای شما"), forYou, SectionStyles::forYou(),
                                    QStringLiteral("بر اساس سلیقه\u200Cی شما"), std::nullopt, std::nullopt};

    QList<HomeRow> rows;
    // Comes before every section row and is not part of the count that places the other personal
    // rows.
    if (!continuing.isEmpty())
        rows.append(ContinueWatchingRowData{QStringLiteral("ادامه\u200Cی تماشا"), SectionStyles::continueWatching(),
                                            continuing, posterW, posterW * kPosterAspect});

    QList<KeptSection> kept;
    for (const HomeSection& section : input.feed.sections) {
        QList<Title> items = fitting(section.items, kind);
        if (!items.isEmpty())
            kept.append({&section, std::move(items)});
    }

    // The personal rows go in after the 1st, the 3rd and the 4th section row,
    // or at the end when fewer section rows exist.
    auto placeAfter = [&](int emitted) {
        auto put = [&](std::optional<HomeRow>& row) {
            if (row)
                rows.append(std::move(*row));
            // A moved-from optional still holds a value, so without this reset the closing loop
            // would add the row a second time, emptied.
            row.reset();
        };
        if (emitted == 1) {
            put(becauseRow);
        } else if (emitted == 3) {
            put(recentRow);
            put(myListRow);
        } else if (emitted == 4) {
            put(forYouRow);
        }
    };
    // Made only once `kept` is complete, since it stores the addresses of the elements and a later
    // append could move them.
    SectionRows sectionRows(kind, kept);
    // Counts rows, not sections. With trending, two genre sections and popular, the rows are
    // trending (1, followed by the because row), the shared genre row (2) and popular (3, followed
    // by recent and my list). The second genre section adds nothing, and the for-you row waits for
    // the end.
    int emitted = 0;
    for (const KeptSection& k : std::as_const(kept)) {
        std::optional<HomeRow> row = sectionRows.rowFor(k);
        if (!row)
            continue;
        rows.append(std::move(*row));
        placeAfter(++emitted);
    }
    // Adds whatever found no place above, in the same relative order. A feed without a usable
    // section sends all four rows through here.
    for (std::optional<HomeRow>* rest : {&becauseRow, &recentRow, &myListRow, &forYouRow})
        if (*rest)
            rows.append(std::move(**rest));
    return rows;
}

QList<HomeRow> composeHomeRows(BrowsePageState& page, const ScreenMetrics& metrics, AppState& state)
{
    // Not awaited: the rows below use the entries the store holds now, and a result that arrives
    // later shows only in a later composition.
    launchDetached(state.home().buildBecauseYouWatched(), "Because-you-watched build");
    const HomeRowsInput input{state.home().homeFeed(), state.progress().entries(), state.library().recent(),
                              state.library().myList(), state.home().forYouTitles(), state.home().becauseYouWatched()};
    return composeHomeRows(page, metrics, input);
}
