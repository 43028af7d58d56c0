/*
 * Turns the home answer's JSON into a HomeFeed, and flattens a feed's sections into one list of
 * titles. readHomeFeed reads the genres first, because section headings look their names up by
 * slug, then the sections and the banners in the order received. Titles inside sections and
 * banners both go through readTitle.
 */
#include "core/models/home_feed.h"
#include "core/models/models_json.h"

#include <QHash>

Title readBanner(const Json& banner)
{
    const QString image = stringOrEmpty(memberOf(banner, "image_url"));
    const Json& titleObject = memberOf(banner, "title");
    if (titleObject.is_object()) {
        Title title = readTitle(titleObject);
        if (!image.isEmpty() && image != title.posterUrl.value_or(QString())) {
            // The banner's picture is not the poster: it becomes the backdrop.
            Json withBackdrop = titleObject;
            // The change is made on a copy and read again, so the caller's JSON stays untouched
            // and readTitle still builds the whole record.
            withBackdrop["backdrop_url"] = toStd(image);
            title = readTitle(withBackdrop);
        }
        return title;
    }

    const QString titleId = stringOrEmpty(memberOf(banner, "title_id"));
    Title title = titleStub(titleId);
    title.titleEn = stringOrEmpty(memberOf(banner, "headline"));
    title.overview = stringOrEmpty(memberOf(banner, "subtext"));
    if (!image.isEmpty()) {
        title.posterUrl = image;
        title.backdropUrl = image;
    }
    // The banner's own link is kept only when it names no title by id.
    if (titleId.isEmpty()) {
        const QString cta = stringOrEmpty(memberOf(banner, "cta_href"));
        if (!cta.isEmpty())
            title.ctaLink = cta;
    }
    return title;
}

QList<Genre> readGenres(const Json& value)
{
    QList<Genre> genres;
    for (const Json& object : readObjectList(value)) {
        Genre genre;
        genre.slug = stringOrEmpty(memberOf(object, "slug"));
        genre.name = stringOrEmpty(memberOf(object, "name"));
        if (genre.name.isEmpty())
            genre.name = genre.slug;
        genre.titles = intOrZero(memberOf(object, "titles"));
        genres.append(genre);
    }
    return genres;
}

QList<Title> homeFeedTitles(const HomeFeed& feed)
{
    QList<Title> titles;
    QHash<QString, int> places;
    for (const HomeSection& section : feed.sections) {
        for (const Title& title : section.items) {
            // Records A1, B, A2, where A1 and A2 share an id, give the list A2, B. The stored
            // indexes stay valid because titles only grows at its end.
            const auto it = places.constFind(title.id);
            if (it != places.constEnd()) {
                titles[*it] = title; // the first place, the last record
            } else {
                places.insert(title.id, int(titles.size()));
                titles.append(title);
            }
        }
    }
    return titles;
}

HomeFeed readHomeFeed(const Json& data)
{
    QHash<QString, QString> genreNames; // slug → name; a later slug replaces an earlier one
    for (const Genre& genre : readGenres(memberOf(data, "genres")))
        genreNames.insert(genre.slug, genre.name);

    HomeFeed feed;
    for (const Json& object : readObjectList(memberOf(data, "sections"))) {
        HomeSection section;
        section.key = stringOrEmpty(memberOf(object, "key"));
        section.kind = stringOrEmpty(memberOf(object, "kind"));
        for (const Json& item : readObjectList(memberOf(object, "items")))
            section.items.append(readTitle(item));
        const QString genreSlug = stringOrEmpty(memberOf(object, "genre"));
        // Both tests must hold: a key without the prefix, or a slug absent from the genre list,
        // keeps the section's own title. The slug is taken from the "genre" field, not cut out of
        // the key.
        if (section.key.startsWith(QLatin1String("genre:")) && genreNames.contains(genreSlug))
            section.title = genreNames.value(genreSlug);
        else
            section.title = stringOrEmpty(memberOf(object, "title"));
        feed.sections.append(section);
    }
    for (const Json& banner : readObjectList(memberOf(data, "banners")))
        feed.banners.append(readBanner(banner));
    return feed;
}
