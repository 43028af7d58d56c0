// Counts as shown: whole reals (as the service sometimes sends counts) read as
// integers, real fractions stay, a missing count reads zero.
#include "core/base/counts.h"
#include "core/base/json.h"

#include <QTest>

// Feeds JSON text through the parser rather than building values by hand, so each number arrives
// with the integer or real type the parser gives it.
class TestCounts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatCount_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole real") << "3.0" << QStringLiteral("۳");
        QTest::newRow("zero real") << "0.0" << QStringLiteral("۰");
        QTest::newRow("negative whole real") << "-12.0" << QStringLiteral("-۱۲");
        QTest::newRow("integer") << "1403" << QStringLiteral("۱۴۰۳");
        QTest::newRow("fraction") << "2.5" << QStringLiteral("۲٫۵");
        // Up to 2^53 a double holds every integer exactly, so this real can still be shown as an
        // integer.
        QTest::newRow("2^53") << "9007199254740992.0" << QStringLiteral("۹۰۰۷۱۹۹۲۵۴۷۴۰۹۹۲");
        // Past that limit the value stays a real and shows its fraction, "٫۰", after the Persian
        // decimal separator.
        QTest::newRow("beyond 2^53 keeps the real form") << "1e20" << QStringLiteral("۱۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰٫۰");
        QTest::newRow("missing") << "null" << QStringLiteral("۰");
        // A string isn't converted to a number; its digits are just shown in Persian form.
        QTest::newRow("text") << "\"12\"" << QStringLiteral("۱۲");
    }
    void formatCount()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(formatPersianCount(parseJsonBytes(json.toUtf8())), expected);
    }

};

QTEST_MAIN(TestCounts)
#include "tst_counts.moc"
