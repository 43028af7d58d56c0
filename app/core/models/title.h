#pragma once
// The catalogue's records as the client reads them from the service and
// keeps them: a title with its seasons, episodes and playable links, the
// links grouped per episode, and a page of titles. Records are values: a
// change makes a new one (copyTitleWith), nothing edits a record in place.
#include "core/base/json.h"
#include "core/models/models_enums.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One playable or downloadable version of a title or of one of its episodes.
struct Link
{
    QString id;
    QString label;        // resolution and quality, without repeats, joined by " "
    QString url;          // absolute
    QString qualityLabel; // the resolution, else the quality
    QString size;         // as the service writes it
    QString encoder;
    QString dubLabel;     // "Dubbed" for kind "dubbed", else ""
    bool subtitled = false;
    QString kind;         // "dubbed", "subbed", "softsub", "trailer", ...
    int season = 0;       // 0 for a film's link
    int episode = 0;

    bool operator==(const Link&) const = default;
};

struct Episode
{
    int number = 0;
    QString title;
    QString posterUrl; // "" when none

    bool operator==(const Episode&) const = default;
};

struct Season
{
    int number = 0;            // 0 for episodes that name no season
    QList<Episode> episodes;   // ascending by number

    bool operator==(const Season&) const = default;
};

// The links of one episode, best quality first.
struct EpisodeLinks
{
    int season = 0;
    int episode = 0;
    QList<Link> links;

    bool operator==(const EpisodeLinks&) const = default;
};

// One film or series.
struct Title
{
    QString id;
    QString titleEn;      // the display name: never empty ("بدون عنوان" at worst)
    QString titleFa;
    QString tagline;
    QString overview;
    MediaType kind = MediaType::movie;
    int year = 0;
    QString ageRating;
    QStringList genres;
    QStringList genreSlugs;   // parallel to genres when the service sent genre objects, else empty
    double imdbRating = 0;
    QColor accentColor;
    QStringList cast;
    QString director;
    QStringList writers;
    int durationMinutes = 0;
    QList<Season> seasons;
    bool has4K = false;
    std::optional<QString> posterUrl;   // never an empty text
    std::optional<QString> backdropUrl; // never an empty text
    QList<Link> links;                  // best quality first, no trailers
    QList<Title> related;
    QString trailerUrl;
    int likes = 0;
    int dislikes = 0;
    int views = 0;
    int episodeCount = 0;
    int seasonCount = 0;
    bool hasDubbed = false;
    bool hasSubtitle = false;
    bool isDetailed = false;
    std::optional<QString> ctaLink;

    bool isSeries() const { return kind == MediaType::series; }
};

// A page of titles of a paged list.
struct TitlePage
{
    QList<Title> items;
    int total = 0;
};

// The display name given to a title that has neither an English nor a Persian name.
extern const QString kUntitledName;

// The colour behind every title's pictures until they are drawn.
QColor titleAccentColor();

// Readers: lenient, never failing; a value that is not an object reads as an empty one.
Title readTitle(const Json& object, bool detailed = false);
Link readLink(const Json& object);
QList<Season> readSeasons(const Json& value);
TitlePage readTitlePage(const Json& object);

// The stored form of a title: exactly "id", "title_en", "title_fa",
// "poster_url", "backdrop_url", "overview", "kind", "year", "imdb_rating",
// "genres", "age_rating", "duration_minutes", in this order.
Json writeTitle(const Title& title);

// The title with its links and seasons replaced.
Title copyTitleWith(const Title& title, QList<Link> links, QList<Season> seasons);
// A title known only by its id.
Title titleStub(const QString& id);

bool isSubtitledLink(const Link& link);
bool isDubbedLink(const Link& link);
// 4 for "2160p", 3 for "1080p", 2 for "720p", 1 for "480p", 0 otherwise (exact match).
int qualityRank(const QString& qualityLabel);
// Negative when a is better than b, positive when worse, 0 for equal rank.
int compareLinkQuality(const Link& a, const Link& b);
// Sorts best first; links of equal rank keep their order.
void sortLinksByQuality(QList<Link>& links);

// The title's episode links grouped per (season, episode), ascending.
QList<EpisodeLinks> episodeLinks(const Title& title);

// The full-size poster address, "" when the title has none.
QString fullPosterUrl(const Title& title);
// "۳ فصل", "۸ قسمت", "۲ ساعت و ۱۵ دقیقه" or "".
QString titleMetaText(const Title& title);
bool hasMetaLine(const Title& title);
