#pragma once
// One comment in its thread and, below it, the room where its reply composer
// grows and shrinks. An entry is kept by the comment's id while the comment
// is on screen and shown again in place, so what the viewer did to it (a
// revealed spoiler, text in the reply composer) stays.
#include "catalogue/title/comments/comment_item.h"

#include <QPointer>
#include <QWidget>

class AnimatedSizeBox;
class CommentComposer;
class QVBoxLayout;

class CommentEntry : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kComposerGap = 12;

    CommentEntry(const Json& comment, bool reply, std::optional<QString> replyTo, bool replyOpen,
                 CommentItemCallbacks callbacks, QWidget* parent = nullptr);

    QString commentId() const { return m_item->commentId(); }
    CommentItem* item() const { return m_item; }
    bool isReply() const { return m_reply; }

    // Shows the comment again: counts, reactions, time and the reply-to line
    // change in place; a comment whose author, body, status or spoiler mark
    // changed is built anew.
    void setComment(const Json& comment, std::optional<QString> replyTo, bool replyOpen);

    // Opens `composer` (owned) under the comment, growing over the composer
    // motion; none shrinks the room away and drops the composer after it.
    void setReplyComposer(CommentComposer* composer);
    CommentComposer* replyComposer() const;
    // The room under the comment (none until a composer first opened there).
    AnimatedSizeBox* replyRoom() const { return m_room; }

private:
    QVBoxLayout* m_column;
    CommentItem* m_item;
    bool m_reply;
    CommentItemCallbacks m_callbacks;
    Json m_shown; // the comment as last shown, with its reply-to line and reply state
    std::optional<QString> m_replyTo;
    bool m_replyOpen = false;
    AnimatedSizeBox* m_room = nullptr;
    QPointer<CommentComposer> m_composer;
};
