#include "playback/mpv/mpv_load.h"
#include "playback/mpv/mpv_library.h"

QCoro::Task<bool> whenMpvLoaded()
{
    // The program loads the library on its worker thread once the first frame
    // is on screen; whatever comes first (a player, or start-up itself) starts
    // the load, and everything that asks before it ends waits for the same outcome.
    const SharedResult<bool> load = MpvLibrary::startLoad();
    const bool loaded = co_await load.wait();
    co_return loaded;
}
