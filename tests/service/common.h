#pragma once
// Small helpers shared by every part of qv-service: the JSON type, the error
// that handlers throw, times, tokens and the answer envelope.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

using Json = nlohmann::ordered_json;

// Thrown by a handler to answer {"error": {"message", "code"}} with a status.
struct HttpError : std::runtime_error
{
    HttpError(int status, std::string code, std::string message)
        : std::runtime_error(message), status(status), code(std::move(code)), message(std::move(message))
    {
    }
    int status;
    std::string code;
    std::string message;
};

namespace svc {

std::int64_t nowMs();
// ISO 8601 in UTC with a "Z", whole seconds.
std::string isoTime(std::int64_t ms);
inline std::string nowIso() { return isoTime(nowMs()); }
// Milliseconds since the epoch of an ISO 8601 text; -1 when it does not parse.
std::int64_t parseIsoMs(const std::string& text);

// A random opaque token: the given number of random bytes in hexadecimal.
std::string randomToken(int bytes = 32);

// Salted password hashing; the data file holds the demo passwords in the clear,
// the service keeps only these.
std::string hashPassword(const std::string& salt, const std::string& password);

std::string dumpJson(const Json& value);
void sendJson(httplib::Response& res, int status, const Json& value);
void sendData(httplib::Response& res, const Json& data, int status = 200);
void sendError(httplib::Response& res, int status, const std::string& code, const std::string& message);

// The request body as a JSON object; an empty body gives an empty object.
// Anything else than a JSON object answers 400.
Json bodyObject(const httplib::Request& req);

// A text member of a body, trimmed; "" when absent or not a text.
std::string textField(const Json& body, const char* key, bool trim = true);

std::string trim(const std::string& s);
std::string toLowerAscii(std::string s);
// Persian and Arabic-Indic digits to ASCII.
std::string normalizeDigits(const std::string& s);
// Lower case, Arabic yeh/kaf as Persian, ZWNJ as a space: the form searches compare.
std::string searchFold(const std::string& s);

struct Paging
{
    int offset = 0;
    int limit = 30;
};
Paging paging(const httplib::Request& req, int defaultLimit = 30, int maxLimit = 500);

// {"items": [slice], "total": n}
Json page(const Json& all, const Paging& p);

// The first value of each query parameter.
std::map<std::string, std::string> queryMap(const httplib::Request& req);

bool startsWith(const std::string& s, const std::string& prefix);

// The data as one gzip stream.
std::string gzipped(const std::string& data);

} // namespace svc

// Persian texts of the error answers.
namespace msg {
inline const char* const notFound = "موردی پیدا نشد.";
inline const char* const routeNotFound = "مسیر درخواست‌شده وجود ندارد.";
inline const char* const tokenExpired = "نشست منقضی شده است.";
inline const char* const authRequired = "برای ادامه وارد حساب خود شوید.";
inline const char* const forbidden = "اجازه‌ی این کار را ندارید.";
inline const char* const badRequest = "درخواست نامعتبر است.";
inline const char* const internal = "خطای داخلی سرور.";
} // namespace msg
