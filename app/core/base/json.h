#pragma once
// The one JSON type of the client: keys keep their order, which several
// stored and displayed records depend on.
#include <nlohmann/json.hpp>
#include <QString>
#include <QByteArray>
#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

inline std::string toStd(const QString& s) { return s.toStdString(); }
inline QString fromStd(const std::string& s) { return QString::fromStdString(s); }

// Arrays and objects nested deeper than this are refused by the reader below:
// copying, writing and comparing values recurse once per level.
inline constexpr int kJsonDepthLimit = 512;

// The one JSON reader of the client (service answers, the preferences file,
// stored values). Gives a discarded value (is_discarded()) when the bytes are
// not valid UTF-8 JSON or nest deeper than kJsonDepthLimit. A UTF-8 byte-order
// mark before the value is passed over. An escaped UTF-16 surrogate without
// its other half ("\ud83d" alone, as a text cut inside an emoji) reads as
// U+FFFD; the rest of the value is kept.
Json parseJsonBytes(const QByteArray& bytes);

inline QByteArray jsonBytes(const Json& value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Appends `utf8` (valid UTF-8) as a JSON string, escaped exactly as
// jsonBytes escapes texts: quote, backslash and control characters only.
// For large texts, where the general writer is slow.
void appendJsonString(std::string& out, std::string_view utf8);
