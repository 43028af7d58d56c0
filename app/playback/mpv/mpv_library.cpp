#include "playback/mpv/mpv_library.h"

#include <QDebug>
#include <clocale>
#include <dlfcn.h>

namespace {
MpvApi g_api;
QString g_error;
bool g_tried = false;
bool g_loaded = false;

template <typename F>
bool resolve(void* lib, const char* name, F& slot)
{
    slot = reinterpret_cast<F>(dlsym(lib, name));
    return slot != nullptr;
}
// The node commands and the render API, which the player and its video output use.
bool resolveNodeAndRenderApi(void* lib, MpvApi& api)
{
    return resolve(lib, "mpv_command_node_async", api.command_node_async)
        && resolve(lib, "mpv_set_property_async", api.set_property_async)
        && resolve(lib, "mpv_get_property_async", api.get_property_async)
        && resolve(lib, "mpv_free_node_contents", api.free_node_contents)
        && resolve(lib, "mpv_render_context_create", api.render_context_create)
        && resolve(lib, "mpv_render_context_set_update_callback", api.render_context_set_update_callback)
        && resolve(lib, "mpv_render_context_update", api.render_context_update)
        && resolve(lib, "mpv_render_context_render", api.render_context_render)
        && resolve(lib, "mpv_render_context_report_swap", api.render_context_report_swap)
        && resolve(lib, "mpv_render_context_free", api.render_context_free);
}
} // namespace

bool MpvLibrary::ensureLoaded()
{
    if (g_tried)
        return g_loaded;
    g_tried = true;
    void* lib = nullptr;
    for (const char* name : {"libmpv.so.2", "libmpv.so.1", "libmpv.so"}) {
        lib = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (lib)
            break;
    }
    if (!lib) {
        g_error = QStringLiteral("The media player library (libmpv) could not be loaded: %1")
                      .arg(QString::fromLocal8Bit(dlerror()));
        qDebug().noquote() << g_error;
        return false;
    }
    bool ok = resolve(lib, "mpv_client_api_version", g_api.client_api_version)
        && resolve(lib, "mpv_create", g_api.create) && resolve(lib, "mpv_initialize", g_api.initialize)
        && resolve(lib, "mpv_terminate_destroy", g_api.terminate_destroy)
        && resolve(lib, "mpv_set_option_string", g_api.set_option_string)
        && resolve(lib, "mpv_set_property", g_api.set_property)
        && resolve(lib, "mpv_set_property_string", g_api.set_property_string)
        && resolve(lib, "mpv_get_property", g_api.get_property)
        && resolve(lib, "mpv_observe_property", g_api.observe_property)
        && resolve(lib, "mpv_command", g_api.command) && resolve(lib, "mpv_command_async", g_api.command_async)
        && resolve(lib, "mpv_wait_event", g_api.wait_event)
        && resolve(lib, "mpv_set_wakeup_callback", g_api.set_wakeup_callback)
        && resolve(lib, "mpv_free", g_api.free) && resolve(lib, "mpv_error_string", g_api.error_string)
        && resolve(lib, "mpv_request_log_messages", g_api.request_log_messages)
        && resolveNodeAndRenderApi(lib, g_api);
    if (!ok) {
        g_error = QStringLiteral("The media player library (libmpv) is missing functions this program needs.");
        qDebug().noquote() << g_error;
        return false;
    }
    // libmpv parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");
    g_loaded = true;
    return true;
}

const QString& MpvLibrary::errorText() { return g_error; }
const MpvApi& MpvLibrary::api() { return g_api; }

mpv_handle* MpvLibrary::createCore()
{
    if (!ensureLoaded())
        return nullptr;
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* core = g_api.create();
    if (!core)
        return nullptr;
    g_api.set_option_string(core, "ytdl", "no");
    g_api.set_option_string(core, "load-scripts", "no");
    g_api.set_option_string(core, "config", "no");
    if (g_api.initialize(core) < 0) {
        g_api.terminate_destroy(core);
        return nullptr;
    }
    return core;
}
