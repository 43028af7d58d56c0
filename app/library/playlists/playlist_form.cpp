/*
 * Builds the same three fields for an empty form and for one filled from a playlist, each field's
 * key being also the name its starting value is read from.
 */
#include "library/playlists/playlist_form.h"

std::vector<Field> playlistFormFields(const std::optional<Json>& playlist)
{
    // Gives a null Json for no playlist, a non-object or a missing key.
    auto initial = [&](const char* key) -> Json {
        if (!playlist || !playlist->is_object())
            return Json();
        return playlist->value(key, Json());
    };
    Field title;
    title.key = QStringLiteral("title");
    title.label = QStringLiteral("عنوان");
    title.type = FieldType::text;
    title.required = true;
    title.initial = initial("title");
    Field description;
    description.key = QStringLiteral("description");
    description.label = QStringLiteral("توضیحات");
    description.type = FieldType::multiline;
    description.initial = initial("description");
    Field isPublic;
    isPublic.key = QStringLiteral("is_public");
    isPublic.label = QStringLiteral("عمومی");
    isPublic.type = FieldType::toggle;
    isPublic.initial = initial("is_public");
    return {title, description, isPublic};
}
