#include "playback/player/engine/tracks/subtitle_text.h"

#include <QRegularExpression>
#include <QStringConverter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The Windows-1256 code page, bytes 0x80 to 0xFF.
constexpr char16_t kWindows1256[128] = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686,
    0x0698, 0x0688, 0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x06A9, 0x2122, 0x0691, 0x203A,
    0x0153, 0x200C, 0x200D, 0x06BA, 0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9,
    0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F, 0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625,
    0x0626, 0x0627, 0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F, 0x0630, 0x0631, 0x0632, 0x0633,
    0x0634, 0x0635, 0x0636, 0x00D7, 0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643, 0x00E0, 0x0644,
    0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF,
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7, 0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E,
    0x200F, 0x06D2,
};

// Code units in pairs of bytes from `from`; an odd last byte is ignored.
QString decodeUtf16(const QByteArray& bytes, qsizetype from, bool littleEndian)
{
    const qsizetype units = (bytes.size() - from) / 2;
    QString out(units, Qt::Uninitialized);
    QChar* dst = out.data();
    const auto* src = reinterpret_cast<const uchar*>(bytes.constData()) + from;
    for (qsizetype i = 0; i < units; ++i) {
        const uchar a = src[2 * i];
        const uchar b = src[2 * i + 1];
        dst[i] = QChar(char16_t(littleEndian ? (b << 8 | a) : (a << 8 | b)));
    }
    return out;
}

// UTF-16 written without a byte-order mark, known by its zero bytes: the
// high byte of every ASCII character (the timing lines, digits, spaces and
// line ends) is zero, on the odd bytes for little-endian, on the even ones
// for big-endian; text in any 8-bit encoding has none. None when the bytes
// do not look so.
std::optional<bool> unmarkedUtf16(const QByteArray& bytes)
{
    const qsizetype units = bytes.size() / 2;
    if (units < 2)
        return std::nullopt;
    qsizetype zeroEven = 0;
    qsizetype zeroOdd = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        zeroEven += bytes[i] == '\0';
        zeroOdd += bytes[i + 1] == '\0';
    }
    // A quarter of the units at least, and few zero bytes on the other side.
    if (zeroOdd * 4 >= units && zeroEven * 8 <= zeroOdd)
        return true;
    if (zeroEven * 4 >= units && zeroOdd * 8 <= zeroEven)
        return false;
    return std::nullopt;
}

QString decodeWindows1256(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        dst[i] = QChar(b < 0x80 ? char16_t(b) : kWindows1256[b - 0x80]);
    }
    return out;
}

// How much of the bytes is well-formed UTF-8: the bytes of its sequences of
// two or more bytes, and the bytes that belong to no well-formed sequence
// (a stray continuation byte, a lead without its continuation, an overlong
// form, a surrogate, a sequence cut by the end).
struct Utf8Shape
{
    qsizetype good = 0;
    qsizetype bad = 0;
};

Utf8Shape utf8Shape(const QByteArray& bytes)
{
    Utf8Shape shape;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
        bool formed = more > 0 && i + more < n; // its last byte is there
        if (formed) {
            for (int k = 1; k <= more; ++k)
                formed = formed && (p[i + k] & 0xC0) == 0x80;
            // The second byte's narrower ranges: no overlong forms, no
            // surrogates, nothing past U+10FFFF.
            const uchar b = p[i + 1];
            if ((c == 0xE0 && b < 0xA0) || (c == 0xED && b > 0x9F) || (c == 0xF0 && b < 0x90) || (c == 0xF4 && b > 0x8F))
                formed = false;
        }
        if (formed) {
            shape.good += more + 1;
            i += more + 1;
        } else {
            ++shape.bad;
            ++i;
        }
    }
    return shape;
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The whitespace of "\s" (ASCII only, as the expression is not in Unicode mode).
bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

// A run of ASCII digits from `at`: its length.
qsizetype digitRun(QStringView s, qsizetype at)
{
    qsizetype n = 0;
    while (at + n < s.size() && isDigit(s[at + n]))
        ++n;
    return n;
}

// The number of the digits; none when it does not fit a 64-bit count.
std::optional<qint64> wholeNumber(QStringView digits)
{
    qint64 value = 0;
    for (const QChar c : digits) {
        const int d = c.unicode() - '0';
        if (value > (std::numeric_limits<qint64>::max() - d) / 10)
            return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

struct TimeMatch
{
    bool matched = false;
    std::optional<qint64> ms; // none: hours beyond any count
    qsizetype end = 0;        // just after the fraction's digits
};

// One time of a timing line, as the expression "(?:(\d+):)?(\d{1,2}):(\d{1,2})[,.](\d{1,3})"
// matches it at `at` (the hours form first, then the form without hours).
// The fraction takes at most three digits; `fractionEnds` asks that no
// further digit follows it (the first time, which "\s*-->" must follow).
TimeMatch matchTime(QStringView s, qsizetype at, bool fractionEnds)
{
    auto tail = [&](qsizetype p, qint64 hours, bool hoursKnown, QStringView minutes) -> TimeMatch {
        // p is at the seconds.
        const qsizetype sec = digitRun(s, p);
        if (sec < 1 || sec > 2 || p + sec >= s.size())
            return {};
        const QChar sep = s[p + sec];
        if (sep != QLatin1Char(',') && sep != QLatin1Char('.'))
            return {};
        const qsizetype f = p + sec + 1;
        const qsizetype run = digitRun(s, f);
        if (run < 1 || (fractionEnds && run > 3))
            return {};
        const qsizetype fd = std::min<qsizetype>(run, 3);
        TimeMatch m;
        m.matched = true;
        m.end = f + fd;
        if (!hoursKnown)
            return m;
        qint64 millis = *wholeNumber(s.sliced(f, fd));
        for (qsizetype i = fd; i < 3; ++i)
            millis *= 10;
        m.ms = hours * 3600000 + *wholeNumber(minutes) * 60000 + *wholeNumber(s.sliced(p, sec)) * 1000 + millis;
        return m;
    };
    const qsizetype d1 = digitRun(s, at);
    if (d1 < 1 || at + d1 >= s.size() || s[at + d1] != QLatin1Char(':'))
        return {};
    // With hours: d1 ':' minutes ':' seconds.
    const qsizetype mAt = at + d1 + 1;
    const qsizetype d2 = digitRun(s, mAt);
    if (d2 >= 1 && d2 <= 2 && mAt + d2 < s.size() && s[mAt + d2] == QLatin1Char(':')) {
        const std::optional<qint64> h = wholeNumber(s.sliced(at, d1));
        const bool fits = h && *h <= std::numeric_limits<qint64>::max() / 3600000 - 2;
        TimeMatch m = tail(mAt + d2 + 1, fits ? *h : 0, fits, s.sliced(mAt, d2));
        if (m.matched)
            return m;
    }
    // Without hours: minutes ':' seconds.
    if (d1 > 2)
        return {};
    return tail(mAt, 0, true, s.sliced(at, d1));
}

// The start and end of a timing line; none when the line is none (or its
// hours do not fit a 64-bit count).
std::optional<std::pair<qint64, qint64>> timingOf(QStringView line)
{
    qsizetype p = 0;
    while (p < line.size() && isSpace(line[p]))
        ++p;
    const TimeMatch first = matchTime(line, p, true);
    if (!first.matched)
        return std::nullopt;
    p = first.end;
    while (p < line.size() && isSpace(line[p]))
        ++p;
    if (!line.sliced(p).startsWith(QLatin1String("-->")))
        return std::nullopt;
    p += 3;
    while (p < line.size() && isSpace(line[p]))
        ++p;
    const TimeMatch second = matchTime(line, p, false);
    if (!second.matched || !first.ms || !second.ms)
        return std::nullopt;
    return std::pair(*first.ms, *second.ms);
}

// Markup as subtitle files write it: SubRip and WebVTT tags ("<i>",
// "</b>", "<font color=...>", "<c.yellow>", "<v Roger>") and WebVTT
// timestamps ("<00:01.500>"), and brace override blocks ("{\an8}"). Other
// text between angle brackets ("<<Previously>>") is the subtitle's own.
const QRegularExpression& markupPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(</?(?:i|b|u|s|em|strong|font|c|v|lang|ruby|rt|span|br|sub|sup)(?:[.\s/][^<>]*)?>)"
                       R"(|<(?:\d+:)?\d{2}:\d{2}\.\d{3}>|\{\\[^}]*\})"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString withoutMarkup(QStringView line)
{
    QString out = line.toString();
    out.remove(markupPattern());
    return out;
}

// WebVTT's character references: the named ones subtitle files use and
// numeric ones. An unknown or malformed reference stays as it is.
QString withCharacterReferences(const QString& line)
{
    static const QList<QPair<QLatin1String, char16_t>> named{
        {QLatin1String("amp"), u'&'},     {QLatin1String("lt"), u'<'},      {QLatin1String("gt"), u'>'},
        {QLatin1String("nbsp"), 0x00A0},  {QLatin1String("lrm"), 0x200E},   {QLatin1String("rlm"), 0x200F},
        {QLatin1String("quot"), u'"'},    {QLatin1String("apos"), u'\''},
    };
    QString out;
    out.reserve(line.size());
    qsizetype i = 0;
    while (i < line.size()) {
        const qsizetype semicolon = line[i] == QLatin1Char('&') ? line.indexOf(QLatin1Char(';'), i + 1) : -1;
        if (semicolon < 0 || semicolon - i > 10) {
            out += line[i++];
            continue;
        }
        const QStringView name = QStringView(line).sliced(i + 1, semicolon - i - 1);
        std::optional<char32_t> decoded;
        if (name.startsWith(QLatin1Char('#'))) {
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
            bool ok = false;
            const uint code = name.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
                decoded = char32_t(code);
        } else {
            for (const auto& [key, value] : named)
                if (name == key)
                    decoded = value;
        }
        if (!decoded) {
            out += line[i++];
            continue;
        }
        out += QString::fromUcs4(&*decoded, 1);
        i = semicolon + 1;
    }
    return out;
}

// The lines of a text, split at "\r\n", "\r" and "\n".
QList<QStringView> linesOf(QStringView text)
{
    QList<QStringView> lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(text.sliced(from, i - from));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        from = i + 1;
    }
    lines.append(text.sliced(from));
    return lines;
}
} // namespace

QString decodeSubtitleBytes(const QByteArray& bytes)
{
    if (bytes.size() >= 2) {
        const uchar a = uchar(bytes[0]);
        const uchar b = uchar(bytes[1]);
        if (a == 0xFF && b == 0xFE)
            return decodeUtf16(bytes, 2, true);
        if (a == 0xFE && b == 0xFF)
            return decodeUtf16(bytes, 2, false);
    }
    if (const std::optional<bool> littleEndian = unmarkedUtf16(bytes))
        return decodeUtf16(bytes, 0, *littleEndian);
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        // A UTF-8 file with a damaged byte, or cut inside its last
        // character, stays UTF-8 (each bad byte shown as U+FFFD); only bytes
        // that are mostly not UTF-8 are read as Windows-1256, whose Persian
        // letters seldom happen to form a UTF-8 sequence.
        const Utf8Shape shape = utf8Shape(bytes);
        if (shape.good < 4 * shape.bad)
            return decodeWindows1256(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QList<SubtitleCue> parseSubtitleCues(const QString& text)
{
    const QList<QStringView> lines = linesOf(text);
    // WebVTT ends a cue only at an empty line and has character references.
    const bool webVtt = text.startsWith(QLatin1String("WEBVTT"));
    auto isCueNumber = [](QStringView line) {
        const QStringView t = line.trimmed();
        return !t.isEmpty() && digitRun(t, 0) == t.size();
    };
    auto isTiming = [](QStringView line) { return line.contains(QLatin1String("-->")) && timingOf(line); };
    QList<SubtitleCue> cues;
    qsizetype i = 0;
    while (i < lines.size()) {
        const QStringView line = lines[i++];
        // Every timing line holds "-->".
        if (!line.contains(QLatin1String("-->")))
            continue;
        const std::optional<std::pair<qint64, qint64>> times = timingOf(line);
        if (!times)
            continue;
        QStringList textLines;
        while (i < lines.size() && !(webVtt ? lines[i].isEmpty() : lines[i].trimmed().isEmpty())) {
            // A cue number with a timing line under it starts the next cue
            // (a SubRip file that lost the blank line between them).
            if (i + 1 < lines.size() && isCueNumber(lines[i]) && isTiming(lines[i + 1]))
                break;
            const QStringView taken = lines[i++];
            QString kept;
            if (taken.contains(QLatin1Char('<')) || taken.contains(QLatin1Char('{')))
                kept = withoutMarkup(taken).trimmed();
            else
                kept = taken.trimmed().toString();
            if (webVtt && kept.contains(QLatin1Char('&')))
                kept = withCharacterReferences(kept).trimmed();
            if (!kept.isEmpty())
                textLines << kept;
        }
        if (textLines.isEmpty())
            continue;
        cues.append(SubtitleCue{times->first, times->second, textLines.join(QLatin1Char('\n'))});
    }
    std::stable_sort(cues.begin(), cues.end(),
                     [](const SubtitleCue& a, const SubtitleCue& b) { return a.startMs < b.startMs; });
    return cues;
}

QString subtitleFileName(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

qint64 longestCueMs(const QList<SubtitleCue>& cues)
{
    qint64 longest = 0;
    for (const SubtitleCue& c : cues)
        longest = std::max(longest, c.endMs - c.startMs);
    return longest;
}

QString activeCueText(const QList<SubtitleCue>& cues, qint64 positionMs, double delaySeconds, qint64 longestMs)
{
    const qint64 t = positionMs - qint64(std::llround(delaySeconds * 1000));
    qsizetype from = 0;
    qsizetype to = cues.size();
    if (longestMs >= 0) {
        // Sorted by start: only cues starting in (t - longest, t] can hold t.
        auto byStart = [](const SubtitleCue& c, qint64 v) { return c.startMs < v; };
        to = std::upper_bound(cues.cbegin(), cues.cend(), t,
                              [](qint64 v, const SubtitleCue& c) { return v < c.startMs; }) - cues.cbegin();
        from = std::lower_bound(cues.cbegin(), cues.cbegin() + to, t - longestMs, byStart) - cues.cbegin();
    }
    QString out;
    bool first = true;
    for (qsizetype i = from; i < to; ++i) {
        const SubtitleCue& c = cues[i];
        if (c.startMs <= t && t < c.endMs) {
            if (!first)
                out += QLatin1Char('\n');
            out += c.text;
            first = false;
        }
    }
    return out;
}
