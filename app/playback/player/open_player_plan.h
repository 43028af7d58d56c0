#pragma once
// The choices openPlayer makes once it has the title it will play: whether
// there is anything to play, the episode (from the request, the saved
// progress or, for downloads without details, the first episode that has
// links), the start fraction and the version to start with.
#include "core/models/player_prefs.h"
#include "core/models/progress_entry.h"
#include "core/models/title.h"
#include "library/downloads/download_manager.h"

#include <QList>
#include <QString>
#include <optional>

// What the caller asked for.
struct OpenPlayerRequest
{
    std::optional<int> season;
    std::optional<int> episode;
    double startFraction = 0;
    std::optional<QString> sourceId;
};

// What the application knows when the player opens.
struct OpenPlayerKnowledge
{
    std::optional<ProgressEntry> progress; // of this title
    QList<DownloadItem> finished;          // its finished downloads, in list order
    PlayerPrefs prefs;
    bool detailsMissing = false;           // downloads are played without the title's details
};

struct OpenPlayerPlan
{
    std::optional<QString> snack; // nothing to play: the text shown instead
    int season = 1;
    int episode = 1;
    double startFraction = 0;
    std::optional<QString> sourceId;
};

// `title` is the title the player will play (with its offline links first).
OpenPlayerPlan planOpenPlayer(const Title& title, const OpenPlayerRequest& request,
                              const OpenPlayerKnowledge& knowledge);
