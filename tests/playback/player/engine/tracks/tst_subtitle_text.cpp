// Subtitle files as text: decoding by mark, UTF-8 and Windows-1256,
// cue parsing, the file name, the cue text at a position, and the figures
// of a large file.
#include "playback/player/engine/tracks/subtitle_text.h"

#include <QElapsedTimer>
#include <QtTest>

// Lets a list of cues be stored in a QVariant, which is how test data columns carry it from a
// _data() function to QFETCH.
Q_DECLARE_METATYPE(QList<SubtitleCue>)

namespace {
SubtitleCue cue(qint64 start, qint64 end, const QString& text)
{
    return SubtitleCue{start, end, text};
}
} // namespace

// Checks the path of a subtitle file from raw bytes to the text on the screen:
// decodeSubtitleBytes() gives a string, parseSubtitleCues() turns it into cues sorted by start,
// and activeCueText() picks the text for a position. The first tests take one step each with small
// tables, filesInTheWild() runs the first two steps together, and the last test runs the whole
// path on a large file.
class TestSubtitleText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        // After the mark, 41 00 is "A". The single 42 is half a unit and is dropped.
        QTest::newRow("utf16 le, odd last byte") << QByteArray::fromHex("fffe410042") << QStringLiteral("A");
        QTest::newRow("utf16 be, odd last byte") << QByteArray::fromHex("feff00410042") << QStringLiteral("AB");
        // The units D83D and DF3C form one character, U+1F73C, whose UTF-8 bytes are F0 9F 9C BC.
        // The decoder has to swap the bytes of each unit but keep the order of the pair.
        QTest::newRow("utf16 le surrogate pair") << QByteArray::fromHex("fffe3dd83cdf")
                                                 << QString::fromUtf8("\xf0\x9f\x9c\xbc");
        QTest::newRow("utf16 be surrogate pair") << QByteArray::fromHex("feffd83ddf3c")
                                                 << QString::fromUtf8("\xf0\x9f\x9c\xbc");
        QTest::newRow("only the mark") << QByteArray::fromHex("fffe") << QString();
        // Only the first mark is taken off. A second one is content and stays as U+FEFF.
        QTest::newRow("utf8 mark removed once") << QByteArray::fromHex("efbbbfefbbbf41")
                                                << QString(QChar(0xFEFF)) + QLatin1Char('A');
        QTest::newRow("utf8 persian") << QString::fromUtf8("سلام").toUtf8() << QStringLiteral("سلام");
        // In UTF-8, E9 opens a three-byte character, and here nothing follows it. The file
        // therefore falls back to Windows-1256, where E9 is "é".
        QTest::newRow("single e9 is windows-1256") << QByteArray::fromHex("e9") << QStringLiteral("é");
        // Bytes that are mostly not UTF-8 are Windows-1256 throughout.
        QTest::newRow("whole file falls back") << QByteArray::fromHex("c3a9e9")
                                               << QStringLiteral("أ©é");
        // A UTF-8 file with a bad byte, or cut inside its last character,
        // keeps every other character.
        const QString persian = QStringLiteral("سلام، حالت چطور است؟\nخوبم");
        // The first three letters take two bytes each, so the bad byte at 6 falls between the
        // third and the fourth. It becomes one U+FFFD and the letters on both sides survive.
        QTest::newRow("utf8 with one bad byte")
            << persian.toUtf8().insert(6, '\xff') << QString(persian.left(3) + QChar(0xFFFD) + persian.mid(3));
        // The last letter takes two bytes. Without its second byte it becomes a single U+FFFD.
        QTest::newRow("utf8 cut inside its last character")
            << persian.toUtf8().chopped(1) << QString(persian.chopped(1) + QChar(0xFFFD));
        // Windows-1256 Persian whose letters happen to form a few UTF-8 pairs
        // ("اک" is C7 98) is still Windows-1256.
        QTest::newRow("windows-1256 with pairs that look like utf-8")
            << QByteArray::fromHex("c7983ac7982ae1e6ed") << QStringLiteral("اک:اک*لوي");
        // C0 AF would be "/" in a needlessly long form, which UTF-8 forbids. The two bytes are
        // read as two Windows-1256 characters instead.
        QTest::newRow("overlong utf8 is malformed") << QByteArray::fromHex("c0af") << QStringLiteral("ہ¯");
        // ED is the Arabic yeh "ي" in this code page, and the decoder leaves it so instead of
        // turning it into the Persian "ی".
        QTest::newRow("windows-1256 persian letters") << QByteArray::fromHex("8198c1ed")
                                                      << QStringLiteral("پکءي");
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeSubtitleBytes(bytes), text);
    }

    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<SubtitleCue>>("cues");
        // A fraction is filled up with zeros on the right: ",5" is 500 ms and ",25" is 250 ms, not
        // 5 and 25. The hour field may be missing.
        QTest::newRow("fractions padded right") << QStringLiteral("1\n00:01,5 --> 00:02,25\nHi\n")
                                                << QList<SubtitleCue>{cue(1500, 2250, QStringLiteral("Hi"))};
        // 1 h, 2 min, 3 s and 4 ms are 3600000 + 120000 + 3000 + 4 = 3723004. A point separates
        // the fraction as well as a comma does.
        QTest::newRow("hours") << QStringLiteral("1:02:03.004 --> 1:02:04.000\nx")
                               << QList<SubtitleCue>{cue(3723004, 3724000, QStringLiteral("x"))};
        // Minutes may pass 59 when there is no hour field: 75 × 60000 = 4500000.
        QTest::newRow("minutes above 59") << QStringLiteral("75:00,000 --> 75:01,000\nlate")
                                          << QList<SubtitleCue>{cue(4500000, 4501000, QStringLiteral("late"))};
        // Three cues go in and two come out: the middle one has no text left once its tags are
        // removed, so it is dropped.
        QTest::newRow("tags and override blocks")
            << QStringLiteral("00:00:01,000 --> 00:00:02,000\n{\\an8}Hello\n\n00:00:03,000 --> 00:00:04,000\n<i></i>\n\n"
                              "00:00:05,000 --> 00:00:06,000\na\n<b>b</b>\n")
            << QList<SubtitleCue>{cue(1000, 2000, QStringLiteral("Hello")), cue(5000, 6000, QStringLiteral("a\nb"))};
        // The header and the note make no cue, the settings after the end time are ignored, and
        // the spaces around the text are trimmed.
        QTest::newRow("webvtt header and settings")
            << QStringLiteral("WEBVTT\n\nNOTE x\n\n00:01.000 --> 00:02.000 align:start line:0\n  text  \n")
            << QList<SubtitleCue>{cue(1000, 2000, QStringLiteral("text"))};
        // A lone CR ends a line just as CRLF does, and both kinds may occur in one file.
        QTest::newRow("crlf and cr line ends")
            << QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\none\r\n\r\n2\r00:00:03,000 --> 00:00:04,000\rtwo\r")
            << QList<SubtitleCue>{cue(1000, 2000, QStringLiteral("one")), cue(3000, 4000, QStringLiteral("two"))};
        // A timing line starts a new cue after a blank line, or after a number line as in
        // filesInTheWild(). Directly under text it is kept as text, so a single cue comes out.
        QTest::newRow("timing line without a blank line before is text")
            << QStringLiteral("00:00:01,000 --> 00:00:02,000\none\n00:00:03,000 --> 00:00:04,000\ntwo\n")
            << QList<SubtitleCue>{
                   cue(1000, 2000, QStringLiteral("one\n00:00:03,000 --> 00:00:04,000\ntwo"))};
        // The cues come out ordered by start time, whatever their order in the file.
        QTest::newRow("unsorted") << QStringLiteral("00:00:05,000 --> 00:00:06,000\nb\n\n00:00:01,000 --> 00:00:02,000\na\n")
                                  << QList<SubtitleCue>{cue(1000, 2000, QStringLiteral("a")),
                                                        cue(5000, 6000, QStringLiteral("b"))};
        // Twenty digits don't fit into a 64-bit number. That cue is left out with its text, and
        // parsing goes on with the next one.
        QTest::newRow("hour field too long for 64 bits")
            << QStringLiteral("99999999999999999999:00:01,000 --> 00:00:02,000\nlost\n\n00:00:03,000 --> 00:00:04,000\nkept\n")
            << QList<SubtitleCue>{cue(3000, 4000, QStringLiteral("kept"))};
        // Persian digits are digits to Unicode too, so a parser that asks only for "a digit" would
        // accept this line.
        QTest::newRow("not ascii digits") << QStringLiteral("۰۰:۰۱,۰۰۰ --> ۰۰:۰۲,۰۰۰\nx\n") << QList<SubtitleCue>{};
        QTest::newRow("empty") << QString() << QList<SubtitleCue>{};
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(QList<SubtitleCue>, cues);
        const QList<SubtitleCue> got = parseSubtitleCues(text);
        // QCOMPARE leaves the function when it fails, so the loop below can't read past the end of
        // a shorter result.
        QCOMPARE(got.size(), cues.size());
        for (int i = 0; i < cues.size(); ++i) {
            QCOMPARE(got[i].startMs, cues[i].startMs);
            QCOMPARE(got[i].endMs, cues[i].endMs);
            QCOMPARE(got[i].text, cues[i].text);
        }
    }

    // Files as they are found in the wild, from their bytes to their cues.
    void filesInTheWild_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<SubtitleCue>>("cues");
        // Writes each UTF-16 unit as two bytes in the chosen order and adds no mark, so the rows
        // can test both with and without one.
        auto utf16 = [](const QString& text, bool littleEndian) {
            QByteArray out;
            for (const QChar c : text) {
                const char hi = char(c.unicode() >> 8);
                const char lo = char(c.unicode() & 0xFF);
                out.append(littleEndian ? lo : hi);
                out.append(littleEndian ? hi : lo);
            }
            return out;
        };
        // Digits and line ends have a zero high byte in UTF-16 while Persian letters don't, so the
        // files made from this text mix both kinds of unit.
        const QString twoCues = QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nسلام\n\n2\n00:00:03,000 --> 00:00:04,000\nدو\n");
        const QList<SubtitleCue> twoCuesParsed{cue(1000, 2000, QStringLiteral("سلام")), cue(3000, 4000, QStringLiteral("دو"))};
        // A number with a timing line right under it opens a new cue even without a blank line,
        // and the "2" doesn't end up in the text of the first cue.
        QTest::newRow("srt missing the blank line between cues")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\none\n2\n00:00:03,000 --> 00:00:04,000\ntwo\n")
            << QList<SubtitleCue>{cue(1000, 2000, QStringLiteral("one")), cue(3000, 4000, QStringLiteral("two"))};
        QTest::newRow("a number without a timing line under it is text")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n42\nmore\n") << QList<SubtitleCue>{cue(1000, 2000, QStringLiteral("42\nmore"))};
        // Named, decimal and hexadecimal references are resolved: 1587 is "س" and hex 644 is "ل".
        // An unknown name, or a name without its semicolon, stays as written.
        QTest::newRow("webvtt character references")
            << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\nTom &amp; Jerry &lt;3&gt; a&nbsp;b &lrm;x&rlm; &#1587;&#x644; &bogus; &amp\n")
            << QList<SubtitleCue>{cue(1000, 2000,
                                      QStringLiteral("Tom & Jerry <3> a\u00A0b \u200Ex\u200F سل &bogus; &amp"))};
        // Tags have to be removed before references are resolved. In the other order the resolved
        // "<i>" would be taken for markup and vanish.
        QTest::newRow("a reference to a tag shows the tag")
            << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\n&lt;i&gt;literal&lt;/i&gt;\n")
            << QList<SubtitleCue>{cue(1000, 2000, QStringLiteral("<i>literal</i>"))};
        // Without the WEBVTT header, references are plain text and stay as they are.
        QTest::newRow("srt text keeps ampersands")
            << QByteArray("00:00:01,000 --> 00:00:02,000\nR&amp;B\n") << QList<SubtitleCue>{cue(1000, 2000, QStringLiteral("R&amp;B"))};
        // Angle brackets alone don't make a tag: neither an unknown word between them nor "< 2 >"
        // is removed.
        QTest::newRow("angle brackets that are no markup")
            << QByteArray("00:00:01,000 --> 00:00:02,000\n<<Previously>> on the show\n1 < 2 > 0\n")
            << QList<SubtitleCue>{cue(1000, 2000, QStringLiteral("<<Previously>> on the show\n1 < 2 > 0"))};
        // Tag names match in either case, and a timestamp in angle brackets is removed like a tag.
        // The override block goes too, although this is a WebVTT file.
        QTest::newRow("tags with attributes, classes, voices and timestamps")
            << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\n<font color=\"#ffff00\">a</font> <c.yellow.bg>b</c> "
                          "<v Roger Bingham>c</v> <00:01.500>d <I>e</I>{\\an8}\n")
            << QList<SubtitleCue>{cue(1000, 2000, QStringLiteral("a b c d e"))};
        // In WebVTT only a truly empty line ends a cue. The line of spaces doesn't end it, and it
        // leaves no empty line in the text.
        QTest::newRow("webvtt whitespace-only line inside a cue")
            << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\none\n \t \ntwo\n\n00:03.000 --> 00:04.000\nthree\n")
            << QList<SubtitleCue>{cue(1000, 2000, QStringLiteral("one\ntwo")), cue(3000, 4000, QStringLiteral("three"))};
        // Without the header the same kind of line does end the cue. "two" then has no timing line
        // of its own and is lost.
        QTest::newRow("srt whitespace-only line ends a cue")
            << QByteArray("00:00:01,000 --> 00:00:02,000\none\n \ntwo\n") << QList<SubtitleCue>{cue(1000, 2000, QStringLiteral("one"))};
        QTest::newRow("utf-16 le without a mark") << utf16(twoCues, true) << twoCuesParsed;
        QTest::newRow("utf-16 be without a mark") << utf16(twoCues, false) << twoCuesParsed;
        QTest::newRow("utf-16 le with a mark") << QByteArray::fromHex("fffe") + utf16(twoCues, true) << twoCuesParsed;
        // Guards the detection of UTF-16 without a mark: the same text in UTF-8 must not be
        // mistaken for it.
        QTest::newRow("utf-8 stays utf-8") << twoCues.toUtf8() << twoCuesParsed;
    }
    void filesInTheWild()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<SubtitleCue>, cues);
        QCOMPARE(parseSubtitleCues(decodeSubtitleBytes(bytes)), cues);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("unix") << QStringLiteral("/home/a/film.fa.srt") << QStringLiteral("film.fa.srt");
        // A backslash separates folders on whatever system the test runs.
        QTest::newRow("windows") << QStringLiteral("C:\\subs\\film.vtt") << QStringLiteral("film.vtt");
        QTest::newRow("mixed") << QStringLiteral("a\\b/c.srt") << QStringLiteral("c.srt");
        QTest::newRow("bare") << QStringLiteral("c.srt") << QStringLiteral("c.srt");
    }
    void fileNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(subtitleFileName(path), name);
    }

    void activeCues_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<double>("delay");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << qint64(2500) << 0.0 << QStringLiteral("one\ntwo");
        // The delay is taken off the position: 2500 − 1000 = 1500, where only the first cue is
        // showing.
        QTest::newRow("positive delay shows later") << qint64(2500) << 1.0 << QStringLiteral("one");
        // 2500 + 1000 = 3500, which is past the end of the first cue.
        QTest::newRow("negative delay shows earlier") << qint64(2500) << -1.0 << QStringLiteral("two");
        QTest::newRow("end is exclusive") << qint64(3000) << 0.0 << QStringLiteral("two");
        QTest::newRow("start is inclusive") << qint64(1000) << 0.0 << QStringLiteral("one");
        QTest::newRow("nothing") << qint64(500) << 0.0 << QString();
        // 0.4 ms rounds to no delay. Unrounded, the position would be 999.6, just before the cue
        // starts, and nothing would show.
        QTest::newRow("delay rounded to ms") << qint64(1000) << 0.0004 << QStringLiteral("one");
    }
    void activeCues()
    {
        QFETCH(qint64, position);
        QFETCH(double, delay);
        QFETCH(QString, text);
        const QList<SubtitleCue> cues{cue(1000, 3000, QStringLiteral("one")), cue(2000, 4000, QStringLiteral("two"))};
        QCOMPARE(activeCueText(cues, position, delay), text);
        // The longest cue's length is only a hint that limits the search, so the answer must be
        // the same as without it.
        QCOMPARE(activeCueText(cues, position, delay, longestCueMs(cues)), text);
    }

    // A long cue among short ones is still found by the bounded search.
    void longCueAmongShortOnes()
    {
        QList<SubtitleCue> cues{cue(0, 100000, QStringLiteral("long"))};
        for (int i = 1; i < 100; ++i)
            cues << cue(i * 1000, i * 1000 + 500, QString::number(i));
        // The longest cue lasts 100000 ms, so at 50200 the search still has to look back as far as
        // the cue that starts at 0.
        const qint64 longest = longestCueMs(cues);
        QCOMPARE(activeCueText(cues, 50200, 0, longest), QStringLiteral("long\n50"));
        // The fiftieth short cue ended at 50500 and the next starts at 51000, so only the long one
        // is left.
        QCOMPARE(activeCueText(cues, 50700, 0, longest), QStringLiteral("long"));
    }

    // The figures: a SubRip file of 20 000 cues decoded and parsed, and the
    // cue text at a position.
    void largeFileFigures()
    {
        QByteArray file;
        for (int i = 0; i < 20000; ++i) {
            const qint64 s = i * 2000;
            // Formats milliseconds as a SubRip time: 3723004 becomes 01:02:03,004.
            auto t = [](qint64 ms) {
                return QStringLiteral("%1:%2:%3,%4")
                    .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
                    .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
                    .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                    .arg(ms % 1000, 3, 10, QLatin1Char('0'));
            };
            // The first arg() fills both places of %1, the cue number and its mention in the text.
            // Each cue lasts 1.5 s and is followed by a gap of 0.5 s.
            file += QStringLiteral("%1\n%2 --> %3\nزیرنویس شماره‌ی %1 <i>کج</i>\n\n")
                        .arg(i + 1)
                        .arg(t(s), t(s + 1500))
                        .toUtf8();
        }
        QElapsedTimer timer;
        timer.start();
        const QList<SubtitleCue> cues = parseSubtitleCues(decodeSubtitleBytes(file));
        const qint64 parseMs = timer.elapsed();
        QCOMPARE(cues.size(), 20000);
        const qint64 longest = longestCueMs(cues);
        timer.restart();
        int shown = 0;
        // The delay of −0.25 s moves each position to 350 ms after a multiple of 4000, which is
        // inside a cue, so each lookup has a text to find.
        for (int i = 0; i < 10000; ++i)
            shown += activeCueText(cues, qint64(i) * 4000 + 100, -0.25, longest).isEmpty() ? 0 : 1;
        const double perUpdateUs = double(timer.nsecsElapsed()) / 1000.0 / 10000.0;
        QVERIFY(shown > 0);
        // The times are only printed. No limit is set on them, so a slow machine doesn't fail the
        // test.
        qInfo("decode and parse of %d bytes, 20000 cues: %lld ms; cue text per position: %.2f us",
              int(file.size()), parseMs, perUpdateUs);
    }
};

// Needs no widgets or screen, so it runs with a core application only.
QTEST_GUILESS_MAIN(TestSubtitleText)
#include "tst_subtitle_text.moc"
