#pragma once
// What a change of the app state is about. Every notification names its
// areas; pages listen only to the areas they show.
#include <QFlags>

enum class StateArea : unsigned {
    home = 0x01,         // the home feed and its load, recommendations, because-you-watched
    library = 0x02,      // my list, recent titles, reaction sets, alert flags
    progress = 0x04,     // watch progress
    prefs = 0x08,        // player preferences
    titleDetails = 0x10, // the title-detail cache
    account = 0x20,      // the session, the signed-in user and their unread count
};
Q_DECLARE_FLAGS(StateAreas, StateArea)
Q_DECLARE_OPERATORS_FOR_FLAGS(StateAreas)

// Every area.
inline StateAreas allStateAreas()
{
    return StateAreas::fromInt(0x3F);
}
