#include "core/base/json.h"

#include <cstring>
#include <optional>
#include <vector>

namespace {
// The value of four hex digits at p, or -1.
int hex4(const char* p)
{
    int v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return -1;
        v = v * 16 + d;
    }
    return v;
}

bool isHigh(int u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(int u) { return u >= 0xDC00 && u <= 0xDFFF; }

// One pass over the text: the nesting of arrays and objects outside texts,
// and where a lone surrogate escape stands inside them. None when the
// nesting goes deeper than the limit.
std::optional<std::vector<size_t>> scan(const char* p, size_t n)
{
    std::vector<size_t> lone;
    int depth = 0;
    bool inText = false;
    for (size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (!inText) {
            if (c == '"') {
                inText = true;
            } else if (c == '[' || c == '{') {
                if (++depth > kJsonDepthLimit)
                    return std::nullopt;
            } else if (c == ']' || c == '}') {
                --depth;
            }
            continue;
        }
        if (c == '"') {
            inText = false;
        } else if (c == '\\') {
            if (i + 5 < n && p[i + 1] == 'u') {
                const int unit = hex4(p + i + 2);
                if (isHigh(unit) && i + 11 < n && p[i + 6] == '\\' && p[i + 7] == 'u' && isLow(hex4(p + i + 8))) {
                    i += 11; // a whole pair
                    continue;
                }
                if (isHigh(unit) || isLow(unit))
                    lone.push_back(i);
                if (unit >= 0)
                    i += 5;
                else
                    i += 1;
            } else {
                i += 1; // the escaped character
            }
        }
    }
    return lone;
}
} // namespace

Json parseJsonBytes(const QByteArray& bytes)
{
    const auto lone = scan(bytes.constData(), size_t(bytes.size()));
    if (!lone)
        return Json(Json::value_t::discarded);
    if (lone->empty())
        return Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    // "\ud83d" and "\ufffd" have the same length: replaced in place.
    QByteArray mended = bytes;
    char* d = mended.data();
    for (size_t at : *lone)
        std::memcpy(d + at, "\\ufffd", 6);
    return Json::parse(mended.constData(), mended.constData() + mended.size(), nullptr, false);
}

void appendJsonString(std::string& out, std::string_view utf8)
{
    static const char* const kHex = "0123456789abcdef";
    out.reserve(out.size() + utf8.size() + utf8.size() / 8 + 2);
    out.push_back('"');
    size_t plain = 0; // start of the run of bytes copied as they are
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto u = static_cast<unsigned char>(utf8[i]);
        if (u >= 0x20 && u != '"' && u != '\\')
            continue;
        out.append(utf8.data() + plain, i - plain);
        plain = i + 1;
        switch (u) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0xF]);
        }
    }
    out.append(utf8.data() + plain, utf8.size() - plain);
    out.push_back('"');
}
