#pragma once
// The one JSON type of the client: keys keep their order, which several
// stored and displayed records depend on.
#include <nlohmann/json.hpp>
#include <QString>
#include <QByteArray>

using Json = nlohmann::ordered_json;

inline std::string toStd(const QString& s) { return s.toStdString(); }
inline QString fromStd(const std::string& s) { return QString::fromStdString(s); }

// Parses bytes as JSON; gives a discarded value (is_discarded()) when they are
// not valid UTF-8 JSON.
inline Json parseJsonBytes(const QByteArray& bytes)
{
    return Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
}

inline QByteArray jsonBytes(const Json& value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}
