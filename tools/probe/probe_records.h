#pragma once
// What a record holds, as JSON, for the probe's output.
#include "core/models/models.h"
#include "core/models/progress_entry.h"

// The links of a JSON list (items that are not objects are skipped).
QList<Link> linksArg(const Json& v);
Json linkView(const Link& link);
Json titleView(const Title& title);
Json currentUserView(const CurrentUser& user);
Json playerPrefsView(const PlayerPrefs& prefs);
Json progressEntryView(const ProgressEntry& entry);
