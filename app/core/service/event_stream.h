#pragma once
#include <QCoro/QCoroAsyncGenerator>
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <memory>
#include <stdexcept>
#include <vector>

class QNetworkReply;

struct StreamEvent
{
    QString event;
    QString data;
    bool operator==(const StreamEvent&) const = default;
};

// A failure of the byte stream or of its UTF-8 decoding; it ends the stream.
class EventStreamError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Server-sent events, fed chunk by chunk. A line may be split anywhere across
// chunks; a CR at the very end of a chunk waits for the next byte, which may
// be the LF of the same line end.
class EventStreamParser
{
public:
    std::vector<StreamEvent> feed(const QByteArray& bytes); // throws EventStreamError on malformed UTF-8
    // The end of the bytes: a CR held back ends its line; then whatever has
    // not been ended by an empty line is dropped.
    std::vector<StreamEvent> finish();

private:
    void takeLine(const QString& line, std::vector<StreamEvent>& out);

    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_pending;
    QString m_event;
    QString m_data;
};

// The events of an event-stream response as they arrive.
QCoro::AsyncGenerator<StreamEvent> parseEventStream(std::shared_ptr<QNetworkReply> reply);
