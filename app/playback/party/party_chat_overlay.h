#pragma once
// New chat and event lines over the picture while a party is attached: at
// most three entries, oldest on top, each gone five seconds after it came.
// A tap on an entry runs the tap action (the player opens the party panel).
#include "core/models/party_snapshot.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <list>

class ClockTimer;
class PartySession;
class PartyOverlayEntry;

class PartyChatOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 3;
    static constexpr qreal kMaxEntryWidth = 300;
    static constexpr int kEntryGap = 8;
    // How long an entry stays (tests shorten it).
    static inline qint64 entryMs = 5000;

    PartyChatOverlay(PartySession* session, std::function<void()> onTap, QWidget* parent = nullptr);
    ~PartyChatOverlay() override;

    // Listens to another session's messages (the shown entries stay).
    void setSession(PartySession* session);
    PartySession* session() const;
    // Shows one message as the newest entry.
    void addMessage(const PartyChatMessage& message);
    // The messages shown, oldest first.
    QList<PartyChatMessage> shownMessages() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // An entry came or went (the overlay's size follows).
    void entriesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry
    {
        PartyChatMessage message;
        PartyOverlayEntry* view = nullptr;
        ClockTimer* timer = nullptr;
    };
    void removeEntry(std::list<Entry>::iterator it);
    void place();

    QPointer<PartySession> m_session;
    QMetaObject::Connection m_subscription;
    std::function<void()> m_onTap;
    std::list<Entry> m_entries;
};

// One entry: a dark rounded box with the sender's avatar, name and text (a
// chat line) or the event's icon and text (an event line).
class PartyOverlayEntry : public QWidget
{
    Q_OBJECT
public:
    PartyOverlayEntry(const PartyChatMessage& message, const QString& me, std::function<void()> onTap,
                      QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // The width the entry wants within `maxWidth`.
    int preferredWidth(int maxWidth) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Parts;
    std::shared_ptr<Parts> m_parts;
    std::function<void()> m_onTap;
};
