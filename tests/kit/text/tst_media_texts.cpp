// Size texts read and shown, season labels and audio labels.
#include "kit/text/media_texts.h"

#include <QTest>

class TestMediaTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parseSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("bytes"); // -1 for none
        // Units are powers of 1024 and the result is rounded to a whole byte: 1.4 * 1073741824 is
        // 1503238553.6, which gives 1503238554.
        QTest::newRow("GB") << "1.4 GB" << qint64(1503238554);
        QTest::newRow("gb in lower case") << "1.4 gb" << qint64(1503238554);
        QTest::newRow("MB without a blank") << "700MB" << qint64(734003200);
        QTest::newRow("mb") << "850 mb" << qint64(891289600);
        QTest::newRow("inside a text") << "Size: 1.2gb" << qint64(1288490189);
        QTest::newRow("a leading point") << ".5 GB" << qint64(536870912);
        // A malformed number gives none as a whole; the reader must not settle for the 2.3 at its
        // end, although it does find a size inside a longer text.
        QTest::newRow("two points") << "1.2.3 GB" << qint64(-1);
        QTest::newRow("a lone point") << ". MB" << qint64(-1);
        QTest::newRow("TB") << "2 TB" << qint64(-1);
        QTest::newRow("KB") << "300 KB" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("Persian digits are not read") << "۷۰۰ MB" << qint64(-1);
    }
    void parseSize()
    {
        QFETCH(QString, text);
        QFETCH(qint64, bytes);
        // The table can't hold an empty optional in a qint64 column, so a negative value is turned
        // into std::nullopt here.
        QCOMPARE(parseSizeText(text), bytes < 0 ? std::nullopt : std::optional<qint64>(bytes));
    }

    void sizeTexts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // The number of decimals depends on the size: two from 1 GiB, one from 1 MiB to below 10
        // MiB, and none for larger MiB values or for KiB.
        QTest::newRow("1.5 GiB") << qint64(1610612736) << "۱٫۵۰ گیگابایت";
        QTest::newRow("exactly 1 GiB") << qint64(1073741824) << "۱٫۰۰ گیگابایت";
        // The unit is chosen from the bytes before rounding: 1023.999 MiB is still below 1 GiB, so
        // it shows as 1024 in the smaller unit.
        QTest::newRow("one byte below 1 GiB") << qint64(1073741823) << "۱۰۲۴ مگابایت";
        QTest::newRow("5 MiB") << qint64(5242880) << "۵٫۰ مگابایت";
        // 9.96 is below 10 and so gets one decimal, which rounds up to 10.0. Exactly 10 MiB, in
        // the next row, gets none.
        QTest::newRow("m about 9.96") << qint64(10443817) << "۱۰٫۰ مگابایت";
        QTest::newRow("10 MiB") << qint64(10485760) << "۱۰ مگابایت";
        QTest::newRow("700 MiB") << qint64(734003200) << "۷۰۰ مگابایت";
        // Rounding half to even would give 10 here.
        QTest::newRow("half rounds away from zero") << qint64(11010048) << "۱۱ مگابایت"; // 10.5 MiB
        QTest::newRow("exactly 1 MiB") << qint64(1048576) << "۱٫۰ مگابایت";
        QTest::newRow("one byte below 1 MiB") << qint64(1048575) << "۱۰۲۴ کیلوبایت";
        QTest::newRow("500 KB") << qint64(512000) << "۵۰۰ کیلوبایت";
        // 512 / 1024 is 0.5, which rounds up to 1, so only sizes under half a KiB show as 0.
        QTest::newRow("half a KiB") << qint64(512) << "۱ کیلوبایت";
        QTest::newRow("nothing") << qint64(0) << "۰ کیلوبایت";
    }
    void sizeTexts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(sizeText(bytes), text);
    }

    void rawSizes_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("readable") << "700MB" << "۷۰۰ مگابایت";
        // When no size can be read the text itself comes back, with its digits and decimal point
        // in Persian form and its words and unit as given.
        QTest::newRow("unreadable") << "about 1.5 TB" << "about ۱٫۵ TB";
        QTest::newRow("empty") << "" << "";
    }
    void rawSizes()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        QCOMPARE(sizeOrRawText(given), shown);
    }

    // A title that only repeats the episode's number adds nothing after it.
    void episodeNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("persian digits") << QStringLiteral("قسمت ۷") << 7 << QString();
        QTest::newRow("ascii digits, spaces") << QStringLiteral(" قسمت 7 ") << 7 << QString();
        QTest::newRow("english") << QStringLiteral("Episode 7") << 7 << QString();
        // The title is compared as a number, so the leading zero makes no difference to 7.
        QTest::newRow("number only") << QStringLiteral("۰۷") << 7 << QString();
        // Only the same number is dropped. A title naming episode 8 on episode 7 says something
        // more and is kept.
        QTest::newRow("another number") << QStringLiteral("قسمت ۸") << 7 << QStringLiteral("قسمت ۸");
        QTest::newRow("a name") << QStringLiteral(" بازگشت به خانه ") << 7 << QStringLiteral("بازگشت به خانه");
        // Text after the number makes this a real name, and it is kept whole, the number included.
        QTest::newRow("a name with the number") << QStringLiteral("قسمت ۷: پایان") << 7 << QStringLiteral("قسمت ۷: پایان");
        QTest::newRow("empty") << QString() << 7 << QString();
    }
    void episodeNames()
    {
        QFETCH(QString, title);
        QFETCH(int, number);
        QFETCH(QString, name);
        QCOMPARE(episodeNameAfterNumber(title, number), name);
    }

    void labels()
    {
        // Season numbers are shown in Persian digits.
        QCOMPARE(seasonLabel(3), QStringLiteral("فصل ۳"));
        QCOMPARE(seasonLabel(12), QStringLiteral("فصل ۱۲"));
        QCOMPARE(audioLabelOf(true, false), QStringLiteral("دوبله"));
        QCOMPARE(audioLabelOf(false, true), QStringLiteral("زیرنویس"));
        QCOMPARE(audioLabelOf(true, true), QStringLiteral("دوبله · زیرنویس"));
        // With neither flag set there is still a label, the one for the original language, so the
        // text is never empty.
        QCOMPARE(audioLabelOf(false, false), QStringLiteral("زبان اصلی"));
    }
};

// These helpers work on plain text, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestMediaTexts)
#include "tst_media_texts.moc"
