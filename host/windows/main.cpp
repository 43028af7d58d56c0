// The Windows program: a window titled "Quorvane" with the engine's view in
// it, until the window is closed.
#include "engine/engine.h"
#include "entry_arguments.h"
#include "host_window.h"
#include "project.h"

#include <windows.h>
#include <objbase.h>

#include <io.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

// A new console for a program started under a debugger: standard output and
// error go to it.
void createConsole()
{
    if (!AllocConsole())
        return;
    FILE* unused = nullptr;
    freopen_s(&unused, "CONOUT$", "w", stdout);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    engine::resyncOutputStreams();
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    // The console of the command prompt that started the program; none when
    // started from the desktop, unless a debugger wants one.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        createConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    HostWindow window(programProject(commandLineArguments()));
    if (!window.create(L"Quorvane", WindowPoint{10, 10}, WindowSize{1280, 720}))
        return EXIT_FAILURE;
    window.setQuitOnClose(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    return EXIT_SUCCESS;
}
