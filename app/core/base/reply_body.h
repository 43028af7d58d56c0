#pragma once
// Reading a network reply's body within a limit. Qt's network thread reads
// ahead of the program into the reply's buffer; bounding that buffer keeps
// an answer that never ends (a chunked one declares no length) from filling
// memory before the count below sees it.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <optional>

class QNetworkReply;

// What the network layer may hold of a reply's body that has not been read.
inline constexpr qint64 kReplyReadBufferBytes = 1024 * 1024;

// Bounds the reply's read-ahead buffer; called before its body arrives.
void boundReplyBuffer(QNetworkReply* reply);

// The whole body as it arrives; none when it grows past `limit` bytes (or
// declares a length past it): the reply is aborted then. Ends with what
// arrived when the reply finishes, whatever its error; the caller judges it.
QCoro::Task<std::optional<QByteArray>> readBodyWithin(QNetworkReply* reply, qint64 limit);

// A chunked body that ended before its first byte. Qt reads a chunked body
// whose size line is not hexadecimal as an empty body and reports no error,
// so a broken connection shows as this; an answer that is chunked and
// empty on purpose reads the same and carries nothing either.
bool isEmptyChunkedBody(const QNetworkReply* reply, const QByteArray& body);
