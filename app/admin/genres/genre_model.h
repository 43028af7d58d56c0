#pragma once
// What the genres page derives from a genre record: the row's title and its
// stored-name fact, the delete question's thing, the form and its request.
#include "core/base/json.h"
#include "core/service/service_request.h"
#include "kit/forms/field.h"

#include <QString>
#include <optional>
#include <vector>

namespace GenreText {
inline const QString pageTitle = QStringLiteral("ژانر‌ها");
inline const QString pageSubtitle = QStringLiteral("دسته‌بندی عنوان‌های کاتالوگ");
inline const QString newGenre = QStringLiteral("ژانر جدید");
inline const QString renameGenre = QStringLiteral("تغییر نام ژانر");
inline const QString rename = QStringLiteral("تغییر نام");
inline const QString remove = QStringLiteral("حذف");
inline const QString empty = QStringLiteral("هنوز ژانری تعریف نشده");
} // namespace GenreText

// The stored name (its text form).
QString genreName(const Json& genre);
// genreLabel of the name.
QString genreRowTitle(const Json& genre);
// The stored name isolated, only when the label differs from it (U+200C
// ignored on both sides).
std::optional<QString> genreNameFact(const Json& genre);
// "<titles> عنوان" in Persian digits (0 when missing).
QString genreTitlesText(const Json& genre);
// "ژانر «<label>»": the delete question's thing.
QString genreDeleteThing(const Json& genre);

// New: name (required) and slug; renaming: name alone, with the stored name.
std::vector<Field> genreFields(const std::optional<Json>& genre);
ServiceRequest genreFormRequest(const std::optional<Json>& genre, const Json& values);
