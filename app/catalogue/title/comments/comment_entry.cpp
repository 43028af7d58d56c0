#include "catalogue/title/comments/comment_entry.h"
#include "catalogue/title/comments/comment_composer.h"
#include "kit/motion/animated_size_box.h"
#include "kit/tokens/motion_tokens.h"

#include <QVBoxLayout>

CommentEntry::CommentEntry(const Json& comment, bool reply, std::optional<QString> replyTo, bool replyOpen,
                           CommentItemCallbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_reply(reply)
    , m_callbacks(std::move(callbacks))
    , m_shown(comment)
    , m_replyTo(replyTo)
    , m_replyOpen(replyOpen)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_item = new CommentItem(comment, reply, std::move(replyTo), replyOpen, m_callbacks, this);
    m_column->addWidget(m_item);
}

void CommentEntry::setComment(const Json& comment, std::optional<QString> replyTo, bool replyOpen)
{
    // A comment shown as it is costs nothing: the list grows without
    // measuring again what it already showed.
    if (comment == m_shown && replyTo == m_replyTo && replyOpen == m_replyOpen)
        return;
    m_shown = comment;
    m_replyTo = replyTo;
    m_replyOpen = replyOpen;
    if (m_item->canShow(comment)) {
        m_item->update(comment, std::move(replyTo), replyOpen);
        return;
    }
    auto* fresh = new CommentItem(comment, m_reply, std::move(replyTo), replyOpen, m_callbacks, this);
    m_column->insertWidget(0, fresh);
    // The old one may be running the tap that led here: it goes after the event.
    m_column->removeWidget(m_item);
    m_item->hide();
    m_item->setParent(nullptr);
    m_item->deleteLater();
    m_item = fresh;
}

CommentComposer* CommentEntry::replyComposer() const
{
    return m_composer;
}

void CommentEntry::setReplyComposer(CommentComposer* composer)
{
    if (composer == m_composer)
        return;
    if (!m_room) {
        m_room = new AnimatedSizeBox(Motion::hoverMs, Motion::standardCurve(), this);
        m_room->setObjectName(QStringLiteral("replyRoom"));
        m_column->addWidget(m_room);
        // Empty and on screen first, so that the composer grows into it.
        m_room->show();
    }
    m_composer = composer;
    if (!composer) {
        m_room->collapse();
        return;
    }
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, kComposerGap, 0, 0);
    column->setSpacing(0);
    column->addWidget(composer);
    m_room->setChild(holder);
}
