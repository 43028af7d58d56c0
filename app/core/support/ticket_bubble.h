#pragma once
// One message of a ticket's thread: the sender's avatar and a bubble with
// the side's label, the text and the date. The viewer's own messages stand
// at the start edge (the right in the right-to-left layout), the other
// side's at the end edge.
#include "core/support/ticket_record.h"

#include <QWidget>

class TextView;

// The bubble itself: its fill, border and corners, and the three texts.
class TicketBubbleBody : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxWidth = 560;
    static constexpr int kPaddingX = 14;
    static constexpr int kPaddingY = 10;
    static constexpr qreal kRadius = 18;
    static constexpr qreal kAvatarCorner = 6;

    TicketBubbleBody(const TicketMessage& message, bool ownSide, QWidget* parent = nullptr);

    TextView* labelView() const { return m_label; }
    TextView* bodyView() const { return m_body; }
    TextView* dateView() const { return m_date; }
    bool isOwnSide() const { return m_own; }

    // Width it takes when `available` is free: its content, at most kMaxWidth.
    int widthFor(int available) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_own;
    TextView* m_label;
    TextView* m_body;
    TextView* m_date;
};

class TicketMessageBubble : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAvatarSize = 34;
    static constexpr int kAvatarGap = 8;
    static constexpr int kFreeSide = 40;

    // `userSideName` and `userSideAvatarUrl` (the signed-in user's picture on
    // their own tickets) draw the user's avatar.
    TicketMessageBubble(const TicketMessage& message, bool ownSide, const QString& userSideName,
                        const std::optional<QString>& userSideAvatarUrl = std::nullopt, QWidget* parent = nullptr);

    const TicketMessage& message() const { return m_message; }
    bool isOwnSide() const { return m_own; }
    QWidget* avatar() const { return m_avatar; }
    TicketBubbleBody* body() const { return m_body; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TicketMessage m_message;
    bool m_own;
    QWidget* m_avatar;
    TicketBubbleBody* m_body;
};

// The staff side's avatar: a teal disc with the support agent icon.
class StaffAvatar : public QWidget
{
    Q_OBJECT
public:
    explicit StaffAvatar(int size, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
};
