// Keeps the layout honest: every file under app/ belongs to one layer or
// feature by its folder, and may include only what ranks below it; inside a
// feature its folders are ranked too. Also checks that libmpv's headers stay
// in the mpv adapter, that service paths are written only by the service
// areas and the app state, that the program reads JSON only through
// core/base's one reader, and that the look's raw numbers (text styles and
// white tints given as numbers, file-local metric constants) stay in
// kit/tokens and the folders' style files: the files that still hold some
// are listed, each with its count, in raw_look_allow_list.txt beside this
// file, and none of them may grow.
//
// Usage: qv-layering SOURCE_DIR   (exit 1 and one line per fault)
//        qv-layering --self-test  (plants faults in a small tree and checks
//                                  that each one is reported)
//        qv-layering --write-allow-list SOURCE_DIR
//                                 (writes today's raw look counts into the
//                                  allow-list, after a merge or a move)

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The generic kit in its order; folders of one rank may not include each other.
const std::map<std::string, int> kKitRanks = {
    {"kit/tokens", 0},   {"kit/paint", 1},    {"kit/motion", 2}, {"kit/style", 2},
    {"kit/text", 3},     {"kit/images", 3},   {"kit/controls", 4},
    {"kit/lists", 5},    {"kit/layers", 5},   {"kit/forms", 6},
};

// The core stack, bottom-up.
const std::vector<std::string> kStack = {"core/base", "core/models", "core/service",
                                         "library/downloads", "core/state"};

const std::set<std::string> kCoreFeatures = {"core/intro", "core/signin", "core/account",
                                             "core/support"};
const std::set<std::string> kTopFeatures = {"catalogue", "playback", "library", "admin"};

// The unit a path under app/ belongs to: a layer ("core/base", "kit/text"), a
// feature ("core/signin", "playback", "admin"), or nothing when it has no place.
std::optional<std::string> unitOf(const std::string& appRelative)
{
    std::vector<std::string> parts;
    std::stringstream ss(appRelative);
    for (std::string part; std::getline(ss, part, '/');)
        parts.push_back(part);
    if (parts.size() < 2)
        return std::nullopt;
    const std::string top = parts[0];
    if (top == "core" || top == "kit") {
        if (parts.size() < 3)
            return std::nullopt; // loose in the subsystem folder
        return top + "/" + parts[1];
    }
    if (top == "library" && parts.size() >= 3 && parts[1] == "downloads")
        return std::string("library/downloads");
    if (kTopFeatures.count(top))
        return top;
    return std::nullopt;
}

bool isKnownUnit(const std::string& unit)
{
    return kKitRanks.count(unit) || unit == "kit/media" || kCoreFeatures.count(unit)
        || kTopFeatures.count(unit) || unit == "core/chrome" || unit == "core/shell"
        || std::find(kStack.begin(), kStack.end(), unit) != kStack.end();
}

int stackRank(const std::string& unit)
{
    auto it = std::find(kStack.begin(), kStack.end(), unit);
    return it == kStack.end() ? -1 : int(it - kStack.begin());
}

bool isFeature(const std::string& unit)
{
    return kCoreFeatures.count(unit) || kTopFeatures.count(unit);
}

bool isKit(const std::string& unit) { return unit.rfind("kit/", 0) == 0; }

// The folders inside a feature, ranked: a folder includes only folders of its
// feature with a lower rank (never one of the same rank, never one above).
// Every folder of a ranked feature needs its own row (a nested folder too; a
// row naming the feature's folder ranks its loose files); rows of folders
// that do not exist yet cost nothing.
const std::map<std::string, int> kFeatureFolderRanks = {
    // The player: the engine (with its track logic) below the panels, the
    // panels below the screen, the screen below the opener at the top. The
    // party's session and views, and the mpv adapter that implements the
    // engine's media player, sit between.
    {"playback/party", 0},
    {"playback/player/engine/tracks", 0},
    {"playback/player/engine", 1},
    {"playback/mpv", 2},
    {"playback/player/panels", 3},
    {"playback/player/screen", 4},
    {"playback/player", 5}, // the opener

    // The catalogue: a title's comments and episodes below its screen; the
    // title below search and the hero, those below the rows, the rows below
    // browsing (home, feeds, collections).
    {"catalogue/title/comments", 0},
    {"catalogue/title/episodes", 0},
    {"catalogue/title", 1},
    {"catalogue/search", 2},
    {"catalogue/hero", 2},
    {"catalogue/rows", 3},
    {"catalogue/browse", 4},

    // The library: its screens side by side over library/downloads (a layer
    // of the core stack, without widgets), the library tab above them.
    {"library/downloads_screen", 1},
    {"library/download_chooser", 1},
    {"library/playlists", 1},
    {"library/history", 1},
    {"library/notifications", 1},
    {"library", 2},

    // The staff panel: its kit below every area; areas that open another
    // area's picker or editor above it; the dashboard at the top.
    {"admin/kit", 0},
    {"admin/picker", 1},
    {"admin/sources", 1},
    {"admin/moderation", 1},
    {"admin/users", 1},
    {"admin/home", 2},
    {"admin/crawler", 2},
    {"admin/blog", 2},
    {"admin/title_editor", 2},
    {"admin/genres", 3},
    {"admin/titles", 3},
    {"admin/dashboard", 4},
};

// Includes inside a feature that its folder moves still have to sort out
// (from folder, to folder). Delete a row as soon as the move it waits for
// has landed; the check then holds for that pair too.
const std::set<std::pair<std::string, std::string>> kNotYetSorted = {
};

// The mpv wrappers' own headers, private to app/playback/mpv/ once the rest
// of the program creates the media player and the video view through the
// adapter's factory header.
const std::set<std::string> kMpvPrivateHeaders = {"playback/mpv/mpv_library.h",
                                                  "playback/mpv/mpv_media_player.h"};

struct Rules {
    const std::map<std::string, int>& featureFolderRanks = kFeatureFolderRanks;
    const std::set<std::pair<std::string, std::string>>& notYetSorted = kNotYetSorted;
    bool mpvWrappersPrivate = true;
    // Files allowed to hold raw look numbers, with how many.
    std::map<std::string, int> rawLookAllowed = {};
};

bool isRankedFeature(const Rules& rules, const std::string& unit)
{
    return std::any_of(rules.featureFolderRanks.begin(), rules.featureFolderRanks.end(),
                       [&](const auto& row) {
                           return row.first == unit || row.first.rfind(unit + "/", 0) == 0;
                       });
}

// The row of a feature's folder (app-relative, no file name); every folder,
// nested ones included, has its own row.
std::optional<std::string> featureFolderOf(const Rules& rules, const std::string& folder)
{
    if (rules.featureFolderRanks.count(folder))
        return folder;
    return std::nullopt;
}

std::string folderOf(const std::string& appRelative)
{
    const size_t slash = appRelative.rfind('/');
    return slash == std::string::npos ? std::string() : appRelative.substr(0, slash);
}

bool mayInclude(const std::string& from, const std::string& to)
{
    if (from == to || from == "core/shell")
        return true;
    if (int f = stackRank(from); f >= 0) {
        int t = stackRank(to);
        return t >= 0 && t < f;
    }
    if (auto f = kKitRanks.find(from); f != kKitRanks.end()) {
        if (to == "core/base")
            return true;
        auto t = kKitRanks.find(to);
        return t != kKitRanks.end() && t->second < f->second;
    }
    if (from == "kit/media")
        return to == "core/base" || to == "core/models" || kKitRanks.count(to);
    if (from == "core/chrome")
        return stackRank(to) >= 0 || isKit(to);
    if (isFeature(from))
        return stackRank(to) >= 0 || isKit(to) || to == "core/chrome";
    return false;
}

// String literals of a source text, outside comments, with their line numbers.
std::vector<std::pair<int, std::string>> stringLiterals(const std::string& text)
{
    std::vector<std::pair<int, std::string>> out;
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            --i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) {
                if (text[i] == '\n')
                    ++line;
                ++i;
            }
            ++i;
        } else if (c == '\'') {
            ++i;
            while (i < text.size() && text[i] != '\'') {
                if (text[i] == '\\')
                    ++i;
                ++i;
            }
        } else if (c == '"') {
            if (i > 0 && text[i - 1] == 'R') { // raw string: R"d( ... )d"
                size_t open = text.find('(', i);
                std::string delim = ")" + text.substr(i + 1, open - i - 1) + "\"";
                size_t close = text.find(delim, open);
                if (close == std::string::npos)
                    break;
                std::string body = text.substr(open + 1, close - open - 1);
                out.emplace_back(line, body);
                line += int(std::count(body.begin(), body.end(), '\n'));
                i = close + delim.size() - 1;
                continue;
            }
            std::string body;
            ++i;
            while (i < text.size() && text[i] != '"' && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    body += text[i];
                    ++i;
                }
                body += text[i];
                ++i;
            }
            out.emplace_back(line, body);
        }
    }
    return out;
}

const std::regex kServicePath(
    R"(^/(api/v1|auth|me|admin|titles|tickets|notifications|playlists|search|subtitles|reports|comments|parties|party|genres|blog|image|episodes|feeds|collections|stats)([/?<]|$)|^/home[/?])");
const std::regex kQuoteInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
const std::regex kMpvInclude(R"(^\s*#\s*include\s*<mpv/)");
// A JSON text read past core/base's reader (and so past its limits): the
// JSON library's own parsers, a JSON literal, or Qt's reader.
const std::regex kJsonParse(
    R"((\b(Json|json|ordered_json|basic_json\s*<[^;]*>)\s*::\s*(parse|accept|sax_parse|from_cbor|from_msgpack|from_ubjson|from_bson|from_bjdata)\s*\()|\b(nlohmann::detail::parser|QJsonDocument::fromJson|operator\s*>>)\b|"_json\b)");


// ---- the look's raw numbers ----

const char* const kRawLookAllowListPath = "tests/layering/raw_look_allow_list.txt";

// Where the look's numbers belong: kit/tokens, and each folder's style file
// (a file named style.h/.cpp, or one whose name ends in _style.h/.cpp).
bool mayHoldRawLook(const std::string& rel)
{
    if (rel.rfind("app/kit/tokens/", 0) == 0)
        return true;
    const std::string stem = fs::path(rel).stem().string();
    return stem == "style" || (stem.size() > 6 && stem.compare(stem.size() - 6, 6, "_style") == 0);
}

// The text with its comments and the insides of its string and character
// literals blanked out (line breaks kept).
std::string codeOnly(const std::string& text)
{
    std::string out = text;
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n')
                out[k] = ' ';
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const size_t end = text.find('\n', i);
            blank(i, end == std::string::npos ? text.size() : end);
            i = end == std::string::npos ? text.size() : end;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? text.size() : end + 2;
            blank(i, stop);
            i = stop - 1;
        } else if (c == '"' && i > 0 && text[i - 1] == 'R') {
            const size_t open = text.find('(', i);
            if (open == std::string::npos)
                break;
            const std::string delim = ")" + text.substr(i + 1, open - i - 1) + "\"";
            const size_t close = text.find(delim, open);
            const size_t stop = close == std::string::npos ? text.size() : close + delim.size();
            blank(i + 1, stop - 1);
            i = stop - 1;
        } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
            // A quote after a hex digit is a digit separator (1'000), not a literal.
            size_t k = i + 1;
            while (k < text.size() && text[k] != c && text[k] != '\n')
                k += text[k] == '\\' ? 2 : 1;
            blank(i + 1, k);
            i = k;
        }
    }
    return out;
}

// A number written in the code (not a digit inside a name).
const std::regex kNumberLiteral(R"((^|[^A-Za-z0-9_.])\.?[0-9])");
const std::regex kRawLookCall(R"(\b(textStyle|whiteAt)\s*\()");
// A file-local constant holding a number; counts, limits and durations are
// not the look's metrics and may stay where they are used.
const std::regex kLocalConstant(
    R"(^\s*(static\s+)?(inline\s+)?(constexpr|const)\s+(int|qreal|double|float|auto)\s+(k[A-Za-z0-9_]*)\s*=\s*-?[0-9][0-9.']*[fF]?\s*;)");
const std::regex kNotAMetric(R"((Ms|Limit|Count|Least|Most|Lines|Units|Items|Index|Code|Digits|Length|Entries|Redirects|Seconds|PageSize|Cap)$)");

// The lines of the look's raw numbers in one file's code: each call of
// textStyle or whiteAt whose first argument holds a number, and each
// file-local metric constant.
std::vector<int> rawLookLines(const std::string& text)
{
    const std::string code = codeOnly(text);
    std::vector<int> out;
    std::stringstream lines(code);
    int lineNo = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNo;
        std::smatch m;
        if (std::regex_search(line, m, kLocalConstant) && !std::regex_search(m[5].str(), kNotAMetric))
            out.push_back(lineNo);
        for (auto it = std::sregex_iterator(line.begin(), line.end(), kRawLookCall); it != std::sregex_iterator(); ++it) {
            // The first argument: up to its comma or the call's closing parenthesis.
            size_t k = size_t(it->position() + it->length());
            int depth = 0;
            std::string argument;
            for (; k < line.size(); ++k) {
                const char c = line[k];
                if ((c == ',' || c == ')') && depth == 0)
                    break;
                depth += c == '(' ? 1 : c == ')' ? -1 : 0;
                argument += c;
            }
            if (std::regex_search(argument, kNumberLiteral))
                out.push_back(lineNo);
        }
    }
    return out;
}

using RawLookCounts = std::map<std::string, int>;

// "path count" lines; '#' starts a comment.
RawLookCounts readAllowList(const fs::path& file)
{
    RawLookCounts out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::stringstream fields(line);
        std::string path;
        int count = 0;
        if (fields >> path >> count)
            out[path] = count;
    }
    return out;
}

// Today's raw look numbers of every file under app/ that may not hold them.
RawLookCounts countRawLook(const fs::path& root)
{
    RawLookCounts out;
    if (!fs::exists(root / "app"))
        return out;
    for (const auto& entry : fs::recursive_directory_iterator(root / "app")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        if (mayHoldRawLook(rel))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        if (const size_t n = rawLookLines(buffer.str()).size())
            out[rel] = int(n);
    }
    return out;
}

int writeAllowList(const fs::path& root)
{
    const RawLookCounts counts = countRawLook(root);
    std::ofstream out(root / kRawLookAllowListPath);
    out << "# Files under app/ that still hold raw look numbers outside kit/tokens and the\n"
           "# style files, with how many each may hold: textStyle(<number>...),\n"
           "# whiteAt(<number>...) and file-local metric constants (constexpr int kGap = 12;).\n"
           "# A file may only go down. Move a folder's numbers into tokens or its style\n"
           "# file, then regenerate: build/bin/qv-layering --write-allow-list .\n";
    int total = 0;
    for (const auto& [path, count] : counts) {
        out << path << " " << count << "\n";
        total += count;
    }
    if (!out) {
        std::cerr << "cannot write " << (root / kRawLookAllowListPath).string() << "\n";
        return 2;
    }
    std::cout << counts.size() << " files, " << total << " raw look numbers written to "
              << kRawLookAllowListPath << "\n";
    return 0;
}

} // namespace

namespace {

// Checks the tree under `root`; returns one line per fault ("path:line: what").
std::vector<std::string> checkTree(const fs::path& root, const Rules& rules, int* filesChecked)
{
    std::vector<std::string> faults;
    int files = 0;
    auto fault = [&](const fs::path& file, int line, const std::string& what) {
        faults.push_back(fs::relative(file, root).generic_string() + ":" + std::to_string(line)
                         + ": " + what);
    };

    for (const char* top : {"app", "host", "tools", "tests"}) {
        if (!fs::exists(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const fs::path path = entry.path();
            const std::string ext = path.extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            ++files;
            const std::string rel = fs::relative(path, root).generic_string();
            const bool inApp = rel.rfind("app/", 0) == 0;
            // The adapter, its tests, and the benchmark's bare libmpv program
            // that the player is measured against.
            const bool inMpvAdapter = rel.rfind("app/playback/mpv/", 0) == 0
                || rel.rfind("tests/playback/mpv/", 0) == 0 || rel == "tools/bench/bench_player.cpp";

            std::optional<std::string> unit;
            std::optional<std::string> featureFolder;
            if (inApp) {
                unit = unitOf(rel.substr(4));
                if (!unit || !isKnownUnit(*unit)) {
                    fault(path, 1, "file has no place in the layout");
                    continue;
                }
                if (isRankedFeature(rules, *unit)) {
                    featureFolder = featureFolderOf(rules, folderOf(rel.substr(4)));
                    if (!featureFolder) {
                        fault(path, 1, "folder has no rank inside " + *unit);
                        continue;
                    }
                }
            }

            std::ifstream in(path, std::ios::binary);
            std::stringstream buffer;
            buffer << in.rdbuf();
            const std::string text = buffer.str();

            // Everything the program and its tools run; the tests read their own fixtures.
            const bool mustUseJsonReader = rel.rfind("tests/", 0) != 0 && rel.rfind("app/core/base/", 0) != 0;

            std::stringstream lines(text);
            int lineNo = 0;
            for (std::string line; std::getline(lines, line);) {
                ++lineNo;
                if (mustUseJsonReader) {
                    const std::string code = line.substr(0, line.find("//"));
                    if (std::regex_search(code, kJsonParse))
                        fault(path, lineNo, "JSON read outside core/base's reader (parseJsonBytes)");
                }
                if (!inMpvAdapter && std::regex_search(line, kMpvInclude))
                    fault(path, lineNo, "libmpv header outside app/playback/mpv");
                std::smatch m;
                if (!std::regex_search(line, m, kQuoteInclude))
                    continue;
                const std::string target = m[1];
                if (rules.mpvWrappersPrivate && !inMpvAdapter && kMpvPrivateHeaders.count(target))
                    fault(path, lineNo, "\"" + target + "\" is private to app/playback/mpv");
                if (!inApp)
                    continue;
                if (target.find('/') == std::string::npos)
                    continue; // a file beside it (moc output and the like)
                auto targetUnit = unitOf(target);
                if (!targetUnit || !isKnownUnit(*targetUnit)) {
                    fault(path, lineNo, "include of \"" + target + "\", which has no place in the layout");
                    continue;
                }
                if (!mayInclude(*unit, *targetUnit)) {
                    fault(path, lineNo,
                          *unit + " may not include " + *targetUnit + " (\"" + target + "\")");
                    continue;
                }
                if (!featureFolder || *targetUnit != *unit)
                    continue;
                const auto targetFolder = featureFolderOf(rules, folderOf(target));
                if (!targetFolder) {
                    fault(path, lineNo, "include of \"" + target + "\", whose folder has no rank inside "
                              + *unit);
                    continue;
                }
                if (*targetFolder == *featureFolder
                    || rules.notYetSorted.count({*featureFolder, *targetFolder}))
                    continue;
                const int from = rules.featureFolderRanks.at(*featureFolder);
                const int to = rules.featureFolderRanks.at(*targetFolder);
                if (to >= from)
                    fault(path, lineNo,
                          *featureFolder + " may not include " + *targetFolder
                              + (to == from ? " beside it" : " above it") + " (\"" + target + "\")");
            }

            if (inApp && !mayHoldRawLook(rel)) {
                const std::vector<int> raw = rawLookLines(text);
                const auto allowed = rules.rawLookAllowed.find(rel);
                const int mayHold = allowed == rules.rawLookAllowed.end() ? 0 : allowed->second;
                if (int(raw.size()) > mayHold) {
                    std::string where;
                    for (int n : raw)
                        where += (where.empty() ? "" : ", ") + std::to_string(n);
                    fault(path, raw.front(),
                          "raw look numbers: " + std::to_string(raw.size()) + " (lines " + where + "), allowed "
                              + std::to_string(mayHold) + "; take them from kit/tokens or the folder's style file");
                }
            }

            const bool mayWritePaths = inApp
                && (unit == "core/service" || unit == "core/state");
            if (inApp && !mayWritePaths) {
                for (const auto& [lineNo, literal] : stringLiterals(text)) {
                    // The image proxy's addresses are pictures, read by the
                    // base's address functions, not requests.
                    if (unit == "core/base" && literal.rfind("/api/v1/image", 0) == 0)
                        continue;
                    if (std::regex_search(literal, kServicePath))
                        fault(path, lineNo, "service path \"" + literal
                                  + "\" outside core/service and core/state");
                }
            }
        }
    }

    if (filesChecked)
        *filesChecked = files;
    return faults;
}

// Plants one file per case in a fresh tree and checks that the checker
// reports exactly the planted faults.
int selfTest()
{
    struct Case {
        std::string file;     // under the planted tree
        std::string include;  // the one include it holds
        std::string expected; // a piece of its fault; empty: must pass
        std::string code = {}; // a line of code after the include
    };
    const std::vector<Case> cases = {
        // Inside a feature: up, sideways, out of a nested folder into its parent.
        {"app/catalogue/title/up.h", "catalogue/rows/row_strip.h",
         "catalogue/title may not include catalogue/rows above it"},
        {"app/catalogue/search/sideways.h", "catalogue/hero/hero_card.h",
         "catalogue/search may not include catalogue/hero beside it"},
        {"app/catalogue/title/comments/up.h", "catalogue/title/title_texts.h",
         "catalogue/title/comments may not include catalogue/title above it"},
        {"app/playback/player/engine/up.h", "playback/player/screen/seek_bar.h",
         "playback/player/engine may not include playback/player/screen above it"},
        {"app/playback/player/panels/up.h", "playback/player/screen/seek_bar.h",
         "playback/player/panels may not include playback/player/screen above it"},
        {"app/library/history/sideways.h", "library/playlists/playlist_card.h",
         "library/history may not include library/playlists beside it"},
        {"app/admin/kit/up.h", "admin/users/users_page.h",
         "admin/kit may not include admin/users above it"},
        // Down is fine, and so is a file beside it in its own folder.
        {"app/catalogue/browse/down.h", "catalogue/rows/row_strip.h", ""},
        {"app/catalogue/title/down.h", "catalogue/title/episodes/episode_list.h", ""},
        {"app/playback/player/screen/down.h", "playback/player/engine/tracks/track_labels.h", ""},
        {"app/playback/player/opener.cpp", "playback/player/screen/player_screen_page.h", ""},
        {"app/library/playlists/down.h", "library/downloads/download_manager.h", ""},
        // A folder without a rank, as a home and as a target.
        {"app/catalogue/misc/loose.h", "core/base/json.h", "folder has no rank inside catalogue"},
        {"app/catalogue/browse/into_unranked.h", "catalogue/misc/loose.h",
         "whose folder has no rank inside catalogue"},
        // Between features the old rule still holds.
        {"app/catalogue/title/across.h", "playback/player/open_player.h",
         "catalogue may not include playback"},
        // The mpv wrappers' headers stay in their folder.
        {"app/core/shell/mpv_outside.cpp", "playback/mpv/mpv_media_player.h",
         "is private to app/playback/mpv"},
        {"tests/core/shell/mpv_outside.cpp", "playback/mpv/mpv_library.h",
         "is private to app/playback/mpv"},
        {"app/playback/mpv/mpv_inside.cpp", "playback/mpv/mpv_library.h", ""},
        // JSON is read through core/base's reader only (the tests read their fixtures).
        {"app/core/models/reads_json.cpp", "core/base/json.h", "JSON read outside core/base's reader",
         "Json read(const std::string& t) { return Json::parse(t, nullptr, false); }"},
        {"tools/probe/reads_nlohmann.cpp", "core/base/json.h", "JSON read outside core/base's reader",
         "auto v = nlohmann::ordered_json::parse(text);"},
        {"app/playback/party/reads_qt_json.cpp", "core/base/json.h", "JSON read outside core/base's reader",
         "const auto d = QJsonDocument::fromJson(bytes);"},
        {"app/core/base/json_reader.cpp", "core/base/json.h", "",
         "return Json::parse(b, e, nullptr, false);"},
        {"tests/core/base/reads_fixture.cpp", "core/base/json.h", "", "const Json j = Json::parse(text);"},
        {"app/core/models/mentions_json.cpp", "core/base/json.h", "", "// not Json::parse(text): parseJsonBytes"},
        // The look's numbers: only in kit/tokens and the style files, or
        // within a file's allowance.
        {"app/catalogue/rows/raw_text.cpp", "kit/tokens/tokens.h", "raw look numbers: 1 (lines 3), allowed 0",
         "auto s = textStyle(13, 400);"},
        {"app/catalogue/rows/raw_text_choice.cpp", "kit/tokens/tokens.h", "raw look numbers: 1 (lines 3)",
         "auto s = textStyle(compact ? 12.5 : 14, 700);"},
        {"app/admin/kit/raw_white.cpp", "kit/tokens/tokens.h", "raw look numbers: 1 (lines 3)",
         "p.setBrush(whiteAt(0.08));"},
        {"app/admin/kit/raw_white_choice.cpp", "kit/tokens/tokens.h", "raw look numbers: 1 (lines 3)",
         "p.setBrush(whiteAt(hovered() ? .2 : .1));"},
        {"app/library/history/raw_gap.cpp", "kit/tokens/tokens.h", "raw look numbers: 1 (lines 3)",
         "constexpr int kGap = 12;"},
        {"app/library/history/raw_share.h", "kit/tokens/tokens.h", "raw look numbers: 1 (lines 3)",
         "    static constexpr qreal kBar = 0.5;"},
        {"app/core/chrome/grew.cpp", "kit/tokens/tokens.h", "raw look numbers: 2 (lines 3, 3), allowed 1",
         "auto a = whiteAt(0.1); auto b = textStyle(12);"},
        {"app/core/chrome/within.cpp", "kit/tokens/tokens.h", "",
         "auto a = whiteAt(0.1); auto b = textStyle(12);"},
        {"app/kit/tokens/tokens_inside.cpp", "kit/tokens/tokens.h", "", "constexpr int kGap = 12;"},
        {"app/catalogue/rows/section_style.h", "kit/tokens/tokens.h", "", "auto s = textStyle(13, 400);"},
        {"app/admin/kit/style.cpp", "kit/tokens/tokens.h", "", "p.setBrush(whiteAt(0.08));"},
        {"app/catalogue/rows/named.cpp", "kit/tokens/tokens.h", "",
         "auto s = textStyle(kTitleSize, 700, Palette::text); auto w = whiteAt(kTint); auto t = textStyle(s2);"},
        {"app/catalogue/rows/a_duration.cpp", "kit/tokens/tokens.h", "", "constexpr int kFadeMs = 200;"},
        {"app/catalogue/rows/a_limit.cpp", "kit/tokens/tokens.h", "", "static constexpr int kRecentLimit = 50;"},
        {"app/catalogue/rows/a_count.cpp", "kit/tokens/tokens.h", "", "constexpr int kPageSize = 20;"},
        {"app/catalogue/rows/comment.cpp", "kit/tokens/tokens.h", "",
         "auto s = label(\"textStyle(13\"); // not whiteAt(0.1) nor textStyle(12)"},
        {"tests/catalogue/rows/tst_raw.cpp", "kit/tokens/tokens.h", "", "auto s = textStyle(13, 400);"},
    };

    std::string pattern = (fs::temp_directory_path() / "qv-layering-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::cerr << "cannot make a temporary folder\n";
        return 2;
    }
    const fs::path root = pattern;
    for (const auto& c : cases) {
        fs::create_directories((root / c.file).parent_path());
        std::ofstream(root / c.file) << "#pragma once\n#include \"" << c.include << "\"\n" << c.code << "\n";
    }
    // The target ranking, without the pairs still waiting for their moves.
    const std::set<std::pair<std::string, std::string>> nothingPending;
    Rules rules{.notYetSorted = nothingPending,
                .mpvWrappersPrivate = true,
                .rawLookAllowed = {{"app/core/chrome/grew.cpp", 1}, {"app/core/chrome/within.cpp", 2}}};
    const auto faults = checkTree(root, rules, nullptr);
    fs::remove_all(root);

    int wrong = 0;
    for (const auto& c : cases) {
        std::vector<std::string> mine;
        for (const auto& line : faults)
            if (line.rfind(c.file + ":", 0) == 0)
                mine.push_back(line);
        const bool ok = c.expected.empty()
            ? mine.empty()
            : mine.size() == 1 && mine.front().find(c.expected) != std::string::npos;
        if (!ok) {
            ++wrong;
            std::cout << "planted " << c.file << " -> \"" << c.include << "\": expected "
                      << (c.expected.empty() ? "no fault" : "\"" + c.expected + "\"") << ", got";
            for (const auto& line : mine)
                std::cout << "\n    " << line;
            std::cout << (mine.empty() ? " none\n" : "\n");
        }
    }
    std::cout << cases.size() << " planted cases, " << wrong << " wrong\n";
    return wrong == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write-allow-list")
        return writeAllowList(fs::path(argv[2]));
    if (argc != 2) {
        std::cerr << "usage: qv-layering SOURCE_DIR | --self-test | --write-allow-list SOURCE_DIR\n";
        return 2;
    }
    if (std::string(argv[1]) == "--self-test")
        return selfTest();
    int files = 0;
    const fs::path root(argv[1]);
    Rules rules;
    rules.rawLookAllowed = readAllowList(root / kRawLookAllowListPath);
    const auto faults = checkTree(root, rules, &files);
    for (const auto& line : faults)
        std::cout << line << "\n";
    int shrinkable = 0;
    const RawLookCounts today = countRawLook(root);
    for (const auto& [path, count] : rules.rawLookAllowed) {
        const auto it = today.find(path);
        shrinkable += (it == today.end() ? 0 : it->second) < count;
    }
    if (shrinkable)
        std::cout << shrinkable << " files hold fewer raw look numbers than allowed: "
                  << "qv-layering --write-allow-list SOURCE_DIR shrinks the list\n";
    std::cout << files << " files checked, " << faults.size() << " faults\n";
    return faults.empty() ? 0 : 1;
}
