// Tabular digits in the interface's own font: clock texts of the same shape
// take the same width whatever their digits, Persian or Latin.
#include "kit/text/tabular_text.h"
#include "kit/tokens/fonts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

class TestTabularText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerAppFonts(); }

    void sameShapeSameWidth_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("minutes") << QStringLiteral("-۱۱:۱۱") << QStringLiteral("-۰۸:۴۵");
        QTest::newRow("hours") << QStringLiteral("-۱:۰۲:۰۵") << QStringLiteral("-۸:۵۹:۵۰");
        QTest::newRow("latin") << QStringLiteral("11:11") << QStringLiteral("00:48");
    }
    void sameShapeSameWidth()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        TabularText text(textStyle(14, 500));
        text.setText(a);
        const qreal wa = text.width();
        text.setText(b);
        QCOMPARE(text.width(), wa);
        // Every digit takes the widest digit's width; the rest keeps its own.
        const QFontMetricsF metrics(text.style().font());
        qreal expected = 0;
        for (const QChar c : b)
            expected += c.isDigit() ? text.digitWidth() : metrics.horizontalAdvance(c);
        QCOMPARE(text.width(), expected);
    }

    // The line is drawn inside its box, flush with the right edge when aligned right.
    void paintsAlignedRight()
    {
        TabularText text(textStyle(14, 500, Qt::white));
        text.setText(QStringLiteral("-۰۱:۰۵"));
        QImage image(120, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            text.paint(painter, QRectF(0, 0, 120, 32), Qt::AlignRight);
        }
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY(right >= 0);
        QVERIFY(right >= 120 - text.digitWidth()); // the last digit's ink lies in the last cell
        QVERIFY(left >= 120 - int(std::ceil(text.width())) - 1);
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestTabularText test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tabular_text.moc"
