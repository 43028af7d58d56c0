#pragma once
#include <QCoro/QCoroAsyncGenerator>
#include <QByteArray>
#include <QByteArrayView>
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

// Server-sent events, fed chunk by chunk, read as the event-stream format
// has them: "field: value" lines (one space after the colon dropped, a line
// without a colon is a field with an empty value, a line starting with a
// colon is a comment), data lines joined with line feeds, an empty line
// ending the event; an event without a name is a "message", one without
// data lines is none. The event name is trimmed. A line may be split
// anywhere across chunks (a UTF-8 sequence too); a CR at the very end of a
// chunk waits for the next byte, which may be the LF of the same line end.
// One line still without its end, and the data of one event, may hold at
// most kMaxPending characters: a longer one ends the stream with a failure.
class EventStreamParser
{
public:
    static constexpr qsizetype kMaxPending = 1024 * 1024;
    // The most bytes decoded into text at once.
    static constexpr qsizetype kSliceBytes = 64 * 1024;

    // Throws EventStreamError on malformed UTF-8 or an overlong line or event.
    std::vector<StreamEvent> feed(const QByteArray& bytes);
    // The end of the bytes: a CR held back ends its line; then whatever has
    // not been ended by an empty line is dropped. Throws EventStreamError
    // when the bytes end inside a UTF-8 sequence.
    std::vector<StreamEvent> finish();

private:
    void feedSlice(QByteArrayView bytes, std::vector<StreamEvent>& out);
    void takeLine(QStringView line, std::vector<StreamEvent>& out);

    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QByteArray m_partial;  // the start of a UTF-8 sequence that the next chunk completes
    QString m_pending;     // text after the last line end
    qsizetype m_scanned = 0; // m_pending before this holds no line end
    QString m_event;
    QString m_data;
    bool m_hasData = false; // a data line came since the last event
};

// The longest the reading below holds the thread before it lets the event
// loop run (timers, input, painting), while events keep coming. A measure of
// the thread's own work, read from the monotonic timer, not the client's
// clock: a test that stops that clock must not stop the stream.
inline constexpr qint64 kEventStreamSliceMs = 5;

// The events of an event-stream response as they arrive; the event loop gets
// its turn at least every kEventStreamSliceMs of reading and handling them.
QCoro::AsyncGenerator<StreamEvent> parseEventStream(std::shared_ptr<QNetworkReply> reply);
