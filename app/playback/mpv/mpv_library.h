#pragma once
// libmpv, loaded at run time so that a missing library gives the program's own
// diagnostic instead of a loader failure. Loaded once per process.
#include <QString>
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
    // The render API: the video output draws into an OpenGL framebuffer.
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
    // Loads the library and resolves its functions; the first call does the
    // work, later calls give the same outcome. False with errorText() set when
    // the native files cannot be loaded.
    static bool ensureLoaded();
    static const QString& errorText();
    static const MpvApi& api();

    // A new player core with the options every player of this program uses
    // (no youtube-dl, no scripts, no user configuration). Null on failure.
    static mpv_handle* createCore();
};
