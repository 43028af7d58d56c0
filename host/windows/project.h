#pragma once
// The project record the program starts the engine with.
#include "engine/engine.h"

// The folder "data" beside the program: the engine's assets folder, its ICU
// data and the application module, as relative paths that the engine
// resolves; the entry point left empty and `arguments` as entry arguments.
engine::Project programProject(std::vector<std::string> arguments);
