/*
 * Asks the engine for one registrar per plugin name and hands each to that plugin's registration
 * function, so the call order sets the registration order.
 */
#include "plugin_registration.h"
#include "plugins/file_dialog/file_dialog_plugin.h"
#include "plugins/player_libraries/player_libraries_plugin.h"
#include "plugins/video_output/video_output_plugin.h"

void registerPlugins(engine::Engine& engine)
{
    registerFileDialogPlugin(engine.registrarForPlugin(kFileDialogPluginName));
    registerPlayerLibrariesPlugin(engine.registrarForPlugin(kPlayerLibrariesPluginName));
    registerVideoOutputPlugin(engine.registrarForPlugin(kVideoOutputPluginName));
}
