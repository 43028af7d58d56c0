#pragma once
// The player libraries, as a plugin of the engine.
#include "engine/engine.h"

// The plugin's fixed name with the engine.
inline constexpr char kPlayerLibrariesPluginName[] = "PlayerLibrariesPlugin";

// The plugin's one registration entry.
void registerPlayerLibrariesPlugin(engine::PluginRegistrar* registrar);
