#pragma once
// One comment, top-level or reply: the author's avatar, name and relative
// time (with the "در پاسخ به" line for replies to replies), the report chip
// or the status chip, the body (behind a SpoilerCover when it is a
// spoiler), and for an approved comment its reactions and the reply chip.
#include "core/base/json.h"

#include <QWidget>
#include <functional>
#include <optional>

class ChipButton;
class SpoilerCover;
class StatusChip;
class TextView;

// The like and dislike chips of a comment in one faint pill.
class CommentReactions : public QWidget
{
    Q_OBJECT
public:
    CommentReactions(const Json& comment, std::function<void(const QString& kind)> onReact, QWidget* parent = nullptr);
    // Shows the comment's counts and the viewer's own reaction.
    void setComment(const Json& comment);
    ChipButton* likeChip() const { return m_like; }
    ChipButton* dislikeChip() const { return m_dislike; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChipButton* m_like;
    ChipButton* m_dislike;
};

// A comment's status: "approved" (also null or missing) or the raw text.
QString commentStatus(const Json& comment);
// The status chip's text: "در انتظار تأیید", "رد شده" or the raw status.
QString commentStatusText(const QString& status);
// A count key as a whole number (0 when missing or not a number).
int commentCount(const Json& comment, const char* key);

struct CommentItemCallbacks
{
    std::function<void()> onReport;
    std::function<void(const QString& kind)> onReact;
    std::function<void()> onReply;
    std::function<void()> onReveal; // the spoiler was uncovered
};

class CommentItem : public QWidget
{
    Q_OBJECT
public:
    CommentItem(const Json& comment, bool reply, std::optional<QString> replyTo, bool replyOpen,
                CommentItemCallbacks callbacks, QWidget* parent = nullptr);

    QString commentId() const { return m_id; }
    // Whether this item can show `comment` by update(): same id, author,
    // body, status and spoiler mark.
    bool canShow(const Json& comment) const;
    // Shows the comment's counts, reactions and time, the reply-to line and
    // whether its reply composer is open, in place.
    void update(const Json& comment, std::optional<QString> replyTo, bool replyOpen);
    // Shows the comment's counts and the viewer's reaction.
    void showReactions(const Json& comment);
    TextView* nameView() const { return m_name; }
    TextView* bodyView() const { return m_body; }
    TextView* replyToView() const { return m_replyTo; }
    SpoilerCover* spoilerCover() const { return m_spoiler; }
    ChipButton* reportChip() const { return m_report; }
    StatusChip* statusChip() const { return m_status; }
    CommentReactions* reactions() const { return m_reactions; }
    ChipButton* replyChip() const { return m_replyChip; }

private:
    // What an item cannot change in place.
    static QString shapeOf(const Json& comment);
    void setReplyTo(const std::optional<QString>& replyTo);

    QString m_id;
    QString m_shape;
    bool m_isReply;
    class QHBoxLayout* m_meta = nullptr;
    TextView* m_time = nullptr;
    TextView* m_name = nullptr;
    TextView* m_body = nullptr;
    TextView* m_replyTo = nullptr;
    SpoilerCover* m_spoiler = nullptr;
    ChipButton* m_report = nullptr;
    StatusChip* m_status = nullptr;
    CommentReactions* m_reactions = nullptr;
    ChipButton* m_replyChip = nullptr;
};
