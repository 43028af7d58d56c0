/*
 * Fills one column with a start view when the input has no session, and with a room bound to the
 * session when it has one. The constructor and setInput both store the input and run rebuild,
 * which reuses the current view where it can. The views get closures over the panel that look up
 * the actions in m_input at the moment of use, so a later input with other actions needs no
 * rewiring.
 */
#include "playback/party/party_panel.h"

#include "kit/controls/icon_label_button.h"
#include "kit/paint/icon.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "playback/party/party_room.h"
#include "playback/party/party_session.h"
#include "playback/party/party_start_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kCloseSize = 36;

// A task that completes at once, so that an action missing from the input still gives the caller
// something to await.
QCoro::Task<> nothing()
{
    // This statement is what makes the empty body a coroutine; without it no task would be
    // returned.
    co_return;
}

// The panel header without a party: the group icon in red, "دورهمی" and the close button.
QWidget* startHeader(std::function<void()> close)
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 12, 8);
    row->setSpacing(Spacing::m);
    row->addWidget(new IconView(Icon("groups"), 22, Palette::brandRed), 0, Qt::AlignVCenter);
    auto* title = new TextView(QStringLiteral("دورهمی"), textStyle(18, 800));
    title->setMaxLines(1);
    // The stretch of 1 gives the title the spare width and keeps the button at the far end of the
    // row.
    row->addWidget(title, 1, Qt::AlignVCenter);
    auto* button = new IconLabelButton(
        Icon("close"),
        [close = std::move(close)] {
            if (close)
                close();
        },
        kCloseSize, QStringLiteral("بستن (Esc)"));
    button->setAccessibleName(QStringLiteral("بستن"));
    row->addWidget(button, 0, Qt::AlignVCenter);
    return header;
}
} // namespace

PartyPanel::PartyPanel(PartyPanelInput input, QWidget* parent) : QWidget(parent), m_input(std::move(input))
{
    setObjectName(QStringLiteral("PartyPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    rebuild();
}

void PartyPanel::setInput(PartyPanelInput input)
{
    m_input = std::move(input);
    rebuild();
}

void PartyPanel::rebuild()
{
    // The cast relies on the constructor having installed the column before its first rebuild.
    auto* column = static_cast<QVBoxLayout*>(layout());
    PartySession* session = m_input.session;
    // An empty std::function throws when called, hence the check here and the fallback task in the
    // two actions below.
    const auto closeAction = [this] {
        if (m_input.close)
            m_input.close();
    };
    // Not coroutines themselves: they hand over the player's task at once.
    const auto startAction = [this]() -> QCoro::Task<> { return m_input.start ? m_input.start() : nothing(); };
    const auto leaveAction = [this]() -> QCoro::Task<> { return m_input.leave ? m_input.leave() : nothing(); };
    // A room is tied to its session at construction, so a different session needs a new room
    // rather than an update.
    if (m_room && m_room->session() != session) {
        // Another party (or none): the old room goes after the event that replaced it.
        m_room->hide();
        m_room->deleteLater();
        m_room = nullptr;
    }
    if (session) {
        if (m_startFrame) {
            m_startFrame->hide();
            m_startFrame->deleteLater();
            m_startFrame = nullptr;
            // The start panel is a child of the frame and goes with it, so both pointers are
            // cleared together.
            m_start = nullptr;
        }
        if (!m_room) {
            m_room = new PartyRoom(session, PartyRoomActions{leaveAction, closeAction}, m_input.showInviteBar);
            column->addWidget(m_room, 1);
        } else {
            // The room follows its session by itself.
            m_room->setShowInviteBar(m_input.showInviteBar);
        }
        return;
    }
    if (!m_startFrame) {
        m_startFrame = new QWidget;
        auto* frame = new QVBoxLayout(m_startFrame);
        frame->setContentsMargins(0, 0, 0, 0);
        frame->setSpacing(0);
        frame->addWidget(startHeader(closeAction));
        m_start = new PartyStartPanel(m_input.signedIn, startAction);
        frame->addWidget(m_start, 1);
        column->addWidget(m_startFrame, 1);
    } else {
        // The frame and the start panel are created and cleared as a pair, so m_start is valid
        // whenever the frame exists.
        m_start->setSignedIn(m_input.signedIn);
    }
}
