/*
 * Builds the support page in two steps: the constructor sets up the frame with an empty body, and
 * start() adds the paged ticket list once the app state is available. The list calls back for each
 * page of data, for a card per ticket and for the header with the new-ticket panel. Opening or
 * creating a ticket runs detached and receives the list's reload callback.
 */
#include "core/support/support_page.h"
#include "core/service/tickets_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/support/tickets_page.h"
#include "core/base/launch.h"
#include "kit/lists/paged_list.h"
#include "kit/media/page_scaffold.h"
#include "kit/paint/icon.h"

#include <QVBoxLayout>

SupportPage::SupportPage(QString title, QWidget* parent) : QWidget(parent)
{
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);

    PageScaffoldSpec spec;
    spec.title = title;
    spec.subtitle = QStringLiteral("پرسش‌ها و درخواست‌های شما");
    spec.icon = Icon("support_agent_rounded");
    spec.body = m_body;
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(spec);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_frame);
    startInScope(this, [this](AppState& state) { start(state); });
}

void SupportPage::start(AppState& state)
{
    // The callbacks below may run after the page is gone, so they hold a guarded pointer and check
    // it before starting anything.
    const QPointer<SupportPage> self(this);
    // Nothing here depends on the state's data; the list keeps what it loaded.
    const TicketsApi tickets(state.apiClient());
    // The loader keeps its own copy of tickets, because the local one ends with start().
    m_list = new PagedList(
        [tickets](int offset, int limit) { return tickets.page(offset, limit); },
        [self](const Json& item, PagedList::ReloadCallback reload) -> QWidget* {
            const TicketRecord ticket = readTicket(item);
            auto* box = new QWidget;
            auto* column = new QVBoxLayout(box);
            // The gap below a card is part of its row, so the last card has it too.
            column->setContentsMargins(0, 0, 0, kCardGap);
            // The tap handler copies the ticket and the reload callback, since both must outlast
            // the building of this row.
            column->addWidget(new TicketCard(ticket, [self, ticket, reload] {
                if (self)
                    launchDetached(openTicket(self, ticket, reload), "Open a ticket");
            }));
            return box;
        },
        [self](PagedList::ReloadCallback reload) -> QWidget* {
            auto* box = new QWidget;
            auto* column = new QVBoxLayout(box);
            // The header brings its own space towards the first card in the same way.
            column->setContentsMargins(0, 0, 0, kHeaderGap);
            column->addWidget(new NewTicketPanel([self, reload] {
                if (self)
                    launchDetached(createTicket(self, reload), "Create a ticket");
            }));
            return box;
        },
        QStringLiteral("تیکتی وجود ندارد"), Icon("support_agent_rounded"));
    m_bodyLayout->addWidget(m_list);
}
