#pragma once
// The version block of a program file, and the application-support folder it
// names: the roaming application-data folder followed by
// CompanyName\ProductName.
#include <windows.h>

#include <map>
#include <optional>
#include <string>

struct VersionBlock
{
    // The first language and code page of the block, as "040904E4".
    std::wstring translation;
    // The block's strings of that translation that are present.
    std::map<std::wstring, std::wstring> strings;
    // The fixed file and product versions, as "1.0.0.1".
    std::wstring fileVersion;
    std::wstring productVersion;
};

// The names of the strings a version block is read for.
inline constexpr const wchar_t* kVersionStringNames[] = {
    L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
    L"OriginalFilename", L"ProductName", L"ProductVersion",
};

// The version block of the program file at `path`; nothing when it has none.
std::optional<VersionBlock> readVersionBlock(const std::wstring& path);

// The path of the running program.
std::wstring runningProgramPath();

// The user's roaming application-data folder ("" when the system cannot tell).
std::wstring roamingAppDataFolder();

// The application-support folder named by the version block of the program
// at `path`; "" when the block has no CompanyName or ProductName.
std::wstring appSupportFolderOf(const std::wstring& path);

// The application-support folder of the running program.
std::wstring appSupportFolder();
