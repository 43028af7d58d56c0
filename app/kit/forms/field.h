#pragma once
// The descriptors of the generic form dialog: one `Field` per input, of a
// `FieldType` kind. Screens describe their small records with them.
#include "core/base/json.h"
#include <QRegularExpression>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Input kinds, in declaration order.
enum class FieldType { text, multiline, password, number, toggle, choice, list };

// What a filled text must look like beyond its kind; an empty optional field
// is never checked.
enum class FieldCheck {
    none,
    webAddress,     // an absolute http:// or https:// address with a host
    imageAddress,   // a web address, or one of the service's own /api/ paths
    slug,           // letters, digits, "-" and "_" only: no space, "/", "?", "#"
};

// "FieldType.text" ...
QString fieldTypeName(FieldType type);
// Reads "text" or "FieldType.text"; none for anything else.
std::optional<FieldType> fieldTypeFromName(const QString& name);
// The kinds edited in a text input (all but toggle and choice).
bool isTextKind(FieldType type);

struct Field
{
    QString key;                // key of the value in the submitted map
    QString label;              // shown on the input and named in validation messages
    FieldType type = FieldType::text;
    Json initial;               // the value shown first; null for none
    bool required = false;      // an empty value is refused (text kinds only)
    // For `choice`: submitted value -> label shown, in display order.
    std::vector<std::pair<QString, QString>> choices;
    std::optional<QString> hint; // help text under a text input
    FieldCheck check = FieldCheck::none;
};

// A field of `type` under `key`, labelled `label`, starting at `initial`
// (null for none); choices and hint are set on the result where needed.
Field makeField(const QString& key, const QString& label, FieldType type, Json initial = Json(), bool required = false);

// Keys whose values are written left to right whatever they hold: a key
// containing url, email, username, phone, slug, href, origin, imdb_id,
// title_id or title_en, one ending in _at, or exactly link or key
// (case-sensitive).
const QRegularExpression& ltrKeyPattern();
bool isLtrFieldKey(const QString& key);

// The direction a text input of `field` holding `text` is edited in;
// `surrounding` is used for an empty text whose direction is not fixed.
Qt::LayoutDirection fieldTextDirection(const Field& field, const QString& text, Qt::LayoutDirection surrounding);
