/*
 * Derives a genre's texts, form fields and service request from its JSON record, treating a record
 * that is not an object as one without fields. The form has two modes, chosen by whether a genre
 * is given, so genreFields and genreFormRequest must receive the same optional.
 */
#include "admin/genres/genre_model.h"

#include "core/base/counts.h"
#include "core/base/digits.h"
#include "core/service/admin_home_api.h"
#include "kit/text/persian.h"

namespace {

// Takes a copy because remove() edits the string in place.
QString withoutJoiners(QString text) { return text.remove(QChar(0x200C)); }
}

QString genreName(const Json& genre)
{
    const Json name = genre.is_object() ? genre.value("name", Json()) : Json();
    return name.is_null() ? QString() : valueText(name);
}

QString genreRowTitle(const Json& genre) { return genreLabel(genreName(genre)); }

std::optional<QString> genreNameFact(const Json& genre)
{
    const QString name = genreName(genre);
    // Joiners are dropped for the comparison only; the returned fact keeps the name as stored.
    if (withoutJoiners(genreLabel(name)) == withoutJoiners(name))
        return std::nullopt;
    return isolateText(name);
}

QString genreTitlesText(const Json& genre)
{
    const Json count = genre.is_object() ? genre.value("titles", Json(0)) : Json(0);
    return formatPersianCount(count) + QStringLiteral(" عنوان");
}

QString genreDeleteThing(const Json& genre)
{
    return QStringLiteral("ژانر «") + genreRowTitle(genre) + QStringLiteral("»");
}

std::vector<Field> genreFields(const std::optional<Json>& genre)
{
    Field name = makeField(QStringLiteral("name"), QStringLiteral("نام"), FieldType::text);
    name.required = true;
    if (genre) {
        // Returning here leaves the slug field out of the renaming form.
        name.initial = genre->is_object() ? genre->value("name", Json()) : Json();
        return {name};
    }
    Field slug = makeField(QStringLiteral("slug"), QStringLiteral("نامک (slug)"), FieldType::text);
    slug.check = FieldCheck::slug;
    return {name, slug};
}

ServiceRequest genreFormRequest(const std::optional<Json>& genre, const Json& values)
{
    if (!genre)
        return GenreRequests::create(values);
    // Only the id comes from the stored record; the new name is in the submitted values.
    return GenreRequests::rename(genre->is_object() ? genre->value("id", Json()) : Json(), values);
}
