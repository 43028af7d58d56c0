#pragma once
// The room's chat: the party's messages as a list that grows from the bottom
// (newest at the bottom, shown first). Event lines are centred pills; chat
// lines are bubbles, mine at the start side in red, others' at the end side
// with the sender's name on the first bubble of a run and the avatar beside
// the last. Painted by hand: a rebuild lays out only the messages it has not
// seen yet.
#include "core/models/party_snapshot.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <memory>
#include <vector>

// How one message of the chat shows.
struct ChatLineShape
{
    bool event = false;      // a line the service made
    bool mine = false;       // a chat line of `me`
    bool showName = false;   // others' first bubble of a run
    bool showAvatar = false; // others' last bubble of a run
    bool operator==(const ChatLineShape&) const = default;
};

// The shapes of `chat` (oldest first): consecutive chat lines of one user
// form a run; an event line ends a run.
QList<ChatLineShape> chatLineShapes(const QList<PartyChatMessage>& chat, const QString& me);

class PartyChatList : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr qreal kMaxBubbleWidth = 300;
    static constexpr qreal kAvatarSize = 28;

    explicit PartyChatList(QWidget* parent = nullptr);
    ~PartyChatList() override;

    // Shows `chat` (oldest first). Messages already shown keep their layout;
    // a list that was scrolled to the bottom stays there.
    void setMessages(const QList<PartyChatMessage>& chat, const QString& me);
    int messageCount() const { return int(m_items.size()); }
    // The height of everything laid out at the viewport's width.
    qreal contentHeight() const { return m_contentHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Item;
    void relayout();
    qreal layoutItem(Item& item, qreal width) const;
    void paintItem(QPainter& painter, const Item& item, qreal top, qreal width) const;
    void paintEmpty(QPainter& painter) const;
    const QPixmap& avatarPixmap(const PartyChatMessage& message) const;
    void syncScrollBar(bool keepBottom);
    qreal baseOffset() const;

    std::vector<std::unique_ptr<Item>> m_items;
    QHash<qint64, Item*> m_byId;
    QString m_me;
    qreal m_contentHeight = 0;
    qreal m_laidOutWidth = -1;
    mutable QHash<QString, QPixmap> m_avatars;
};
