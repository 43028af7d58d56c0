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

// Bounds the reply's read-ahead buffer; called at once after the request is
// handed to the network layer. A request that carries data (even none) is
// started from the event loop, and Qt 6.4 hands its network thread the size
// set before that start as no bound at all: the size is told again once the
// start has run, before any byte of the answer can have come in.
void boundReplyBuffer(QNetworkReply* reply);

// The time limits of a body, on the client's clock: no byte for `idleMs`,
// or the body not complete at `endsByMs` (a time of Clock::nowMs()). 0: none.
struct BodyTimeLimits
{
    qint64 idleMs = 0;
    qint64 endsByMs = 0;
};

// How reading a body ended.
struct BodyRead
{
    std::optional<QByteArray> bytes; // none when it was refused
    bool tooSlow = false;            // refused by a time limit (else by its length)
};

// The whole body as it arrives; refused when it grows past `limit` bytes (or
// declares a length past it), or a time limit passes: the reply is aborted
// then. Ends with what arrived when the reply finishes, whatever its error;
// the caller judges it.
QCoro::Task<BodyRead> readBodyWithin(QNetworkReply* reply, qint64 limit, BodyTimeLimits times);
QCoro::Task<std::optional<QByteArray>> readBodyWithin(QNetworkReply* reply, qint64 limit);

// A chunked body that ended before its first byte. Qt reads a chunked body
// whose size line is not hexadecimal as an empty body and reports no error,
// so a broken connection shows as this; an answer that is chunked and
// empty on purpose reads the same and carries nothing either.
bool isEmptyChunkedBody(const QNetworkReply* reply, const QByteArray& body);
