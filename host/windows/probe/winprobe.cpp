// qv-winprobe: the host's own functions and the built program, looked at from
// outside. Each command prints one JSON line.
//
//   split JSON_TEXT         the entry arguments of that command line (a JSON string)
//   rect X Y W H DPI        the window rectangle scaled for DPI
//   theme                   the light-theme setting read, and the dark-mode value it gives
//   version EXE             the version block and the application-support folder it names
//   icons EXE               the images of the icon group 101
//   window EXE [ARGS...]    starts EXE, waits for its visible window, closes it
#include "entry_arguments.h"
#include "title_bar_theme.h"
#include "version_block.h"
#include "win32_window.h"

#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- JSON out

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    // Without WC_ERR_INVALID_CHARS a lone surrogate becomes U+FFFD here, where utf8FromUtf16 would
    // give an empty string. The first call only measures, the second writes.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// A JSON string of UTF-8 bytes, written as they are but for what JSON escapes.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, bytes of multi-byte UTF-8 are negative and would pass the test for
        // control characters below. The unsigned copy keeps them out of it.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(u));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string quoted(const std::wstring& text)
{
    return quoted(utf8(text));
}

// Writes by length and flushes, so the whole line is out before the command returns.
void printLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// ---------------------------------------------------------------- JSON in

int hexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// A JSON string literal read into UTF-16 as it is written: "\uD800" gives a
// lone surrogate.
std::optional<std::wstring> jsonString(const std::wstring& text)
{
    // The length test comes first because a single quote mark would count as both the opening and
    // the closing one.
    if (text.size() < 2 || text.front() != L'"' || text.back() != L'"')
        return std::nullopt;
    const std::wstring body = text.substr(1, text.size() - 2);
    std::wstring out;
    for (size_t i = 0; i < body.size(); ++i) {
        // A bare quote ends a JSON string, so one inside the body means text follows the literal.
        if (body[i] == L'"')
            return std::nullopt;
        if (body[i] != L'\\') {
            out += body[i];
            continue;
        }
        // A backslash as the last character of the body would have escaped the closing quote, so
        // the literal is not complete.
        if (++i == body.size())
            return std::nullopt;
        switch (body[i]) {
        case L'"': out += L'"'; break;
        case L'\\': out += L'\\'; break;
        case L'/': out += L'/'; break;
        case L'b': out += L'\b'; break;
        case L'f': out += L'\f'; break;
        case L'n': out += L'\n'; break;
        case L'r': out += L'\r'; break;
        case L't': out += L'\t'; break;
        case L'u': {
            if (i + 4 >= body.size())
                return std::nullopt;
            int value = 0;
            for (size_t k = 1; k <= 4; ++k) {
                const int digit = hexDigit(body[i + k]);
                if (digit < 0)
                    return std::nullopt;
                value = value * 16 + digit;
            }
            // One escape gives one UTF-16 unit, so a surrogate pair written as two escapes joins
            // up by itself.
            out += static_cast<wchar_t>(value);
            // Leaves i on the last digit; the loop's own step moves past it.
            i += 4;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

// ---------------------------------------------------------------- commands

int usage()
{
    std::fputs("usage: qv-winprobe split JSON_TEXT | rect X Y W H DPI | theme | version EXE | icons EXE"
               " | window EXE [ARGS...]\n",
               stderr);
    // Wrong usage exits with 2, which keeps it apart from the 1 of a command that failed.
    return 2;
}

int split(const std::wstring& json)
{
    const std::optional<std::wstring> commandLine = jsonString(json);
    if (!commandLine)
        return usage();
    std::string line = "[";
    bool first = true;
    for (const std::string& argument : entryArgumentsOf(commandLine->c_str())) {
        line += first ? "" : ",";
        line += quoted(argument);
        first = false;
    }
    printLine(line + "]");
    return 0;
}

int rect(const std::vector<std::wstring>& args)
{
    if (args.size() != 5)
        return usage();
    std::vector<unsigned> numbers;
    // Text that does not start with a number counts as 0, and a negative number wraps to a large
    // unsigned one.
    for (const std::wstring& a : args)
        numbers.push_back(unsigned(std::wcstoul(a.c_str(), nullptr, 10)));
    const WindowRect r =
        scaledWindowRect(WindowPoint{numbers[0], numbers[1]}, WindowSize{numbers[2], numbers[3]}, numbers[4]);
    char line[160];
    std::snprintf(line, sizeof line, "{\"x\":%d,\"y\":%d,\"width\":%d,\"height\":%d}", r.x, r.y, r.width,
                  r.height);
    printLine(line);
    return 0;
}

// Both values have three states. null stands for no value, so a setting that could not be read
// stays distinct from one that is 0.
int theme()
{
    const std::optional<DWORD> light = readAppsUseLightTheme();
    const std::optional<BOOL> dark = darkModeFor(light);
    std::string line = "{\"appsUseLightTheme\":";
    line += light ? std::to_string(*light) : "null";
    line += ",\"darkMode\":";
    line += dark ? (*dark ? "true" : "false") : "null";
    printLine(line + "}");
    return 0;
}

int version(const std::wstring& exe)
{
    const std::optional<VersionBlock> block = readVersionBlock(exe);
    if (!block) {
        printLine("null");
        return 1;
    }
    std::string line = "{\"translation\":" + quoted(block->translation) + ",\"strings\":{";
    bool first = true;
    // Walking the fixed list of names, not the map, gives the output a stable order. Names the
    // block lacks are left out.
    for (const wchar_t* name : kVersionStringNames) {
        const auto found = block->strings.find(name);
        if (found == block->strings.end())
            continue;
        // The comma is added only once a string was found, so a skipped name leaves no stray
        // comma.
        line += first ? "" : ",";
        line += quoted(std::wstring(name)) + ":" + quoted(found->second);
        first = false;
    }
    line += "},\"fileVersion\":" + quoted(block->fileVersion) + ",\"productVersion\":"
        + quoted(block->productVersion) + ",\"roamingAppData\":" + quoted(roamingAppDataFolder())
        + ",\"appSupportFolder\":" + quoted(appSupportFolderOf(exe)) + "}";
    printLine(line);
    return 0;
}

int icons(const std::wstring& exe)
{
    // Loaded as data, the program's resources can be read without running any of its code.
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        printLine("null");
        return 1;
    }
#pragma pack(push, 2)
    // The packing matches the layout in the resource: an entry takes 14 bytes. With default
    // alignment it would be padded to 16, and every entry after the first would be read from the
    // wrong place.
    struct GroupEntry
    {
        BYTE width;
        BYTE height;
        BYTE colours;
        BYTE reserved;
        WORD planes;
        WORD bitCount;
        DWORD bytes;
        WORD id;
    };
    struct GroupHeader
    {
        WORD reserved;
        WORD type;
        WORD count;
    };
#pragma pack(pop)
    std::string line = "null";
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(kAppIconId), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* header = loaded ? static_cast<const GroupHeader*>(LockResource(loaded)) : nullptr;
    // The entries are read only if the resource can hold as many as the header counts: 3 images
    // need 6 + 3 * 14 = 48 bytes.
    if (header && SizeofResource(module, found) >= sizeof(GroupHeader) + header->count * sizeof(GroupEntry)) {
        const auto* entries = reinterpret_cast<const GroupEntry*>(header + 1);
        line = "[";
        for (WORD i = 0; i < header->count; ++i) {
            // A side is stored in one byte, so 256 does not fit and is written as 0.
            const int width = entries[i].width ? entries[i].width : 256;
            const int height = entries[i].height ? entries[i].height : 256;
            char item[96];
            std::snprintf(item, sizeof item, "%s{\"width\":%d,\"height\":%d,\"bits\":%u}", i ? "," : "", width,
                          height, unsigned(entries[i].bitCount));
            line += item;
        }
        line += "]";
    }
    // The header and the entries point into the module, so it is released only after the line is
    // built.
    FreeLibrary(module);
    printLine(line);
    // A group with no images prints [] and counts as success; only a missing or too short group
    // gives 1.
    return line == "null" ? 1 : 0;
}

// ---------------------------------------------------------------- window

struct Search
{
    DWORD process;
    HWND visible = nullptr;
    HWND hidden = nullptr;
};

// Called by EnumWindows for each top-level window. Only an unowned window of the process with the
// host's window class counts, which leaves out dialogs and helper windows. A visible match ends
// the pass by returning FALSE; a hidden one is noted and the pass goes on, since a visible one may
// follow.
BOOL CALLBACK findWindow(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (process != search->process || GetWindow(window, GW_OWNER) || std::wstring(className) != kWindowClassName)
        return TRUE;
    if (IsWindowVisible(window)) {
        search->visible = window;
        return FALSE;
    }
    search->hidden = window;
    return TRUE;
}

std::wstring quotedArgument(const std::wstring& argument)
{
    // The program's own rules for a quoted element (CommandLineToArgvW).
    std::wstring out = L"\"";
    // Backslashes are held back until the next character is known, because they are special only
    // in front of a quote.
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, each backslash is doubled and one more escapes the quote: one backslash
        // and a quote become three backslashes and a quote. Before another character they stay as
        // they are.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote follows, so trailing backslashes are doubled; otherwise the last would
    // escape it and the element would run on into the next.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// Reads until the pipe reports its end, which happens once every write handle to it is closed.
std::string readAll(HANDLE pipe)
{
    std::string out;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0)
        out.append(buffer, read);
    return out;
}

// Starts the program with its standard error on a pipe, polls for its window, then reports and
// closes it. If the program exits first, its exit code and error text are printed instead. The
// result is 0 in both cases, whatever the program's own exit code, and 1 when it could not be
// started or no window was found.
int window(const std::vector<std::wstring>& args)
{
    if (args.empty())
        return usage();
    std::wstring commandLine = quotedArgument(args[0]);
    for (size_t i = 1; i < args.size(); ++i)
        commandLine += L" " + quotedArgument(args[i]);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE errorRead = nullptr;
    HANDLE errorWrite = nullptr;
    if (!CreatePipe(&errorRead, &errorWrite, &inherit, 0))
        return 1;
    // Both ends were made inheritable; the program needs only the write end.
    SetHandleInformation(errorRead, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = errorWrite;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets a buffer of its own.
    std::wstring mutableLine = commandLine;
    if (!CreateProcessW(args[0].c_str(), mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "qv-winprobe: the program could not be started (%lu)\n", GetLastError());
        CloseHandle(errorRead);
        CloseHandle(errorWrite);
        return 1;
    }
    // The program now has its own copy of the write end. If this one stayed open, readAll would
    // never see the end of the pipe.
    CloseHandle(errorWrite);
    CloseHandle(process.hThread);

    Search search{process.dwProcessId};
    bool exited = false;
    // Up to 600 rounds of 50 ms, about 30 seconds.
    for (int waited = 0; waited < 30000; waited += 50) {
        // Cleared each round, so a handle from an earlier pass is not kept after its window has
        // gone.
        search.visible = search.hidden = nullptr;
        EnumWindows(findWindow, reinterpret_cast<LPARAM>(&search));
        if (search.visible)
            break;
        // This wait is also the pause between rounds, and it ends early when the program exits.
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) {
            exited = true;
            break;
        }
    }

    DWORD exitCode = 0;
    if (exited) {
        GetExitCodeProcess(process.hProcess, &exitCode);
        const std::string errors = readAll(errorRead);
        printLine("{\"exitCode\":" + std::to_string(exitCode) + ",\"stderr\":" + quoted(errors) + "}");
        CloseHandle(errorRead);
        CloseHandle(process.hProcess);
        return 0;
    }

    // A window that was created but never shown is still reported, with "visible" false, and
    // closed like a visible one.
    HWND found = search.visible ? search.visible : search.hidden;
    std::string line = "{";
    if (found) {
        wchar_t title[256] = {};
        GetWindowTextW(found, title, 256);
        RECT r{};
        GetWindowRect(found, &r);
        char numbers[160];
        // The text begins and ends with a comma: it follows the title, and "closed" or "exitCode"
        // comes directly after it.
        std::snprintf(numbers, sizeof numbers, ",\"x\":%ld,\"y\":%ld,\"width\":%ld,\"height\":%ld,\"visible\":%s,",
                      r.left, r.top, r.right - r.left, r.bottom - r.top, IsWindowVisible(found) ? "true" : "false");
        line += "\"title\":" + quoted(std::wstring(title)) + numbers;
        // Posted, not sent, so the probe does not block in the program's handler; the wait below
        // has a time limit.
        PostMessageW(found, WM_CLOSE, 0, 0);
    } else {
        line += "\"window\":null,";
    }
    // Also reached when no window was found. No close request was posted then, so a program that
    // keeps running is ended after this wait.
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 255);
        // Termination finishes asynchronously. Waiting for it lets the exit code read below be the
        // 255 given above and not the value for a running process.
        WaitForSingleObject(process.hProcess, 5000);
        line += "\"closed\":false,";
    }
    GetExitCodeProcess(process.hProcess, &exitCode);
    line += "\"exitCode\":" + std::to_string(exitCode) + "}";
    printLine(line);
    CloseHandle(errorRead);
    CloseHandle(process.hProcess);
    return found ? 0 : 1;
}

} // namespace

int main()
{
    // Coordinates in physical pixels, as the per-monitor aware program sees
    // them.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    // In text mode each line feed would be written as a carriage return and a line feed.
    _setmode(_fileno(stdout), _O_BINARY);

    int count = 0;
    // The wide command line keeps characters that the narrow arguments of main could lose in the
    // code page.
    wchar_t** raw = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> args;
    for (int i = 1; raw && i < count; ++i)
        args.emplace_back(raw[i]);
    LocalFree(raw);
    if (args.empty())
        return usage();
    const std::wstring command = args.front();
    args.erase(args.begin());

    // A known command with the wrong number of arguments falls through to the usage text at the
    // end. rect and window get the whole list and check it themselves.
    if (command == L"split" && args.size() == 1)
        return split(args[0]);
    if (command == L"rect")
        return rect(args);
    if (command == L"theme" && args.empty())
        return theme();
    if (command == L"version" && args.size() == 1)
        return version(args[0]);
    if (command == L"icons" && args.size() == 1)
        return icons(args[0]);
    if (command == L"window")
        return window(args);
    return usage();
}
