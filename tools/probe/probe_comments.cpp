// The comments' and reports' pure functions:
//   commentThreads COMMENTS EXPANDED  (the threads: each top-level id with its
//     replies, the replies shown, the number folded and the "در پاسخ به" names)
//   reportBody ENTITY_TYPE ENTITY_ID VALUES
//   commentPostBody TEXT SPOILER PARENT_ID
#include "probe/probe.h"

#include "catalogue/title/comments/comment_threads.h"
#include "core/service/comments_api.h"
#include "core/service/title_actions_api.h"

namespace {
// Turns JSON arguments into calls of the comment and report builders and hands their results back
// as JSON. Threads are built from a flat list of comments and a set of expanded ids, and they
// refer to comments by index, so each id is read back from that same list. The two body functions
// convert their arguments and return the builder's result unchanged.
Json threadsJson(const Json& comments, const Json& expanded)
{
    // Each element is kept, whatever its type, so an index in a thread is also the position in the
    // given array.
    QList<Json> list;
    if (comments.is_array())
        for (const Json& c : comments)
            list.append(c);
    QSet<QString> open;
    if (expanded.is_array())
        for (const Json& id : expanded)
            if (id.is_string())
                open.insert(QString::fromStdString(id.get<std::string>()));
    Json out = Json::array();
    for (const CommentThread& thread : buildCommentThreads(list, open)) {
        Json replies = Json::array();
        Json shown = Json::array();
        Json replyTo = Json::object();
        for (int i = 0; i < thread.replies.size(); ++i) {
            const CommentReply& reply = thread.replies[i];
            const std::string id = commentText(list[reply.index], "id").toStdString();
            replies.push_back(id);
            // With shownReplies 2 and replies r1, r2, r3, "shown" gets r1 and r2 while "replies"
            // gets all three.
            if (i < thread.shownReplies)
                shown.push_back(id);
            if (reply.replyTo)
                replyTo[id] = reply.replyTo->toStdString();
        }
        out.push_back(Json{{"id", commentText(list[thread.index], "id").toStdString()},
                           {"replies", replies},
                           {"shown", shown},
                           {"folded", thread.foldedReplies},
                           {"replyTo", replyTo}});
    }
    return out;
}
} // namespace

QV_PROBE_FUNCTION("commentThreads", [](const std::vector<Json>& a) {
    return threadsJson(Probe::arg(a, 0), Probe::arg(a, 1));
});

QV_PROBE_FUNCTION("reportBody", [](const std::vector<Json>& a) {
    return reportBody(Probe::text(a, 0), Probe::text(a, 1), Probe::arg(a, 2));
});

QV_PROBE_FUNCTION("commentPostBody", [](const std::vector<Json>& a) {
    const Json spoiler = Probe::arg(a, 1);
    const Json parent = Probe::arg(a, 2);
    // Just a JSON true marks a spoiler; 1 or "true" counts as false. A null parent becomes a null
    // QString without passing through Probe::text.
    return commentPostBody(Probe::text(a, 0), spoiler.is_boolean() && spoiler.get<bool>(),
                           parent.is_null() ? QString() : Probe::text(a, 2));
});
