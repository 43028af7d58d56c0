// Our blur and the backdrop capture behind frosted layers.
#include "kit/paint/backdrop.h"
#include "kit/paint/blur.h"

#include <QPainter>
#include <QtTest>

namespace {
// Left half blue, right half red.
class Halves : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::red);
        p.fillRect(0, 0, width() / 2, height(), Qt::blue);
    }
};
} // namespace

class TestBlur : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void blurKeepsFlatAreasAndSpreadsEdges()
    {
        QImage image(64, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter(&image).fillRect(32, 0, 32, 16, Qt::white);
        gaussianBlurInPlace(image, 4);
        QCOMPARE(image.pixelColor(0, 8), QColor(Qt::black));
        QCOMPARE(image.pixelColor(63, 8), QColor(Qt::white));
        const int mid = image.pixelColor(32, 8).red();
        QVERIFY(mid > 90 && mid < 170);
        QVERIFY(image.pixelColor(28, 8).red() > 0);
        // Large sigmas work at reduced resolution and keep the size.
        QImage big(400, 120, QImage::Format_ARGB32_Premultiplied);
        big.fill(Qt::green);
        const QImage out = blurredImage(big, 22);
        QCOMPARE(out.size(), big.size());
        QCOMPARE(out.pixelColor(200, 60), QColor(Qt::green));
    }

    void captureSeesSiblingsBelowAtTheRightPlace()
    {
        QWidget view;
        view.resize(400, 200);
        auto* below = new Halves;
        below->setParent(&view);
        below->setGeometry(0, 0, 400, 200);
        auto* layer = new QWidget(&view);
        layer->setGeometry(150, 20, 200, 150); // over the red half, from x 150 (blue until 200)
        auto* above = new QWidget(&view);
        above->setAutoFillBackground(true);
        above->setGeometry(0, 0, 400, 200); // stacked above the layer: never captured
        view.show();
        const QImage image = Backdrop::capture(layer, layer->rect(), 1.0);
        QCOMPARE(image.size(), QSize(200, 150));
        QCOMPARE(image.pixelColor(10, 10), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(100, 10), QColor(Qt::red));
        const QImage reduced = Backdrop::capture(layer, layer->rect(), 0.25);
        QCOMPARE(reduced.size(), QSize(50, 38));
        QCOMPARE(reduced.pixelColor(45, 20), QColor(Qt::red));
    }
};

QTEST_MAIN(TestBlur)
#include "tst_blur.moc"
