// The subtitle search and the subtitle files it finds. The hits are made up
// from the query (nothing is stored): five per page, the Persian ones over
// two pages, the English ones on one; a query holding "nothing" finds none.
// The files come in every encoding the client reads, and a few file ids
// answer with errors, with and without a JSON body.
#include "router.h"
#include "service_state.h"

#include <QString>

#include <string>

namespace {

// Answers subtitle searches with hits computed on the spot and serves the files from fixed byte
// strings. A search builds the full list of hits for its query, cuts one page out of it and sends
// that; each hit carries a file id, which the download handler maps to bytes. Requests share no
// changing state, so no lock is taken and the same request gives the same answer every time. Bad
// input leaves a handler by throwing HttpError.
const std::string kApi = "/api/v1";
constexpr int kPageSize = 5;

const std::string kSrt = "1\n00:00:01,000 --> 00:00:04,000\n"
                         "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85\xd8\x8c \xd8\xa7\xdb\x8c\xd9\x86 \xdb\x8c\xda\xa9 "
                         "\xd8\xb2\xdb\x8c\xd8\xb1\xd9\x86\xd9\x88\xdb\x8c\xd8\xb3 \xd8\xa2\xd8\xb2\xd9\x85\xd8\xa7"
                         "\xdb\x8c\xd8\xb4\xdb\x8c \xd8\xa7\xd8\xb3\xd8\xaa.\n\n"
                         "2\n00:00:05,000 --> 00:00:08,500\n<i>Second line</i>\n\n"
                         "3\n00:00:10,000 --> 00:00:14,000\n{\\an8}The end \xf0\x9f\x8e\xac\n";

const std::string kVtt = "WEBVTT\n\nNOTE made up\n\n00:01.000 --> 00:04.000 align:center\nFirst cue\n\n"
                         "00:05.000 --> 00:08.500\n<b>Second</b> cue\n";

// The SubRip text above in Windows-1256 (Arabic yeh for the Persian one).
const std::string kWindows1256 = "\x31\x0d\x0a\x30\x30\x3a\x30\x30\x3a\x30\x31\x2c\x30\x30\x30\x20\x2d\x2d\x3e\x20\x30\x30\x3a\x30\x30\x3a\x30\x34\x2c\x30\x30\x30\x0d\x0a\xd3\xe1\xc7\xe3\xa1\x20\xc7\xed\xe4\x20\xed\x98\x20\xd2\xed\xd1\xe4\xe6\xed\xd3\x20\xc2\xd2\xe3\xc7\xed\xd4\xed\x20\xc7\xd3\xca\x2e\x0d\x0a\x0d\x0a\x32\x0d\x0a\x30\x30\x3a\x30\x30\x3a\x30\x35\x2c\x30\x30\x30\x20\x2d\x2d\x3e\x20\x30\x30\x3a\x30\x30\x3a\x30\x38\x2c\x35\x30\x30\x0d\x0a\x3c\x69\x3e\xce\xd8\x20\xcf\xe6\xe3\x3c\x2f\x69\x3e\x0d\x0a\x0d\x0a\x33\x0d\x0a\x30\x30\x3a\x30\x30\x3a\x31\x30\x2c\x30\x30\x30\x20\x2d\x2d\x3e\x20\x30\x30\x3a\x30\x30\x3a\x31\x34\x2c\x30\x30\x30\x0d\x0a\x81\xc7\xed\xc7\xe4\x20\x90\x8d\x20\x8e\x0d\x0a";

// Goes through QString so that characters above U+FFFF become surrogate pairs, then writes each
// 16-bit unit byte by byte, which keeps the result independent of the machine's own byte order.
// The byte order mark comes first: a text starting with "1" gives ff fe 31 00 in little endian and
// fe ff 00 31 in big endian.
std::string utf16(const std::string& utf8, bool littleEndian)
{
    const std::u16string units = QString::fromStdString(utf8).toStdU16String();
    std::string out = littleEndian ? std::string("\xff\xfe", 2) : std::string("\xfe\xff", 2);
    for (const char16_t u : units) {
        const char hi = char(u >> 8);
        const char lo = char(u & 0xff);
        out += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
}

// The file of an id; false for an unknown id.
bool subtitleFile(long long id, std::string& bytes)
{
    // Ids 101 to 104 hold one text in different encodings. 107 counts as found although its
    // content is no subtitle, so a download can succeed and still fail to parse. For an unknown id
    // bytes stays untouched.
    switch (id) {
    case 101: bytes = kSrt; return true;
    case 102: bytes = "\xef\xbb\xbf" + kSrt; return true;
    case 103: bytes = utf16(kSrt, true); return true;
    case 104: bytes = utf16(kSrt, false); return true;
    case 105: bytes = kWindows1256; return true;
    case 106: bytes = kVtt; return true;
    case 107: bytes = "this is no subtitle file\n"; return true;
    default: return false;
    }
}

void search(Ctx& c)
{
    const std::string q = svc::trim(c.req.get_param_value("q"));
    if (q.empty())
        throw HttpError(400, "invalid_query", "عبارت جست‌وجو خالی است.");
    std::string language = c.req.get_param_value("language");
    if (language != "fa" && language != "en")
        language = "all";
    // atoi gives 0 for a missing or non-numeric page, which the next check turns into page 1.
    int page = std::atoi(c.req.get_param_value("page").c_str());
    if (page < 1)
        page = 1;
    const std::string year = c.req.get_param_value("year");
    const std::string season = c.req.get_param_value("season");
    const std::string episode = c.req.get_param_value("episode");
    // Year 1999, season 1 and episode 2 give " 1999 S1E2"; a season without an episode, or the
    // reverse, is ignored.
    std::string tag = year.empty() ? std::string() : " " + year;
    if (!season.empty() && !episode.empty())
        tag += " S" + season + "E" + episode;

    // Every hit of the query, in order: seven Persian, three English.
    Json hits = Json::array();
    if (svc::searchFold(q).find("nothing") == std::string::npos) {
        auto add = [&](const std::string& lang, int n) {
            // The ids wrap after six: n = 6 gives 106 and n = 7 gives 101 again, so several hits
            // share a file and 107 is never offered by a search.
            const long long fileId = 101 + (n - 1) % 6;
            hits.push_back(Json{{"file_id", fileId},
                                {"name", q + "." + lang + "." + std::to_string(n) + ".srt"},
                                {"language", lang},
                                {"release", q + tag + " WEB-DL " + std::to_string(n)},
                                {"downloads", 1000 - n * 37}});
        };
        if (language != "en")
            for (int n = 1; n <= 7; ++n)
                add("fa", n);
        if (language != "fa")
            for (int n = 1; n <= 3; ++n)
                add("en", n);
    }
    const int total = static_cast<int>(hits.size());
    // Rounds up: 7 hits give 2 pages, 3 give 1, and no hits give 0 although page is still at least
    // 1.
    const int pages = (total + kPageSize - 1) / kPageSize;
    Json items = Json::array();
    // Page 2 of 7 hits sends indexes 5 and 6. A page past the end is no error: it sends an empty
    // list.
    for (int i = (page - 1) * kPageSize; i < total && i < page * kPageSize; ++i)
        items.push_back(hits[i]);
    svc::sendData(c.res, Json{{"items", items}, {"page", page}, {"total_pages", pages}});
}

void download(Ctx& c)
{
    const long long id = std::atoll(c.req.get_param_value("file_id").c_str());
    // These two ids fill in the response themselves instead of throwing, so their errors carry
    // plain text or no content.
    if (id == 901) {
        c.res.status = 500;
        c.res.set_content("internal failure", "text/plain");
        return;
    }
    if (id == 902) {
        c.res.status = 503;
        return;
    }
    std::string bytes;
    if (!subtitleFile(id, bytes))
        throw HttpError(404, "not_found", "زیرنویس پیدا نشد.");
    c.res.status = 200;
    // The content type is the same for every id, WebVTT included, so the format can only be told
    // from the bytes.
    c.res.set_content(bytes, "application/x-subrip");
}

} // namespace

void registerSubtitleRoutes(Router& r)
{
    r.add("GET", kApi + "/subtitles/search", search);
    r.add("GET", kApi + "/subtitles/download", download);
}
