/*
 * Ties the engine's lifetime to the native window: creation builds the view controller, registers
 * the plugins and places the view, and destruction releases it. The window stays hidden until the
 * engine's first frame callback shows it.
 */
#include "host_window.h"
#include "plugin_registration.h"

HostWindow::HostWindow(const engine::Project& project) : m_project(project) {}

HostWindow::~HostWindow()
{
    m_viewController.reset();
}

bool HostWindow::onCreate()
{
    if (!Win32Window::onCreate())
        return false;
    const RECT frame = clientArea();
    m_viewController =
        std::make_unique<engine::ViewController>(frame.right - frame.left, frame.bottom - frame.top, m_project);
    if (!m_viewController->engine() || !m_viewController->view())
        return false;
    registerPlugins(*m_viewController->engine());
    setChildContent(m_viewController->view()->nativeWindow());
    // The window appears once the engine has drawn a frame; the forced
    // redraw makes sure a frame is coming even if one was drawn already.
    m_viewController->engine()->setNextFrameCallback([this] { show(); });
    m_viewController->forceRedraw();
    return true;
}

void HostWindow::onDestroy()
{
    // The engine and its view go before the base class does its own teardown.
    m_viewController.reset();
    Win32Window::onDestroy();
}

LRESULT HostWindow::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    // The controller is null before onCreate makes it and after onDestroy, and messages can arrive
    // at both times.
    if (m_viewController) {
        if (const std::optional<LRESULT> result =
                m_viewController->handleTopLevelWindowMessage(window, message, wparam, lparam))
            return *result;
    }
    // The message still goes on to the base class afterwards.
    if (message == WM_FONTCHANGE && m_viewController && m_viewController->engine())
        m_viewController->engine()->reloadSystemFonts();
    return Win32Window::messageHandler(window, message, wparam, lparam);
}
