/*
 * Shows one support ticket as a chat and carries the viewer's actions back to the service.
 * TicketPage owns the reply text, the busy flag and a loader; the loader's answer is read into a
 * TicketRecord and becomes a TicketContent, and later answers for the same ticket go through
 * setTicket into the widget already shown. TicketContent compares the record with what is on
 * screen and builds only the differences. Replies and status changes run as detached coroutines
 * that ask for a reload, so the thread changes by the service's answer and not by a local edit.
 */
#include "core/support/ticket_page.h"
#include "core/service/api_client_scope.h"
#include "kit/style/transparent_scroll.h"

#include "kit/controls/glyph_buttons.h"
#include "kit/lists/wrap_layout.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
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

// Takes its texts and `reload` by value, since the header button that starts it may be replaced
// while the request is in flight. A QCoro task runs at once up to its first wait, so the raw
// context is wrapped in a QPointer before anything can destroy it in between.
QCoro::Task<> changeTicketStatus(QWidget* context, QString ticketId, QString status, std::function<void()> reload)
{
    const QPointer<QWidget> screen(context);
    if (!screen)
        co_return;
    ApiClient* client = apiClientOf(screen);
    if (!client)
        co_return;
    const TicketsApi tickets(*client);
    co_await runWithSnack(screen, [tickets, ticketId, status] { return tickets.setStatus(ticketId, status); });
    if (reload)
        reload();
}

// ---- TicketContent --------------------------------------------------------------------

TicketContent::TicketContent(TicketPage* page, const TicketRecord& ticket, std::function<void()> reload, QWidget* parent)
    : QWidget(parent), m_page(page), m_ticket(ticket), m_reload(std::move(reload))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_thread = transparentScrollArea();
    m_column->addWidget(m_thread, 1);
    // The thread starts at its newest message and stays there while it grows,
    // unless the reader has scrolled up.
    QScrollBar* bar = m_thread->verticalScrollBar();
    // A growing thread raises the range without moving the value, so valueChanged stays silent and
    // m_stickToBottom still tells where the reader stood before the growth.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        if (m_stickToBottom)
            bar->setValue(max);
    });
    // Two pixels of slack count as the bottom: with a maximum of 500, a value of 498 sticks and
    // 497 does not. Scrolling back down turns the sticking on again.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { m_stickToBottom = value >= bar->maximum() - 2; });

    // Laid out from the bottom: a short thread sits at the bottom of the view.
    m_list = new QWidget;
    auto* list = new QVBoxLayout(m_list);
    list->setContentsMargins(kThreadSide, kThreadEnds, kThreadSide, kThreadEnds);
    list->setSpacing(0);
    list->addStretch(1);
    // Starts empty: rebuildThread puts the first header in, and later ones go into this same
    // entrance.
    m_headerEntrance = staggeredFadeIn(0, nullptr);
    list->addWidget(m_headerEntrance);
    list->addSpacing(kHeaderGap);
    m_messages = new QVBoxLayout;
    m_messages->setContentsMargins(0, 0, 0, 0);
    m_messages->setSpacing(kBubbleGap);
    list->addLayout(m_messages);
    setTransparentScrollContent(m_thread, m_list);

    // The thread must already be in m_column here, because the bar or the note is appended at the
    // column's end and so stands below it.
    placeBottom();
    rebuildThread();
}

void TicketContent::setTicket(const TicketRecord& ticket)
{
    // The record is replaced first, as both steps read m_ticket: placeBottom its status,
    // rebuildThread its subject, status and messages.
    m_ticket = ticket;
    placeBottom();
    rebuildThread();
}

void TicketContent::placeBottom()
{
    // The reply bar while the ticket is open, the closed-ticket note once it is closed.
    const bool closed = m_ticket.status == QLatin1String("closed");
    // Acts only when the state changes: a reload that leaves the ticket open finds m_replyBar set
    // and touches nothing, so the editor in use stays. Any status other than "closed", an unknown
    // one included, counts as open.
    if (closed && !m_closedNote) {
        if (m_replyBar) {
            // deleteLater frees the bar only once control is back in the event loop, so it is
            // taken out of the layout and hidden now. The typed text lives in the page's document
            // and outlasts the bar.
            m_column->removeWidget(m_replyBar);
            m_replyBar->hide();
            m_replyBar->deleteLater();
            m_replyBar = nullptr;
        }
        m_closedNote = new ClosedTicketNote;
        m_column->addWidget(m_closedNote);
    } else if (!closed && !m_replyBar && m_page) {
        if (m_closedNote) {
            m_column->removeWidget(m_closedNote);
            m_closedNote->hide();
            m_closedNote->deleteLater();
            m_closedNote = nullptr;
        }
        const QPointer<TicketPage> owner(m_page);
        m_replyBar = new TicketReplyBar(m_page->replyDocument(), [owner] {
            if (owner)
                launchDetached(owner->sendTicketReply(), "Send a ticket reply");
        });
        // A bar made while a reply is still being sent must start busy, because the page's setBusy
        // reached only the bar that existed at that moment.
        m_replyBar->setBusy(m_page->isBusy());
        m_column->addWidget(m_replyBar);
    }
}

// Builds a new card on each call and refills m_statusButtons. The caller decides by m_headerKey
// whether a new card is needed and places it in the header's entrance.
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
    // The old buttons belong to the card being replaced, so their pointers are dropped even when
    // the new card has no buttons.
    m_statusButtons.clear();
    if (staff) {
        texts->addSpacing(14);
        auto* buttons = new QWidget;
        auto* wrap = new WrapLayout(buttons, 8, 8);
        // The buttons capture copies and a weak page pointer, not this content, so a click's work
        // does not depend on the content staying alive.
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
    const std::optional<QString> userAvatar = m_page ? m_page->userSideAvatarUrl() : std::nullopt;

    // The header card: rebuilt inside its entrance when what it shows changed.
    const QString headerKey = QStringList{m_ticket.subject, m_ticket.status, staff ? QStringLiteral("staff") : QString()}
                                  .join(QChar(0x1F));
    // A new message alone leaves the key as it was, and the card stays. A status change or a
    // switch between staff and user alters it, which also brings the right set of buttons.
    if (!m_header || headerKey != m_headerKey) {
        m_headerKey = headerKey;
        m_header = buildHeader(staff);
        m_headerEntrance->setChild(m_header);
    }

    // The messages, keyed by their place in the thread and what they say.
    const auto keyOf = [](int position, const TicketMessage& m) {
        // The time goes in as its JSON text, so a number and a string both work. What depends on
        // the viewer (side, name, picture) is left out and compared separately below.
        return QString::number(position) + QChar(0x1F) + m.by + QChar(0x1F) + QString::fromStdString(m.createdAt.dump())
            + QChar(0x1F) + m.body;
    };
    const int count = int(m_ticket.messages.size());
    int kept = 0;
    // With three bubbles shown and an answer of four whose first three match, kept ends at 3:
    // nothing is removed and only index 3 is built. If index 1 differs instead, kept is 1, and the
    // bubbles at 1 and 2 are removed and built anew.
    while (kept < count && kept < m_shown.size() && m_shown[kept].key == keyOf(kept, m_ticket.messages[kept]))
        ++kept;
    // Past the first difference nothing is kept.
    while (m_shown.size() > kept) {
        ShownMessage gone = m_shown.takeLast();
        m_messages->removeWidget(gone.entrance);
        gone.entrance->hide();
        gone.entrance->deleteLater();
    }
    for (int i = 0; i < kept; ++i) {
        ShownMessage& shown = m_shown[i];
        const TicketMessage& message = m_ticket.messages[i];
        const bool own = isOwnSideMessage(staff, message);
        // The same message can need another bubble for another viewer: when a staff user signs
        // out, an "admin" message leaves the own side although its key is unchanged.
        if (own != shown.ownSide || userName != shown.userName || userAvatar != shown.userAvatar) {
            shown.bubble = new TicketMessageBubble(message, own, userName, userAvatar);
            shown.entrance->setChild(shown.bubble);
            shown.ownSide = own;
            shown.userName = userName;
            shown.userAvatar = userAvatar;
        }
    }
    for (int i = kept; i < count; ++i) {
        const TicketMessage& message = m_ticket.messages[i];
        ShownMessage shown;
        shown.key = keyOf(i, message);
        shown.ownSide = isOwnSideMessage(staff, message);
        shown.userName = userName;
        shown.userAvatar = userAvatar;
        shown.bubble = new TicketMessageBubble(message, shown.ownSide, userName, userAvatar);
        // A message appended to a shown thread is the last one, so it gets index 0 however long
        // the thread is.
        shown.entrance = staggeredFadeIn(bubbleEntranceIndex(count, i), shown.bubble);
        m_messages->addWidget(shown.entrance);
        m_shown << shown;
    }
    // Refilled whole, because either loop above may have put new bubbles in place of old ones.
    m_bubbles.clear();
    for (const ShownMessage& shown : std::as_const(m_shown))
        m_bubbles << shown.bubble;
}

// ---- TicketPage -------------------------------------------------------------------------

TicketPage::TicketPage(QString ticketId, QWidget* parent) : QWidget(parent), m_id(std::move(ticketId))
{
    // The page owns the draft, so it survives a reply bar being removed and made again.
    // QPlainTextEdit accepts only a document whose layout is a QPlainTextDocumentLayout, hence the
    // next line.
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
    // Until start() has run, m_state and m_loader are null, and the methods below answer as for a
    // signed-out viewer with no ticket shown.
    startInScope(this, [this](AppState&) { start(); });
}

bool TicketPage::viewerIsStaff() const
{
    return m_state && m_state->session().currentUser() && m_state->session().currentUser()->isStaff();
}

QString TicketPage::userSideName() const
{
    return ::userSideDisplayName(viewerIsStaff(), m_state ? m_state->session().currentUser() : std::nullopt);
}

std::optional<QString> TicketPage::userSideAvatarUrl() const
{
    if (viewerIsStaff() || !m_state || !m_state->session().currentUser())
        return std::nullopt;
    const QString url = m_state->session().currentUser()->userAvatarUrl();
    // An empty address becomes nullopt, so "no picture" has a single form when rebuildThread
    // compares avatars.
    return url.isEmpty() ? std::nullopt : std::optional<QString>(url);
}

TicketContent* TicketPage::content() const
{
    // Null before the loader exists and while it shows anything other than a TicketContent, so
    // callers must check.
    return m_loader ? qobject_cast<TicketContent*>(m_loader->content()) : nullptr;
}

void TicketPage::start()
{
    const QPointer<TicketPage> self(this);
    // An account change loads nothing: the record already held is laid out again for the new
    // viewer.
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
    // A reload (after a reply or a status change) updates the thread in place.
    m_loader->setUpdater([](QWidget* shown, const Json& data) {
        auto* content = qobject_cast<TicketContent*>(shown);
        const TicketRecord ticket = readTicket(data);
        // Returning false declines the update in place; setTicket is meant for the same ticket
        // only.
        if (!content || ticket.id != content->ticket().id)
            return false;
        content->setTicket(ticket);
        return true;
    });
    m_bodyLayout->addWidget(m_loader);
}

void TicketPage::setBusy(bool busy)
{
    // The flag is stored before a bar is looked for, so it holds with no content shown and
    // placeBottom can hand it to a later bar.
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
    // Set before the wait, so a second click or key press meanwhile ends at the check above.
    setBusy(true);
    const TicketsApi tickets(m_state->apiClient());
    const QString id = m_id;
    const QPointer<QWidget> screen(this);
    const bool sent = co_await runWithSnack(screen, [tickets, id, text] { return tickets.reply(id, text); });
    // The page may have been destroyed during the wait, so from here on members are reached
    // through self.
    if (!self)
        co_return;
    self->setBusy(false);
    // After a failure the text stays in the field for another try, and nothing is reloaded.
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
