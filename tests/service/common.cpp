/*
 * Turns HTTP requests into checked values and JSON values into answers, with the time, text, token
 * and compression helpers this takes. Answers run one way: sendData and sendError build the
 * envelope, sendJson sets status and content type, and dumpJson makes the text. A bad body leaves
 * bodyObject as a thrown HttpError, so no answer is written here for it. The result of paging is
 * meant for page, which relies on its offset not being negative. The functions keep no data of
 * their own between calls.
 */
#include "common.h"

#include <zlib.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace svc {

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string isoTime(std::int64_t ms)
{
    // Whole seconds only: 1500 ms gives 1970-01-01T00:00:01Z.
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::int64_t parseIsoMs(const std::string& text)
{
    // The form with milliseconds is tried first, then the plain ISO form.
    QDateTime dt = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(QString::fromStdString(text), Qt::ISODate);
    if (!dt.isValid())
        return -1;
    return dt.toMSecsSinceEpoch();
}

// Each byte becomes two hex digits, so 32 bytes give a 64-character token.
std::string randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator* gen = QRandomGenerator::system();
    for (int i = 0; i < bytes; ++i)
        raw[i] = static_cast<char>(gen->bounded(256));
    return raw.toHex().toStdString();
}

std::string hashPassword(const std::string& salt, const std::string& password)
{
    // The digest covers the salt followed directly by the password; a later check must pass the
    // same salt to get the same 64 hex digits.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArray::fromStdString(salt));
    h.addData(QByteArray::fromStdString(password));
    return h.result().toHex().toStdString();
}

std::string dumpJson(const Json& value)
{
    // Compact output. Invalid UTF-8 is replaced rather than making dump throw while an answer is
    // being built.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void sendJson(httplib::Response& res, int status, const Json& value)
{
    res.status = status;
    res.set_content(dumpJson(value), "application/json; charset=utf-8");
}

void sendData(httplib::Response& res, const Json& data, int status)
{
    sendJson(res, status, Json{{"data", data}});
}

void sendError(httplib::Response& res, int status, const std::string& code, const std::string& message)
{
    sendJson(res, status, Json{{"error", Json{{"message", message}, {"code", code}}}});
}

Json bodyObject(const httplib::Request& req)
{
    if (trim(req.body).empty())
        return Json::object();
    // With exceptions off, a syntax error comes back as a discarded value, so it shares the 400
    // below with valid JSON that is an array or a scalar.
    Json parsed = Json::parse(req.body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        throw HttpError(400, "invalid_json", msg::badRequest);
    return parsed;
}

std::string textField(const Json& body, const char* key, bool doTrim)
{
    if (!body.is_object())
        return {};
    auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return {};
    return doTrim ? trim(it->get<std::string>()) : it->get<std::string>();
}

std::string trim(const std::string& s)
{
    return QString::fromStdString(s).trimmed().toStdString();
}

std::string toLowerAscii(std::string s)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // UTF-8 bytes can be as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string normalizeDigits(const std::string& s)
{
    QString q = QString::fromStdString(s);
    for (QChar& c : q) {
        const char16_t u = c.unicode();
        // Both digit blocks run in order from zero, so the offset gives the digit: 0x06F5 - 0x06F0
        // + '0' is '5'.
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u - 0x06F0 + '0');
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u - 0x0660 + '0');
    }
    return q.toStdString();
}

std::string searchFold(const std::string& s)
{
    QString q = QString::fromStdString(normalizeDigits(s)).toLower();
    q.replace(QChar(0x064A), QChar(0x06CC));
    q.replace(QChar(0x0649), QChar(0x06CC));
    q.replace(QChar(0x0643), QChar(0x06A9));
    // Must come before simplified(), which then trims and collapses these spaces too.
    q.replace(QChar(0x200C), QChar(' '));
    return q.simplified().toStdString();
}

Paging paging(const httplib::Request& req, int defaultLimit, int maxLimit)
{
    Paging p;
    p.limit = defaultLimit;
    auto readInt = [&](const char* key, int fallback) {
        if (!req.has_param(key))
            return fallback;
        try {
            size_t used = 0;
            const std::string v = req.get_param_value(key);
            long n = std::stol(v, &used);
            // The whole value must be a number: "20x" stops after 2 of 3 characters and gives the
            // fallback, as do empty or out-of-range values, where stol throws.
            if (used != v.size())
                return fallback;
            // Negatives become 0, and the upper bound leaves room in an int for page to add offset
            // and limit.
            return static_cast<int>(std::clamp<long>(n, 0, 1000000000L));
        } catch (...) {
            return fallback;
        }
    };
    p.offset = readInt("offset", 0);
    // The cap also applies to the default; with a maximum of 500, limit=900 gives 500.
    p.limit = std::min(readInt("limit", defaultLimit), maxLimit);
    return p;
}

Json page(const Json& all, const Paging& p)
{
    Json items = Json::array();
    const int total = static_cast<int>(all.size());
    // With 50 entries, offset 40 and limit 30 give entries 40 to 49. An offset past the end gives
    // no items but still the full total.
    for (int i = p.offset; i < total && i < p.offset + p.limit; ++i)
        items.push_back(all[static_cast<size_t>(i)]);
    return Json{{"items", items}, {"total", total}};
}

std::map<std::string, std::string> queryMap(const httplib::Request& req)
{
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : req.params)
        out.emplace(k, v); // emplace keeps the first value of a repeated key
    return out;
}

bool startsWith(const std::string& s, const std::string& prefix)
{
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

std::string gzipped(const std::string& data)
{
    z_stream z{};
    // Window bits 15 plus 16 ask zlib for a gzip wrapper instead of its own.
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    // Sized for the worst case up front, so one deflate call with Z_FINISH can complete and the
    // output pointer stays valid; the string is cut to the written length afterwards.
    out.resize(deflateBound(&z, data.size()) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

} // namespace svc
