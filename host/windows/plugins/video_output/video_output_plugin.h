#pragma once
// The video output view of the player, as a plugin of the engine.
#include "engine/engine.h"

// The plugin's fixed name with the engine.
inline constexpr char kVideoOutputPluginName[] = "VideoOutputPlugin";

// The plugin's one registration entry.
void registerVideoOutputPlugin(engine::PluginRegistrar* registrar);
