#pragma once
// libmpv, loaded at run time so that a missing library gives the program's own
// diagnostic instead of a loader failure. Loaded once per process.
//
// Loading it pulls in some 180 libraries through the dynamic loader, which
// takes longer than everything else the first frame needs. So start-up only
// checks that the library's file is there (isInstalled), and the load itself
// runs on a worker thread once the first frame is on screen (startLoad); a
// player that comes before the load has ended waits for it (whenMpvLoaded).
#include "core/base/shared_result.h"

#include <QString>
#include <QStringList>
#include <mpv/client.h>
#include <mpv/render_gl.h>

struct MpvApi
{
    decltype(&mpv_client_api_version) client_api_version = nullptr;
    decltype(&mpv_create) create = nullptr;
    decltype(&mpv_initialize) initialize = nullptr;
    decltype(&mpv_terminate_destroy) terminate_destroy = nullptr;
    decltype(&mpv_set_option_string) set_option_string = nullptr;
    decltype(&mpv_set_property) set_property = nullptr;
    decltype(&mpv_set_property_string) set_property_string = nullptr;
    decltype(&mpv_get_property) get_property = nullptr;
    decltype(&mpv_observe_property) observe_property = nullptr;
    decltype(&mpv_command) command = nullptr;
    decltype(&mpv_command_async) command_async = nullptr;
    decltype(&mpv_wait_event) wait_event = nullptr;
    decltype(&mpv_set_wakeup_callback) set_wakeup_callback = nullptr;
    decltype(&mpv_free) free = nullptr;
    decltype(&mpv_error_string) error_string = nullptr;
    decltype(&mpv_request_log_messages) request_log_messages = nullptr;
    // Commands and properties as nodes, answered by a reply event.
    decltype(&mpv_command_node_async) command_node_async = nullptr;
    decltype(&mpv_set_property_async) set_property_async = nullptr;
    decltype(&mpv_get_property_async) get_property_async = nullptr;
    decltype(&mpv_free_node_contents) free_node_contents = nullptr;
    // The render API: the video output draws each frame into the video view's image.
    decltype(&mpv_render_context_create) render_context_create = nullptr;
    decltype(&mpv_render_context_set_update_callback) render_context_set_update_callback = nullptr;
    decltype(&mpv_render_context_update) render_context_update = nullptr;
    decltype(&mpv_render_context_render) render_context_render = nullptr;
    decltype(&mpv_render_context_report_swap) render_context_report_swap = nullptr;
    decltype(&mpv_render_context_free) render_context_free = nullptr;
};

class MpvLibrary
{
public:
    // The file names tried, in order ("libmpv.so.2", "libmpv.so.1", "libmpv.so").
    static QStringList libraryNames();
    // Points the check and the load at other names (a path when a name holds
    // a "/"); an empty list restores the real ones. For tests, before a load.
    static void setLibraryNamesForTest(const QStringList& names);
    // Forgets a finished load, so that a test can load again. Never while one runs.
    static void resetForTest();

    // Whether one of the library's files lies where the dynamic loader looks
    // for it (LD_LIBRARY_PATH, the loader's cache, the system's library
    // folders). Opens nothing and costs a few file look-ups. When none is
    // found the diagnostic is written and errorText() set.
    static bool isInstalled();

    // Starts the load on its worker thread (later calls do nothing) and gives
    // its outcome: true once the library and every function this program
    // needs are there. When the load ends, back on the UI thread, the numeric
    // locale is set to "C" (a failure writes the diagnostic). Everything
    // waits for it through whenMpvLoaded() (playback/mpv/mpv_load.h).
    static SharedResult<bool> startLoad();
    // The load has ended (whatever its outcome).
    static bool isSettled();
    static bool isLoaded();

    static const QString& errorText();
    static const MpvApi& api();

    // A new player core with the options every player of this program uses
    // (no youtube-dl, no scripts, no user configuration). Null on failure or
    // before the load has succeeded.
    static mpv_handle* createCore();
};
