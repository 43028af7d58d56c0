/*
 * Builds title records from decoded JSON, writes a shorter stored form, and derives groupings and
 * display text from the records. readTitle is the centre: it runs readLink over the links,
 * readSeasons over the episodes and itself over related titles, then puts the links in quality
 * order. episodeLinks and titleMetaText work later from that link list and count a link only when
 * its season and episode are both at least 1. The stored form holds no links or seasons, so a
 * title written and read again comes back without them.
 */
#include "core/models/title.h"
#include "core/base/digits.h"
#include "core/base/origin.h"
#include "core/base/text_match.h"
#include "core/models/models_json.h"

#include <QSet>
#include <algorithm>
#include <map>

const QString kUntitledName = QStringLiteral("بدون عنوان");

// The fill behind posters and backdrops until their picture is drawn (the
// kit's Palette::imagePlaceholder; a test keeps the two equal).
QColor titleAccentColor()
{
    return QColor(0x2B, 0x2E, 0x3B);
}

namespace {
// An empty text becomes nullopt, so a picture address that is present has text in it and callers
// need to test only the optional.
std::optional<QString> optionalText(const Json& value)
{
    const QString s = stringOrEmpty(value);
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

// Nothing but a JSON true counts: the number 1 and the text "true" both read as false.
bool isTrue(const Json& value) { return value.is_boolean() && value.get<bool>(); }

QString trimmedTextOrEmpty(const Json& value) { return stringOrEmpty(value); }
} // namespace

Link readLink(const Json& object)
{
    Link link;
    link.id = stringOrEmpty(memberOf(object, "id"));
    const QString resolution = stringOrEmpty(memberOf(object, "resolution"));
    const QString quality = stringOrEmpty(memberOf(object, "quality"));
    // A quality equal to the resolution is dropped: "1080p" and "BluRay" give "1080p BluRay",
    // while "1080p" twice gives just "1080p".
    QStringList parts;
    for (const QString& p : {resolution, quality})
        if (!p.isEmpty() && !parts.contains(p))
            parts << p;
    link.label = parts.join(QLatin1Char(' '));
    // "play_url" wins; "url" is used only when the first is missing or empty.
    QString url = stringOrEmpty(memberOf(object, "play_url"));
    if (url.isEmpty())
        url = stringOrEmpty(memberOf(object, "url"));
    link.url = absoluteUrl(url);
    // qualityRank compares this text exactly, so the resolution has to come first. A link with
    // only "BluRay" still gets a label but ranks 0, below "480p".
    link.qualityLabel = resolution.isEmpty() ? quality : resolution;
    link.size = stringOrEmpty(memberOf(object, "size"));
    link.encoder = stringOrEmpty(memberOf(object, "encoder"));
    link.kind = stringOrEmpty(memberOf(object, "kind"));
    link.dubLabel = link.kind == QLatin1String("dubbed") ? QStringLiteral("Dubbed") : QString();
    link.subtitled = link.kind == QLatin1String("softsub") || link.kind == QLatin1String("subbed");
    link.season = intOrZero(memberOf(object, "season"));
    link.episode = intOrZero(memberOf(object, "episode"));
    return link;
}

bool isSubtitledLink(const Link& link)
{
    // A Link filled in without readLink may carry the kind but not the flag, so either one is
    // enough.
    return link.subtitled || link.kind == QLatin1String("subbed") || link.kind == QLatin1String("softsub");
}

bool isDubbedLink(const Link& link)
{
    return link.kind == QLatin1String("dubbed") || link.dubLabel == QLatin1String("Dubbed");
}

int qualityRank(const QString& qualityLabel)
{
    if (qualityLabel == QLatin1String("2160p"))
        return 4;
    if (qualityLabel == QLatin1String("1080p"))
        return 3;
    if (qualityLabel == QLatin1String("720p"))
        return 2;
    if (qualityLabel == QLatin1String("480p"))
        return 1;
    return 0;
}

int compareLinkQuality(const Link& a, const Link& b)
{
    // The operands are swapped on purpose: "2160p" against "720p" gives 2 - 4 = -2, and the
    // negative result puts the better link first.
    return qualityRank(b.qualityLabel) - qualityRank(a.qualityLabel);
}

void sortLinksByQuality(QList<Link>& links)
{
    // A stable sort keeps the incoming order among links of equal rank, including those with an
    // unknown quality, which gather at the end.
    std::stable_sort(links.begin(), links.end(),
                     [](const Link& a, const Link& b) { return compareLinkQuality(a, b) < 0; });
}

QList<Season> readSeasons(const Json& value)
{
    // The map keeps its keys ascending, so the seasons come out in order without a sort of their
    // own, whatever order the episodes arrive in.
    std::map<int, QList<Episode>> groups;
    for (const Json& object : readObjectList(value)) {
        const Json& s = memberOf(object, "season");
        // The type is checked before intOrZero sees the value, so a season sent as the text "2"
        // lands in group 0 with the episodes that name none.
        const int season = s.is_number() ? intOrZero(s) : 0;
        Episode episode;
        episode.number = intOrZero(memberOf(object, "episode"));
        episode.title = trimmedTextOrEmpty(memberOf(object, "title"));
        episode.posterUrl = trimmedTextOrEmpty(memberOf(object, "poster_url"));
        groups[season].append(episode);
    }
    QList<Season> seasons;
    for (auto& [number, episodes] : groups) {
        // Episodes that share a number are all kept, in the order they arrived.
        std::stable_sort(episodes.begin(), episodes.end(),
                         [](const Episode& a, const Episode& b) { return a.number < b.number; });
        seasons.append(Season{number, episodes});
    }
    return seasons;
}

Title readTitle(const Json& object, bool detailed)
{
    Title t;
    t.id = stringOrEmpty(memberOf(object, "id"));
    t.titleFa = stringOrEmpty(memberOf(object, "title_fa"));
    t.titleEn = stringOrEmpty(memberOf(object, "title_en"));
    // The Persian name stands in for a missing English one, and the placeholder is used only when
    // both are empty. titleEn can therefore hold Persian text.
    if (t.titleEn.isEmpty())
        t.titleEn = t.titleFa.isEmpty() ? kUntitledName : t.titleFa;
    t.tagline = stringOrEmpty(memberOf(object, "tagline"));
    t.overview = stringOrEmpty(memberOf(object, "overview"));
    const Json& kind = memberOf(object, "kind");
    // Only the exact text "series" makes a series; a missing, misspelt or non-text kind reads as a
    // movie.
    t.kind = kind.is_string() && kind.get_ref<const std::string&>() == "series" ? MediaType::series : MediaType::movie;
    t.year = intOrZero(memberOf(object, "year"));
    t.ageRating = stringOrEmpty(memberOf(object, "age_rating"));

    const Json& genres = memberOf(object, "genres");
    // Genres come either as objects or as plain texts. Objects add to both lists at each step,
    // even an empty name or slug, so that the same index means the same genre in both. Plain texts
    // fill the names alone.
    const QList<Json> genreObjects = readObjectList(genres);
    if (!genreObjects.isEmpty()) {
        for (const Json& g : genreObjects) {
            t.genres << stringOrEmpty(memberOf(g, "name"));
            t.genreSlugs << stringOrEmpty(memberOf(g, "slug"));
        }
    } else {
        t.genres = readStringList(genres);
    }

    t.imdbRating = realOr(memberOf(object, "imdb_rating"), 0);
    t.accentColor = titleAccentColor();
    t.cast = readStringList(memberOf(object, "cast"));
    t.director = stringOrEmpty(memberOf(object, "director"));
    t.writers = readStringList(memberOf(object, "writers"));
    t.durationMinutes = intOrZero(memberOf(object, "duration_minutes"));
    t.seasons = readSeasons(memberOf(object, "episodes"));
    t.posterUrl = optionalText(memberOf(object, "poster_url"));
    t.backdropUrl = optionalText(memberOf(object, "backdrop_url"));

    for (const Json& l : readObjectList(memberOf(object, "links"))) {
        Link link = readLink(l);
        // Trailers are dropped before anything looks at the list, so they count neither for has4K
        // below nor for the episode groups.
        if (link.kind != QLatin1String("trailer"))
            t.links.append(std::move(link));
    }
    sortLinksByQuality(t.links);

    // Either source is enough: the "qualities" list can name 2160p when the reply carries no
    // links, and a link can show it when the list is missing.
    t.has4K = readStringList(memberOf(object, "qualities")).contains(QStringLiteral("2160p"))
        || std::any_of(t.links.cbegin(), t.links.cend(),
                       [](const Link& l) { return l.qualityLabel == QLatin1String("2160p"); });

    // A related title is read by the same method, with its own related titles, so the depth
    // follows the JSON. The false marks only the record; it skips no field.
    for (const Json& r : readObjectList(memberOf(object, "related")))
        t.related.append(readTitle(r, false));
    t.trailerUrl = stringOrEmpty(memberOf(object, "trailer_url"));
    t.likes = intOrZero(memberOf(object, "likes"));
    t.dislikes = intOrZero(memberOf(object, "dislikes"));
    t.views = intOrZero(memberOf(object, "views"));
    t.episodeCount = intOrZero(memberOf(object, "episode_count"));
    t.seasonCount = intOrZero(memberOf(object, "season_count"));
    t.hasDubbed = isTrue(memberOf(object, "has_dubbed"));
    t.hasSubtitle = isTrue(memberOf(object, "has_subtitle"));
    t.isDetailed = detailed;
    return t;
}

Json writeTitle(const Title& title)
{
    Json genres = Json::array();
    for (const QString& g : title.genres)
        genres.push_back(toStd(g));
    Json out = Json::object();
    out["id"] = toStd(title.id);
    // The placeholder is stored as an empty text, so readTitle applies its fallback again on
    // loading and the placeholder never passes for a real name.
    out["title_en"] = sameIgnoringZwnj(title.titleEn, kUntitledName) ? std::string() : toStd(title.titleEn);
    out["title_fa"] = toStd(title.titleFa);
    // A missing picture is written as null, which keeps the key in place and reads back as
    // nullopt.
    out["poster_url"] = title.posterUrl ? Json(toStd(*title.posterUrl)) : Json();
    out["backdrop_url"] = title.backdropUrl ? Json(toStd(*title.backdropUrl)) : Json();
    out["overview"] = toStd(title.overview);
    out["kind"] = toStd(mediaTypeName(title.kind));
    out["year"] = title.year;
    out["imdb_rating"] = title.imdbRating;
    out["genres"] = std::move(genres);
    out["age_rating"] = toStd(title.ageRating);
    out["duration_minutes"] = title.durationMinutes;
    return out;
}

Title copyTitleWith(const Title& title, QList<Link> links, QList<Season> seasons)
{
    Title copy = title;
    copy.links = std::move(links);
    copy.seasons = std::move(seasons);
    return copy;
}

Title titleStub(const QString& id)
{
    Title t;
    t.id = id;
    // Set by hand because a default QColor is invalid. The other fields keep their defaults, so
    // isDetailed stays false.
    t.accentColor = titleAccentColor();
    return t;
}

TitlePage readTitlePage(const Json& object)
{
    TitlePage page;
    for (const Json& o : readObjectList(memberOf(object, "items")))
        page.items.append(readTitle(o, false));
    const Json& total = memberOf(object, "total");
    // Without a numeric total, the number of items on this page stands in for it.
    page.total = total.is_number() ? intOrZero(total) : int(page.items.size());
    return page;
}

QList<EpisodeLinks> episodeLinks(const Title& title)
{
    QList<EpisodeLinks> groups;
    // Maps a season and episode to a position in groups. A position stays right while the list
    // grows, where a pointer could dangle, but it holds only until the sort below moves the
    // groups.
    QHash<QPair<int, int>, qsizetype> index;
    for (const Link& link : title.links) {
        if (link.season < 1 || link.episode < 1)
            continue;
        const QPair<int, int> key(link.season, link.episode);
        auto it = index.constFind(key);
        if (it == index.cend()) {
            index.insert(key, groups.size());
            groups.append(EpisodeLinks{link.season, link.episode, {link}});
        } else {
            groups[*it].links.append(link);
        }
    }
    // The season decides first, so season 1 episode 10 comes before season 2 episode 1.
    std::stable_sort(groups.begin(), groups.end(), [](const EpisodeLinks& a, const EpisodeLinks& b) {
        return a.season != b.season ? a.season < b.season : a.episode < b.episode;
    });
    // Sorted again here because copyTitleWith accepts links in any order.
    for (EpisodeLinks& g : groups)
        sortLinksByQuality(g.links);
    return groups;
}

QString fullPosterUrl(const Title& title)
{
    return title.posterUrl ? fullImageUrl(*title.posterUrl) : QString();
}

QString titleMetaText(const Title& title)
{
    if (title.kind == MediaType::series) {
        // Sets count distinct numbers, so three qualities of one episode count once. Equal episode
        // numbers from different seasons merge, which does no harm because that count is used only
        // when there is a single season.
        QSet<int> seasons;
        QSet<int> episodes;
        for (const Link& l : title.links) {
            if (l.season < 1 || l.episode < 1)
                continue;
            seasons.insert(l.season);
            episodes.insert(l.episode);
        }
        // With no usable episode links, the counts sent by the service decide. A seasonCount of 1
        // is passed over in favour of the number of episodes.
        if (seasons.isEmpty()) {
            if (title.seasonCount > 1)
                return formatPersianDigits(title.seasonCount) + QStringLiteral(" فصل");
            if (title.episodeCount > 0)
                return formatPersianDigits(title.episodeCount) + QStringLiteral(" قسمت");
            return QString();
        }
        if (seasons.size() == 1)
            return formatPersianDigits(int(episodes.size())) + QStringLiteral(" قسمت");
        return formatPersianDigits(int(seasons.size())) + QStringLiteral(" فصل");
    }
    if (title.durationMinutes == 0)
        return QString();
    // 135 minutes split into 2 and 15 and give both parts; 120 gives the hours alone and 45 the
    // minutes alone, so no zero part is shown.
    const int h = title.durationMinutes / 60;
    const int m = title.durationMinutes % 60;
    QStringList parts;
    if (h > 0)
        parts << QString::number(h) + QStringLiteral(" ساعت");
    if (m > 0)
        parts << QString::number(m) + QStringLiteral(" دقیقه");
    return formatPersianDigits(parts.join(QStringLiteral(" و ")));
}

bool hasMetaLine(const Title& title)
{
    return title.year > 0 || title.imdbRating > 0 || !title.ageRating.isEmpty() || !titleMetaText(title).isEmpty();
}
