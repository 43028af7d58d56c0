/*
 * Pins down how service JSON becomes titles, users, player preferences, links, seasons, dates and
 * progress entries, and how some of these are written back. The table-driven slots pass a short
 * JSON text through js() and a reader, then turn one field into text, so a single QString
 * comparison covers fields of different types. The slots on order, grouping and round trips
 * compare the resulting structures directly. They share the service origin, set before the first
 * test runs, which relative play URLs are resolved against. One slot also switches the
 * process-wide time zone, so it collects its results first and checks them afterwards.
 */
#include "core/service/api_client.h"
#include "core/models/models.h"
#include "core/models/progress_entry.h"
#include "kit/tokens/tokens.h"

#include <QTest>
#include <ctime>

namespace {
// Builds test input through the same kind of parsed value the readers take. The replacement is
// blind: an apostrophe inside a text would become a quote and break the JSON, while real double
// quotes pass through unchanged, so both styles can be mixed in one text.
Json js(const QString& text)
{
    // Single quotes stand for double quotes.
    const Json v = parseJsonBytes(QString(text).replace(QLatin1Char('\''), QLatin1Char('"')).toUtf8());
    // A typo in a row must stop the run here. Otherwise a reader that tolerates odd input could
    // return its defaults and the row might pass for the wrong reason.
    if (v.is_discarded())
        qFatal("bad JSON in test: %s", qPrintable(text));
    return v;
}

// The separator makes empty items visible: a list of "Drama" and "" gives "Drama|". An empty list
// and a list holding one empty text both give "".
QString listText(const QStringList& l) { return l.join(QLatin1Char('|')); }

// One field of a title as a text, for table-driven checks.
QString titleField(const Title& t, const QString& field)
{
    if (field == QLatin1String("id")) return t.id;
    if (field == QLatin1String("titleEn")) return t.titleEn;
    if (field == QLatin1String("titleFa")) return t.titleFa;
    if (field == QLatin1String("overview")) return t.overview;
    if (field == QLatin1String("kind")) return enumText(t.kind);
    if (field == QLatin1String("year")) return QString::number(t.year);
    // QString::number prints a double in its shortest general form with up to six significant
    // digits, so 8.0 is compared as "8" and 7.5 as "7.5".
    if (field == QLatin1String("imdbRating")) return QString::number(t.imdbRating);
    if (field == QLatin1String("genres")) return listText(t.genres);
    if (field == QLatin1String("genreSlugs")) return listText(t.genreSlugs);
    if (field == QLatin1String("cast")) return listText(t.cast);
    // The marker keeps a missing poster apart from one that is present but empty, which would
    // print as "".
    if (field == QLatin1String("posterUrl")) return t.posterUrl ? *t.posterUrl : QStringLiteral("<none>");
    // Links, seasons and related titles are reduced to their counts; their contents and order are
    // checked in separate slots.
    if (field == QLatin1String("links")) return QString::number(t.links.size());
    if (field == QLatin1String("seasons")) return QString::number(t.seasons.size());
    if (field == QLatin1String("related")) return QString::number(t.related.size());
    if (field == QLatin1String("hasDubbed")) return t.hasDubbed ? QStringLiteral("true") : QStringLiteral("false");
    if (field == QLatin1String("has4K")) return t.has4K ? QStringLiteral("true") : QStringLiteral("false");
    if (field == QLatin1String("views")) return QString::number(t.views);
    // qFatal ends the process, so a misspelt field name in a row cannot turn into an empty text
    // that happens to match. It also means no return value is needed after it.
    qFatal("unknown field %s", qPrintable(field));
}

// Counterpart of titleField for player preferences; a new field needs a branch here before a row
// can name it.
QString prefsField(const PlayerPrefs& p, const QString& field)
{
    if (field == QLatin1String("audio")) return enumText(p.audio);
    if (field == QLatin1String("quality")) return p.quality;
    if (field == QLatin1String("subtitleScale")) return QString::number(p.subtitleScale);
    if (field == QLatin1String("subtitleFontSize")) return QString::number(p.subtitleFontSize);
    if (field == QLatin1String("subtitleFont")) return p.subtitleFont;
    // Colours are printed in hexadecimal without padding, so 255 is compared as "ff" and not as
    // "000000ff".
    if (field == QLatin1String("subtitleColor")) return QString::number(p.subtitleColor, 16);
    if (field == QLatin1String("subtitleBorder")) return QString::number(p.subtitleBorder, 16);
    if (field == QLatin1String("seekStep")) return QString::number(p.seekStep);
    // A set time is printed in UTC, so rows can check that a zone offset was applied.
    if (field == QLatin1String("updatedAt")) return p.updatedAt ? isoUtcText(*p.updatedAt) : QStringLiteral("<none>");
    qFatal("unknown field %s", qPrintable(field));
}

// Reads through the accessors of CurrentUser, so a row sees the fallbacks for absent or mistyped
// values, not the raw JSON.
QString userField(const CurrentUser& u, const QString& field)
{
    if (field == QLatin1String("userId")) return u.userId();
    if (field == QLatin1String("userRole")) return u.userRole();
    if (field == QLatin1String("userDisplayName")) return u.userDisplayName();
    if (field == QLatin1String("userAvatarUrl")) return u.userAvatarUrl();
    if (field == QLatin1String("isStaff")) return u.isStaff() ? QStringLiteral("true") : QStringLiteral("false");
    qFatal("unknown field %s", qPrintable(field));
}

// Goes through readLink instead of filling a Link by hand, so the derived fields, such as the
// quality label and what isDubbedLink looks at, are the same as for a link from the service.
// Season and episode 0 stand for a link that belongs to no episode.
Link makeLink(const QString& kind, const QString& resolution, int season = 0, int episode = 0)
{
    return readLink(Json{{"kind", toStd(kind)}, {"resolution", toStd(resolution)}, {"season", season}, {"episode", episode}});
}
} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once for each row, so the two must be renamed together.
class TestModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setServiceOrigin(QStringLiteral("https://svc.example")); }

    // Missing keys, nulls and values of the wrong kind give defaults, never a failure.
    void titleReaderTolerance_data()
    {
        // Qt Test stores a plain char literal in a row as a QString, read as UTF-8, so these
        // columns have to be QString. Names and types must match the QFETCH calls in the test
        // slot.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty object id") << "{}" << "id" << "";
        QTest::newRow("empty object name") << "{}" << "titleEn" << "بدون عنوان";
        QTest::newRow("empty object kind") << "{}" << "kind" << "MediaType.movie";
        QTest::newRow("empty object poster") << "{}" << "posterUrl" << "<none>";
        // A root that is not an object acts like an empty one, so the placeholder name appears
        // here as well.
        QTest::newRow("not an object") << "[1,2]" << "titleEn" << "بدون عنوان";
        // A null title_en gives way to title_fa, and the chosen name is trimmed.
        QTest::newRow("null name") << "{'title_en':null,'title_fa':' فیلم '}" << "titleEn" << "فیلم";
        QTest::newRow("trimmed name") << "{'title_en':'  Dune  '}" << "titleEn" << "Dune";
        // The title reader takes only a text as id. The helper idOf is more lenient and turns the
        // whole number 12 into "12".
        QTest::newRow("numeric id") << "{'id':17}" << "id" << "";
        QTest::newRow("numeric name") << "{'title_en':5,'title_fa':true}" << "titleEn" << "بدون عنوان";
        // The comparison is case-sensitive, and a kind that is not recognised counts as a movie.
        QTest::newRow("kind other text") << "{'kind':'Series'}" << "kind" << "MediaType.movie";
        QTest::newRow("kind series") << "{'kind':'series'}" << "kind" << "MediaType.series";
        QTest::newRow("kind number") << "{'kind':1}" << "kind" << "MediaType.movie";
        QTest::newRow("year as text") << "{'year':'2020'}" << "year" << "0";
        // Fractions are cut towards zero, not rounded: 2020.9 gives 2020, and -3.7 in the next row
        // gives -3, not -4.
        QTest::newRow("year real") << "{'year':2020.9}" << "year" << "2020";
        QTest::newRow("year negative real") << "{'year':-3.7}" << "year" << "-3";
        // A number beyond the range of int is clamped to its maximum. Converting such a double
        // directly would be undefined behaviour in C++.
        QTest::newRow("year huge") << "{'year':1e300}" << "year" << "2147483647";
        QTest::newRow("rating null") << "{'imdb_rating':null}" << "imdbRating" << "0";
        QTest::newRow("rating text") << "{'imdb_rating':'8.1'}" << "imdbRating" << "0";
        QTest::newRow("rating integer") << "{'imdb_rating':8}" << "imdbRating" << "8";
        QTest::newRow("rating real") << "{'imdb_rating':7.5}" << "imdbRating" << "7.5";
        QTest::newRow("genres text") << "{'genres':'Drama'}" << "genres" << "";
        // Items that are not texts, and empty texts, are skipped one by one without losing the
        // rest of the list.
        QTest::newRow("genres mixed texts") << "{'genres':['Drama',3,'',null,'Crime']}" << "genres" << "Drama|Crime";
        // Genres given as plain texts carry no slugs, so genreSlugs can be shorter than genres and
        // must not be indexed blindly.
        QTest::newRow("genres texts no slugs") << "{'genres':['Drama']}" << "genreSlugs" << "";
        // A genre object without a name keeps an empty place. The names "Drama|" and the slugs
        // "drama|crime" therefore stay aligned by index; dropping the empty name would pair
        // "crime" with nothing.
        QTest::newRow("genre objects names") << "{'genres':[{'name':'  Drama ','slug':'drama'},{'slug':'crime'}]}"
                                             << "genres" << "Drama|";
        QTest::newRow("genre objects slugs") << "{'genres':[{'name':'  Drama ','slug':'drama'},{'slug':'crime'}]}"
                                             << "genreSlugs" << "drama|crime";
        // Cast names keep their blanks, unlike titles and the names of genre objects.
        QTest::newRow("cast untrimmed") << "{'cast':[' A ',{},'B']}" << "cast" << " A |B";
        // The URL is trimmed before the check for empty, so blanks alone count as no poster.
        QTest::newRow("empty poster") << "{'poster_url':'  '}" << "posterUrl" << "<none>";
        QTest::newRow("poster number") << "{'poster_url':5}" << "posterUrl" << "<none>";
        QTest::newRow("links object") << "{'links':{'a':1}}" << "links" << "0";
        // Only the object among the four items becomes a link.
        QTest::newRow("links with junk") << "{'links':[1,'x',{'kind':'dubbed'},null]}" << "links" << "1";
        QTest::newRow("episodes text") << "{'episodes':'x'}" << "seasons" << "0";
        QTest::newRow("related junk") << "{'related':[{'id':'a'},2,[]]}" << "related" << "1";
        // Only a real JSON true sets the flag; the text 'true' and the number 1 leave it false.
        QTest::newRow("dubbed text true") << "{'has_dubbed':'true'}" << "hasDubbed" << "false";
        QTest::newRow("dubbed 1") << "{'has_dubbed':1}" << "hasDubbed" << "false";
        QTest::newRow("dubbed true") << "{'has_dubbed':true}" << "hasDubbed" << "true";
        QTest::newRow("views real") << "{'views':12.99}" << "views" << "12";
        // The qualities list is enough to set has4K without any links. The slot on sorted links
        // covers the other source, a 2160p link.
        QTest::newRow("4K from qualities") << "{'qualities':['720p','2160p']}" << "has4K" << "true";
        QTest::newRow("qualities junk") << "{'qualities':'2160p'}" << "has4K" << "false";
    }
    void titleReaderTolerance()
    {
        QFETCH(QString, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QCOMPARE(titleField(readTitle(js(json)), field), expected);
    }

    void userAccessors_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing role") << "{}" << "userRole" << "user";
        QTest::newRow("null role") << "{'role':null}" << "userRole" << "user";
        QTest::newRow("numeric role") << "{'role':3}" << "userRole" << "user";
        QTest::newRow("missing role not staff") << "{}" << "isStaff" << "false";
        // Admins and moderators are staff. The match is case-sensitive, so 'Admin' below gets no
        // staff rights.
        QTest::newRow("admin") << "{'role':'admin'}" << "isStaff" << "true";
        QTest::newRow("moderator") << "{'role':'moderator'}" << "isStaff" << "true";
        QTest::newRow("Admin capital") << "{'role':'Admin'}" << "isStaff" << "false";
        QTest::newRow("numeric id") << "{'id':42}" << "userId" << "";
        QTest::newRow("text id untrimmed") << "{'id':' u1 '}" << "userId" << " u1 ";
        QTest::newRow("avatar object") << "{'avatar_url':{'a':1}}" << "userAvatarUrl" << "";
        // The display name falls back in the order display_name, username, email, then a fixed
        // Persian label. Empty texts are passed over just like nulls and values of the wrong type.
        QTest::newRow("name from email") << "{'display_name':'','username':'','email':'a@b.c'}"
                                         << "userDisplayName" << "a@b.c";
        QTest::newRow("name from username") << "{'display_name':null,'username':'ali','email':'a@b.c'}"
                                            << "userDisplayName" << "ali";
        QTest::newRow("display name first") << "{'display_name':'Ali R','username':'ali'}"
                                            << "userDisplayName" << "Ali R";
        QTest::newRow("no names") << "{'display_name':'','username':''}" << "userDisplayName" << "حساب کاربری";
        QTest::newRow("numeric names") << "{'display_name':5,'username':[],'email':7}"
                                       << "userDisplayName" << "حساب کاربری";
        // This text has real double quotes, which js() leaves alone, so the root is a JSON string.
        QTest::newRow("not an object") << "\"x\"" << "userDisplayName" << "حساب کاربری";
    }
    void userAccessors()
    {
        QFETCH(QString, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QCOMPARE(userField(CurrentUser(js(json)), field), expected);
    }

    void playerPrefsReader_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // The scale is held within 0.5 to 2: 3 becomes 2, and 0.1 becomes 0.5. A value that is not
        // a number gives the default 1 instead of a limit.
        QTest::newRow("scale clamped up") << "{'subtitle_scale':3}" << "subtitleScale" << "2";
        QTest::newRow("scale clamped down") << "{'subtitle_scale':0.1}" << "subtitleScale" << "0.5";
        QTest::newRow("scale text") << "{'subtitle_scale':'big'}" << "subtitleScale" << "1";
        QTest::newRow("scale null") << "{'subtitle_scale':null}" << "subtitleScale" << "1";
        // The font size is held within 16 to 56, so 8 is raised to 16 and 80.5 is lowered to 56.
        QTest::newRow("size clamped") << "{'subtitle_font_size':8}" << "subtitleFontSize" << "16";
        QTest::newRow("size high") << "{'subtitle_font_size':80.5}" << "subtitleFontSize" << "56";
        // A step that is not offered falls back to the default 10, not to the nearest one.
        QTest::newRow("step 20") << "{'seek_step':20}" << "seekStep" << "10";
        QTest::newRow("step 30") << "{'seek_step':30}" << "seekStep" << "30";
        // The fraction is cut before the step is checked: 15.9 becomes 15, which is accepted.
        QTest::newRow("step 15.9 truncated") << "{'seek_step':15.9}" << "seekStep" << "15";
        QTest::newRow("step text") << "{'seek_step':'5'}" << "seekStep" << "10";
        QTest::newRow("audio unknown") << "{'audio':'loud'}" << "audio" << "AudioPref.any";
        QTest::newRow("audio dubbed") << "{'audio':'dubbed'}" << "audio" << "AudioPref.dubbed";
        QTest::newRow("audio number") << "{'audio':1}" << "audio" << "AudioPref.any";
        QTest::newRow("quality number") << "{'quality':720}" << "quality" << "";
        QTest::newRow("quality untrimmed") << "{'quality':' 720p'}" << "quality" << " 720p";
        // An empty font name is replaced by the default font, whereas a quality of the wrong type
        // simply becomes empty.
        QTest::newRow("font empty") << "{'subtitle_font':''}" << "subtitleFont" << "vazirmatn";
        QTest::newRow("font kept") << "{'subtitle_font':'sahel'}" << "subtitleFont" << "sahel";
        QTest::newRow("colour text") << "{'subtitle_color':'red'}" << "subtitleColor" << "ffffffff";
        // 4294901760 is 0xFFFF0000, which is above the largest signed 32-bit value, so colours
        // must not be read through an int.
        QTest::newRow("colour number") << "{'subtitle_color':4294901760}" << "subtitleColor" << "ffff0000";
        QTest::newRow("colour real") << "{'subtitle_color':255.7}" << "subtitleColor" << "ff";
        QTest::newRow("border default") << "{}" << "subtitleBorder" << "ff000000";
        QTest::newRow("an array") << "[1]" << "seekStep" << "10";
        QTest::newRow("a text") << "\"x\"" << "subtitleFont" << "vazirmatn";
        // 13:50:30.250 at +03:30 is 10:20:30.250 in UTC, and the milliseconds are kept.
        QTest::newRow("updated with zone") << "{'updated_at':'2024-05-01T13:50:30.250+03:30'}" << "updatedAt"
                                           << "2024-05-01T10:20:30.250Z";
        QTest::newRow("updated bad") << "{'updated_at':'yesterday'}" << "updatedAt" << "<none>";
        // Numeric timestamps are not accepted; the time must be a text.
        QTest::newRow("updated number") << "{'updated_at':1714558830}" << "updatedAt" << "<none>";
    }
    void playerPrefsReader()
    {
        QFETCH(QString, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QCOMPARE(prefsField(playerPrefsFromJson(js(json)), field), expected);
    }

    void playerPrefsRoundTrip()
    {
        PlayerPrefs p;
        p.audio = AudioPref::subtitled;
        p.quality = QStringLiteral("1080p");
        p.subtitleScale = 1.25;
        p.subtitleColor = 0x80FF00FFu;
        p.seekStep = 15;
        // Five milliseconds check the zero padding: they must be written as ".005", since ".5"
        // would read back as 500.
        p.updatedAt = QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 5), Qt::UTC);
        const Json written = playerPrefsToJson(p);
        QCOMPARE(written["updated_at"].get<std::string>(), std::string("2024-05-01T10:20:30.005Z"));
        // 1.25 has an exact binary form, so its text can be compared without rounding trouble.
        QCOMPARE(written["subtitle_scale"].dump(), std::string("1.25"));
        QCOMPARE(written.begin().key(), std::string("audio"));
        const PlayerPrefs back = playerPrefsFromJson(written);
        // Comparing the written forms covers the written fields at once, without needing an
        // equality operator on PlayerPrefs.
        QCOMPARE(playerPrefsToJson(back), written);
        QCOMPARE(back.updatedAt->toMSecsSinceEpoch(), p.updatedAt->toMSecsSinceEpoch());
        // A missing time leaves the key out altogether instead of writing null.
        QVERIFY(!playerPrefsToJson(defaultPlayerPrefs()).contains("updated_at"));
        // The scale stays a floating-point number in JSON even when it is whole, hence "1.0" and
        // not "1".
        QCOMPARE(playerPrefsToJson(defaultPlayerPrefs())["subtitle_scale"].dump(), std::string("1.0"));
    }

    void linkReading()
    {
        // After trimming, quality equals resolution, so the label shows it once and not as "720p
        // 720p".
        const Link same = readLink(js("{'resolution':'720p','quality':' 720p ','play_url':'/media/a.mp4'}"));
        QCOMPARE(same.label, QStringLiteral("720p"));
        QCOMPARE(same.url, QStringLiteral("https://svc.example/media/a.mp4"));
        // An empty play_url gives way to url, and an absolute address is kept as it is. With no
        // resolution, quality supplies the label.
        const Link q = readLink(Json{{"resolution", ""}, {"quality", "WEB-DL"}, {"play_url", ""}, {"url", "http://cdn/x.mkv"}});
        QCOMPARE(q.qualityLabel, QStringLiteral("WEB-DL"));
        // A source name such as "WEB-DL" is not a known resolution, so it ranks below 480p.
        QCOMPARE(qualityRank(q.qualityLabel), 0);
        QCOMPARE(q.url, QStringLiteral("http://cdn/x.mkv"));
        // When both values differ, they are joined with a blank, resolution first.
        const Link both = readLink(js("{'resolution':'1080p','quality':'BluRay','kind':'softsub'}"));
        QCOMPARE(both.label, QStringLiteral("1080p BluRay"));
        QVERIFY(both.subtitled && isSubtitledLink(both) && !isDubbedLink(both));
        // Season '2' is a text and therefore 0, while episode 3.8 is a number and is cut to 3.
        const Link dub = readLink(js("{'kind':'dubbed','season':'2','episode':3.8}"));
        QCOMPARE(dub.dubLabel, QStringLiteral("Dubbed"));
        QVERIFY(isDubbedLink(dub));
        QCOMPARE(dub.season, 0);
        QCOMPARE(dub.episode, 3);
    }

    void qualityRanks_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("rank");
        // A higher rank means a better picture, and 0 covers whatever is not recognised. The match
        // is exact: neither "1080P" nor "1080" counts as "1080p".
        QTest::newRow("2160p") << "2160p" << 4;
        QTest::newRow("1080p") << "1080p" << 3;
        QTest::newRow("720p") << "720p" << 2;
        QTest::newRow("480p") << "480p" << 1;
        QTest::newRow("upper P") << "1080P" << 0;
        QTest::newRow("no p") << "1080" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void qualityRanks()
    {
        QFETCH(QString, label);
        QFETCH(int, rank);
        QCOMPARE(qualityRank(label), rank);
    }

    void titleLinksSortedWithoutTrailers()
    {
        // Neither an empty nor a null qualities list may hide 4K: has4K must then come from the
        // 2160p link.
        for (const char* qualities : {"[]", "null"}) {
            const Title t = readTitle(js(QStringLiteral("{'qualities':%1,'links':["
            "{'id':'a','kind':'dubbed','resolution':'720p'},"
            "{'id':'b','kind':'softsub','resolution':'2160p'},"
            "{'id':'t','kind':'trailer','resolution':'2160p'},"
            "{'id':'c','kind':'dubbed','resolution':'1080p'},"
            "{'id':'d','kind':'dubbed','quality':'WEB'},"
            "{'id':'e','kind':'dubbed','resolution':'720p'}]}").arg(QLatin1String(qualities))));
            QStringList ids;
            for (const Link& l : t.links)
                ids << l.id;
            // The ranks are b 4, c 3, a 2, e 2 and d 0, sorted from high to low. Links a and e tie
            // and keep their input order, so the sort has to be stable. The trailer t is gone
            // although it would rank highest.
            QCOMPARE(ids, QStringList({"b", "c", "a", "e", "d"}));
            QVERIFY(t.has4K);
        }
        // Trailers are left out before has4K is worked out, so a 2160p trailer alone does not mark
        // the title as 4K.
        const Title onlyTrailer = readTitle(js("{'links':[{'kind':'trailer','resolution':'2160p'}]}"));
        QVERIFY(onlyTrailer.links.isEmpty());
        QVERIFY(!onlyTrailer.has4K);
    }

    void episodeGrouping()
    {
        Title t = titleStub(QStringLiteral("s"));
        t.kind = MediaType::series;
        // The links are assigned directly, which bypasses the sorting in readTitle, so
        // episodeLinks has to do its own ordering. The entries 0-0, 1-0 and -1-3 must vanish
        // because both season and episode have to be positive.
        t.links = {makeLink("dubbed", "720p", 2, 1), makeLink("dubbed", "480p", 1, 10), makeLink("dubbed", "720p", 0, 0),
                   makeLink("dubbed", "480p", 1, 2), makeLink("softsub", "1080p", 1, 10), makeLink("dubbed", "720p", 1, 1),
                   makeLink("dubbed", "720p", 1, 0), makeLink("dubbed", "720p", -1, 3)};
        const QList<EpisodeLinks> groups = episodeLinks(t);
        QStringList order;
        for (const EpisodeLinks& g : groups)
            order << QStringLiteral("%1-%2").arg(g.season).arg(g.episode);
        // Episodes are ordered as numbers; compared as texts, "1-10" would come before "1-2".
        QCOMPARE(order, QStringList({"1-1", "1-2", "1-10", "2-1"}));
        // Both links of episode 10 end up in one group, the better quality first, although the
        // 480p link came first in the input.
        QCOMPARE(groups[2].links.size(), 2);
        QCOMPARE(groups[2].links[0].qualityLabel, QStringLiteral("1080p"));
        QCOMPARE(groups[2].links[1].qualityLabel, QStringLiteral("480p"));

        Title film = titleStub(QStringLiteral("f"));
        film.links = {makeLink("dubbed", "720p"), makeLink("dubbed", "1080p")};
        // Links without season and episode numbers form no groups.
        QVERIFY(episodeLinks(film).isEmpty());
    }

    void seasons()
    {
        // Entries arrive out of order and include one that is no object. A season that is missing
        // or given as text goes to season 0, and 1.9 is cut to 1, so the seasons are 0 (episodes
        // 1, 5), 1 (1, 3) and 2 (1, 2).
        const QList<Season> s = readSeasons(js("["
            "{'season':2,'episode':2,'title':' B '},{'episode':5},{'season':2,'episode':1,'poster_url':' p '},"
            "{'season':'1','episode':1},{'season':1.9,'episode':3},'junk',{'season':1,'episode':1,'title':'second'}]"));
        QCOMPARE(s.size(), 3);
        QCOMPARE(s[0].number, 0);
        QCOMPARE(s[0].episodes.size(), 2); // "1" as text names no season
        QCOMPARE(s[0].episodes[0].number, 1);
        QCOMPARE(s[0].episodes[1].number, 5);
        QCOMPARE(s[1].number, 1);
        QCOMPARE(s[1].episodes[0].title, QStringLiteral("second"));
        QCOMPARE(s[1].episodes[1].number, 3);
        QCOMPARE(s[2].number, 2);
        QCOMPARE(s[2].episodes[0].posterUrl, QStringLiteral("p"));
        QCOMPARE(s[2].episodes[1].title, QStringLiteral("B"));
        // Episodes with the same number are both kept, in input order, behind the lower number 1.
        const QList<Season> ties = readSeasons(js("[{'episode':2,'title':'a'},{'episode':2,'title':'b'},{'episode':1}]"));
        QCOMPARE(ties[0].episodes[1].title, QStringLiteral("a"));
        QCOMPARE(ties[0].episodes[2].title, QStringLiteral("b"));
        const QList<Season> one = readSeasons(js("[{'season':1.9,'episode':3}]"));
        QCOMPARE(one[0].number, 1);
    }

    void metaText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        // This JSON uses real double quotes inside a row that otherwise uses single ones; js()
        // handles the mixture.
        QString eight;
        for (int e = 1; e <= 8; ++e)
            eight += QStringLiteral("{\"season\":1,\"episode\":%1,\"resolution\":\"720p\"},").arg(e);
        // Removes the comma after the last object, which strict JSON does not allow.
        eight.chop(1);
        // With a single season the text gives the number of episodes, here 8 in Persian digits;
        // with several it gives the number of seasons.
        QTest::newRow("one season") << QStringLiteral("{'kind':'series','links':[%1]}").arg(eight) << "۸ قسمت";
        QTest::newRow("three seasons") << "{'kind':'series','links':[{'season':1,'episode':1},{'season':2,'episode':1},{'season':3,'episode':1}]}"
                                       << "۳ فصل";
        // Without links, season_count and episode_count supply the numbers, under the same rule: 4
        // seasons show as seasons, while 1 season with 10 episodes shows as 10 episodes.
        QTest::newRow("season count") << "{'kind':'series','season_count':4}" << "۴ فصل";
        QTest::newRow("episode count") << "{'kind':'series','season_count':1,'episode_count':10}" << "۱۰ قسمت";
        QTest::newRow("no counts") << "{'kind':'series'}" << "";
        // 135 minutes are 2 hours and 15 minutes. A part that is zero is left out, so 60 gives
        // only the hour and 45 only the minutes.
        QTest::newRow("135 minutes") << "{'duration_minutes':135}" << "۲ ساعت و ۱۵ دقیقه";
        QTest::newRow("60 minutes") << "{'duration_minutes':60}" << "۱ ساعت";
        QTest::newRow("45 minutes") << "{'duration_minutes':45}" << "۴۵ دقیقه";
        QTest::newRow("no duration") << "{}" << "";
    }
    void metaText()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        const Title t = readTitle(js(json));
        QCOMPARE(titleMetaText(t), expected);
        // hasMetaLine has to agree with titleMetaText, so that a line is announced exactly when
        // there is text to show.
        QCOMPARE(hasMetaLine(t), !expected.isEmpty());
    }

    void writerAndStub()
    {
        // This title has no name, so readTitle gives it the placeholder; the checks below follow
        // what the writer makes of that.
        const Title untitled = readTitle(js("{'id':'x','poster_url':'/p.jpg','genres':[{'name':'Drama','slug':'d'}],"
            "'links':[{'resolution':'720p'}],'imdb_rating':7,'year':2001}"));
        const Json w = writeTitle(untitled);
        std::vector<std::string> keys;
        for (auto it = w.begin(); it != w.end(); ++it)
            keys.push_back(it.key());
        // The keys are compared in sequence, so the order in which writeTitle adds them is part of
        // the format. Links, seasons and genre slugs are not among them and are lost on writing.
        QCOMPARE(keys, (std::vector<std::string>{"id", "title_en", "title_fa", "poster_url", "backdrop_url", "overview",
                                                 "kind", "year", "imdb_rating", "genres", "age_rating",
                                                 "duration_minutes"}));
        // The placeholder is written as an empty text, so it is never stored as if it were a real
        // name. Reading the result back produces the placeholder again.
        QCOMPARE(w["title_en"].get<std::string>(), std::string());
        // A missing image keeps its key with a null value, unlike the missing time in the player
        // preferences.
        QVERIFY(w["backdrop_url"].is_null());
        // The rating arrived as the integer 7 but is written as a floating-point number.
        QVERIFY(w["imdb_rating"].is_number_float());
        QCOMPARE(w["genres"], Json::array({"Drama"}));
        const Title back = readTitle(w);
        QCOMPARE(back.titleEn, kUntitledName);
        // A relative poster path stays relative through reading and writing; the service origin is
        // not put in front of it as it is for play URLs.
        QCOMPARE(back.posterUrl.value_or(QString()), QStringLiteral("/p.jpg"));
        QCOMPARE(back.year, 2001);
        QVERIFY(back.links.isEmpty());

        // Here the English name was filled from the Persian one. That is a real name, so it is
        // written out, unlike the placeholder.
        const Title persian = readTitle(js("{'title_fa':'پدرخوانده'}"));
        QCOMPARE(persian.titleEn, QStringLiteral("پدرخوانده"));
        QCOMPARE(writeTitle(persian)["title_en"].get<std::string>(), std::string("پدرخوانده"));

        const Title stub = titleStub(QStringLiteral("42"));
        QCOMPARE(stub.id, QStringLiteral("42"));
        // A stub has an empty name, not the placeholder.
        QVERIFY(stub.titleEn.isEmpty());
        QVERIFY(!stub.posterUrl && !stub.ctaLink && !stub.isDetailed);
        QCOMPARE(stub.accentColor, titleAccentColor());
        QCOMPARE(titleAccentColor(), Palette::imagePlaceholder);

        // The copy takes the new links and seasons and keeps the other identity data. The source
        // must still have its own 720p link afterwards, so the two may not share changes.
        const Title copy = copyTitleWith(untitled, {makeLink("dubbed", "480p", 1, 1)}, {Season{1, {Episode{1, "a", ""}}}});
        QCOMPARE(copy.links.size(), 1);
        QCOMPARE(copy.seasons.size(), 1);
        QCOMPARE(copy.id, untitled.id);
        QCOMPARE(untitled.links.size(), 1);
        QCOMPARE(untitled.links[0].qualityLabel, QStringLiteral("720p"));
    }

    void titlePage()
    {
        // Without a total, the count of usable items stands in: the 3 is skipped, which leaves 2.
        QCOMPARE(readTitlePage(js("{'items':[{'id':'a'},3,{'id':'b'}]}")).total, 2);
        QCOMPARE(readTitlePage(js("{'items':[{'id':'a'}],'total':40.5}")).total, 40);
        // A total given as text is ignored in favour of the item count, while 40.5 above is cut to
        // 40.
        QCOMPARE(readTitlePage(js("{'items':[{'id':'a'}],'total':'40'}")).total, 1);
        QCOMPARE(readTitlePage(js("null")).items.size(), 0);
    }

    void enumerations()
    {
        // The text form carries the type name in front, while reactionName gives the bare value.
        QCOMPARE(enumText(MediaType::series), QStringLiteral("MediaType.series"));
        QCOMPARE(enumText(Reaction::bookmark), QStringLiteral("Reaction.bookmark"));
        QCOMPARE(enumText(AudioPref::subtitled), QStringLiteral("AudioPref.subtitled"));
        QCOMPARE(reactionName(Reaction::dislike), QStringLiteral("dislike"));
        QCOMPARE(audioPrefLabel(AudioPref::any), QStringLiteral("همه"));
        QCOMPARE(audioPrefLabel(AudioPref::dubbed), QStringLiteral("دوبله"));
        QCOMPARE(audioPrefLabel(AudioPref::subtitled), QStringLiteral("زیرنویس"));
        // QCOMPARE needs both sides to have the same type, hence the explicit optional.
        QCOMPARE(reactionByName(QStringLiteral("like")), std::optional<Reaction>(Reaction::like));
        QVERIFY(!reactionByName(QStringLiteral("Like")));
    }

    void helpers()
    {
        QCOMPARE(idOf(js("{'id':'a b'}")), QStringLiteral("a b"));
        // Whole numbers are accepted as ids and turned into text; 1.5 is not and gives an empty
        // id.
        QCOMPARE(idOf(js("{'id':12}")), QStringLiteral("12"));
        QCOMPARE(idOf(js("{'id':1.5}")), QString());
        QCOMPARE(idOf(js("{}")), QString());
        QCOMPARE(idOf(js("['id']")), QString());
        // Items are kept untrimmed; only empty texts and items of other types are dropped.
        QCOMPARE(readStringList(js("[' a ','',1,'b']")), QStringList({" a ", "b"}));
        // An empty object counts as an object, but an empty array does not.
        QCOMPARE(readObjectList(js("[{},1,{'a':1},[]]")).size(), 2);
        // The doubled backslash reaches the JSON parser as an escape, so the value really ends in
        // a line feed, which trimming removes.
        QCOMPARE(stringOrEmpty(js("'  x \\n'")), QStringLiteral("x"));
        QCOMPARE(intOrZero(js("-7.9")), -7);
        // A boolean is not taken as a number, so true gives 0 and not 1.
        QCOMPARE(intOrZero(js("true")), 0);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // "" = none; "local:..." = local wall time
        QTest::newRow("zulu") << "2024-05-01T10:20:30Z" << "2024-05-01T10:20:30.000Z";
        QTest::newRow("offset") << "2024-05-01T12:20:30+02:00" << "2024-05-01T10:20:30.000Z";
        // Digits beyond milliseconds are cut off: .123456 becomes .123.
        QTest::newRow("micro fraction") << "2024-05-01T10:20:30.123456Z" << "2024-05-01T10:20:30.123Z";
        QTest::newRow("blank separator") << "2024-05-01 10:20:30Z" << "2024-05-01T10:20:30.000Z";
        QTest::newRow("compact") << "20240501T102030Z" << "2024-05-01T10:20:30.000Z";
        // A time without a zone stays local, and the fraction .5 means 500 milliseconds.
        QTest::newRow("local") << "2024-05-01T10:20:30.5" << "local:2024-05-01T10:20:30.500";
        QTest::newRow("date only") << "2024-05-01" << "local:2024-05-01T00:00:00.000";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("words") << "yesterday" << "";
        QTest::newRow("bad month") << "2024-13-01" << "";
        QTest::newRow("bad hour") << "2024-01-01T25:00:00Z" << "";
        // The whole text has to be a date; surrounding blanks are not trimmed first.
        QTest::newRow("padded") << " 2024-05-01" << "";
        // In a regular expression, a closing $ also matches before a final line feed, so a pattern
        // ending that way would let this text through.
        QTest::newRow("final line feed") << "2024-05-01\n" << "";
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const auto t = parseDateOrNull(text);
        if (utc.isEmpty()) {
            QVERIFY(!t);
            return;
        }
        QVERIFY(t);
        if (utc.startsWith(QLatin1String("local:"))) {
            // The time spec is checked as well as the text, because it decides whether the value
            // is later written with a Z.
            QCOMPARE(t->timeSpec(), Qt::LocalTime);
            // Drops the six characters of "local:" to leave the expected wall time.
            QCOMPARE(isoDateTimeText(*t), utc.mid(6));
        } else {
            QCOMPARE(t->timeSpec(), Qt::UTC);
            QCOMPARE(isoDateTimeText(*t), utc);
        }
    }

    // A zone-less time the clocks skipped is read shifted past the gap, never
    // as an invalid time that would be written back as "" and dropped.
    void daylightSavingGap()
    {
        const QByteArray oldZone = qgetenv("TZ");
        qputenv("TZ", "Asia/Tehran"); // clocks went from 00:00 to 01:00 on 22 March 2021
        // Makes the C library read the changed TZ variable again.
        tzset();
        const auto t = parseDateOrNull(QStringLiteral("2021-03-22T00:30:00"));
        // A time before the jump serves as a control: 23:30 at +03:30 is 20:00 UTC.
        const auto before = parseDateOrNull(QStringLiteral("2021-03-21T23:30:00"));
        ProgressEntry entry;
        entry.media = titleStub(QStringLiteral("t1"));
        // A failed parse is not asserted here but carried on to the checks at the end, since
        // leaving now would skip the switch back to the former zone.
        if (t)
            entry.updatedAt = *t;
        const auto back = progressEntryFromJson(progressEntryToJson(entry));
        // (A local date-time is read in the zone of the moment it is looked at.)
        const bool valid = t && t->isValid();
        // The conversion has to happen while the Tehran zone is active; done later, it would use
        // another offset.
        const QDateTime utc = t ? t->toUTC() : QDateTime();
        const QDateTime beforeUtc = before ? before->toUTC() : QDateTime();
        const bool sameInstant = back && back->updatedAt.toMSecsSinceEpoch() == utc.toMSecsSinceEpoch();
        // The checks come after the switch because a failing QVERIFY or QCOMPARE returns from the
        // slot at once, and later tests would then run in Tehran time.
        qputenv("TZ", oldZone);
        tzset();
        QVERIFY(valid);
        QCOMPARE(utc, QDateTime(QDate(2021, 3, 21), QTime(21, 0), Qt::UTC)); // 01:30 at +04:30
        QCOMPARE(beforeUtc, QDateTime(QDate(2021, 3, 21), QTime(20, 0), Qt::UTC));
        QVERIFY(back);
        QVERIFY(sameInstant);
    }

    void progressEntryRoundTrip()
    {
        ProgressEntry e;
        e.media = readTitle(js("{'id':'t1','title_en':'Dark','kind':'series'}"));
        e.season = 1;
        e.episode = 4;
        e.fraction = 0.25;
        // A local time is written without a zone mark, so this expects "2024-03-02T08:09:10.011"
        // with no Z.
        e.updatedAt = QDateTime(QDate(2024, 3, 2), QTime(8, 9, 10, 11), Qt::LocalTime);
        e.episodes.set(episodeFractionKey(1, 3), 0.95);
        e.episodes.set(episodeFractionKey(1, 4), 0.25);
        const Json w = progressEntryToJson(e);
        // The expected text is parsed and dumped again, which evens out spacing while key order
        // and number format still count. The embedded title already has double quotes, which js()
        // leaves alone.
        QCOMPARE(w.dump(), js(QStringLiteral("{'media':") + fromStd(writeTitle(e.media).dump())
                                       + QStringLiteral(",'season':1,'episode':4,'fraction':0.25,'updated_at':'2024-03-02T08:09:10.011','episodes':{'1:3':0.95,'1:4':0.25}}"))
                               .dump());
        const auto back = progressEntryFromJson(w);
        QVERIFY(back);
        QCOMPARE(back->updatedAt, e.updatedAt);
        // QDateTime equality compares instants, so a value that came back in UTC could still
        // compare equal; the spec needs its own check.
        QCOMPARE(back->updatedAt.timeSpec(), Qt::LocalTime);
        QCOMPARE(back->episodes, e.episodes);
        QCOMPARE(progressEntryToJson(*back), w);

        ProgressEntry fromService = e;
        // A UTC time is written with a Z and full milliseconds, and comes back as UTC.
        fromService.updatedAt = QDateTime(QDate(2024, 3, 2), QTime(8, 9, 10), Qt::UTC);
        QCOMPARE(progressEntryToJson(fromService)["updated_at"].get<std::string>(), std::string("2024-03-02T08:09:10.000Z"));
        QCOMPARE(progressEntryFromJson(progressEntryToJson(fromService))->updatedAt.timeSpec(), Qt::UTC);
    }

    void progressEntryReading_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("summary"); // season/episode/fraction/episode keys
        // An entry needs a media object, which may be empty, and a readable updated_at; the other
        // fields have defaults.
        QTest::newRow("minimal") << "{'media':{},'updated_at':'2024-01-01T00:00:00Z'}" << true << "0/0/0/";
        QTest::newRow("not an object") << "[1]" << false << "";
        QTest::newRow("no media") << "{'updated_at':'2024-01-01T00:00:00Z'}" << false << "";
        QTest::newRow("media text") << "{'media':'x','updated_at':'2024-01-01T00:00:00Z'}" << false << "";
        QTest::newRow("no time") << "{'media':{}}" << false << "";
        QTest::newRow("time number") << "{'media':{},'updated_at':1700000000}" << false << "";
        QTest::newRow("time junk") << "{'media':{},'updated_at':'soon'}" << false << "";
        // A plain date is enough as a time. Season '2' is a text and gives 0, and episode 3.7 is
        // cut to 3.
        QTest::newRow("season as text") << "{'media':{},'updated_at':'2024-01-01','season':'2','episode':3.7}" << true
                                        << "0/3/0/";
        // Fractions are held within 0 to 1, so 1.5 becomes 1 and -2 becomes 0.
        QTest::newRow("fraction high") << "{'media':{},'updated_at':'2024-01-01','fraction':1.5}" << true << "0/0/1/";
        QTest::newRow("fraction low") << "{'media':{},'updated_at':'2024-01-01','fraction':-2}" << true << "0/0/0/";
        QTest::newRow("fraction text") << "{'media':{},'updated_at':'2024-01-01','fraction':'0.5'}" << true << "0/0/0/";
        // Only numeric episode values survive, and the integer 1 counts as one; a bad value drops
        // its own key and not the entry.
        QTest::newRow("episodes mixed") << "{'media':{},'updated_at':'2024-01-01','episodes':{'1:1':1,'1:2':'x','1:3':0.5,'1:4':null}}"
                                        << true << "0/0/0/1:1,1:3";
        QTest::newRow("episodes array") << "{'media':{},'updated_at':'2024-01-01','episodes':[1]}" << true << "0/0/0/";
    }
    void progressEntryReading()
    {
        QFETCH(QString, json);
        QFETCH(bool, accepted);
        QFETCH(QString, summary);
        const auto e = progressEntryFromJson(js(json));
        QCOMPARE(bool(e), accepted);
        // A rejected row has no entry to summarise, so its summary column stays empty and unused.
        if (!e)
            return;
        QStringList keys;
        for (const auto& item : e->episodes.items())
            keys << item.first;
        QCOMPARE(QStringLiteral("%1/%2/%3/%4").arg(e->season).arg(e->episode).arg(e->fraction).arg(keys.join(',')),
                 summary);
    }
};

// Supplies a main function with a core application and no GUI, so the tests need no display. The
// moc include below is needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestModels)
#include "tst_models.moc"
