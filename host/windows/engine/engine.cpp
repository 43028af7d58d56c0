/*
 * Hosts a native Win32 child window that shows a plain background with a centred brand mark,
 * together with a registry of plugins. ViewController owns an Engine and a View. Frame requests
 * become posted messages; handling one lets the engine fill the view's pixel buffer, invalidates
 * the window and then runs the engine's one-shot frame callback. WM_PAINT copies that buffer to
 * the screen. The view holds a raw engine pointer, so the engine has to outlive it.
 */
#include "engine/engine.h"
#include "engine/picture.h"

#include <shellscalingapi.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <utility>

namespace engine {
namespace {

const wchar_t kViewClassName[] = L"QuorvaneEngineView";
// Posted to the view when a frame was asked for; frames are drawn from the
// event loop, whether the view is visible or not.
const UINT kFrameMessage = WM_APP + 0x51;
// The dark theme's background.
const std::uint32_t kBackground = 0xFF09090C;

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    // The first call only measures the UTF-8 length and the second fills the string. A failed
    // measurement gives an empty result.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        // A length equal to the buffer size means the path was cut off, so the buffer doubles and
        // the call is repeated: 260, 520, 1040 and so on.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void registerViewClass(WNDPROC windowProc)
{
    // The class is registered once per process and shared by later views. The flag stays false
    // after a failure, so the next view tries again.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kViewClassName;
    registered = RegisterClassExW(&windowClass) != 0;
}

// Source-over of a premultiplied picture onto an opaque frame.
void blend(std::vector<std::uint32_t>& frame, int frameWidth, int frameHeight, const Picture& picture, int left,
           int top)
{
    for (int y = 0; y < picture.height; ++y) {
        const int fy = top + y;
        // Pixels outside the frame are skipped, so the picture may hang over any edge, including
        // with a negative left or top.
        if (fy < 0 || fy >= frameHeight)
            continue;
        for (int x = 0; x < picture.width; ++x) {
            const int fx = left + x;
            if (fx < 0 || fx >= frameWidth)
                continue;
            const std::uint32_t s = picture.pixels[size_t(y) * picture.width + x];
            const std::uint32_t alpha = s >> 24;
            if (alpha == 0)
                continue;
            std::uint32_t& d = frame[size_t(fy) * frameWidth + fx];
            std::uint32_t out = 0xFF000000;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t sc = (s >> shift) & 0xFF;
                const std::uint32_t dc = (d >> shift) & 0xFF;
                // The source is already multiplied by its alpha, so only the destination is
                // scaled, with 127 added for rounding. For source 64, alpha 128 and destination
                // 200: 64 + (200 * 127 + 127) / 255 = 164. The cap at 255 stops a channel from
                // spilling into its neighbour.
                out |= std::min<std::uint32_t>(255, sc + (dc * (255 - alpha) + 127) / 255) << shift;
            }
            d = out;
        }
    }
}

} // namespace

std::wstring resolveProjectPath(const std::wstring& path)
{
    // A drive letter with a colon, or a leading slash of either kind, counts as absolute. Anything
    // else is joined to the program's folder rather than the current directory, so the result
    // doesn't depend on where the program was started.
    const bool absolute = (path.size() >= 2 && path[1] == L':')
        || (!path.empty() && (path[0] == L'\\' || path[0] == L'/'));
    if (absolute)
        return path;
    return programFolder() + L"\\" + path;
}

// ---------------------------------------------------------------- PluginRegistrar

PluginRegistrar::PluginRegistrar(std::string name) : m_name(std::move(name)) {}

void PluginRegistrar::addPlugin(std::unique_ptr<Plugin> plugin)
{
    // A null plugin is dropped, so the list holds only real objects, which the registrar owns.
    if (plugin)
        m_plugins.push_back(std::move(plugin));
}

// ---------------------------------------------------------------- Engine

Engine::Engine(Project project) : m_project(std::move(project)) {}

Engine::~Engine() = default;

PluginRegistrar* Engine::registrarForPlugin(const std::string& name)
{
    // Asking twice for a name gives the same registrar. Each one is held by its own pointer, so
    // addresses handed out earlier stay valid when the list grows.
    for (const auto& registrar : m_registrars) {
        if (registrar->name() == name)
            return registrar.get();
    }
    m_registrars.push_back(std::make_unique<PluginRegistrar>(name));
    return m_registrars.back().get();
}

std::vector<std::string> Engine::pluginNames() const
{
    std::vector<std::string> names;
    for (const auto& registrar : m_registrars)
        names.push_back(registrar->name());
    return names;
}

void Engine::setNextFrameCallback(std::function<void()> callback)
{
    m_nextFrame = std::move(callback);
}

void Engine::reloadSystemFonts()
{
    // The view draws no text yet; a new frame shows whatever changed.
    ++m_fontReloads;
    if (m_view)
        m_view->requestFrame();
}

bool Engine::start()
{
    const std::wstring assets = resolveProjectPath(m_project.assetsPath);
    // A missing assets folder stops the start, while an unreadable mark is only logged and frames
    // then show the bare background.
    if (!isFolder(assets)) {
        std::cerr << "The assets folder is missing: " << utf8(assets) << std::endl;
        return false;
    }
    const std::wstring markPath = assets + L"\\brand\\quorvane_mark.png";
    m_mark = readPicture(markPath);
    if (!m_mark)
        std::cerr << "The brand mark could not be read: " << utf8(markPath) << std::endl;
    return true;
}

void Engine::drawFrame(std::vector<std::uint32_t>& pixels, int width, int height)
{
    // The whole buffer is resized and refilled for each frame, so nothing of the previous one
    // remains. A negative size counts as zero and gives an empty buffer.
    pixels.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), kBackground);
    if (!m_mark || width <= 0 || height <= 0)
        return;
    // The mark takes a quarter of the shorter side: in a 1280 by 720 view it is 180 square, placed
    // at 550, 270.
    const int side = std::min(width, height) / 4;
    if (side <= 0)
        return;
    // Scaling is repeated only when the side changes; frames of the same size reuse the stored
    // picture.
    if (!m_scaledMark || m_scaledMark->width != side)
        m_scaledMark = std::make_unique<Picture>(scaledPicture(*m_mark, side, side));
    blend(pixels, width, height, *m_scaledMark, (width - side) / 2, (height - side) / 2);
}

void Engine::frameDrawn()
{
    ++m_framesDrawn;
    // The callback may set a new one; it runs once.
    std::function<void()> callback = std::exchange(m_nextFrame, nullptr);
    if (callback)
        callback();
}

// ---------------------------------------------------------------- View

View::View(Engine* engine, int width, int height) : m_engine(engine)
{
    registerViewClass(&View::windowProc);
    // A child window waiting for its parent: the host moves it into its own
    // window.
    m_window = CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                               std::max(width, 0), std::max(height, 0), HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), this);
    // Without a window this does nothing, so a failed creation leaves the view without a pending
    // frame.
    requestFrame();
}

View::~View()
{
    if (m_window) {
        // Clearing the stored pointer first sends the messages raised by DestroyWindow to the
        // default handler instead of a view that is being destroyed.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

LRESULT CALLBACK View::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* view = static_cast<View*>(create->lpCreateParams);
        // Messages such as WM_SIZE can arrive before CreateWindowExW returns, and their handling
        // uses m_window, so the handle is stored here already.
        view->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto* view = reinterpret_cast<View*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (view)
        return view->handle(message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

void View::requestFrame()
{
    // Requests made while one is waiting collapse into a single frame. If posting fails the flag
    // stays false, so a later request can try again.
    if (m_framePending || !m_window)
        return;
    m_framePending = PostMessageW(m_window, kFrameMessage, 0, 0);
}

void View::drawFrame()
{
    RECT client{};
    GetClientRect(m_window, &client);
    // The drawn size is remembered so that WM_PAINT can tell whether the buffer still fits the
    // window.
    m_width = client.right - client.left;
    m_height = client.bottom - client.top;
    m_engine->drawFrame(m_pixels, m_width, m_height);
}

LRESULT View::handle(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case kFrameMessage:
        // The flag is cleared before the frame callback runs, so a request made from that callback
        // posts a new message instead of being swallowed.
        m_framePending = false;
        drawFrame();
        InvalidateRect(m_window, nullptr, FALSE);
        m_engine->frameDrawn();
        return 0;
    case WM_SIZE:
        requestFrame();
        return 0;
    case WM_ERASEBKGND:
        // Reporting the background as erased avoids a flash before WM_PAINT, which covers the
        // client area with the buffer.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_window, &paint);
        RECT client{};
        GetClientRect(m_window, &client);
        // A paint can come before the frame requested by a resize. Drawing at once keeps the
        // buffer and window sizes equal; this path doesn't count a frame or run the callback.
        if (client.right != m_width || client.bottom != m_height)
            drawFrame();
        if (m_width > 0 && m_height > 0) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = m_width;
            // The negative height marks the rows as running top to bottom, matching the buffer,
            // whose first row is the top one.
            info.bmiHeader.biHeight = -m_height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, DWORD(m_width), DWORD(m_height), 0, 0, 0, UINT(m_height),
                              m_pixels.data(), &info, DIB_RGB_COLORS);
        }
        EndPaint(m_window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(m_window, message, wparam, lparam);
    }
}

// ---------------------------------------------------------------- ViewController

ViewController::ViewController(int width, int height, const Project& project)
{
    auto engine = std::make_unique<Engine>(project);
    // Both members are set only when the engine starts and the view has a window; otherwise both
    // stay null. Moving the owning pointer doesn't move the engine itself, so the view's pointer
    // to it remains valid.
    if (engine->start()) {
        auto view = std::unique_ptr<View>(new View(engine.get(), width, height));
        if (view->nativeWindow()) {
            engine->m_view = view.get();
            m_engine = std::move(engine);
            m_view = std::move(view);
            return;
        }
    }
    std::cerr << "Failed to create view controller." << std::endl;
}

ViewController::~ViewController()
{
    // The view goes first: its window must not reach a finished engine.
    if (m_engine)
        m_engine->m_view = nullptr;
    m_view.reset();
    m_engine.reset();
}

std::optional<LRESULT> ViewController::handleTopLevelWindowMessage(HWND, UINT, WPARAM, LPARAM)
{
    // No message is consumed here, so each one is left for the caller to handle.
    return std::nullopt;
}

void ViewController::forceRedraw()
{
    if (m_view)
        m_view->requestFrame();
}

// ---------------------------------------------------------------- process-wide

UINT monitorDpi(HMONITOR monitor)
{
    UINT dpi = USER_DEFAULT_SCREEN_DPI;
    // The function is looked up at run time, so a system without the library or the function still
    // gets the default of 96.
    HMODULE shcore = LoadLibraryW(L"Shcore.dll");
    if (!shcore)
        return dpi;
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
    auto getDpiForMonitor =
        reinterpret_cast<GetDpiForMonitorFunction>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
    UINT x = 0;
    UINT y = 0;
    if (getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x > 0)
        dpi = x;
    FreeLibrary(shcore);
    return dpi;
}

void resyncOutputStreams()
{
    std::ios::sync_with_stdio(true);
    // Clearing the error state lets a stream that failed earlier accept output again.
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
}

} // namespace engine
