#pragma once
// The parts of the support page: the panel that starts a new ticket, a
// ticket's card, and the flows that create and open a ticket.
#include "core/support/ticket_record.h"
#include "kit/controls/hover_card.h"
#include "kit/lists/paged_list.h"
#include "kit/controls/surface_panel.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class IconBadge;
class PageScaffold;
class PrimaryButton;
class QVBoxLayout;
class StatusChip;
class TextView;

// "How can we help?" and the new-ticket button: one row from 520 of width,
// else the badge and texts with the button under them at full width.
class NewTicketPanelBody : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kRowFrom = 520;

    explicit NewTicketPanelBody(std::function<void()> onNewTicket, QWidget* parent = nullptr);

    PrimaryButton* button() const { return m_button; }
    bool usesRow() const { return m_row; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool apply);
    IconBadge* m_badge;
    TextView* m_heading;
    TextView* m_line;
    PrimaryButton* m_button;
    bool m_row = true;
};

class NewTicketPanel : public SurfacePanel
{
    Q_OBJECT
public:
    static constexpr int kPadding = 20;
    explicit NewTicketPanel(std::function<void()> onNewTicket, QWidget* parent = nullptr);
    NewTicketPanelBody* body() const { return m_body; }

private:
    NewTicketPanelBody* m_body;
};

// One ticket of the list.
class TicketCard : public HoverCard
{
    Q_OBJECT
public:
    TicketCard(const TicketRecord& ticket, std::function<void()> onTap, QWidget* parent = nullptr);

    const TicketRecord& ticket() const { return m_ticket; }
    TextView* subjectView() const { return m_subject; }
    StatusChip* statusChip() const { return m_chip; }
    TextView* userView() const { return m_user; }      // null without "user"
    TextView* timeView() const { return m_time; }

private:
    TicketRecord m_ticket;
    TextView* m_subject;
    StatusChip* m_chip;
    TextView* m_user = nullptr;
    TextView* m_time;
};

// The new-ticket form; after a successful submit `reload` runs.
QCoro::Task<> createTicket(QWidget* context, std::function<void()> reload);
// Pushes the ticket's page and, once it is closed, runs `reload`.
QCoro::Task<> openTicket(QWidget* context, TicketRecord ticket, std::function<void()> reload);

