/*
 * Checks the Persian text helpers: digits, text direction and isolates, drawn separators, Jalali
 * dates, relative times, genre labels and matching that ignores U+200C. Most tests are a table of
 * rows and a body that runs one row. Date and number values go in as Json, because the helpers
 * format them by their parsed type. Two tests change state shared by the whole process, the clock
 * and the TZ variable, and these must be set back before another test reads the time.
 */
#include "core/base/clock.h"
#include "kit/text/fact_separator.h"
#include "kit/text/persian.h"
#include "core/base/text_match.h"

#include <QCalendar>
#include <QTest>
#include <ctime>
#include <QWidget>

class TestPersian : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each row, even one that failed halfway, so the fixed clock of relativeTimes()
    // never reaches another test.
    void cleanup() { Clock::resetForTest(); }

    void formatDigits_data()
    {
        // The column holds JSON source, not a plain value: 7.0 parses as a real and keeps its
        // decimal, 1403 parses as an integer, and quoted text stays a string.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("real") << "3.5" << QStringLiteral("۳٫۵");
        QTest::newRow("whole real") << "7.0" << QStringLiteral("۷٫۰");
        QTest::newRow("integer") << "1403" << QStringLiteral("۱۴۰۳");
        QTest::newRow("negative") << "-12" << QStringLiteral("-۱۲");
        QTest::newRow("version text") << "\"v1.2\"" << QStringLiteral("v۱٫۲");
        // A point becomes the Persian decimal sign only between two ASCII digits. Here nothing
        // follows it, and in the next row nothing precedes it, so it stays.
        QTest::newRow("trailing point") << "\"1.\"" << QStringLiteral("۱.");
        QTest::newRow("leading point") << "\".5\"" << QStringLiteral(".۵");
        QTest::newRow("two points") << "\"1.2.3\"" << QStringLiteral("۱٫۲٫۳");
        // The digits are Persian already, so the point between them is not taken for a decimal
        // point.
        QTest::newRow("persian digits untouched") << "\"۱.۲\"" << QStringLiteral("۱.۲");
        // Reals turn to exponent form from 1e21 upwards and below 0.000001; the rows around here
        // stand on both sides of these limits.
        QTest::newRow("large real exponent") << "1e21" << QStringLiteral("۱e+۲۱");
        QTest::newRow("small real exponent") << "1e-7" << QStringLiteral("۱e-۷");
        QTest::newRow("small real fixed") << "0.000001" << QStringLiteral("۰٫۰۰۰۰۰۱");
        // Between 2^53 and 1e21 the shortest digits that read back, not every binary digit.
        QTest::newRow("2^60") << "1152921504606846976.0" << QStringLiteral("۱۱۵۲۹۲۱۵۰۴۶۰۶۸۴۷۰۰۰٫۰");
        QTest::newRow("just below 1e21") << "999999999999999900000.0" << QStringLiteral("۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۰۰۰۰۰٫۰");
        QTest::newRow("1e20") << "1e20" << QStringLiteral("۱۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰٫۰");
        // All sixteen digits are needed to read this value back, so none may be replaced by a
        // zero.
        QTest::newRow("2^53+2") << "9007199254740994.0" << QStringLiteral("۹۰۰۷۱۹۹۲۵۴۷۴۰۹۹۴٫۰");
        QTest::newRow("empty") << "\"\"" << QString();
    }
    void formatDigits()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(formatPersianDigits(parseJsonBytes(json.toUtf8())), expected);
    }

    void normalize()
    {
        // The input mixes Persian digits with the Arabic forms of 3 and 4, which are other code
        // points; both must become ASCII.
        QCOMPARE(normalizeDigits(QStringLiteral("۰۹۱۲٣٤")), QStringLiteral("091234"));
        QCOMPARE(normalizeDigits(QStringLiteral("abc 123")), QStringLiteral("abc 123"));
    }

    void direction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("latin with digits") << QStringLiteral("Dune 2") << false;
        QTest::newRow("one persian letter") << QStringLiteral("Dune ب") << true;
        // Digits alone count as right to left here, although Unicode gives Persian digits the
        // direction class of European numbers.
        QTest::newRow("persian digits only") << QStringLiteral("۱۲۳") << true;
        // U+FEFF is the last code point of the Arabic Presentation Forms-B block, so a stray mark
        // turns Latin text right to left.
        QTest::newRow("byte order mark") << QStringLiteral("abc\uFEFF") << true;
        QTest::newRow("hebrew") << QStringLiteral("שלום") << true;
    }
    void direction()
    {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        QCOMPARE(containsRtl(text), rtl);
        QCOMPARE(textDirectionOf(text), rtl ? Qt::RightToLeft : Qt::LeftToRight);
    }

    void startAlignFollowsAmbientDirection()
    {
        QWidget root;
        root.setLayoutDirection(Qt::RightToLeft);
        // The child has no direction of its own yet and takes that of its parent; setting one
        // below overrides it.
        QWidget child(&root);
        QCOMPARE(startAlignOf(&child), Qt::AlignRight);
        child.setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(startAlignOf(&child), Qt::AlignLeft);
    }

    void isolation()
    {
        QCOMPARE(isolateText(QStringLiteral("Ali")), QStringLiteral("\u2068Ali\u2069"));
        // A number is put in as plain ASCII digits; isolating does not make them Persian.
        QCOMPARE(isolateText(Json(12)), QStringLiteral("\u206812\u2069"));
        // Isolating is not idempotent: each call adds another pair of marks, so a text should go
        // through it once.
        QCOMPARE(isolateText(isolateText(QStringLiteral("x"))), QStringLiteral("\u2068\u2068x\u2069\u2069"));
        QCOMPARE(isolateLtr(QStringLiteral("id-1")), QStringLiteral("\u2066id-1\u2069"));
        QVERIFY(containsArabicScript(QStringLiteral("abc ی")));
        QVERIFY(!containsArabicScript(QStringLiteral("abc")));
    }

    // The fact separator is drawn as a bullet between en spaces, in place,
    // and only where it stands between spaces.
    void drawnSeparators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("drawn");
        // Three code units, as many as the space, middle dot and space it replaces.
        const QString bullet = QStringLiteral("\u2002\u2022\u2002");
        QTest::newRow("likes") << QStringLiteral("پسندیدم · ۹۶۰") << QStringLiteral("پسندیدم") + bullet + QStringLiteral("۹۶۰");
        QTest::newRow("two") << QStringLiteral("قسمت ۳ · ۲۴ خرداد · HD")
                             << QStringLiteral("قسمت ۳") + bullet + QStringLiteral("۲۴ خرداد") + bullet + QStringLiteral("HD");
        // Only the one space on each side of the dot is replaced; the outer two stay.
        QTest::newRow("wide") << QStringLiteral("a  ·  b") << QStringLiteral("a ") + bullet + QStringLiteral(" b");
        QTest::newRow("not between spaces") << QStringLiteral("a·b ·c") << QStringLiteral("a·b ·c");
        QTest::newRow("at the ends") << QStringLiteral("· a ·") << QStringLiteral("· a ·");
        QTest::newRow("none") << QStringLiteral("قسمت ۷") << QStringLiteral("قسمت ۷");
    }
    void drawnSeparators()
    {
        QFETCH(QString, text);
        QFETCH(QString, drawn);
        // The leading :: is needed because this method has the same name as the helper and would
        // hide it.
        QCOMPARE(::drawnSeparators(text), drawn);
        // An equal length keeps every position in the drawn text valid for the original too.
        QCOMPARE(::drawnSeparators(text).size(), text.size());
    }

    void jalali_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::newRow("nowruz 1403") << QDate(2024, 3, 20) << 1403 << 1 << 1;
        QTest::newRow("last day 1402") << QDate(2024, 3, 19) << 1402 << 12 << 29;
        // 1403 is a leap year, so its last month has 30 days where that of 1402 has 29.
        QTest::newRow("leap day 1403") << QDate(2025, 3, 20) << 1403 << 12 << 30;
        QTest::newRow("nowruz 1404") << QDate(2025, 3, 21) << 1404 << 1 << 1;
        // The first six months have 31 days, so the seventh begins the day after this one.
        QTest::newRow("31 shahrivar") << QDate(2025, 9, 22) << 1404 << 6 << 31;
        QTest::newRow("1 mehr") << QDate(2025, 9, 23) << 1404 << 7 << 1;
        QTest::newRow("new year 2024") << QDate(2024, 1, 1) << 1402 << 10 << 11;
        QTest::newRow("1979") << QDate(1979, 2, 11) << 1357 << 11 << 22;
    }
    void jalali()
    {
        QFETCH(QDate, date);
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        // The inner parentheses keep the macro from splitting its arguments at the commas within
        // the braces.
        QCOMPARE(toJalali(date), (JalaliDate{y, m, d}));
    }

    // Qt's own Jalali calendar and the arithmetic above agree for the years in use.
    void jalaliAgreesWithQtCalendar()
    {
        const QCalendar jalali(QCalendar::System::Jalali);
        // Goes through fifty years day by day, so a wrong leap year shows at its first wrong date,
        // and that date is named in the failure.
        for (QDate d(1990, 1, 1); d < QDate(2040, 1, 1); d = d.addDays(1)) {
            const auto parts = jalali.partsFromDate(d);
            const JalaliDate ours = toJalali(d);
            if (ours != JalaliDate{parts.year, parts.month, parts.day})
                QFAIL(qPrintable(d.toString(Qt::ISODate)));
        }
    }

    void dateTexts()
    {
        QCOMPARE(jalaliDateText(QDateTime(QDate(2024, 1, 1), QTime(12, 0))), QStringLiteral("۱۱ دی ۱۴۰۲"));
        QCOMPARE(dateTimeText(Json("2024-03-20T09:05:00")), QStringLiteral("۱ فروردین ۱۴۰۳، ۰۹:۰۵"));
        // Seconds since the epoch and the ISO text of the same moment agree.
        const qint64 secs = QDateTime(QDate(2024, 3, 20), QTime(8, 30), Qt::UTC).toSecsSinceEpoch();
        QCOMPARE(dateTimeText(Json(secs)), dateTimeText(Json("2024-03-20T08:30:00Z")));
        // A fraction of a second is accepted, and since the text stops at minutes it changes
        // nothing.
        QCOMPARE(dateTimeText(Json(double(secs) + 0.9)), dateTimeText(Json("2024-03-20T08:30:00.000Z")));
        // The offset is applied: 12:00 at +03:30 is 08:30 UTC, and that hour is shown, not the one
        // written.
        QCOMPARE(dateTimeText(Json("2024-03-20T12:00:00+03:30")), QStringLiteral("۱ فروردین ۱۴۰۳، ۰۸:۳۰"));
        QCOMPARE(dateTimeText(Json("20240320T083000Z")), dateTimeText(Json(secs))); // the basic form
        // Empty text, other text, null and a thirteenth month all give an empty string, so callers
        // need no check of their own.
        for (const Json& bad : {Json(""), Json("not a date"), Json(), Json("2024-13-01")}) {
            QCOMPARE(dateTimeText(bad), QString());
            QCOMPARE(relativeTimeText(bad), QString());
            QCOMPARE(timeAgoText(bad), QString());
        }
    }

    void daylightSavingGap()
    {
        const QByteArray oldZone = qgetenv("TZ");
        qputenv("TZ", "Asia/Tehran"); // clocks went from 00:00 to 01:00 on 22 March 2021
        // The C library keeps the zone it has read, so it must be told to read the changed
        // variable.
        tzset();
        const auto t = readTimeValue(Json("2021-03-22T00:30"));
        const QString text = dateTimeText(Json("2021-03-22T00:30"));
        const bool valid = t && t->isValid();
        const QDateTime utc = t ? t->toUTC() : QDateTime(); // read in the zone of the moment
        // TZ is set back before the checks, because a failed check returns from the function at
        // once and would leave later tests in Tehran time.
        qputenv("TZ", oldZone);
        tzset();
        QVERIFY(valid);
        // 00:30 did not exist that night, so it moves on by the skipped hour to 01:30. At the
        // summer offset of +04:30 that is 21:00 UTC on the day before.
        QCOMPARE(utc, QDateTime(QDate(2021, 3, 21), QTime(21, 0), Qt::UTC));
        QCOMPARE(text, QStringLiteral("۲ فروردین ۱۴۰۰، ۰۱:۳۰"));
    }

    void relativeTimes_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        // The first text is from relativeTimeText and the second from timeAgoText. They differ
        // only in their words for just now and for an age of one day.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const qint64 m = 60, h = 3600, d = 86400;
        QTest::newRow("future") << qint64(-1) << QStringLiteral("همین الان") << QStringLiteral("همین حالا");
        QTest::newRow("59 s") << qint64(59) << QStringLiteral("همین الان") << QStringLiteral("همین حالا");
        QTest::newRow("60 s") << qint64(60) << QStringLiteral("۱ دقیقه پیش") << QStringLiteral("۱ دقیقه پیش");
        QTest::newRow("59 min") << 59 * m << QStringLiteral("۵۹ دقیقه پیش") << QStringLiteral("۵۹ دقیقه پیش");
        QTest::newRow("60 min") << 60 * m << QStringLiteral("۱ ساعت پیش") << QStringLiteral("۱ ساعت پیش");
        // Units are cut off, not rounded: 23 h 59 min is still 23 hours, and 47 h is still one
        // day.
        QTest::newRow("23h59") << 23 * h + 59 * m << QStringLiteral("۲۳ ساعت پیش") << QStringLiteral("۲۳ ساعت پیش");
        QTest::newRow("24 h") << 24 * h << QStringLiteral("دیروز") << QStringLiteral("۱ روز پیش");
        QTest::newRow("47 h") << 47 * h << QStringLiteral("دیروز") << QStringLiteral("۱ روز پیش");
        QTest::newRow("48 h") << 48 * h << QStringLiteral("۲ روز پیش") << QStringLiteral("۲ روز پیش");
        QTest::newRow("6d23h") << 6 * d + 23 * h << QStringLiteral("۶ روز پیش") << QStringLiteral("۶ روز پیش");
        // From seven days on both helpers give the date. It depends on the moment, so the row
        // holds a marker that the body replaces.
        QTest::newRow("7 d") << 7 * d << QStringLiteral("DATE") << QStringLiteral("DATE");
    }
    void relativeTimes()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);
        // The lambda holds its own copy of now, so it stays valid after this function returns,
        // until cleanup() resets the clock.
        Clock::setForTest([now] { return now.toMSecsSinceEpoch(); });
        // A negative age gives a moment in the future, which both helpers treat as just now.
        const QDateTime moment = now.addSecs(-ageSeconds);
        const Json value(moment.toString(Qt::ISODate).toStdString());
        const QString date = jalaliDateText(moment);
        QCOMPARE(relativeTimeText(value), first == QLatin1String("DATE") ? date : first);
        QCOMPARE(timeAgoText(value), second == QLatin1String("DATE") ? date : second);
    }

    void genres()
    {
        const QStringList labels = localizedGenreNames({QStringLiteral(" Drama"), QStringLiteral("darma"),
                                                        QStringLiteral("Thriller"), QStringLiteral("Anime")});
        // Four names give three labels: the blank is trimmed, the misspelt darma gets the same
        // label as Drama and is not repeated, and Anime has no label here and passes through
        // unchanged.
        QCOMPARE(labels, (QStringList{QStringLiteral("درام"), QStringLiteral("هیجان\u200Cانگیز"), QStringLiteral("Anime")}));
        QVERIFY(localizedGenreNames({}).isEmpty());
        // The service's own spelling of a label the client also gives is the same genre.
        QCOMPARE(localizedGenreNames({QStringLiteral("thriller"), QStringLiteral("هیجانانگیز")}),
                 QStringList{QStringLiteral("هیجان\u200Cانگیز")});
    }

    // Texts matched with the service's or stored ones ignore U+200C on both sides.
    void zwnjInsensitiveMatch_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        const QString z(QChar(0x200C));
        QTest::newRow("both with") << "فیلم" + z + "ها" << "فیلم" + z + "ها" << true;
        QTest::newRow("only one with") << "فیلم" + z + "ها" << QStringLiteral("فیلمها") << true;
        QTest::newRow("only the other") << QStringLiteral("ادامهی تماشا") << "ادامه" + z + "ی تماشا" << true;
        // All non-joiners are removed from both texts before comparing, so neither their number
        // nor their place matters.
        QTest::newRow("at different places") << "می" + z + "شود" + z << z + "میشود" << true;
        // A space is a real character and stays, so it does not match a non-joiner.
        QTest::newRow("a space is not a non-joiner") << "علمی" + z + "تخیلی" << QStringLiteral("علمی تخیلی") << false;
        QTest::newRow("other letters differ") << "فیلم" + z + "ها" << QStringLiteral("فیلم‌های") << false;
        QTest::newRow("only non-joiners") << z + z << QString() << true;
        // Nothing else is folded: upper and lower case still differ.
        QTest::newRow("plain texts") << QStringLiteral("drama") << QStringLiteral("Drama") << false;
    }

    void zwnjInsensitiveMatch()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(sameIgnoringZwnj(a, b), same);
        // Asked both ways round, so a version that cleaned only one of its arguments would fail
        // the rows where just one has the mark.
        QCOMPARE(sameIgnoringZwnj(b, a), same);
        QCOMPARE(containsIgnoringZwnj({QStringLiteral("x"), b}, a), same);
        QVERIFY(!withoutZwnj(a).contains(QChar(0x200C)));
    }
};

// A full application is needed here because startAlignFollowsAmbientDirection() creates widgets.
QTEST_MAIN(TestPersian)
#include "tst_persian.moc"
