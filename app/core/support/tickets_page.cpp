/*
 * Builds the panel that starts a support ticket, the card that shows one ticket, and the two
 * coroutines for creating and opening tickets. createTicket shows a form, posts its values through
 * TicketsApi and calls `reload` once a ticket has been created; openTicket pushes the ticket's
 * page and calls `reload` after it. The widgets don't start these flows themselves: they only run
 * the tap callbacks handed to their constructors. The panel body positions its children by hand,
 * and one routine both measures and places them, so the reported height and the real layout can't
 * drift apart.
 */
#include "core/support/tickets_page.h"
#include "core/service/api_client_scope.h"
#include "core/service/tickets_api.h"

#include "kit/lists/wrap_layout.h"
#include "core/base/launch.h"
#include "core/support/ticket_page.h"
#include "kit/media/avatar_ring.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/forms/field.h"
#include "kit/forms/form_dialog.h"
#include "kit/paint/icon_badge.h"
#include "kit/media/page_scaffold.h"
#include "kit/lists/paged_list.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/controls/surface_panel.h"
#include "kit/text/text_block.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Takes both arguments by value because a coroutine copies its parameters into its frame, which
// keeps them alive across the co_await. The captures of a lambda that was itself a coroutine would
// live only as long as that lambda object.
QCoro::Task<> sendNewTicket(TicketsApi tickets, Json values)
{
    co_await tickets.create(values);
}

std::vector<Field> newTicketFields()
{
    Field subject;
    subject.key = QStringLiteral("subject");
    subject.label = QStringLiteral("موضوع");
    subject.type = FieldType::text;
    subject.required = true;
    Field body;
    body.key = QStringLiteral("body");
    body.label = QStringLiteral("پیام");
    body.type = FieldType::multiline;
    body.required = true;
    return {subject, body};
}
} // namespace

// Returns without showing anything when `context` is null or no ApiClient is found from it. A form
// that ends with false leaves the list as it was, and an empty `reload` is allowed.
QCoro::Task<> createTicket(QWidget* context, std::function<void()> reload)
{
    const QPointer<QWidget> screen(context);
    if (!screen)
        co_return;
    ApiClient* client = apiClientOf(screen);
    if (!client)
        co_return;
    const TicketsApi tickets(*client);
    const bool created = co_await showFormDialog(
        screen, newTicketFields(), [tickets](Json values) { return sendNewTicket(tickets, std::move(values)); },
        QStringLiteral("تیکت جدید"), QStringLiteral("ارسال"));
    if (created && reload)
        reload();
}

// Only the id is handed to the page. `reload` then runs whatever happened there, since the awaited
// call reports nothing about changes to the ticket.
QCoro::Task<> openTicket(QWidget* context, TicketRecord ticket, std::function<void()> reload)
{
    const QPointer<QWidget> screen(context);
    if (!screen)
        co_return;
    co_await pushFadeScale(screen, new TicketPage(ticket.id));
    if (reload)
        reload();
}

// ---- NewTicketPanel -----------------------------------------------------------------------

NewTicketPanel::NewTicketPanel(std::function<void()> onNewTicket, QWidget* parent)
    : SurfacePanel(nullptr, QMargins(kPadding, kPadding, kPadding, kPadding), Radius::card, false, parent)
{
    m_body = new NewTicketPanelBody(std::move(onNewTicket));
    setContent(m_body, QMargins(kPadding, kPadding, kPadding, kPadding));
}

NewTicketPanelBody::NewTicketPanelBody(std::function<void()> onNewTicket, QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_badge = new IconBadge(Icon("support_agent_rounded"), Palette::teal, 52, this);
    m_heading = new TextView(QStringLiteral("چطور می‌توانیم کمک کنیم؟"), textStyle(17, 800), this);
    m_line = new TextView(
        QStringLiteral("مشکل یا پرسش خود را بنویسید؛ پاسخ تیم پشتیبانی همین‌جا و در اعلان‌ها به شما می‌رسد."),
        textStyle(13, 400, Palette::textSecondary).withHeight(1.6), this);
    for (TextView* t : {m_heading, m_line})
        t->setAlign(startAlignFor(layoutDirection()));
    m_button = new PrimaryButton(QStringLiteral("تیکت جدید"), this);
    m_button->setIcon(Icon("add_comment_rounded"));
    m_button->setOnTap(std::move(onNewTicket));
}

int NewTicketPanelBody::heightForWidth(int width) const
{
    // The cast is sound because place() with `apply` false neither moves a child nor writes a
    // member; keep it that way, as layouts may ask for many widths before settling on one.
    return const_cast<NewTicketPanelBody*>(this)->place(width, false);
}

QSize NewTicketPanelBody::sizeHint() const
{
    // Before the first layout there is no useful width, so 760 stands in, which is past kRowFrom
    // and gives the height of the one-row form.
    const int w = width() > 0 ? width() : 760;
    return {w, heightForWidth(w)};
}

void NewTicketPanelBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(width(), true);
}

// Computes the whole layout for `width` and returns the height it needs; children are touched only
// when `apply` is true. heightForWidth() uses the measuring mode and resizeEvent() the applying
// one, so a change to a gap or size here reaches both.
int NewTicketPanelBody::place(int width, bool apply)
{
    const bool row = width >= kRowFrom;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int inner = std::max(0, width);
    // Callers give x from the start edge; right-to-left mirrors it. At width 720 a 52 wide badge
    // at x 0 lands at 720 - 0 - 52 = 668.
    auto put = [&](QWidget* w, int x, int y, int bw, int bh) {
        if (apply)
            w->setGeometry(rtl ? width - x - bw : x, y, bw, bh);
    };
    const int badge = row ? 52 : 44;
    const int badgeGap = row ? 16 : 14;
    const QSize button = m_button->sizeHint();
    if (apply) {
        m_row = row;
        m_badge->setBadgeSize(badge);
    }
    auto textsHeight = [&](int w) { return m_heading->heightForWidth(w) + 4 + m_line->heightForWidth(w); };
    auto placeTexts = [&](int x, int top, int w) {
        const int hh = m_heading->heightForWidth(w);
        put(m_heading, x, top, w, hh);
        put(m_line, x, top + hh + 4, w, m_line->heightForWidth(w));
    };
    if (row) {
        // The texts get what the fixed parts leave. With width 720 and a button 130 wide that is
        // 720 - 52 - 16 - 16 - 130 = 506, and the button then starts at 52 + 16 + 506 + 16 = 590
        // and ends exactly at 720. The floor of 1 keeps the width passed to the text views
        // positive when the button is very wide.
        const int textWidth = std::max(1, inner - badge - badgeGap - 16 - button.width());
        const int texts = textsHeight(textWidth);
        // The tallest of the three sets the height and each is centred in it, so a text that wraps
        // to more lines moves the badge and button down with it.
        const int height = std::max({badge, texts, button.height()});
        put(m_badge, 0, (height - badge) / 2, badge, badge);
        placeTexts(badge + badgeGap, (height - texts) / 2, textWidth);
        put(m_button, badge + badgeGap + textWidth + 16, (height - button.height()) / 2, button.width(), button.height());
        return height;
    }
    // The button no longer shares the line, so at width 320 the texts get 320 - 44 - 14 = 262. The
    // button goes 16 below the taller of badge and texts.
    const int textWidth = std::max(1, inner - badge - badgeGap);
    const int texts = textsHeight(textWidth);
    const int top = std::max(badge, texts);
    put(m_badge, 0, (top - badge) / 2, badge, badge);
    placeTexts(badge + badgeGap, (top - texts) / 2, textWidth);
    put(m_button, 0, top + 16, inner, button.height());
    return top + 16 + button.height();
}

// ---- TicketCard -------------------------------------------------------------------------------

TicketCard::TicketCard(const TicketRecord& ticket, std::function<void()> onTap, QWidget* parent)
    : HoverCard(nullptr, {}, QMargins(), Radius::card, parent), m_ticket(ticket)
{
    // One look supplies the accent, the badge's icon and colour, and the chip's label and tone, so
    // they agree for a given status.
    const TicketStatusLook look = ticketStatusLook(ticket.status);
    setAccentColor(look.color);
    setAccented(ticket.status != QLatin1String("closed"));
    setAccessibleName(ticket.subject);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    // 14 around, 10 on the end side next to the chevron (the layout mirrors them).
    row->setContentsMargins(14, 14, 10, 14);
    // No automatic spacing, because the gaps differ: 14 after the badge and 8 before the chevron.
    // The column has the only stretch and takes the spare width, which holds the chevron at the
    // end edge.
    row->setSpacing(0);
    row->addWidget(new IconBadge(Icon(look.icon), look.color, 44), 0, Qt::AlignVCenter);
    row->addSpacing(14);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_subject = new TextView(ticket.subject, textStyle(15, 700));
    m_subject->setMaxLines(2);
    m_subject->setAlign(startAlignFor(layoutDirection()));
    column->addWidget(m_subject);
    column->addSpacing(8);

    auto* meta = new QWidget;
    auto* wrap = new WrapLayout(meta, 10, 6);
    m_chip = new StatusChip(look.label, look.tone);
    wrap->addWidget(m_chip);
    // A ticket without a user gets no author group, and m_user stays null, so callers of
    // userView() must check it.
    if (!ticket.user.isEmpty()) {
        auto* author = new QWidget;
        auto* authorRow = new QHBoxLayout(author);
        authorRow->setContentsMargins(0, 0, 0, 0);
        authorRow->setSpacing(6);
        authorRow->addWidget(new UserAvatar(ticket.user, 18, false), 0, Qt::AlignVCenter);
        m_user = new TextView(ticket.user, textStyle(12.5, 400, Palette::textMuted));
        m_user->setMaxLines(1);
        m_user->setMaximumWidth(180);
        authorRow->addWidget(m_user, 0, Qt::AlignVCenter);
        wrap->addWidget(author);
    }
    // The label and its tooltip read different times: listTime() as a relative text, createdAt as
    // the full date.
    m_time = new TextView(relativeTimeText(ticket.listTime()), textStyle(12.5, 400, Palette::textMuted));
    m_time->setMaxLines(1);
    m_time->setToolTip(plainToolTip(dateTimeText(ticket.createdAt)));
    wrap->addWidget(m_time);
    column->addWidget(meta);
    row->addLayout(column, 1);
    row->addSpacing(8);
    row->addWidget(new IconView(Icon("chevron_right_rounded"), 24, Palette::textMuted), 0, Qt::AlignVCenter);
    setContent(content, QMargins());
    setOnTap(std::move(onTap));
}
