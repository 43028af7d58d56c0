/*
 * Runs named test functions in order and turns their recorded failures into lines on stdout and an
 * exit code. A check that fails formats its values through the text overloads and hands them to
 * fail, which counts up in one shared State. The runner compares that count before and after each
 * body to decide between PASS and FAIL, so a failed check needs no exception and the body runs on.
 */
#pragma once
// A small test runner for the Windows tree (no Qt there): named tests, each a
// function; CHECK and CHECK_EQ record a failure and go on. The last line reads
// "N passed, N failed".
#include <windows.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace check {

struct State
{
    std::string current;
    int failures = 0;
};

// A static inside an inline function is one object for the whole program, so all files that
// include this header count into the same State.
inline State& state()
{
    static State s;
    return s;
}

inline std::string text(const std::string& value)
{
    return "\"" + value + "\"";
}

inline std::string text(const std::wstring& value)
{
    std::string out;
    // The first call measures and the second fills. With the length given explicitly no
    // terminating null is counted, and an empty string gives size 0 and prints as "".
    const int size = WideCharToMultiByte(CP_UTF8, 0, value.data(), int(value.size()), nullptr, 0, nullptr, nullptr);
    out.resize(size_t(size > 0 ? size : 0));
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, value.data(), int(value.size()), out.data(), size, nullptr, nullptr);
    return "\"" + out + "\"";
}

inline std::string text(const char* value)
{
    return text(std::string(value));
}

inline std::string text(const wchar_t* value)
{
    return text(std::wstring(value));
}

// The fallback for other types; it compiles only for a T that has a stream operator.
template <typename T>
std::string text(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

template <typename T>
std::string text(const std::vector<T>& values)
{
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i)
        out += (i ? ", " : "") + text(values[i]);
    return out + "]";
}

inline void fail(const char* file, int line, const std::string& what)
{
    ++state().failures;
    std::printf("  FAIL %s (%s:%d): %s\n", state().current.c_str(), file, line, what.c_str());
    // Flushed at once, so that the line is not lost if the test crashes afterwards.
    std::fflush(stdout);
}

template <typename A, typename B>
bool equal(const A& actual, const B& expected, const char* file, int line, const char* expression)
{
    if (actual == expected)
        return true;
    fail(file, line, std::string(expression) + ": got " + text(actual) + ", expected " + text(expected));
    return false;
}

struct Test
{
    std::string name;
    std::function<void()> body;
};

// Runs every test; the process's exit code.
inline int run(const std::vector<Test>& tests)
{
    int passed = 0;
    int failed = 0;
    for (const Test& test : tests) {
        state().current = test.name;
        // The count runs on over all tests, so only its change tells about this one: 3 before and
        // 5 after is a single failed test.
        const int before = state().failures;
        test.body();
        const bool ok = state().failures == before;
        std::printf("%s %s\n", ok ? "PASS" : "FAIL", test.name.c_str());
        std::fflush(stdout);
        ok ? ++passed : ++failed;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

// Runs the thread's messages until `done` holds or `timeoutMs` passed.
inline bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > end)
            return false;
        MSG message;
        // The queue is emptied before waiting, because the wait below wakes for new input and not
        // for messages already looked at.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // The wait ends after 20 ms even without input, so a condition that changes without a
        // message is still noticed.
        if (!done())
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

} // namespace check

// Has the value of the condition, so a test can stop with `if (!CHECK(...)) return;`.
#define CHECK(condition) \
    ((condition) ? true : (check::fail(__FILE__, __LINE__, "CHECK(" #condition ")"), false))
// A braced list with commas needs parentheses around it, or the preprocessor splits it into
// further macro arguments.
#define CHECK_EQ(actual, expected) check::equal((actual), (expected), __FILE__, __LINE__, #actual " == " #expected)
