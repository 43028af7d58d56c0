#include "core/service/event_stream.h"
#include "core/base/reply_wait.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <chrono>

namespace {
// The length of the incomplete UTF-8 sequence at the end of the bytes (0 when
// the last sequence is complete, or malformed: the decoder judges those).
qsizetype incompleteTail(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 4 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(bytes[n - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        const qsizetype need = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        return need > back ? back : 0;
    }
    return 0;
}

void checkLength(qsizetype length)
{
    if (length > EventStreamParser::kMaxPending)
        throw EventStreamError("event stream line or event too long");
}
} // namespace

std::vector<StreamEvent> EventStreamParser::feed(const QByteArray& bytes)
{
    std::vector<StreamEvent> out;
    // A slice at a time: a long chunk is never decoded into one text, and a
    // line without an end fails once it passes the limit, not after the
    // whole chunk was held as text.
    for (qsizetype at = 0; at < bytes.size(); at += kSliceBytes)
        feedSlice(QByteArrayView(bytes).sliced(at, std::min(kSliceBytes, bytes.size() - at)), out);
    return out;
}

void EventStreamParser::feedSlice(QByteArrayView bytes, std::vector<StreamEvent>& out)
{
    QByteArray whole = m_partial + bytes.toByteArray();
    const qsizetype tail = incompleteTail(whole);
    m_partial = whole.right(tail);
    whole.chop(tail);
    m_pending += m_decoder.decode(whole);
    if (m_decoder.hasError())
        throw EventStreamError("event stream is not valid UTF-8");

    // Only what arrived since the last scan is looked at again.
    qsizetype start = 0;
    qsizetype i = m_scanned;
    while (i < m_pending.size()) {
        const QChar c = m_pending.at(i);
        if (c == QLatin1Char('\n')) {
            takeLine(QStringView(m_pending).mid(start, i - start), out);
            start = ++i;
        } else if (c == QLatin1Char('\r')) {
            if (i + 1 >= m_pending.size())
                break; // wait: the next chunk may begin with the LF of this line end
            takeLine(QStringView(m_pending).mid(start, i - start), out);
            i += m_pending.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    m_pending.remove(0, start);
    m_scanned = i - start;
    checkLength(m_pending.size());
}

std::vector<StreamEvent> EventStreamParser::finish()
{
    if (!m_partial.isEmpty())
        throw EventStreamError("event stream ends inside a UTF-8 sequence");
    std::vector<StreamEvent> out;
    if (m_pending.endsWith(QLatin1Char('\r')))
        takeLine(QStringView(m_pending).chopped(1), out);
    m_pending.clear();
    m_scanned = 0;
    m_event.clear();
    m_data.clear();
    m_hasData = false;
    return out;
}

void EventStreamParser::takeLine(QStringView line, std::vector<StreamEvent>& out)
{
    if (line.isEmpty()) {
        // An event without data lines is no event; one without a name is a "message".
        if (m_hasData)
            out.push_back(StreamEvent{m_event.isEmpty() ? QStringLiteral("message") : m_event, m_data});
        m_event.clear();
        m_data.clear();
        m_hasData = false;
        return;
    }
    if (line.startsWith(QLatin1Char(':')))
        return; // a comment
    // "field: value", one space after the colon dropped; a line without a
    // colon is a field whose value is empty.
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    const QStringView field = colon < 0 ? line : line.left(colon);
    QStringView value = colon < 0 ? QStringView() : line.mid(colon + 1);
    if (value.startsWith(QLatin1Char(' ')))
        value = value.mid(1);
    if (field == QLatin1String("event")) {
        m_event = value.trimmed().toString();
    } else if (field == QLatin1String("data")) {
        checkLength(m_data.size() + 1 + value.size());
        if (m_hasData)
            m_data += QLatin1Char('\n');
        m_data += value;
        m_hasData = true;
    }
    // Other fields (id, retry and unknown ones) are not used.
}

QCoro::AsyncGenerator<StreamEvent> parseEventStream(std::shared_ptr<QNetworkReply> reply)
{
    EventStreamParser parser;
    // The time this has held the thread since it last gave the event loop
    // its turn: a stream that keeps sending never starves the window.
    QElapsedTimer busy;
    busy.start();
    auto giveTheLoopItsTurn = [&busy]() -> QCoro::Task<> {
        if (busy.elapsed() < kEventStreamSliceMs)
            co_return;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        busy.restart();
    };
    for (;;) {
        // An aborted reply is closed: nothing more to read from it.
        const QByteArray chunk = reply->isOpen() ? reply->readAll() : QByteArray();
        if (!chunk.isEmpty()) {
            for (qsizetype at = 0; at < chunk.size(); at += EventStreamParser::kSliceBytes) {
                for (StreamEvent& ev : parser.feed(chunk.sliced(at, std::min(EventStreamParser::kSliceBytes, chunk.size() - at)))) {
                    co_yield std::move(ev);
                    co_await giveTheLoopItsTurn();
                }
                co_await giveTheLoopItsTurn();
            }
            continue;
        }
        if (reply->isFinished()) {
            const auto err = reply->error();
            if (err != QNetworkReply::NoError && err != QNetworkReply::OperationCanceledError
                && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() < 400)
                throw EventStreamError(reply->errorString().toStdString());
            for (StreamEvent& ev : parser.finish())
                co_yield std::move(ev);
            co_return;
        }
        ReplyWait moreData(reply.get(), ReplyWait::Data);
        co_await moreData;
        busy.restart();
    }
}
