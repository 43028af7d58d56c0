/*
 * Builds the engine's start-up record from relative paths under one folder, taking over the
 * caller's argument strings by move.
 */
#include "project.h"

engine::Project programProject(std::vector<std::string> arguments)
{
    const std::wstring data = L"data";
    engine::Project project;
    project.assetsPath = data + L"\\" + engine::kAssetsFolderName;
    project.icuDataPath = data + L"\\icudtl.dat";
    project.applicationModulePath = data + L"\\app.so";
    project.entryArguments = std::move(arguments);
    return project;
}
