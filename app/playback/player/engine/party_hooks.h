#pragma once
// What the player screen's party views (the party panel and the chat
// bubbles) ask of the party sync: the attached session, starting a party
// from the current playback and leaving the attached one. Unset hooks mean
// no party: the panel shows the start panel and its button does nothing.
#include <QCoro/QCoroTask>
#include <functional>

class PartySession;

struct PartyHooks
{
    std::function<PartySession*()> session;                // the attached party, or none
    std::function<QCoro::Task<>()> startPartyFromPlayer;   // asks for sign-in itself
    std::function<QCoro::Task<>()> leaveParty;             // detaches, closes the panel, leaves
};
