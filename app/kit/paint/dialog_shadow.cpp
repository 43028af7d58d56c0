/*
 * Picks one of three fixed sets of layered black shadows by threshold, so elevation 12 gets the
 * set for 8, and zero or less gets none.
 */
#include "kit/paint/dialog_shadow.h"
#include "kit/tokens/tokens.h"

std::vector<BoxShadow> elevationShadows(int elevation)
{
    if (elevation >= 24)
        return {{blackAt(0.20), {0, 11}, 15}, {blackAt(0.14), {0, 24}, 38}, {blackAt(0.12), {0, 9}, 46}};
    if (elevation >= 8)
        return {{blackAt(0.20), {0, 5}, 5}, {blackAt(0.14), {0, 8}, 10}, {blackAt(0.12), {0, 3}, 14}};
    if (elevation > 0)
        return {{blackAt(0.20), {0, 2}, 1}, {blackAt(0.14), {0, 1}, 1}, {blackAt(0.12), {0, 1}, 3}};
    return {};
}
