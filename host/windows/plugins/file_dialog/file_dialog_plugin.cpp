#include "plugins/file_dialog/file_dialog_plugin.h"

namespace {
// What the plugin leaves with the engine. The engine has no channels, so no
// call of the application's reaches it.
class FileDialogPlugin final : public engine::Plugin
{
};
} // namespace

void registerFileDialogPlugin(engine::PluginRegistrar* registrar)
{
    if (registrar)
        registrar->addPlugin(std::make_unique<FileDialogPlugin>());
}
