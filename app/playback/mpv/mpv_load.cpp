#include "playback/mpv/mpv_load.h"
#include "playback/mpv/mpv_library.h"

QCoro::Task<bool> whenMpvLoaded()
{
    // The program loads the library on its worker thread once the first frame
    // is on screen; a player that comes first waits for that load (or starts
    // it, where nothing has yet).
    const bool loaded = co_await MpvLibrary::whenLoaded();
    co_return loaded;
}
