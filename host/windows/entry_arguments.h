#pragma once
// The program's command line as the engine's entry arguments, in UTF-8.
#include <string>
#include <vector>

// The longest element converted, in UTF-16 code units.
inline constexpr int kMaxArgumentLength = 32767;

// `text` in UTF-8: no text gives "", its length is taken up to its zero but at
// most kMaxArgumentLength units, and text that is not valid UTF-16 (or
// converts to nothing) gives "".
std::string utf8FromUtf16(const wchar_t* text);

// `commandLine` split as the system splits a program's command line, without
// its first element (the program's own path), each element in UTF-8 (an
// element that cannot be converted is "" in its place). A command line that
// cannot be split gives no arguments.
std::vector<std::string> entryArgumentsOf(const wchar_t* commandLine);

// The arguments of this process's own command line.
std::vector<std::string> commandLineArguments();
