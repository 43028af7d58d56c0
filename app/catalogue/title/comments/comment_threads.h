#pragma once
// A title's comments as threads: every comment belongs to the thread of the
// comment its chain of parents leads to among the loaded ones; replies are
// kept flat under that root in load order.
#include "core/base/json.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// The text of a key of a comment ("" when it is not a text).
QString commentText(const Json& comment, const char* key);

// The root of `comment`'s thread among `comments`: the walk over "parent_id"
// stops at a comment without a loaded parent or where it meets a comment it
// has already visited.
QString rootCommentId(const QList<Json>& comments, const Json& comment);

struct CommentReply
{
    int index = 0;                    // into the comments
    std::optional<QString> replyTo;   // the answered reply's "user", for replies to replies
};

struct CommentThread
{
    int index = 0;                    // the top-level comment, into the comments
    QList<CommentReply> replies;      // every reply, in load order
    int shownReplies = 0;             // how many of them are shown
    int foldedReplies = 0;            // how many the chip hides
};

// More than this many replies fold to kFoldedShown and the chip.
inline constexpr int kFoldAbove = 3;
inline constexpr int kFoldedShown = 2;

// The threads of `comments` in load order; a thread whose root id is in
// `expanded` shows every reply.
QList<CommentThread> buildCommentThreads(const QList<Json>& comments, const QSet<QString>& expanded);

// "دیدن N پاسخ دیگر" with N in Persian digits.
QString moreRepliesText(int folded);
