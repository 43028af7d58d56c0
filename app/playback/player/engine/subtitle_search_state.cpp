/*
 * Empties the results and returns to page one, keeping query and language.
 */
#include "playback/player/engine/subtitle_search_state.h"

void SubtitleSearchState::reset()
{
    ++requestCounter;
    results.clear();
    page = 1;
    pages = 1;
    busy = false;
    error.reset();
}

void SubtitleSearchState::notifySearchState()
{
    if (!closed)
        Q_EMIT changed();
}
