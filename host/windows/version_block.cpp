/*
 * Reads the version resource of a program file and derives from its company and product names a
 * path below the roaming application-data folder. The running program's path goes through
 * readVersionBlock into appSupportFolderOf, which joins the parts. When a part is missing the
 * result is empty, so callers have to test for that before using it. The folder is named here, not
 * created.
 */
#include "version_block.h"

#include <shlobj.h>

#include <cwchar>
#include <vector>

namespace {
std::wstring versionText(DWORD high, DWORD low)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%u.%u.%u.%u", unsigned(HIWORD(high)), unsigned(LOWORD(high)), unsigned(HIWORD(low)),
                  unsigned(LOWORD(low)));
    return text;
}
} // namespace

std::optional<VersionBlock> readVersionBlock(const std::wstring& path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
        return std::nullopt;

    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    // The query points this into `data` and allocates nothing, so whatever is kept must be copied
    // before `data` goes.
    Translation* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length)
        || length < sizeof(Translation))
        return std::nullopt;

    VersionBlock block;
    wchar_t translation[16];
    // The string table's name has exactly eight hex digits, so both numbers are padded: 0x409
    // becomes "0409".
    std::swprintf(translation, 16, L"%04X%04X", unsigned(translations[0].language),
                  unsigned(translations[0].codePage));
    block.translation = translation;
    for (const wchar_t* name : kVersionStringNames) {
        const std::wstring query = L"\\StringFileInfo\\" + block.translation + L"\\" + name;
        wchar_t* value = nullptr;
        UINT valueLength = 0;
        // A string that is absent is left out of the map. The length may include the terminating
        // null, which wcsnlen drops.
        if (VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &valueLength) && value)
            block.strings[name] = std::wstring(value, wcsnlen(value, valueLength));
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength)
        && fixedLength >= sizeof(VS_FIXEDFILEINFO)) {
        block.fileVersion = versionText(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
        block.productVersion = versionText(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    }
    return block;
}

std::wstring runningProgramPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        // A result as long as the buffer means that the path was cut, so the buffer doubles, from
        // 260 to 520 and so on, until there is room to spare.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring roamingAppDataFolder()
{
    wchar_t* folder = nullptr;
    std::wstring out;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder)) && folder)
        out = folder;
    // Needed after a failure too; freeing null does nothing.
    CoTaskMemFree(folder);
    return out;
}

std::wstring appSupportFolderOf(const std::wstring& path)
{
    const std::optional<VersionBlock> block = readVersionBlock(path);
    if (!block)
        return {};
    const auto company = block->strings.find(L"CompanyName");
    const auto product = block->strings.find(L"ProductName");
    if (company == block->strings.end() || product == block->strings.end() || company->second.empty()
        || product->second.empty())
        return {};
    const std::wstring roaming = roamingAppDataFolder();
    if (roaming.empty())
        return {};
    return roaming + L"\\" + company->second + L"\\" + product->second;
}

std::wstring appSupportFolder()
{
    return appSupportFolderOf(runningProgramPath());
}
