/*
 * Splits a command line with the system's parser and converts the elements to UTF-8 one by one, so
 * a failed conversion costs only that element.
 */
#include "entry_arguments.h"

#include <windows.h>
#include <shellapi.h>

std::string utf8FromUtf16(const wchar_t* text)
{
    if (!text)
        return {};
    int length = 0;
    while (length < kMaxArgumentLength && text[length] != L'\0')
        ++length;
    if (length == 0)
        return {};
    // The flag makes a lone surrogate fail instead of becoming a replacement character. The
    // explicit length keeps the terminating zero out of the size.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string out(size_t(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, out.data(), size, nullptr, nullptr) != size)
        return {};
    return out;
}

std::vector<std::string> entryArgumentsOf(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** elements = CommandLineToArgvW(commandLine, &count);
    if (!elements)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(utf8FromUtf16(elements[i]));
    // The array and its strings are one block, freed only after the copies are made.
    LocalFree(elements);
    return arguments;
}

std::vector<std::string> commandLineArguments()
{
    return entryArgumentsOf(GetCommandLineW());
}
