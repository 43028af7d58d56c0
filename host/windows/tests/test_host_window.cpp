// The window: its scaled rectangle, its title-bar theme, its window class, and
// the host window with the engine's view in it. This test carries the
// program's resources (manifest, version block).
#include "check.h"
#include "engine/engine.h"
#include "host_window.h"
#include "plugins/file_dialog/file_dialog_plugin.h"
#include "plugins/player_libraries/player_libraries_plugin.h"
#include "plugins/video_output/video_output_plugin.h"
#include "project.h"
#include "title_bar_theme.h"
#include "version_block.h"

#include <objbase.h>

#include <memory>
#include <ostream>

// Stands in the global namespace beside WindowRect, where argument-dependent lookup from
// check::text finds it. Inside the unnamed namespace below it would not be found, and CHECK_EQ on
// rectangles would not compile.
std::ostream& operator<<(std::ostream& out, const WindowRect& r)
{
    return out << "(" << r.x << ", " << r.y << ") " << r.width << " x " << r.height;
}

namespace {

const wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// One captured attribute write. The value is copied, because the pointer given to the setter
// refers to a local variable of the caller.
struct Write
{
    HWND window;
    DWORD attribute;
    DWORD size;
    BOOL value;
};

// Records what the title-bar theme writes while it lives.
class RecordedWrites
{
public:
    RecordedWrites()
    {
        // The lambda holds `this`, so the recorder must stay in place while it is installed.
        // Nothing reaches DwmSetWindowAttribute during that time.
        setWindowAttributeSetter([this](HWND window, DWORD attribute, const void* data, DWORD size) {
            // A write of another size is stored as -1 instead of being read as a BOOL.
            writes.push_back({window, attribute, size, size == sizeof(BOOL) ? *static_cast<const BOOL*>(data) : -1});
            return S_OK;
        });
    }
    ~RecordedWrites() { setWindowAttributeSetter(nullptr); }
    std::vector<Write> writes;
};

// HKEY_CURRENT_USER of this process redirected to a fresh key of its own, so
// that the light-theme setting can be set without touching the user's.
class PrivateCurrentUser
{
public:
    PrivateCurrentUser()
    {
        // Removes what an interrupted earlier run may have left, so the key starts empty.
        RegDeleteTreeW(HKEY_CURRENT_USER, kRoot);
        RegCreateKeyExW(HKEY_CURRENT_USER, kRoot, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_root, nullptr);
        RegOverridePredefKey(HKEY_CURRENT_USER, m_root);
    }
    ~PrivateCurrentUser()
    {
        // The redirection has to end first: while it holds, HKEY_CURRENT_USER means m_root, and
        // the deletion below would look for kRoot inside it and leave the real key behind.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegCloseKey(m_root);
        RegDeleteTreeW(HKEY_CURRENT_USER, kRoot);
    }
    // Sets the light-theme value; REG_NONE removes it.
    void set(DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        // Opens the key when it exists and creates it otherwise, so repeated calls work on the
        // same value.
        RegCreateKeyExW(m_root, kPersonalizeKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (type == REG_NONE)
            RegDeleteValueW(key, L"AppsUseLightTheme");
        else
            RegSetValueExW(key, L"AppsUseLightTheme", 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    void setDword(DWORD value) { set(REG_DWORD, &value, sizeof(value)); }

private:
    static constexpr wchar_t kRoot[] = L"Software\\QuorvaneTests\\CurrentUser";
    HKEY m_root = nullptr;
};

// Asks the system and not the registrar's own flag, so the test sees the real state of the class.
bool classRegistered()
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    return GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClassName, &info) != FALSE;
}

WindowRect windowRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// ---------------------------------------------------------------- tests

void scaledRectangle()
{
    struct Row
    {
        UINT dpi;
        WindowRect expected;
    };
    // Results are cut, not rounded: at 168 DPI the origin 10 becomes 17.5 and then 17, and at 72
    // DPI it becomes 7.5 and then 7.
    const Row rows[] = {
        {96, {10, 10, 1280, 720}},  {120, {12, 12, 1600, 900}}, {144, {15, 15, 1920, 1080}},
        {168, {17, 17, 2240, 1260}}, {72, {7, 7, 960, 540}},     {100, {10, 10, 1333, 750}},
    };
    for (const Row& row : rows)
        CHECK_EQ(scaledWindowRect({10, 10}, {1280, 720}, row.dpi), row.expected);
}

void themeAtCreate()
{
    struct Row
    {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
        std::vector<BOOL> written;
    };
    // The bytes are little-endian, so {1, 0, 0, 0} is the number 1. The string and binary rows
    // also hold four bytes, as a DWORD does, which shows that the type of the value decides and
    // not its size.
    const std::vector<Row> rows = {
        {"dword 0: dark", REG_DWORD, {0, 0, 0, 0}, {TRUE}},
        {"dword 1: light", REG_DWORD, {1, 0, 0, 0}, {FALSE}},
        {"dword 2: light", REG_DWORD, {2, 0, 0, 0}, {FALSE}},
        {"missing: nothing written", REG_NONE, {}, {}},
        {"string: nothing written", REG_SZ, {'0', 0, 0, 0}, {}},
        {"four binary bytes: nothing written", REG_BINARY, {0, 0, 0, 0}, {}},
        {"qword: nothing written", REG_QWORD, {0, 0, 0, 0, 0, 0, 0, 0}, {}},
    };
    PrivateCurrentUser user;
    for (const Row& row : rows) {
        user.set(row.type, row.data.data(), DWORD(row.data.size()));
        // A new recorder for each row, installed before the window exists so that the write during
        // create is caught. The window is declared later and therefore destroyed first, while the
        // recorder is still in place.
        RecordedWrites recorded;
        Win32Window window;
        CHECK(window.create(L"Theme", {10, 10}, {320, 200}));
        std::vector<BOOL> written;
        for (const Write& w : recorded.writes) {
            CHECK_EQ(w.window, window.handle());
            CHECK_EQ(w.attribute, DWORD(20));
            CHECK_EQ(w.size, DWORD(sizeof(BOOL)));
            written.push_back(w.value);
        }
        // The FAIL line names only the test, so the row is printed after it.
        if (!CHECK_EQ(written, row.written))
            std::printf("    in row: %s\n", row.name);
    }
}

void themeFollowsColorizationChange()
{
    PrivateCurrentUser user;
    user.setDword(0);
    RecordedWrites recorded;
    Win32Window window;
    CHECK(window.create(L"Theme", {10, 10}, {320, 200}));
    user.setDword(1);
    // SendMessageW returns after the handler has run, so no message loop is needed before the next
    // change.
    SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    user.set(REG_NONE, nullptr, 0);
    SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    std::vector<BOOL> written;
    for (const Write& w : recorded.writes)
        written.push_back(w.value);
    // Three settings were in force but only two writes are expected: dark at create, light after
    // the first message, and none after the value was removed.
    CHECK_EQ(written, (std::vector<BOOL>{TRUE, FALSE}));
}

void windowClassLifetime()
{
    // Holds only if the tests before this one have destroyed all their window objects.
    CHECK(!classRegistered());
    auto first = std::make_unique<Win32Window>();
    auto second = std::make_unique<Win32Window>();
    // Constructing an object only counts it; the class is registered by the first create.
    CHECK(!classRegistered());
    CHECK(first->create(L"First", {10, 10}, {320, 200}));
    CHECK(classRegistered());
    CHECK(second->create(L"Second", {40, 40}, {320, 200}));
    // Equal atoms mean that both windows use one registration of the class.
    CHECK_EQ(GetClassLongPtrW(first->handle(), GCW_ATOM), GetClassLongPtrW(second->handle(), GCW_ATOM));
    // A destroyed window that is still an object keeps the class.
    first->destroy();
    CHECK(classRegistered());
    first.reset();
    CHECK(classRegistered());
    // The last live object goes here, which brings the count to zero and unregisters the class.
    second.reset();
    CHECK(!classRegistered());
    // And the next window registers it again.
    Win32Window third;
    CHECK(third.create(L"Third", {10, 10}, {320, 200}));
    CHECK(classRegistered());
}

void hostWindowShowsAfterFirstFrame()
{
    HostWindow window(programProject({"a b"}));
    CHECK(window.create(L"Quorvane", {10, 10}, {1280, 720}));
    engine::ViewController* controller = window.viewController();
    // The rest of the test dereferences these pointers, so it ends here when one is null.
    if (!CHECK(controller && controller->engine() && controller->view()))
        return;
    engine::Engine* engine = controller->engine();
    // The argument with a blank in it reaches the engine as one element.
    CHECK_EQ(engine->project().entryArguments, std::vector<std::string>{"a b"});
    CHECK_EQ(engine->pluginNames(), (std::vector<std::string>{kFileDialogPluginName, kPlayerLibrariesPluginName,
                                                               kVideoOutputPluginName}));

    // Hidden until the engine has drawn a frame.
    CHECK(!IsWindowVisible(window.handle()));
    CHECK_EQ(engine->framesDrawn(), 0);
    // Below zero means not seen yet. The condition stores the frame count at the first poll that
    // finds the window visible, so the check after it can tell whether a frame came before the
    // showing.
    int framesWhenShown = -1;
    CHECK(check::pumpUntil([&] {
        if (IsWindowVisible(window.handle()) && framesWhenShown < 0)
            framesWhenShown = engine->framesDrawn();
        return framesWhenShown >= 0;
    }));
    CHECK(framesWhenShown >= 1);

    // The same monitor lookup as in create, so the expected rectangle is right on a screen of any
    // scale.
    const UINT dpi = engine::monitorDpi(MonitorFromPoint({10, 10}, MONITOR_DEFAULTTONEAREST));
    CHECK_EQ(windowRect(window.handle()), scaledWindowRect({10, 10}, {1280, 720}, dpi));

    // The view fills the client area, and follows it.
    HWND view = controller->view()->nativeWindow();
    CHECK_EQ(GetParent(view), window.handle());
    // The view's rectangle comes in screen coordinates, while the client area starts at (0, 0).
    // Mapping both corners of the RECT as two points makes them comparable.
    auto fills = [&] {
        RECT client = window.clientArea();
        RECT inner{};
        GetWindowRect(view, &inner);
        MapWindowPoints(nullptr, window.handle(), reinterpret_cast<POINT*>(&inner), 2);
        return EqualRect(&client, &inner) != FALSE;
    };
    CHECK(fills());
    // The size message is handled before SetWindowPos returns, so the view can be measured at
    // once.
    SetWindowPos(window.handle(), nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CHECK(fills());

    // A changed DPI moves the window to the suggested rectangle.
    RECT suggested{30, 40, 30 + 1000, 40 + 700};
    // The rectangle's width of 1000 and height of 700 are taken as they are and not scaled again
    // by the 120 DPI in the first parameter.
    SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
    CHECK_EQ(windowRect(window.handle()), (WindowRect{30, 40, 1000, 700}));
    CHECK(fills());

    SendMessageW(window.handle(), WM_FONTCHANGE, 0, 0);
    CHECK_EQ(engine->fontReloads(), 1);
}

void closingEndsTheLoop()
{
    HostWindow window(programProject({}));
    CHECK(window.create(L"Quorvane", {10, 10}, {640, 360}));
    // Must be set before the close, since the flag is read while the window is being destroyed.
    window.setQuitOnClose(true);
    // Sent and not posted, so the window and its controller are gone when the call returns.
    SendMessageW(window.handle(), WM_CLOSE, 0, 0);
    CHECK(window.handle() == nullptr);
    CHECK(window.viewController() == nullptr);
    MSG quit{};
    // The filter lets only WM_QUIT through, and removing it keeps it from reaching the message
    // loop of a later test.
    CHECK(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    CHECK_EQ(quit.wParam, WPARAM(0));
}

void hostWindowWithoutAssets()
{
    engine::Project project = programProject({});
    // Only the assets path is changed, so the failure of create comes from the missing folder.
    project.assetsPath = L"data\\no-such-folder";
    HostWindow window(project);
    CHECK(!window.create(L"Quorvane", {10, 10}, {640, 360}));
    // After the failure the controller object is still there, but it has no engine; code that uses
    // it has to check for both.
    CHECK(window.viewController() && !window.viewController()->engine());
}

void perMonitorAware()
{
    // This test carries the program's manifest ("PerMonitorV2", which wine
    // gives as per-monitor awareness of the first version).
    CHECK_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

void supportFolderFromVersionBlock()
{
    // This test carries the program's version block.
    const std::wstring roaming = roamingAppDataFolder();
    CHECK(!roaming.empty());
    // The company and the product in this version block are both "Quorvane", hence the name twice.
    CHECK_EQ(appSupportFolder(), roaming + L"\\Quorvane\\Quorvane");
}

} // namespace

int main()
{
    // COM is set up on this thread before a window is made, and closed only after the run, when
    // the windows local to the tests are gone.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int code = check::run({
        {"scaledRectangle", scaledRectangle},
        {"themeAtCreate", themeAtCreate},
        {"themeFollowsColorizationChange", themeFollowsColorizationChange},
        {"windowClassLifetime", windowClassLifetime},
        {"hostWindowShowsAfterFirstFrame", hostWindowShowsAfterFirstFrame},
        {"closingEndsTheLoop", closingEndsTheLoop},
        {"hostWindowWithoutAssets", hostWindowWithoutAssets},
        {"perMonitorAware", perMonitorAware},
        {"supportFolderFromVersionBlock", supportFolderFromVersionBlock},
    });
    CoUninitialize();
    return code;
}
