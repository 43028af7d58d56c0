#pragma once
// The UI engine's desktop embedding, as the host uses it: an engine started for
// a project record, a view controller that owns the engine and its view's
// native window, plugin registrars by name, and two process-wide services (a
// monitor's DPI, the output streams after a console was made).
//
// This engine loads no code: no application module can be built for Windows
// from the libraries this project uses. Its view draws the dark background
// with the brand mark read from the assets folder. It has no channels, so no
// call of the application's reaches the host or a plugin.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The name of the assets folder inside the program's "data" folder.
inline constexpr wchar_t kAssetsFolderName[] = L"assets";

// What an engine is started with. Relative paths are taken from the program's
// own folder, never from the working directory.
struct Project
{
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring applicationModulePath;
    // Empty: the application's default entry.
    std::string entryPoint;
    // UTF-8, in order.
    std::vector<std::string> entryArguments;
};

// A path of the project made absolute against the folder of the running
// program; an absolute path stays as it is.
std::wstring resolveProjectPath(const std::wstring& path);

// Something a plugin leaves with the engine; it lives as long as the engine.
class Plugin
{
public:
    virtual ~Plugin() = default;
};

// The engine's side of one plugin, asked for by the plugin's fixed name.
class PluginRegistrar
{
public:
    explicit PluginRegistrar(std::string name);
    const std::string& name() const { return m_name; }
    void addPlugin(std::unique_ptr<Plugin> plugin);
    size_t pluginCount() const { return m_plugins.size(); }

private:
    std::string m_name;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
};

class View;
struct Picture;

class Engine
{
public:
    explicit Engine(Project project);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const Project& project() const { return m_project; }

    // The registrar for the plugin of that name, made on first request.
    PluginRegistrar* registrarForPlugin(const std::string& name);
    // The names asked for, in the order they were first asked for.
    std::vector<std::string> pluginNames() const;

    // Runs `callback` once, after the next frame has been drawn.
    void setNextFrameCallback(std::function<void()> callback);
    void reloadSystemFonts();

    int framesDrawn() const { return m_framesDrawn; }
    int fontReloads() const { return m_fontReloads; }

private:
    friend class ViewController;
    friend class View;

    // Resolves the project's paths and reads the assets; false (with a line
    // on standard error) when the engine cannot run.
    bool start();
    // Draws one frame of `width` x `height` into `pixels` (BGRA, top-down).
    void drawFrame(std::vector<std::uint32_t>& pixels, int width, int height);
    void frameDrawn();

    Project m_project;
    std::unique_ptr<Picture> m_mark;
    // The mark at the size the last frame drew it.
    std::unique_ptr<Picture> m_scaledMark;
    std::vector<std::unique_ptr<PluginRegistrar>> m_registrars;
    std::function<void()> m_nextFrame;
    View* m_view = nullptr;
    int m_framesDrawn = 0;
    int m_fontReloads = 0;
};

// The engine's view: a native child window that shows the engine's frames.
class View
{
public:
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    HWND nativeWindow() const { return m_window; }

private:
    friend class ViewController;
    friend class Engine;
    View(Engine* engine, int width, int height);
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    void requestFrame();
    void drawFrame();

    Engine* m_engine;
    HWND m_window = nullptr;
    bool m_framePending = false;
    std::vector<std::uint32_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

// Starts an engine for a project with a view of the given size in physical
// pixels. When the engine cannot start, it has neither engine nor view, and
// "Failed to create view controller." has been written to standard error.
// Releasing the controller ends the engine.
class ViewController
{
public:
    ViewController(int width, int height, const Project& project);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    Engine* engine() const { return m_engine.get(); }
    View* view() const { return m_view.get(); }

    // A message of the top-level window, offered to the engine first: a
    // result when the engine handled it, nothing when the window should.
    // The view's own messages reach its own window, so the engine claims no
    // top-level message.
    std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                        LPARAM lparam);
    // Asks for a frame even when nothing changed.
    void forceRedraw();

private:
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<View> m_view;
};

// The DPI of a monitor (GetDpiForMonitor); 96 when the system cannot tell.
UINT monitorDpi(HMONITOR monitor);

// Makes the engine's output streams follow standard output and error again
// after they were reopened on a new console.
void resyncOutputStreams();

} // namespace engine
