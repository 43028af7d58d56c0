#pragma once
// The service's shared records and their JSON helpers, in one include.
#include "core/current_user.h"
#include "core/models_enums.h"
#include "core/models_json.h"
#include "core/player_prefs.h"
#include "core/title.h"
