#pragma once
// The title bar follows the system's light or dark setting for applications.
#include <windows.h>

#include <functional>
#include <optional>

// The immersive dark-mode attribute of a window (Windows 10 20H1 and later);
// mingw-w64's dwmapi.h has no name for it.
inline constexpr DWORD kImmersiveDarkModeAttribute = 20;

// "AppsUseLightTheme" under HKEY_CURRENT_USER's Personalize key, read as a
// REG_DWORD only; nothing when it cannot be read.
std::optional<DWORD> readAppsUseLightTheme();

// The dark-mode value written for a light-theme setting: TRUE for 0, FALSE
// for any other value, nothing (no write) when there is no setting.
std::optional<BOOL> darkModeFor(std::optional<DWORD> appsUseLightTheme);

// Writes the dark-mode attribute of `window` from the current setting; a
// failed write is ignored, and nothing is written when the setting cannot be
// read.
void applyTitleBarTheme(HWND window);

// What writes a window attribute (DwmSetWindowAttribute unless replaced).
using WindowAttributeSetter = std::function<HRESULT(HWND, DWORD, const void*, DWORD)>;
// Replaces the setter; an empty one restores DwmSetWindowAttribute. Gives the
// one it replaced.
WindowAttributeSetter setWindowAttributeSetter(WindowAttributeSetter setter);
