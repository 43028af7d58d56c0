/*
 * Reads the user's light or dark choice from the registry and writes it to a window as a DWM
 * attribute. The setting is read anew on each application, so a change shows only when
 * applyTitleBarTheme is called again. The write goes to the setter in one process-wide slot, or to
 * DwmSetWindowAttribute while that slot is empty.
 */
#include "title_bar_theme.h"

#include <dwmapi.h>

#include <utility>

namespace {
const wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

WindowAttributeSetter& attributeSetter()
{
    static WindowAttributeSetter setter;
    return setter;
}
} // namespace

std::optional<DWORD> readAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    // The flag makes a value of another type fail, even a binary one of four bytes.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, RRF_RT_REG_DWORD,
                                        nullptr, &value, &size);
    if (status != ERROR_SUCCESS || size != sizeof(value))
        return std::nullopt;
    return value;
}

std::optional<BOOL> darkModeFor(std::optional<DWORD> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0 ? TRUE : FALSE;
}

void applyTitleBarTheme(HWND window)
{
    const std::optional<BOOL> dark = darkModeFor(readAppsUseLightTheme());
    if (!dark)
        return;
    const BOOL value = *dark;
    if (attributeSetter())
        attributeSetter()(window, kImmersiveDarkModeAttribute, &value, sizeof(value));
    else
        DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &value, sizeof(value));
}

WindowAttributeSetter setWindowAttributeSetter(WindowAttributeSetter setter)
{
    return std::exchange(attributeSetter(), std::move(setter));
}
