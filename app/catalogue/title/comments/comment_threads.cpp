/*
 * Turns a flat list of comments into threads without copying them. Ids are indexed first, each
 * comment then climbs its "parent_id" chain to a root, and the replies are gathered under the
 * roots before folding is worked out. The threads hold positions in the given list, so they are
 * valid only as long as that list keeps its order.
 */
#include "catalogue/title/comments/comment_threads.h"
#include "core/base/digits.h"

#include <QHash>

QString commentText(const Json& comment, const char* key)
{
    if (!comment.is_object())
        return {};
    const auto it = comment.find(key);
    if (it == comment.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

namespace {
// With duplicate ids the first comment wins. An id that is missing or not a text reads as empty
// and is left out, so such a comment cannot be found as a parent.
QHash<QString, int> indexById(const QList<Json>& comments)
{
    QHash<QString, int> index;
    for (int i = 0; i < comments.size(); ++i) {
        const QString id = commentText(comments[i], "id");
        if (!id.isEmpty() && !index.contains(id))
            index.insert(id, i);
    }
    return index;
}

QString rootIn(const QList<Json>& comments, const QHash<QString, int>& index, const Json& comment)
{
    QSet<QString> visited;
    const Json* current = &comment;
    QString id = commentText(*current, "id");
    while (true) {
        // Stops a loop of parents. If A answers B and B answers A, the walk from A goes A, B, A
        // and returns A, while the walk from B returns B, so each heads its own thread.
        if (visited.contains(id))
            break;
        visited.insert(id);
        const QString parent = commentText(*current, "parent_id");
        const auto it = index.constFind(parent);
        if (parent.isEmpty() || it == index.constEnd())
            break;
        current = &comments[*it];
        id = parent;
    }
    return id;
}
} // namespace

QString rootCommentId(const QList<Json>& comments, const Json& comment)
{
    return rootIn(comments, indexById(comments), comment);
}

QList<CommentThread> buildCommentThreads(const QList<Json>& comments, const QSet<QString>& expanded)
{
    const QHash<QString, int> index = indexById(comments);
    QList<CommentThread> threads;
    QHash<QString, int> threadOf; // root id -> position in threads
    // Replies wait for a second pass, since a reply may come before its root in the list.
    QList<QPair<int, QString>> replies;
    for (int i = 0; i < comments.size(); ++i) {
        const QString id = commentText(comments[i], "id");
        const QString root = rootIn(comments, index, comments[i]);
        if (root == id && !threadOf.contains(id)) {
            threadOf.insert(id, int(threads.size()));
            CommentThread thread;
            thread.index = i;
            threads << thread;
        } else {
            replies << qMakePair(i, root);
        }
    }
    for (const auto& [i, root] : replies) {
        const auto it = threadOf.constFind(root);
        if (it == threadOf.constEnd())
            continue;
        CommentReply reply;
        reply.index = i;
        // A reply whose parent is itself a reply names that reply's author.
        const QString parent = commentText(comments[i], "parent_id");
        const auto parentIt = index.constFind(parent);
        // With 2 answering 1 and 3 answering 2, the root of both is 1: comment 3 names the author
        // of 2, while 2 names nobody.
        if (parentIt != index.constEnd() && parent != root) {
            const Json& parentComment = comments[*parentIt];
            const auto user = parentComment.find("user");
            if (user != parentComment.end() && user->is_string())
                reply.replyTo = QString::fromStdString(user->get<std::string>());
        }
        threads[*it].replies << reply;
    }
    for (CommentThread& thread : threads) {
        const int count = int(thread.replies.size());
        const bool open = expanded.contains(commentText(comments[thread.index], "id"));
        // Three replies all show; four show 2 and fold 2; five show 2 and fold 3. An expanded root
        // shows all of them and folds 0.
        thread.shownReplies = (count > kFoldAbove && !open) ? kFoldedShown : count;
        thread.foldedReplies = count - thread.shownReplies;
    }
    return threads;
}

QString moreRepliesText(int folded)
{
    return QStringLiteral("دیدن ") + formatPersianDigits(folded) + QStringLiteral(" پاسخ دیگر");
}
