#pragma once
// The service's shared records and their JSON helpers, in one include.
#include "core/models/current_user.h"
#include "core/models/models_enums.h"
#include "core/models/models_json.h"
#include "core/models/player_prefs.h"
#include "core/models/title.h"
