#pragma once
// What one opening of the player plays: the title with its links, where in
// it to start, the version to start with and the watch party, if any. Made
// only by openPlayer; the key tells screen instances apart.
#include "core/models/party_snapshot.h"
#include "core/models/title.h"

#include <QString>
#include <optional>

struct PlayerScreen
{
    Title title;
    int season = 1;
    int episode = 1;
    double startFraction = 0;        // 0 .. 1
    std::optional<QString> sourceId; // a link id
    std::optional<PartySnapshot> party;
    QString key;
};
