#include "core/support/ticket_page.h"

#include "kit/controls/glyph_buttons.h"
#include "kit/lists/wrap_layout.h"
#include "core/state/app_state.h"
#include "core/base/launch.h"
#include "core/service/tickets_api.h"
#include "core/support/ticket_bubble.h"
#include "core/support/ticket_reply_bar.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/paint/icon_badge.h"
#include "kit/media/page_scaffold.h"
#include "kit/layers/run_with_snack.h"
#include "kit/controls/search_field.h"
#include "kit/controls/status_chip.h"
#include "kit/controls/surface_panel.h"
#include "kit/text/text_block.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPlainTextDocumentLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
constexpr int kThreadSide = 16;
constexpr int kThreadEnds = 12;
constexpr int kHeaderGap = 16;
constexpr int kBubbleGap = 12;
constexpr int kHeaderPadding = 18;
} // namespace

QCoro::Task<> changeTicketStatus(QWidget* context, QString ticketId, QString status, std::function<void()> reload)
{
    const QPointer<QWidget> screen(context);
    if (!screen)
        co_return;
    AppState* state = appStateOf(screen);
    if (!state)
        co_return;
    const TicketsApi tickets(state->apiClient());
    co_await runWithSnack(screen, [tickets, ticketId, status] { return tickets.setStatus(ticketId, status); });
    if (reload)
        reload();
}

// ---- TicketContent --------------------------------------------------------------------

TicketContent::TicketContent(TicketPage* page, const TicketRecord& ticket, std::function<void()> reload, QWidget* parent)
    : QWidget(parent), m_page(page), m_ticket(ticket), m_reload(std::move(reload))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_thread = new QScrollArea;
    m_thread->setFrameShape(QFrame::NoFrame);
    m_thread->setWidgetResizable(true);
    m_thread->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_thread->viewport()->setAutoFillBackground(false);
    column->addWidget(m_thread, 1);
    // The thread starts at its newest message and stays there while it grows,
    // unless the reader has scrolled up.
    QScrollBar* bar = m_thread->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        if (m_stickToBottom)
            bar->setValue(max);
    });
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { m_stickToBottom = value >= bar->maximum() - 2; });

    if (ticket.status == QLatin1String("closed")) {
        m_closedNote = new ClosedTicketNote;
        column->addWidget(m_closedNote);
    } else if (page) {
        const QPointer<TicketPage> owner(page);
        m_replyBar = new TicketReplyBar(page->replyDocument(), [owner] {
            if (owner)
                launchDetached(owner->sendTicketReply(), "Send a ticket reply");
        });
        m_replyBar->setBusy(page->isBusy());
        column->addWidget(m_replyBar);
    }
    rebuildThread();
}

QWidget* TicketContent::buildHeader(bool staff)
{
    const TicketStatusLook look = ticketStatusLook(m_ticket.status);
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new IconBadge(Icon(look.icon), look.color, 40), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    auto* subject = new TextView(m_ticket.subject, textStyle(18, 800).withHeight(1.4));
    subject->setAlign(startAlignFor(layoutDirection()));
    texts->addWidget(subject);
    texts->addSpacing(8);
    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->addWidget(new StatusChip(look.label, look.tone));
    chipRow->addStretch(1);
    texts->addLayout(chipRow);
    m_statusButtons.clear();
    if (staff) {
        texts->addSpacing(14);
        auto* buttons = new QWidget;
        auto* wrap = new WrapLayout(buttons, 8, 8);
        const QPointer<TicketPage> owner(m_page);
        const QString id = m_ticket.id;
        const std::function<void()> reload = m_reload;
        for (const QString& status : staffStatusTargets(m_ticket.status)) {
            const TicketStatusLook target = ticketStatusLook(status);
            auto* button = makeIconButton(
                Icon(target.icon), staffStatusButtonLabel(status), ButtonVariant::outlined,
                [owner, id, status, reload] {
                    if (owner)
                        launchDetached(changeTicketStatus(owner, id, status, reload), "Change a ticket's status");
                },
                18, target.color);
            button->setProperty("ticketStatus", status);
            wrap->addWidget(button);
            m_statusButtons << button;
        }
        texts->addWidget(buttons);
    }
    row->addLayout(texts, 1);
    auto* panel = new SurfacePanel(inner, QMargins(kHeaderPadding, kHeaderPadding, kHeaderPadding, kHeaderPadding), Radius::card);
    return panel;
}

void TicketContent::rebuildThread()
{
    const bool staff = m_page && m_page->viewerIsStaff();
    const QString userName = m_page ? m_page->userSideName() : QStringLiteral("شما");

    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(kThreadSide, kThreadEnds, kThreadSide, kThreadEnds);
    column->setSpacing(0);
    // Laid out from the bottom: a short thread sits at the bottom of the view.
    column->addStretch(1);
    m_header = buildHeader(staff);
    column->addWidget(staggeredFadeIn(0, m_header));
    column->addSpacing(kHeaderGap);
    m_bubbles.clear();
    const int count = int(m_ticket.messages.size());
    for (int i = 0; i < count; ++i) {
        const TicketMessage& message = m_ticket.messages[i];
        auto* bubble = new TicketMessageBubble(message, isOwnSideMessage(staff, message), userName);
        m_bubbles << bubble;
        if (i > 0)
            column->addSpacing(kBubbleGap);
        column->addWidget(staggeredFadeIn(bubbleEntranceIndex(count, i), bubble));
    }
    m_stickToBottom = true;
    m_thread->setWidget(list);   // deletes the previous one
    list->setAutoFillBackground(false);
    m_list = list;
}

// ---- TicketPage -------------------------------------------------------------------------

TicketPage::TicketPage(QString ticketId, QWidget* parent) : QWidget(parent), m_id(std::move(ticketId))
{
    m_reply = new QTextDocument(this);
    m_reply->setDocumentLayout(new QPlainTextDocumentLayout(m_reply));

    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);

    PageScaffoldSpec spec;
    spec.title = QStringLiteral("تیکت");
    spec.icon = Icon("forum_rounded");
    spec.body = m_body;
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(spec);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_frame);
}

bool TicketPage::viewerIsStaff() const
{
    return m_state && m_state->currentUser() && m_state->currentUser()->isStaff();
}

QString TicketPage::userSideName() const
{
    return ::userSideDisplayName(viewerIsStaff(), m_state ? m_state->currentUser() : std::nullopt);
}

TicketContent* TicketPage::content() const
{
    return m_loader ? qobject_cast<TicketContent*>(m_loader->content()) : nullptr;
}

void TicketPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_attached)
        attach();
}

void TicketPage::attach()
{
    m_attached = true;
    const QPointer<TicketPage> self(this);
    m_state = watchAppState(this, AppState::Area::account, [self] {
        if (self)
            if (TicketContent* c = self->content())
                c->rebuildThread();
    });
    if (!m_state)
        return;
    const TicketsApi tickets(m_state->apiClient());
    const QString id = m_id;
    m_loader = new RecordLoader<Json>([tickets, id] { return tickets.ticket(id); },
                                      [self](const Json& data, RecordLoaderView::ReloadCallback reload) -> QWidget* {
                                          if (!self)
                                              return nullptr;
                                          return new TicketContent(self, readTicket(data), std::move(reload));
                                      });
    m_bodyLayout->addWidget(m_loader);
}

void TicketPage::setBusy(bool busy)
{
    m_busy = busy;
    if (TicketContent* c = content())
        if (c->replyBar())
            c->replyBar()->setBusy(busy);
}

QCoro::Task<> TicketPage::sendTicketReply()
{
    const QPointer<TicketPage> self(this);
    const QString text = m_reply->toPlainText().trimmed();
    if (text.isEmpty() || m_busy || !m_state)
        co_return;
    setBusy(true);
    const TicketsApi tickets(m_state->apiClient());
    const QString id = m_id;
    const QPointer<QWidget> screen(this);
    const bool sent = co_await runWithSnack(screen, [tickets, id, text] { return tickets.reply(id, text); });
    if (!self)
        co_return;
    self->setBusy(false);
    if (!sent)
        co_return;
    if (TicketContent* c = self->content()) {
        if (c->replyBar())
            clearTextField(c->replyBar()->field()->editor());
        else
            self->m_reply->clear();
    } else {
        self->m_reply->clear();
    }
    if (self->m_loader)
        self->m_loader->state()->reload();
}
