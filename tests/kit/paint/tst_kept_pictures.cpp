// Pictures kept across views: the same key, size and pixel ratio give the
// kept picture back without a paint; any change paints a new one.
#include "kit/paint/kept_pictures.h"

#include <QPainter>
#include <QtTest>

class TestKeptPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keptByKeyAndSize_data()
    {
        QTest::addColumn<QString>("secondKey");
        QTest::addColumn<QSize>("secondSize");
        QTest::addColumn<qreal>("secondRatio");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same picture, same size") << "poster-a" << QSize(1280, 560) << 1.0 << true;
        QTest::newRow("window wider") << "poster-a" << QSize(1281, 560) << 1.0 << false;
        QTest::newRow("header taller") << "poster-a" << QSize(1280, 561) << 1.0 << false;
        QTest::newRow("another picture") << "poster-b" << QSize(1280, 560) << 1.0 << false;
        QTest::newRow("another screen") << "poster-a" << QSize(1280, 560) << 2.0 << false;
    }
    void keptByKeyAndSize()
    {
        QFETCH(QString, secondKey);
        QFETCH(QSize, secondSize);
        QFETCH(qreal, secondRatio);
        QFETCH(bool, kept);
        // Each row has keys of its own: the kept pictures outlive the rows.
        const QString row = QString::fromUtf8(QTest::currentDataTag()) + QLatin1Char('|');
        int paints = 0;
        const auto paint = [&](QPainter& p) {
            ++paints;
            p.fillRect(QRect(0, 0, 4, 4), Qt::red);
        };
        const QPixmap first = keptPicture(row + "poster-a", QSize(1280, 560), 1.0, paint);
        const QPixmap second = keptPicture(row + secondKey, secondSize, secondRatio, paint);
        QCOMPARE(paints, kept ? 1 : 2);
        QCOMPARE(second.cacheKey() == first.cacheKey(), kept);
        QCOMPARE(second.size(), (QSizeF(secondSize) * secondRatio).toSize());
        QCOMPARE(second.devicePixelRatio(), secondRatio);
        QCOMPARE(second.toImage().pixelColor(1, 1), QColor(Qt::red));
    }
};

QTEST_MAIN(TestKeptPictures)
#include "tst_kept_pictures.moc"
