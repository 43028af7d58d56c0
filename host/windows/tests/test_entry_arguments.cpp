// The command line as the engine's entry arguments, and the project record.
#include "check.h"
#include "entry_arguments.h"
#include "project.h"

namespace {

struct Row
{
    const char* name;
    std::wstring commandLine;
    std::vector<std::string> expected;
};

// Each expected list leaves out the program's own name, the first element of the command line.
std::vector<Row> rows()
{
    // The first half of a surrogate pair. The row that uses it puts an ordinary "b" after it,
    // which makes the element invalid UTF-16.
    const std::wstring lone{L'\xD800'};
    return {
        {"no arguments", L"\"C:\\Program Files\\Quorvane\\quorvane.exe\"", {}},
        {"own path only, unquoted", L"quorvane.exe", {}},
        {"plain arguments", L"quorvane.exe --route /home x", {"--route", "/home", "x"}},
        {"quoted argument with a blank", L"quorvane.exe \"a b\" c", {"a b", "c"}},
        {"empty quoted argument", L"quorvane.exe \"\" last", {"", "last"}},
        {"escaped quote", L"quorvane.exe \"say \\\"hi\\\"\"", {"say \"hi\""}},
        {"Persian and beyond the BMP", L"quorvane.exe \x0641\x06CC\x0644\x0645 \xD83C\xDFAC",
         {"\xD9\x81\xDB\x8C\xD9\x84\xD9\x85", "\xF0\x9F\x8E\xAC"}},
        {"invalid UTF-16 becomes empty in its place", L"quorvane.exe a " + lone + L"b c", {"a", "", "c"}},
        {"cap at 32,767 units", L"quorvane.exe " + std::wstring(40000, L'a') + L" z",
         {std::string(32767, 'a'), "z"}},
    };
}

void argumentTable()
{
    for (const Row& row : rows()) {
        // The runner sets only the test's name; adding the row's name lets a FAIL line tell which
        // row broke.
        check::state().current = std::string("argumentTable: ") + row.name;
        CHECK_EQ(entryArgumentsOf(row.commandLine.c_str()), row.expected);
    }
    check::state().current = "argumentTable";
}

void conversionOfOneElement()
{
    // Null is accepted and gives the same result as an empty string.
    CHECK_EQ(utf8FromUtf16(nullptr), std::string());
    CHECK_EQ(utf8FromUtf16(L""), std::string());
    CHECK_EQ(utf8FromUtf16(L"abc"), std::string("abc"));
    // A pair cut by the cap is no longer valid UTF-16.
    const std::wstring cut = std::wstring(32766, L'a') + L"\xD83C\xDFAC";
    // 32,766 letters and a pair make 32,768 units. The cap of 32,767 keeps only the first half of
    // the pair, and the whole result becomes empty, not just its end.
    CHECK_EQ(utf8FromUtf16(cut.c_str()), std::string());
    const std::wstring fits = std::wstring(32765, L'a') + L"\xD83C\xDFAC";
    // Here 32,765 letters and the pair are exactly 32,767 units, so the pair survives and takes
    // four bytes in UTF-8. The result of 32,769 bytes shows that the cap counts UTF-16 units, not
    // bytes.
    CHECK_EQ(utf8FromUtf16(fits.c_str()).size(), size_t(32765 + 4));
}

void projectRecord()
{
    const engine::Project project = programProject({"--route", "a b", ""});
    CHECK_EQ(project.assetsPath, std::wstring(L"data\\assets"));
    CHECK_EQ(project.icuDataPath, std::wstring(L"data\\icudtl.dat"));
    CHECK_EQ(project.applicationModulePath, std::wstring(L"data\\app.so"));
    CHECK_EQ(project.entryPoint, std::string());
    // The blank inside "a b" and the empty last argument have to arrive unchanged, with no
    // splitting or dropping.
    CHECK_EQ(project.entryArguments, (std::vector<std::string>{"--route", "a b", ""}));
}

void pathsResolveAgainstTheProgramFolder()
{
    // Whatever the working directory: CTest starts this test in another one.
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring folder = program;
    // Cuts the last backslash too, so the expected path below adds its own separator.
    folder.resize(folder.find_last_of(L'\\'));
    CHECK_EQ(engine::resolveProjectPath(L"data\\assets"), folder + L"\\data\\assets");
    // An absolute path is passed through and does not get the program folder in front.
    CHECK_EQ(engine::resolveProjectPath(L"C:\\elsewhere\\assets"), std::wstring(L"C:\\elsewhere\\assets"));
}

void ownCommandLine()
{
    // This test is started without arguments.
    CHECK_EQ(commandLineArguments(), std::vector<std::string>());
}

} // namespace

int main()
{
    return check::run({
        {"argumentTable", argumentTable},
        {"conversionOfOneElement", conversionOfOneElement},
        {"projectRecord", projectRecord},
        {"pathsResolveAgainstTheProgramFolder", pathsResolveAgainstTheProgramFolder},
        {"ownCommandLine", ownCommandLine},
    });
}
