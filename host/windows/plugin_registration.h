#pragma once
// The native plugins, registered with the engine in a fixed order.
#include "engine/engine.h"

// The file-dialog plugin, the player-libraries plugin, then the video-output
// plugin, each under its own name.
void registerPlugins(engine::Engine& engine);
