#pragma once
// One notification: a card in the colour of its kind (tinted while unread)
// with the kind's badge (and a red dot while unread), the heading, the body,
// the facts line (kind, age, link) and a delete button.
#include "core/base/json.h"
#include "kit/controls/hover_card.h"

class IconActionButton;
class TextView;

class NotificationTile : public HoverCard
{
    Q_OBJECT
public:
    static constexpr int kBadgeSize = 44;
    static constexpr int kDotSize = 12;
    static constexpr int kLinkMaxWidth = 260;
    static const QString kDeleteTooltip;

    NotificationTile(const Json& notification, std::function<void()> onOpen, std::function<void()> onDelete,
                     QWidget* parent = nullptr);

    bool isUnread() const { return m_unread; }
    TextView* headingView() const { return m_heading; }
    TextView* bodyView() const { return m_body; }
    TextView* kindView() const { return m_kind; }
    TextView* timeView() const { return m_time; }
    QWidget* linkPill() const { return m_link; }
    IconActionButton* deleteButton() const { return m_delete; }

private:
    bool m_unread;
    TextView* m_heading;
    TextView* m_body = nullptr;
    TextView* m_kind;
    TextView* m_time;
    QWidget* m_link = nullptr;
    IconActionButton* m_delete;
};
