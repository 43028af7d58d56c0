#include "playback/mpv/mpv_load.h"
#include "playback/mpv/mpv_library.h"

QCoro::Task<bool> whenMpvLoaded()
{
    // The program loads the library before its first window, so the outcome
    // is known by the time any player asks.
    co_return MpvLibrary::ensureLoaded();
}
