#pragma once
// What a record holds, as JSON, for the probe's output.
#include "core/models/models.h"
#include "core/models/progress_entry.h"

Json linkView(const Link& link);
Json titleView(const Title& title);
Json currentUserView(const CurrentUser& user);
Json playerPrefsView(const PlayerPrefs& prefs);
Json progressEntryView(const ProgressEntry& entry);
