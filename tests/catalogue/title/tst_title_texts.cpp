// The title page's words and choices as tables: the play label, the facts
// and the joined names, the age ratings, the episode rows' kind line and
// preferred link (the chosen audio filters even where the chips are hidden),
// the versions' labels and sizes, the rows' keys and names, and what a row's
// tap hands to the player (its finished download first) with its
// start-fraction band.
#include "catalogue/title/episodes/episode_choice.h"
#include "catalogue/title/episodes/episode_texts.h"
#include "catalogue/title/title_texts.h"
#include "core/models/models_json.h"

#include <QTest>

// Lets QtTest carry these types in its data columns and hand them back through QFETCH. The macro
// has to stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(AudioPref)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<ProgressEntry>)

namespace {
// Lets the tables write JSON with single quotes, free of escapes. All of them are replaced, so a
// text with an apostrophe in it would break the JSON.
Json js(const char* text)
{
    QByteArray bytes(text);
    bytes.replace('\'', '"');
    return parseJsonBytes(bytes);
}

// A link of one episode: kind and resolution, with or without a size.
Json link(const char* id, const char* kind, const char* resolution, int season = 1, int episode = 1,
          const char* size = "700 MB")
{
    // The size is written even when it is empty. An empty one stands for a link whose size is
    // unknown, which the version count treats in its own way.
    return Json{{"id", id}, {"kind", kind}, {"resolution", resolution}, {"size", size},
                {"season", season}, {"episode", episode}};
}

// Goes through readLink, so the tests work on links parsed from JSON and not on hand-filled
// structs.
QList<Link> links(const Json& list)
{
    QList<Link> out;
    for (const Json& l : list)
        out.append(readLink(l));
    return out;
}

// Five links of one episode but four versions: soft1080b equals soft1080 apart from its missing
// size and is merged with it. "subbed" and "softsub" both count as subtitled, so the audio filter
// leaves two dubbed or two subtitled versions.
const Json kMixed = Json::array({link("d1080", "dubbed", "1080p"), link("d720", "dubbed", "720p"),
                                 link("sub720", "subbed", "720p"), link("soft1080", "softsub", "1080p"),
                                 link("soft1080b", "softsub", "1080p", 1, 1, "")});
// Has nothing for a viewer who chose subtitles, which makes the code fall back to all the links.
const Json kDubbedOnly = Json::array({link("d720", "dubbed", "720p"), link("d480", "dubbed", "480p")});

// Builds the stored progress: the place where the viewer stopped, with its fraction, and
// optionally a fraction for single episodes under "season:episode" keys such as "1:1".
ProgressEntry entry(int season, int episode, double fraction, const QList<QPair<QString, double>>& episodes = {})
{
    ProgressEntry e;
    e.season = season;
    e.episode = episode;
    e.fraction = fraction;
    for (const auto& [key, value] : episodes)
        e.episodes.set(key, value);
    return e;
}

// Wraps the text in the Unicode marks for first strong isolate and pop directional isolate. They
// keep "۱۰۸۰p" in one piece within a right-to-left line, and the expected strings must contain
// them to match.
QString iso(const QString& text)
{
    return QChar(0x2068) + text + QChar(0x2069);
}
} // namespace

// Plain functions are tested here with neither a window nor a service. Each slot ending in _data
// fills the table for the slot of the same name, which then runs once per row.
class TestTitleTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void playLabels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withLinks");
        QTest::addColumn<std::optional<ProgressEntry>>("progress");
        QTest::addColumn<QString>("expected");
        const auto none = std::optional<ProgressEntry>();
        QTest::newRow("film, no entry") << "movie" << true << none << QStringLiteral("پخش");
        QTest::newRow("film at 0.5") << "movie" << true << std::optional(entry(0, 0, 0.5))
                                     << QStringLiteral("ادامه\u200Cی تماشا");
        // An entry at 0 counts as not started, so the film says "play" and not "continue", just as
        // it does without an entry.
        QTest::newRow("film at 0") << "movie" << true << std::optional(entry(0, 0, 0)) << QStringLiteral("پخش");
        // 0.95 is past the point where a title counts as watched, so the label goes back to a
        // plain "play".
        QTest::newRow("film at 0.95") << "movie" << true << std::optional(entry(0, 0, 0.95)) << QStringLiteral("پخش");
        // At fraction 0 the series still keeps the entry's episode, season 2 episode 3, and only
        // the verb changes from "continue" to "play".
        QTest::newRow("series at 0, s2e3") << "series" << true << std::optional(entry(2, 3, 0))
                                           << QStringLiteral("پخش فصل ۲، قسمت ۳");
        QTest::newRow("series started") << "series" << true << std::optional(entry(1, 4, 0.3))
                                        << QStringLiteral("ادامه فصل ۱، قسمت ۴");
        // Episode 5 is watched and nothing is linked after it, so the label returns to the first
        // linked episode, season 2 episode 1.
        QTest::newRow("series at 0.95: first linked") << "series" << true << std::optional(entry(2, 5, 0.95))
                                                      << QStringLiteral("پخش فصل ۲، قسمت ۱");
        QTest::newRow("series, no entry") << "series" << true << none << QStringLiteral("پخش فصل ۲، قسمت ۱");
        QTest::newRow("series without links") << "series" << false << none << QStringLiteral("پخش");
    }
    void playLabels()
    {
        QFETCH(QString, kind);
        QFETCH(bool, withLinks);
        QFETCH(std::optional<ProgressEntry>, progress);
        QFETCH(QString, expected);
        // The series lists episode 2 before episode 1, so an expected "episode 1" shows that the
        // first linked episode is found by its number and not by its place in the list.
        Json t = Json{{"id", "t"}, {"title_en", "T"}, {"kind", kind.toStdString()}};
        // The series' links start in its second season.
        if (withLinks)
            t["links"] = kind == QLatin1String("series")
                ? Json::array({link("a", "softsub", "720p", 2, 2), link("b", "softsub", "720p", 2, 1)})
                : Json::array({link("f", "softsub", "720p", 0, 0)});
        QCOMPARE(playLabel(readTitle(t), progress), expected);
    }

    void facts_data()
    {
        QTest::addColumn<Json>("title");
        QTest::addColumn<QStringList>("expected"); // "label=value"
        // Covers the order of the facts and both separators: Latin names are joined with ", ",
        // while the genres are translated first and then joined with the Persian comma.
        QTest::newRow("all, Latin names")
            << js("{'title_en':'Dune','title_fa':'تلماسه','director':'Denis V','writers':['Jon S','Eric R'],"
                  "'cast':['Tim C'],'genres':[{'name':'Drama'},{'name':'Sci-Fi'}]}")
            << QStringList{QStringLiteral("عنوان فارسی=تلماسه"), QStringLiteral("کارگردان=Denis V"),
                           QStringLiteral("نویسندگان=Jon S, Eric R"), QStringLiteral("بازیگران=Tim C"),
                           QStringLiteral("ژانر‌ها=درام، علمی تخیلی")};
        // Without an English title the Persian one is already the page's name, so repeating it as
        // a fact adds nothing. A director made of spaces counts as missing.
        QTest::newRow("Persian title equal to the name is left out")
            << js("{'title_fa':'باغ\u200cشیشه','director':'  '}") << QStringList{};
        // The zero-width non-joiner is ignored when the two titles are compared, so a difference
        // that cannot be seen does not produce a fact.
        QTest::newRow("equal apart from the joiner")
            << js("{'title_en':'باغ شیشه','title_fa':'باغ\u200c شیشه'}") << QStringList{};
        // A single Persian name is enough to switch the whole list to the Persian comma.
        QTest::newRow("one Persian name among the cast")
            << js("{'title_en':'X','cast':['Ali','کاوه']}") << QStringList{QStringLiteral("بازیگران=Ali، کاوه")};
    }
    void facts()
    {
        QFETCH(Json, title);
        QFETCH(QStringList, expected);
        QStringList got;
        // Label and value are put into one string, so a single comparison covers the texts, their
        // order and any fact too many.
        for (const TitleFact& f : titleFacts(readTitle(title)))
            got << f.first + QLatin1Char('=') + f.second;
        QCOMPARE(got, expected);
    }

    void names_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Latin") << QStringList{"Mara Quill", "Idris Vale"} << QStringLiteral("Mara Quill, Idris Vale");
        QTest::newRow("one Persian") << QStringList{"Mara", "سارا"} << QStringLiteral("Mara، سارا");
        QTest::newRow("single") << QStringList{"Lena"} << QStringLiteral("Lena");
        // An empty list gives an empty text, with no stray separator.
        QTest::newRow("none") << QStringList{} << QString();
    }
    void names()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, expected);
        QCOMPARE(joinNames(names), expected);
    }

    void ageRatings()
    {
        // The chip turns digits into Persian ones even next to Latin letters. The table leaves
        // "PG-13" as it is and converts "+18", which has no letters.
        QCOMPARE(ageRatingChipText(QStringLiteral("PG-13")), QStringLiteral("PG-۱۳"));
        QCOMPARE(ageRatingTableText(QStringLiteral("PG-13")), QStringLiteral("PG-13"));
        QCOMPARE(ageRatingTableText(QStringLiteral("+18")), QStringLiteral("+۱۸"));
    }

    void kindLines_data()
    {
        QTest::addColumn<Json>("links");
        QTest::addColumn<AudioPref>("audio");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("preferredId");
        const QString q1080 = iso(QStringLiteral("۱۰۸۰p"));
        const QString q720 = iso(QStringLiteral("۷۲۰p"));
        // The line holds the kinds, then the quality, then the count. The count is 4 and not 5
        // because the link without a size is merged into its twin.
        QTest::newRow("any, wide: four versions (the sizeless one merged)")
            << kMixed << AudioPref::any << false
            << QStringLiteral("دوبله · زیرنویس · ") + q1080 + QStringLiteral(" · ۴ نسخه") << "d1080";
        QTest::newRow("any, compact: no count") << kMixed << AudioPref::any << true
                                               << QStringLiteral("دوبله · زیرنویس · ") + q1080 << "d1080";
        // The quality shown is that of the preferred link, sub720, although soft1080 is sharper.
        // The count of 2 takes sub720 and soft1080, with soft1080b merged.
        QTest::newRow("subtitled") << kMixed << AudioPref::subtitled << false
                                   << QStringLiteral("زیرنویس · ") + q720 + QStringLiteral(" · ۲ نسخه") << "sub720";
        // No link matches the choice, so the filter is dropped and both dubbed versions are
        // described and counted.
        QTest::newRow("dubbed only, chose subtitled: all shown")
            << kDubbedOnly << AudioPref::subtitled << false
            << QStringLiteral("دوبله · ") + q720 + QStringLiteral(" · ۲ نسخه") << "d720";
        // Two links, but the second has no size and is merged with the first. One version is left,
        // and a count is shown only from two upwards.
        QTest::newRow("one version: no count")
            << Json::array({link("s", "softsub", "720p"), link("s2", "softsub", "720p", 1, 1, "")})
            << AudioPref::any << false << QStringLiteral("زیرنویس · ") + q720 << "s";
        // A raw link has no word for its kind, and without a quality the line stays empty. The
        // link is still the preferred one, so the episode can be played.
        QTest::newRow("raw without quality") << Json::array({Json{{"id", "r"}, {"kind", "raw"}}}) << AudioPref::dubbed
                                             << false << QString() << "r";
    }
    void kindLines()
    {
        QFETCH(Json, links);
        QFETCH(AudioPref, audio);
        QFETCH(bool, compact);
        QFETCH(QString, expected);
        QFETCH(QString, preferredId);
        // The column variable hides the helper of the same name, so the helper is called with the
        // leading "::".
        QCOMPARE(episodeKindLine(::links(links), audio, compact), expected);
        const std::optional<Link> preferred = preferredEpisodeLink(::links(links), audio);
        // Every row has at least one link, so a preferred one must exist. The check also guards
        // the access on the next line.
        QVERIFY(preferred);
        QCOMPARE(preferred->id, preferredId);
    }

    void sizes_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("expected");
        // Digits become Persian, the point becomes the Persian decimal sign, and a space is put
        // before the unit when the text has none.
        QTest::newRow("GB glued") << "1.5GB" << QStringLiteral("۱٫۵ گیگابایت");
        QTest::newRow("GB spaced") << "4.2 GB" << QStringLiteral("۴٫۲ گیگابایت");
        QTest::newRow("mb lower case") << "780mb" << QStringLiteral("۷۸۰ مگابایت");
        // Both numbers are converted, but only the first unit is translated; the second stays
        // "GB".
        QTest::newRow("only the first") << "1 GB / 2 GB" << QStringLiteral("۱ گیگابایت / ۲ GB");
        QTest::newRow("no unit") << "700" << QStringLiteral("۷۰۰");
        QTest::newRow("empty") << "" << QString();
    }
    void sizes()
    {
        QFETCH(QString, size);
        QFETCH(QString, expected);
        QCOMPARE(localizedSizeText(size), expected);
    }

    void versionLabelsAndKeys()
    {
        QCOMPARE(versionLabels(readLink(link("s", "softsub", "720p"))), QStringLiteral("زیرنویس"));
        QCOMPARE(versionLabels(readLink(link("d", "dubbed", "720p"))), QStringLiteral("دوبله"));
        QCOMPARE(versionLabels(readLink(link("r", "raw", "720p"))), QString());
        // A dub label on a subtitled link adds a second word. The subtitle comes first, whatever
        // else the link carries.
        Link both = readLink(link("b", "subbed", "720p"));
        both.dubLabel = QStringLiteral("Dubbed");
        QCOMPARE(versionLabels(both), QStringLiteral("زیرنویس · دوبله"));
        // The key is made of the season and then the episode, in Persian digits. The page's tests
        // find a row by this same key.
        QCOMPARE(episodeRowKey(2, 13), QStringLiteral("ف۲ ق۱۳"));
        // Both entries are episode 2, so the lookup gives the right title only if it compares the
        // season as well.
        const Title t = readTitle(js("{'episodes':[{'season':1,'episode':2,'title':'Two'},{'season':2,'episode':2,'title':'دو'}]}"));
        QCOMPARE(episodeTitleFor(t, 2, 2), QStringLiteral("دو"));
        QCOMPARE(episodeTitleFor(t, 1, 2), QStringLiteral("Two"));
        QCOMPARE(episodeTitleFor(t, 3, 1), QString());
    }

    // What a row's tap plays: chooseLink by the preferences and the chosen
    // audio, else the preferred link; and where it starts.
    void rowTaps_data()
    {
        // The first five columns are what a tap depends on: the links, the preferred quality, the
        // chosen audio, the stored fraction and a finished download. The last two are what the
        // player should get.
        QTest::addColumn<Json>("links");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<AudioPref>("audio");
        QTest::addColumn<double>("stored");
        QTest::addColumn<std::optional<QString>>("downloaded");
        QTest::addColumn<std::optional<QString>>("source");
        QTest::addColumn<double>("start");
        // One empty value serves two columns: no finished download as input, and no source as the
        // expected result.
        const std::optional<QString> none;
        // The preferences alone would pick d720, as the next row shows. The download wins over
        // them and keeps the stored start.
        QTest::newRow("a finished download first") << kMixed << "720p" << AudioPref::dubbed << 0.5
                                                   << std::optional<QString>("offline:x") << std::optional<QString>("offline:x")
                                                   << 0.5;
        QTest::newRow("preferred quality, chosen audio") << kMixed << "720p" << AudioPref::dubbed << 0.5 << none
                                                         << std::optional<QString>("d720") << 0.5;
        // The subtitled links are sub720, soft1080 and its twin, and with no preferred quality the
        // best one wins. 0.01 lies below the band's lower edge of 0.02, so playback starts at 0.
        QTest::newRow("no preference: the best of the audio") << kMixed << "" << AudioPref::subtitled << 0.01 << none
                                                              << std::optional<QString>("soft1080") << 0.0;
        // Nothing is subtitled, so the choice is made among both dubbed links, where the preferred
        // 480p picks d480. 0.95 counts as watched and starts over.
        QTest::newRow("audio without a match: all links") << kDubbedOnly << "480p" << AudioPref::subtitled << 0.95
                                                          << none << std::optional<QString>("d480") << 0.0;
        // The lower edge belongs to the band: 0.02 is kept, where 0.01 above became 0.
        QTest::newRow("start band, lower edge") << kMixed << "" << AudioPref::any << 0.02 << none
                                                << std::optional<QString>("d1080") << 0.02;
        QTest::newRow("start band, just under watched") << kMixed << "" << AudioPref::any << 0.919 << none
                                                        << std::optional<QString>("d1080") << 0.919;
        // The upper edge does not belong to the band: 0.919 is kept, 0.92 becomes 0.
        QTest::newRow("watched starts over") << kMixed << "" << AudioPref::any << 0.92 << none
                                             << std::optional<QString>("d1080") << 0.0;
        // With nothing to play the source stays empty, but the start is worked out from the
        // progress alone and is still 0.5.
        QTest::newRow("no links") << Json::array() << "" << AudioPref::any << 0.5 << none << none << 0.5;
    }
    void rowTaps()
    {
        QFETCH(Json, links);
        QFETCH(QString, quality);
        QFETCH(AudioPref, audio);
        QFETCH(double, stored);
        QFETCH(std::optional<QString>, downloaded);
        QFETCH(std::optional<QString>, source);
        QFETCH(double, start);
        // Only the quality differs from the defaults, so the rows depend on nothing else in the
        // preferences.
        PlayerPrefs prefs = defaultPlayerPrefs();
        prefs.quality = quality;
        QList<Link> list = ::links(links);
        // Sorted before the group is built, unlike in kindLines, which passes the links in the
        // table's order. The group keeps a copy, so sorting later would not reach it.
        sortLinksByQuality(list);
        const EpisodeLinks group{1, 1, list};
        // The fraction is stored twice, for the whole entry and under "1:1" for the episode, so
        // both places agree on where episode 1 of season 1 stopped.
        const EpisodePlay play = episodeRowPlay(group, prefs, audio, entry(1, 1, stored, {{"1:1", stored}}), downloaded);
        QCOMPARE(play.season, 1);
        QCOMPARE(play.episode, 1);
        QCOMPARE(play.sourceId, source);
        QCOMPARE(play.startFraction, start);
        // Without any progress entry the start is 0. This holds for every row, as it uses none of
        // the columns.
        QCOMPARE(episodeStartFraction(std::nullopt, 1, 1), 0.0);
    }
};

// Runs with a QCoreApplication only, which is enough because no widget is created, and needs no
// display.
QTEST_GUILESS_MAIN(TestTitleTexts)
#include "tst_title_texts.moc"
