// Keeps the layout honest: every file under app/ belongs to one layer or
// feature by its folder, and may include only what ranks below it. Also
// checks that libmpv's headers stay in the mpv adapter and that service
// paths are written only by the service areas and the app state.
//
// Usage: qv-layering SOURCE_DIR   (exit 1 and one line per fault)

#include <algorithm>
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
// The libmpv wrappers whose headers name libmpv's types; others use the
// adapter's factory header.
const std::regex kMpvWrapperInclude(R"re(^\s*#\s*include\s*"playback/mpv/mpv_(library|media_player)\.h")re");

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: qv-layering SOURCE_DIR\n";
        return 2;
    }
    const fs::path root = fs::path(argv[1]);
    int faults = 0;
    int files = 0;
    auto fault = [&](const fs::path& file, int line, const std::string& what) {
        std::cout << fs::relative(file, root).generic_string() << ":" << line << ": " << what << "\n";
        ++faults;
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
            if (inApp) {
                unit = unitOf(rel.substr(4));
                if (!unit || !isKnownUnit(*unit)) {
                    fault(path, 1, "file has no place in the layout");
                    continue;
                }
            }

            std::ifstream in(path, std::ios::binary);
            std::stringstream buffer;
            buffer << in.rdbuf();
            const std::string text = buffer.str();

            std::stringstream lines(text);
            int lineNo = 0;
            for (std::string line; std::getline(lines, line);) {
                ++lineNo;
                if (!inMpvAdapter && std::regex_search(line, kMpvInclude))
                    fault(path, lineNo, "libmpv header outside app/playback/mpv");
                if (!inMpvAdapter && std::regex_search(line, kMpvWrapperInclude))
                    fault(path, lineNo, "libmpv wrapper header outside app/playback/mpv (use mpv_factory.h)");
                std::smatch m;
                if (!inApp || !std::regex_search(line, m, kQuoteInclude))
                    continue;
                const std::string target = m[1];
                if (target.find('/') == std::string::npos)
                    continue; // a file beside it (moc output and the like)
                auto targetUnit = unitOf(target);
                if (!targetUnit || !isKnownUnit(*targetUnit)) {
                    fault(path, lineNo, "include of \"" + target + "\", which has no place in the layout");
                    continue;
                }
                if (!mayInclude(*unit, *targetUnit))
                    fault(path, lineNo,
                          *unit + " may not include " + *targetUnit + " (\"" + target + "\")");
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

    std::cout << files << " files checked, " << faults << " faults\n";
    return faults == 0 ? 0 : 1;
}
