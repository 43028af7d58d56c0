#pragma once
// The small JSON reading helpers every reader of the service's records
// shares. None of them fails: a missing key, a null or a value of another
// kind gives the helper's default.
#include "core/base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The member `key` of an object; null for anything that is not an object or
// lacks the key. Never throws.
const Json& memberOf(const Json& object, const char* key);

// A text value with white space trimmed at both ends; anything else gives "".
QString stringOrEmpty(const Json& value);

// A number truncated toward zero (saturated to the int range); anything else gives 0.
int intOrZero(const Json& value);
// The same, 64 bits wide.
qint64 int64OrZero(const Json& value);

// A number as a real; anything else gives `fallback`.
double realOr(const Json& value, double fallback);

// The value as a text when it is one (untrimmed); otherwise none.
std::optional<QString> textValue(const Json& value);

// The elements of an array that are objects, in order; anything else gives [].
QList<Json> readObjectList(const Json& value);

// The elements of an array that are non-empty texts, in order and untrimmed;
// anything else gives [].
QStringList readStringList(const Json& value);

// An ISO-8601 / RFC 3339 date or date-time. A text with a zone designator is
// an instant, given in UTC; one without is local time. A text that is not
// such a date, the empty text included, gives none.
std::optional<QDateTime> parseDateOrNull(const QString& text);

// The time as ISO-8601 with milliseconds: UTC times end in "Z", local times
// carry no zone designator.
QString isoDateTimeText(const QDateTime& time);
// The time converted to UTC, written with "Z".
QString isoUtcText(const QDateTime& time);

// The object's "id" as a text: a text as it is, a whole number in decimal;
// anything else (missing, null, another kind) gives "".
QString idOf(const Json& object);
// An id named by the object's member `key` (such as "title_id"): a text as
// it is (trimmed), a whole number in decimal, anything else "".
QString idTextOf(const Json& object, const char* key);
