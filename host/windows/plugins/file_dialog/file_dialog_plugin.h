#pragma once
// The native file-open dialog (subtitle files for the player), as a plugin of the engine.
#include "engine/engine.h"

// The plugin's fixed name with the engine.
inline constexpr char kFileDialogPluginName[] = "FileDialogPlugin";

// The plugin's one registration entry.
void registerFileDialogPlugin(engine::PluginRegistrar* registrar);
