/*
 * Builds a party's invite link, copies it, and posts chat lines. Everything but the link builder
 * is a coroutine, so what it was given may be destroyed during a co_await. Inviting hands over to
 * copying, and a refused chat line comes back as text.
 */
#include "playback/party/party_actions.h"

#include "core/base/api_error.h"
#include "core/base/origin.h"
#include "core/service/party_api.h"
#include "kit/layers/copy_or_show.h"
#include "kit/layers/snack_bar.h"
#include "playback/party/party_session.h"

#include <QPointer>
#include <QWidget>

const QString kPartyOverText = QStringLiteral("دورهمی تمام شده است.");

QString partyInviteLink(const PartySession& session)
{
    return serviceOrigin() + QStringLiteral("/?party=") + session.code();
}

QCoro::Task<> copyInviteLink(QWidget* view, const PartySession* session)
{
    if (!session)
        co_return;
    // The view may be destroyed while copyOrShow is awaited; the session is not touched after the
    // link is built.
    QPointer<QWidget> shown(view);
    const bool copied = co_await copyOrShow(view, partyInviteLink(*session));
    if (copied && shown && shown->isVisible())
        showAppSnackBar(shown, QStringLiteral("لینک دعوت کپی شد"), Icon("link"));
}

QCoro::Task<> inviteFriends(QWidget* view, const PartySession* session)
{
    // Both are checked again after the wait, before either is used.
    QPointer<QWidget> shown(view);
    QPointer<const PartySession> party(session);
    const bool native = co_await canShareNatively();
    if (native || !shown || !party)
        co_return;
    co_await copyInviteLink(shown, party);
}

QCoro::Task<std::optional<QString>> postChatMessage(PartySession* session, QString text)
{
    if (!session || session->isClosed() || session->status() == PartyConnection::ended || !session->api()) {
        std::optional<QString> over = kPartyOverText;
        co_return over;
    }
    try {
        // Only ApiError becomes a text; any other exception reaches the awaiting caller.
        co_await sendPartyChat(*session->api(), session->code(), text);
    } catch (const ApiError& error) {
        std::optional<QString> refused = error.message();
        co_return refused;
    }
    co_return std::nullopt;
}
