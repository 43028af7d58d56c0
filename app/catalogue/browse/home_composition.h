#pragma once
// How a browse page turns the home feed and the viewer's personal data into
// its hero slides and its ordered rows. Composition keeps no state of its own
// beyond what the page hands it: it runs on every rebuild of the page.
#include "catalogue/rows/home_rows.h"
#include "core/base/ordered_map.h"
#include "core/models/home_feed.h"
#include "core/models/models_enums.h"
#include "core/models/progress_entry.h"
#include "kit/tokens/tokens.h"

#include <QList>
#include <optional>

class AppState;

// What a browse page gives the composition: its kind filter (none on the
// home tab), whether it is scrolled less than 160 px, and the recent and
// my-list titles it holds from an earlier composition.
struct BrowsePageState
{
    std::optional<MediaType> kind;
    bool nearTop = true;
    std::optional<QList<Title>> heldRecent;
    std::optional<QList<Title>> heldMyList;
};

// The feed and the viewer's data the rows are made from, most recent first
// where they have an order.
struct HomeRowsInput
{
    const HomeFeed& feed;
    const ProgressList& progress;
    const OrderedMap<Title>& recent;
    const OrderedMap<Title>& myList;
    const QList<Title>& forYou;
    const QList<BecauseYouWatchedEntry>& becauseYouWatched;
};

// A title may show on the page: the kind filter is none or the title's kind,
// and its poster address is usable.
bool titleFitsPage(const Title& title, std::optional<MediaType> kind);

// The hero's titles: the banners that fit, else the first 5 fitting titles of
// the feed's sections.
QList<Title> heroSlides(std::optional<MediaType> kind, const HomeFeed& feed);
QList<Title> heroSlides(std::optional<MediaType> kind, const AppState& state);

// The query of a section's see-all page, or none for kinds that have none.
SeeAllQuery seeAllQuery(const HomeSection& section, std::optional<MediaType> kind);

// The rows of a browse page, in order. Refreshes the page's held lists when
// it is near the top or holds none yet.
QList<HomeRow> composeHomeRows(BrowsePageState& page, const ScreenMetrics& metrics, const HomeRowsInput& input);
// The same over the app state; first starts, without waiting, the
// because-you-watched build.
QList<HomeRow> composeHomeRows(BrowsePageState& page, const ScreenMetrics& metrics, AppState& state);
