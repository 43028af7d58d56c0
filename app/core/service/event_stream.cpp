#include "core/service/event_stream.h"
#include "core/base/reply_wait.h"

#include <QNetworkReply>

std::vector<StreamEvent> EventStreamParser::feed(const QByteArray& bytes)
{
    std::vector<StreamEvent> out;
    m_pending += m_decoder.decode(bytes);
    if (m_decoder.hasError())
        throw EventStreamError("event stream is not valid UTF-8");

    qsizetype start = 0;
    qsizetype i = 0;
    while (i < m_pending.size()) {
        const QChar c = m_pending.at(i);
        if (c == QLatin1Char('\n')) {
            takeLine(m_pending.mid(start, i - start), out);
            start = ++i;
        } else if (c == QLatin1Char('\r')) {
            if (i + 1 >= m_pending.size())
                break; // wait: the next chunk may begin with the LF of this line end
            takeLine(m_pending.mid(start, i - start), out);
            i += m_pending.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    m_pending.remove(0, start);
    return out;
}

std::vector<StreamEvent> EventStreamParser::finish()
{
    std::vector<StreamEvent> out;
    if (m_pending.endsWith(QLatin1Char('\r')))
        takeLine(m_pending.chopped(1), out);
    m_pending.clear();
    m_event.clear();
    m_data.clear();
    return out;
}

void EventStreamParser::takeLine(const QString& line, std::vector<StreamEvent>& out)
{
    if (line.isEmpty()) {
        if (!m_event.isEmpty() && !m_data.isEmpty())
            out.push_back(StreamEvent{m_event, m_data});
        m_event.clear();
        m_data.clear();
        return;
    }
    if (line.startsWith(QLatin1String("event:"))) {
        m_event = line.mid(6).trimmed();
    } else if (line.startsWith(QLatin1String("data:"))) {
        if (!m_data.isEmpty())
            m_data += QLatin1Char('\n');
        QString rest = line.mid(5);
        qsizetype k = 0;
        while (k < rest.size() && rest.at(k).isSpace())
            ++k;
        m_data += rest.mid(k);
    }
}

QCoro::AsyncGenerator<StreamEvent> parseEventStream(std::shared_ptr<QNetworkReply> reply)
{
    EventStreamParser parser;
    for (;;) {
        const QByteArray chunk = reply->readAll();
        if (!chunk.isEmpty()) {
            for (StreamEvent& ev : parser.feed(chunk))
                co_yield std::move(ev);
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
    }
}
