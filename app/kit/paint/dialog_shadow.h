#pragma once
// The shadows of raised surfaces: floating snack bars (elevation 8) and
// dialogs (elevation 24), black, in three layers each.
#include "kit/paint/box_shadow.h"

#include <vector>

std::vector<BoxShadow> elevationShadows(int elevation);
