#pragma once
// The service area of a title's comments: their pages, new comments and
// replies, and the reactions to a comment.
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class ApiClient;

// A page of comments: the items (objects only, as the service sent them) and
// the total, none when the answer held no number.
struct CommentPage
{
    QList<Json> items;
    std::optional<int> total;
};

// A comment's counts as the service decided them.
struct CommentReactionCounts
{
    Json likes;       // a number or null
    Json dislikes;    // a number or null
    Json myReaction;  // "like", "dislike" or null
};

namespace CommentRequests {
// GET /titles/<id>/comments with "limit" and "offset".
ServiceRequest page(const QString& titleId, int offset, int limit);
// POST /titles/<id>/comments with commentPostBody.
ServiceRequest post(const QString& titleId, const Json& body);
// POST /comments/<id>/reactions/<kind> without a body.
ServiceRequest react(const QString& commentId, const QString& kind);
} // namespace CommentRequests

// {"body": text}, then "spoiler": true only when set, then "parent_id" only
// for a reply (a non-empty parent id).
Json commentPostBody(const QString& text, bool spoiler, const QString& parentId);

// Reads a page answer; a missing or non-list "items" counts as empty.
CommentPage readCommentPage(const Json& answer);

class CommentsApi
{
public:
    static constexpr int kPageSize = 20;

    explicit CommentsApi(ApiClient& client) : m_client(&client) {}

    QCoro::Task<CommentPage> page(QString titleId, int offset) const;
    // The answer's "message" when it is a text.
    QCoro::Task<std::optional<QString>> post(QString titleId, Json body) const;
    QCoro::Task<CommentReactionCounts> react(QString commentId, QString kind) const;

private:
    ApiClient* m_client;
};
