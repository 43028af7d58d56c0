#pragma once
// Bodies sent with a Content-Encoding, decoded here rather than by the
// network layer: Qt takes a compressed body that ends before its stream does
// (the connection closed early, no length declared) as a whole one.
#include <QByteArray>
#include <optional>

// The Accept-Encoding a request that decodes its own body sends.
inline constexpr const char* kDecodedEncodings = "gzip, deflate";

// The body as its Content-Encoding ("gzip", "x-gzip", "deflate", or none /
// "identity") says: none when the encoding is another one, the stream is
// broken, ends before its end mark, or would decode to more than `limit`
// bytes.
std::optional<QByteArray> decodeContent(const QByteArray& body, const QByteArray& encoding, qint64 limit);
