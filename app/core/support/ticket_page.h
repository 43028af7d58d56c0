#pragma once
// One support ticket as a chat thread: the subject card (with the status
// buttons for staff), the messages from the oldest at the top to the newest
// at the bottom, and the reply bar, or the closed-ticket note.
#include "core/support/ticket_record.h"
#include "kit/lists/record_loader.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QScrollArea>

class AppState;
class ApiClient;
class ClosedTicketNote;
class FadeSlideIn;
class PageScaffold;
class QPushButton;
class QTextDocument;
class QVBoxLayout;
class TicketMessageBubble;
class TicketPage;
class TicketReplyBar;

// The loaded ticket: the thread and what stands under it.
class TicketContent : public QWidget
{
    Q_OBJECT
public:
    TicketContent(TicketPage* page, const TicketRecord& ticket, std::function<void()> reload, QWidget* parent = nullptr);

    const TicketRecord& ticket() const { return m_ticket; }
    // Takes a newer answer for the same ticket in place.
    void setTicket(const TicketRecord& ticket);
    // Lays the thread out again for the viewer (staff or not), keyed: the
    // header and the bubbles already shown stay (rebuilt inside their
    // entrance only when what they show changed), only new messages enter,
    // and the scroll position stays.
    void rebuildThread();

    QScrollArea* thread() const { return m_thread; }
    QWidget* headerCard() const { return m_header; }
    QList<TicketMessageBubble*> bubbles() const { return m_bubbles; }
    QList<QPushButton*> statusButtons() const { return m_statusButtons; }
    TicketReplyBar* replyBar() const { return m_replyBar; }
    ClosedTicketNote* closedNote() const { return m_closedNote; }

private:
    // One shown message: its key, its entrance and what its bubble was built with.
    struct ShownMessage
    {
        QString key;
        FadeSlideIn* entrance = nullptr;
        TicketMessageBubble* bubble = nullptr;
        bool ownSide = false;
        QString userName;
        std::optional<QString> userAvatar;
    };

    QWidget* buildHeader(bool staff);
    void placeBottom();

    QPointer<TicketPage> m_page;
    TicketRecord m_ticket;
    std::function<void()> m_reload;
    QVBoxLayout* m_column = nullptr;
    QScrollArea* m_thread;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_messages = nullptr;
    FadeSlideIn* m_headerEntrance = nullptr;
    QString m_headerKey;
    QWidget* m_header = nullptr;
    QList<ShownMessage> m_shown;
    QList<TicketMessageBubble*> m_bubbles;
    QList<QPushButton*> m_statusButtons;
    TicketReplyBar* m_replyBar = nullptr;
    ClosedTicketNote* m_closedNote = nullptr;
    bool m_stickToBottom = true;
};

class TicketPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 820;

    explicit TicketPage(QString ticketId, QWidget* parent = nullptr);

    const QString& ticketId() const { return m_id; }
    // Whether the viewer is staff (false signed out), read at every rebuild.
    bool viewerIsStaff() const;
    // The name the user side's avatars are drawn from.
    QString userSideName() const;
    // The signed-in user's picture when the user side is theirs; none for staff.
    std::optional<QString> userSideAvatarUrl() const;
    QTextDocument* replyDocument() const { return m_reply; }
    bool isBusy() const { return m_busy; }

    PageScaffold* frame() const { return m_frame; }
    RecordLoader<Json>* loader() const { return m_loader; }
    TicketContent* content() const;

    // Sends the reply text, trimmed; nothing while empty or busy.
    QCoro::Task<> sendTicketReply();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void attach();
    void setBusy(bool busy);

    QString m_id;
    AppState* m_state = nullptr;
    bool m_attached = false;
    bool m_busy = false;
    QTextDocument* m_reply;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    PageScaffold* m_frame;
    QPointer<RecordLoader<Json>> m_loader;
};

// PATCH /admin/tickets/<id> {"status"} with its outcome in a snack bar, then
// `reload` runs whether it succeeded or not.
QCoro::Task<> changeTicketStatus(QWidget* context, QString ticketId, QString status, std::function<void()> reload);

