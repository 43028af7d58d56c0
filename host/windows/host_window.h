#pragma once
// The program's main window: a Win32Window that hosts the engine's view.
#include "engine/engine.h"
#include "win32_window.h"

#include <memory>

class HostWindow : public Win32Window
{
public:
    explicit HostWindow(const engine::Project& project);
    ~HostWindow() override;

    // The engine's view controller while the window exists.
    engine::ViewController* viewController() const { return m_viewController.get(); }

protected:
    LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool onCreate() override;
    void onDestroy() override;

private:
    engine::Project m_project;
    std::unique_ptr<engine::ViewController> m_viewController;
};
