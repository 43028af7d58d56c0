#include "plugins/video_output/video_output_plugin.h"

namespace {
// What the plugin leaves with the engine. The engine has no channels, so no
// call of the application's reaches it.
class VideoOutputPlugin final : public engine::Plugin
{
};
} // namespace

void registerVideoOutputPlugin(engine::PluginRegistrar* registrar)
{
    if (registrar)
        registrar->addPlugin(std::make_unique<VideoOutputPlugin>());
}
