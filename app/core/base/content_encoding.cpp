#include "core/base/content_encoding.h"

#include <zlib.h>

namespace {
// Inflates a zlib or gzip stream (windowBits picks which; the header says),
// or a raw deflate one; none unless the stream reaches its end mark with no
// byte after it.
std::optional<QByteArray> inflated(const QByteArray& body, int windowBits, qint64 limit)
{
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK)
        return std::nullopt;
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    z.avail_in = uInt(body.size());
    int result = Z_OK;
    constexpr qsizetype kStep = 64 * 1024;
    while (result == Z_OK) {
        const qsizetype had = out.size();
        if (had + kStep > limit + kStep) {
            result = Z_BUF_ERROR; // past the limit
            break;
        }
        out.resize(had + kStep);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        z.avail_out = uInt(kStep);
        result = inflate(&z, Z_NO_FLUSH);
        out.resize(had + kStep - qsizetype(z.avail_out));
        if (result == Z_BUF_ERROR && z.avail_in == 0)
            break; // the input ended before the stream did
    }
    const bool whole = result == Z_STREAM_END && z.avail_in == 0 && out.size() <= limit;
    inflateEnd(&z);
    if (!whole)
        return std::nullopt;
    return out;
}
} // namespace

std::optional<QByteArray> decodeContent(const QByteArray& body, const QByteArray& encoding, qint64 limit)
{
    const QByteArray name = encoding.trimmed().toLower();
    if (name.isEmpty() || name == "identity")
        return body;
    if (name == "gzip" || name == "x-gzip")
        return inflated(body, 16 + MAX_WBITS, limit);
    if (name == "deflate") {
        // The zlib wrapping the name stands for; some servers send the raw stream.
        if (std::optional<QByteArray> out = inflated(body, MAX_WBITS, limit))
            return out;
        return inflated(body, -MAX_WBITS, limit);
    }
    return std::nullopt;
}
