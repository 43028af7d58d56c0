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
};

class CommentItem : public QWidget
{
    Q_OBJECT
public:
    CommentItem(const Json& comment, bool reply, std::optional<QString> replyTo, bool replyOpen,
                CommentItemCallbacks callbacks, QWidget* parent = nullptr);

    QString commentId() const { return m_id; }
    TextView* nameView() const { return m_name; }
    TextView* bodyView() const { return m_body; }
    TextView* replyToView() const { return m_replyTo; }
    SpoilerCover* spoilerCover() const { return m_spoiler; }
    ChipButton* reportChip() const { return m_report; }
    StatusChip* statusChip() const { return m_status; }
    CommentReactions* reactions() const { return m_reactions; }
    ChipButton* replyChip() const { return m_replyChip; }

private:
    QString m_id;
    TextView* m_name = nullptr;
    TextView* m_body = nullptr;
    TextView* m_replyTo = nullptr;
    SpoilerCover* m_spoiler = nullptr;
    ChipButton* m_report = nullptr;
    StatusChip* m_status = nullptr;
    CommentReactions* m_reactions = nullptr;
    ChipButton* m_replyChip = nullptr;
};
