/*
 * Converts field kinds to and from their names, builds fields and decides the direction in which
 * their text is edited.
 */
#include "kit/forms/field.h"
#include "kit/text/persian.h"

#include <QRegularExpression>

namespace {
// Indexed by the value of FieldType, so the order must match the enum; a kind added there needs
// its name at the same position here.
const char* const kTypeNames[] = {"text", "multiline", "password", "number", "toggle", "choice", "list"};
const QLatin1String kTypePrefix("FieldType.");
} // namespace

QString fieldTypeName(FieldType type)
{
    return kTypePrefix + QLatin1String(kTypeNames[int(type)]);
}

std::optional<FieldType> fieldTypeFromName(const QString& name)
{
    const QString bare = name.startsWith(kTypePrefix) ? name.mid(kTypePrefix.size()) : name;
    for (int i = 0; i < int(std::size(kTypeNames)); ++i) {
        if (bare == QLatin1String(kTypeNames[i]))
            return FieldType(i);
    }
    return std::nullopt;
}

Field makeField(const QString& key, const QString& label, FieldType type, Json initial, bool required)
{
    Field f;
    f.key = key;
    f.label = label;
    f.type = type;
    f.initial = std::move(initial);
    f.required = required;
    return f;
}

bool isTextKind(FieldType type)
{
    return type != FieldType::toggle && type != FieldType::choice;
}

const QRegularExpression& ltrKeyPattern()
{
    // Built on first use and shared by later calls. Unanchored words match anywhere, so
    // "cover_url_small" passes, while "link_text" does not.
    static const QRegularExpression pattern(QStringLiteral(
        "url|email|username|phone|slug|href|origin|imdb_id|title_id|title_en|_at\\z|^link\\z|^key\\z"));
    return pattern;
}

bool isLtrFieldKey(const QString& key)
{
    return ltrKeyPattern().match(key).hasMatch();
}

Qt::LayoutDirection fieldTextDirection(const Field& field, const QString& text, Qt::LayoutDirection surrounding)
{
    // Kind and key win over the content: a Persian text in a password field is still edited left
    // to right.
    if (field.type == FieldType::password || field.type == FieldType::number || isLtrFieldKey(field.key))
        return Qt::LeftToRight;
    if (text.isEmpty())
        return surrounding;
    return textDirectionOf(text);
}
