#include "plugins/player_libraries/player_libraries_plugin.h"

namespace {
// What the plugin leaves with the engine. The engine has no channels, so no
// call of the application's reaches it.
class PlayerLibrariesPlugin final : public engine::Plugin
{
};
} // namespace

void registerPlayerLibrariesPlugin(engine::PluginRegistrar* registrar)
{
    if (registrar)
        registrar->addPlugin(std::make_unique<PlayerLibrariesPlugin>());
}
