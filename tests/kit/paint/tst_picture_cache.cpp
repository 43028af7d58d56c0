// The kit's picture caches stay within their budget, letting the least
// recently drawn pictures go first, and keep after a change of screen only
// what the screen shown since has drawn.
#include "kit/paint/picture_cache.h"

#include <QtTest>

namespace {
// A picture of `kib` KiB.
QPixmap pictureOf(int kib)
{
    // At 4 bytes a pixel, 256 pixels make 1 KiB: 4 KiB is a picture of 1024 by 1. The hit step
    // checks this size through pictureBytes.
    QPixmap picture(kib * 256, 1);
    picture.fill(Qt::black);
    return picture;
}
} // namespace

class TestPictureCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row is a small script run against a new cache. A hit is more than a check, since it
    // also makes its key the most recently used.
    void boundAndShownScreen_data()
    {
        QTest::addColumn<int>("budgetKiB");
        // "put KEY KIB", "hit KEY" (must be kept), "miss KEY" (must not be),
        // "screen" (the shown screen changes), "drop" (what it did not draw goes).
        QTest::addColumn<QStringList>("steps");
        // This must be the full list of what remains: the count is compared too, so a leftover key
        // fails the row.
        QTest::addColumn<QStringList>("kept");

        QTest::newRow("past the budget the oldest goes")
            << 8 << QStringList{"put a 4", "put b 4", "put c 4", "miss a", "hit b", "hit c"} << QStringList{"b", "c"};
        QTest::newRow("a hit makes it the most recent")
            << 8 << QStringList{"put a 4", "put b 4", "hit a", "put c 4", "miss b"} << QStringList{"a", "c"};
        // Four pictures of 2 fill the budget, and the hit leaves the order b, c, d, a. Making room
        // for 6 removes the first three, and 2 + 6 is exactly 8.
        QTest::newRow("several go for a large one")
            << 8 << QStringList{"put a 2", "put b 2", "put c 2", "put d 2", "hit a", "put e 6"} << QStringList{"a", "e"};
        QTest::newRow("larger than the budget: not kept, the rest stays")
            << 8 << QStringList{"put a 4", "put huge 12", "miss huge"} << QStringList{"a"};
        // The new size takes the place of the old one: 6 + 2 fits in 8, whereas counting the old 4
        // as well would force something out.
        QTest::newRow("put again replaces")
            << 8 << QStringList{"put a 4", "put a 6", "put b 2", "hit a"} << QStringList{"a", "b"};
        // The budget of 64 is never reached, so only the drop can remove pictures. Both the hit on
        // a and the put of d count as drawn on the new screen; b and c were not touched.
        QTest::newRow("a change of screen keeps what the new one drew")
            << 64 << QStringList{"put a 4", "put b 4", "put c 4", "screen", "hit a", "put d 4", "drop", "miss b"}
            << QStringList{"a", "d"};
        QTest::newRow("pictures drawn after the drop stay")
            << 64 << QStringList{"put a 4", "screen", "drop", "put b 4", "screen", "hit b", "drop", "hit b"}
            << QStringList{"b"};
    }
    void boundAndShownScreen()
    {
        QFETCH(int, budgetKiB);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, kept);

        PictureCache<QString> cache(QStringLiteral("test"), qint64(budgetKiB) * 1024);
        QHash<QString, int> sizes;
        for (const QString& step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            const QString& op = words[0];
            if (op == QLatin1String("put")) {
                const int kib = words[2].toInt();
                // The insert gives null only for a picture larger than the whole budget; one of
                // exactly the budget's size must still be stored.
                const QPixmap* stored = cache.insert(words[1], pictureOf(kib));
                QCOMPARE(stored != nullptr, kib <= budgetKiB);
                // A second put overwrites the size, so later sums use the picture that is in the
                // cache now.
                sizes[words[1]] = kib;
            } else if (op == QLatin1String("hit")) {
                const QPixmap* found = cache.find(words[1]);
                QVERIFY2(found, qPrintable(step));
                QCOMPARE(pictureBytes(*found), qint64(sizes[words[1]]) * 1024);
            } else if (op == QLatin1String("miss")) {
                QVERIFY2(!cache.find(words[1]), qPrintable(step));
            } else if (op == QLatin1String("screen")) {
                PictureCacheBase::beginShownScreen();
            } else if (op == QLatin1String("drop")) {
                PictureCacheBase::dropUndrawn();
            }
            // Checked after every step, so a budget exceeded for a while and corrected later still
            // fails.
            QVERIFY(cache.bytes() <= cache.budget());
        }
        qint64 keptBytes = 0;
        for (const QString& key : kept) {
            QVERIFY2(cache.contains(key), qPrintable(key));
            keptBytes += qint64(sizes[key]) * 1024;
        }
        QCOMPARE(cache.count(), kept.size());
        QCOMPARE(cache.bytes(), keptBytes);
    }
};

QTEST_MAIN(TestPictureCache)
#include "tst_picture_cache.moc"
