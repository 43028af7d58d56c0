/*
 * Builds the requests for a title's comments, sends them and reads the answers into plain values.
 * The CommentRequests builders only fill in a ServiceRequest; each CommentsApi method sends one
 * through its client, suspends until the answer is there, and picks out the members it needs. An
 * "items", "total" or "message" of the wrong type is passed over instead of failing the call.
 */
#include "core/service/comments_api.h"
#include "core/base/request_path.h"

namespace CommentRequests {
ServiceRequest page(const QString& titleId, int offset, int limit)
{
    ServiceRequest request;
    request.method = QStringLiteral("GET");
    request.path = joinPath({QStringLiteral("titles"), titleId, QStringLiteral("comments")});
    // The offset counts comments, not pages: with a limit of 20, the third page is asked with
    // offset 40.
    request.query = QueryMap{{QStringLiteral("limit"), QString::number(limit)},
                             {QStringLiteral("offset"), QString::number(offset)}};
    return request;
}

ServiceRequest post(const QString& titleId, const Json& body)
{
    ServiceRequest request;
    request.method = QStringLiteral("POST");
    request.path = joinPath({QStringLiteral("titles"), titleId, QStringLiteral("comments")});
    request.body = body;
    return request;
}

ServiceRequest react(const QString& commentId, const QString& kind)
{
    ServiceRequest request;
    request.method = QStringLiteral("POST");
    request.path = joinPath({QStringLiteral("comments"), commentId, QStringLiteral("reactions"), kind});
    return request;
}
} // namespace CommentRequests

Json commentPostBody(const QString& text, bool spoiler, const QString& parentId)
{
    Json body = Json::object();
    body["body"] = text.toStdString();
    if (spoiler)
        body["spoiler"] = true;
    if (!parentId.isEmpty())
        body["parent_id"] = parentId.toStdString();
    return body;
}

CommentPage readCommentPage(const Json& answer)
{
    CommentPage page;
    if (!answer.is_object())
        return page;
    if (const auto items = answer.find("items"); items != answer.end() && items->is_array())
        for (const Json& item : *items)
            if (item.is_object())
                page.items.append(item);
    // An absent total stays none, which a caller can tell from 0. A fraction is cut off, so 41.9
    // reads as 41.
    if (const auto total = answer.find("total"); total != answer.end() && total->is_number())
        page.total = int(total->get<double>());
    return page;
}

// The id is taken by value because the coroutine outlives the call expression: its frame needs its
// own copy across the suspension.
QCoro::Task<CommentPage> CommentsApi::page(QString titleId, int offset) const
{
    const Json answer = co_await sendRequest(m_client, CommentRequests::page(titleId, offset, kPageSize));
    CommentPage read = readCommentPage(answer);
    co_return read;
}

QCoro::Task<std::optional<QString>> CommentsApi::post(QString titleId, Json body) const
{
    const Json answer = co_await sendRequest(m_client, CommentRequests::post(titleId, body));
    std::optional<QString> message;
    if (answer.is_object())
        if (const auto it = answer.find("message"); it != answer.end() && it->is_string())
            message = QString::fromStdString(it->get<std::string>());
    co_return message;
}

QCoro::Task<CommentReactionCounts> CommentsApi::react(QString commentId, QString kind) const
{
    const Json answer = co_await sendRequest(m_client, CommentRequests::react(commentId, kind));
    CommentReactionCounts counts;
    // value() throws on anything but an object, so an answer of another shape skips this and
    // leaves all three null. An absent member gives null too.
    if (answer.is_object()) {
        counts.likes = answer.value("likes", Json());
        counts.dislikes = answer.value("dislikes", Json());
        counts.myReaction = answer.value("my_reaction", Json());
    }
    co_return counts;
}
