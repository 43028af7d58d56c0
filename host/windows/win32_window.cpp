/*
 * Ties one top-level window to one object, with a single window class shared by these objects.
 * create registers the class if needed, scales the rectangle to the monitor and hands the object's
 * pointer to CreateWindowExW; windowProc stores it in the window at WM_NCCREATE and passes later
 * messages to messageHandler. Destruction can begin with the object or with the system, and both
 * ways meet in destroy. The number of live objects, not of windows, decides when the class is
 * unregistered.
 */
#include "win32_window.h"
#include "engine/engine.h"
#include "title_bar_theme.h"

namespace {

// Live Win32Window objects.
int g_liveWindows = 0;

// Registers the window class on first use and unregisters it on request.
class WindowClassRegistrar
{
public:
    static WindowClassRegistrar& instance()
    {
        static WindowClassRegistrar registrar;
        return registrar;
    }

    const wchar_t* windowClass(WNDPROC windowProc)
    {
        // Only the call that registers uses `windowProc`; later calls just get the name.
        if (!m_registered) {
            WNDCLASSW windowClass{};
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = windowProc;
            windowClass.cbClsExtra = 0;
            windowClass.cbWndExtra = 0;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kAppIconId));
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            // Without a brush the system does not fill the client area before the content paints.
            windowClass.hbrBackground = nullptr;
            windowClass.lpszMenuName = nullptr;
            windowClass.lpszClassName = kWindowClassName;
            RegisterClassW(&windowClass);
            m_registered = true;
        }
        return kWindowClassName;
    }

    void unregisterWindowClass()
    {
        // Windows refuses this while a window of the class exists, so the last window has to be
        // destroyed first.
        UnregisterClassW(kWindowClassName, nullptr);
        m_registered = false;
    }

private:
    bool m_registered = false;
};

// Scales the non-client area (title bar, frame) of a per-monitor aware
// window; skipped where User32 does not have it.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);
    // Looked up at run time, since a linked import would keep the program from starting where
    // User32 lacks the function.
    auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
        reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    FreeLibrary(user32);
}

} // namespace

WindowRect scaledWindowRect(WindowPoint origin, WindowSize size, UINT dpi)
{
    // 96 DPI is a scale of 1. The casts cut the fraction: at 100 DPI a width of 1280 gives 1333.33
    // and becomes 1333.
    const double scale = dpi / 96.0;
    return {static_cast<int>(origin.x * scale), static_cast<int>(origin.y * scale),
            static_cast<int>(size.width * scale), static_cast<int>(size.height * scale)};
}

Win32Window::Win32Window()
{
    ++g_liveWindows;
}

Win32Window::~Win32Window()
{
    // Counted down before destroy, which looks for zero; in the other order the last object would
    // leave the class registered. The subclass part is already gone here, so onDestroy is this
    // class's own empty one.
    --g_liveWindows;
    destroy();
}

bool Win32Window::create(const std::wstring& title, WindowPoint origin, WindowSize size)
{
    // Lets an object be created again: its earlier window goes first, while the class stays
    // because this object is still counted.
    destroy();
    const wchar_t* windowClass = WindowClassRegistrar::instance().windowClass(&Win32Window::windowProc);

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    // The monitor is found from the unscaled origin, and its DPI then scales both the origin and
    // the size.
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const WindowRect rect = scaledWindowRect(origin, size, engine::monitorDpi(monitor));

    // Messages arrive before this call returns, which is why m_window is set at WM_NCCREATE and
    // not from the result. The style leaves the window hidden until it is shown.
    HWND window = CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, rect.x, rect.y, rect.width,
                                  rect.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    applyTitleBarTheme(window);
    return onCreate();
}

bool Win32Window::show()
{
    // The result tells whether the window was visible before, so false on the first call is no
    // failure.
    return ShowWindow(m_window, SW_SHOWNORMAL);
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->m_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Messages that come before WM_NCCREATE find no pointer yet and get the default handling.
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->messageHandler(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so that destroy does not call DestroyWindow again for a window that is
        // already going.
        m_window = nullptr;
        destroy();
        if (m_quitOnClose)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // The system suggests a rectangle that already suits the new DPI, so it is used without
        // scaling.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE: {
        if (m_childContent) {
            const RECT client = clientArea();
            MoveWindow(m_childContent, client.left, client.top, client.right - client.left,
                       client.bottom - client.top, TRUE);
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (m_childContent)
            SetFocus(m_childContent);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTitleBarTheme(window);
        return 0;
    }
    // After WM_DESTROY the object has forgotten its window; the system still
    // sends the last messages of that window.
    return DefWindowProcW(m_window ? m_window : window, message, wparam, lparam);
}

void Win32Window::destroy()
{
    // Runs twice when the object starts the destruction: here, and again when DestroyWindow sends
    // WM_DESTROY, whose handler calls destroy. An onDestroy must therefore bear being repeated.
    onDestroy();
    if (m_window) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    // True only in the destructor of the last object, as any other caller is itself still counted.
    if (g_liveWindows == 0)
        WindowClassRegistrar::instance().unregisterWindowClass();
}

void Win32Window::setChildContent(HWND content)
{
    m_childContent = content;
    // The parent is set before the move, because a child's position is measured from its parent's
    // client area.
    SetParent(content, m_window);
    const RECT client = clientArea();
    MoveWindow(content, client.left, client.top, client.right - client.left, client.bottom - client.top, TRUE);
    SetFocus(m_childContent);
}

RECT Win32Window::clientArea() const
{
    RECT client{};
    GetClientRect(m_window, &client);
    return client;
}

// Called once the window exists; a false result from here becomes the result of create.
bool Win32Window::onCreate()
{
    return true;
}

void Win32Window::onDestroy() {}
