#pragma once
// A watch party as the service returns it when it is created, fetched or
// joined: the player follows it when it is opened with one. Its members,
// playback state and chat are read by the watch party itself.
#include <QString>

struct PartySnapshot
{
    QString code;    // the party code
    QString titleId; // the title being watched
};
