#pragma once
// A top-level window with per-monitor DPI scaling and a title bar that
// follows the system's light or dark setting. The window class is registered
// by the first Create and unregistered when the last Win32Window is gone.
#include <windows.h>

#include <string>

// The one window class of the program's top-level windows.
inline constexpr wchar_t kWindowClassName[] = L"QUORVANE_WINDOW";

// The icon group of the program's resources.
inline constexpr int kAppIconId = 101;

struct WindowPoint
{
    unsigned x = 0;
    unsigned y = 0;
};

struct WindowSize
{
    unsigned width = 0;
    unsigned height = 0;
};

struct WindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

// `origin` and `size` in physical pixels at `dpi`: each multiplied by
// dpi / 96 and truncated toward zero.
WindowRect scaledWindowRect(WindowPoint origin, WindowSize size, UINT dpi);

class Win32Window
{
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Makes a hidden window titled `title` at `origin`, its outer size `size`,
    // both scaled for the monitor nearest to `origin`; an old window of this
    // object is destroyed first. True when the window and its content exist.
    bool create(const std::wstring& title, WindowPoint origin, WindowSize size);
    // Shows the window in its normal state.
    bool show();
    // Runs the on-destroy hook and destroys the window; unregisters the
    // window class when no Win32Window is left.
    void destroy();
    // Makes `content` a child filling the client area, with the focus.
    void setChildContent(HWND content);
    HWND handle() const { return m_window; }
    // Whether closing the window ends the message loop.
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }
    RECT clientArea() const;

protected:
    virtual LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    // Runs after the window is made, before create() returns; false fails it.
    virtual bool onCreate();
    // Runs when the window is destroyed.
    virtual void onDestroy();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    bool m_quitOnClose = false;
    HWND m_window = nullptr;
    HWND m_childContent = nullptr;
};
