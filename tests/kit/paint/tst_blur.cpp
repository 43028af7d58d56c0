// Our blur and the backdrop capture behind frosted layers.
#include "kit/paint/backdrop.h"
#include "kit/paint/blur.h"
#include "kit/paint/shadow_underlay.h"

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
    void largeShadowMatchesTheBlurredShape()
    {
        // A card-sized shadow is drawn from nine pieces of a small picture (kept
        // whole once its size repeats); it must look like the whole shape
        // blurred, middle and seams included.
        const QRectF box(60, 50, 280, 200);
        const qreal radius = 16;
        const qreal blur = 24;
        clearShadowCache();
        const auto draw = [&] {
            QImage image(400, 320, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            paintBoxShadow(p, box, radius, QColor(0, 0, 0, 128), QPointF(0, 10), blur);
            return image;
        };
        // The first time from its pieces, then as one kept picture: the same.
        const QImage drawn = draw();
        QCOMPARE(draw(), drawn);
        QCOMPARE(draw(), drawn);
        QImage shape(drawn.size(), QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter p(&shape);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 128));
            p.drawRoundedRect(box.translated(0, 10), radius, radius);
        }
        const QImage expected = blurredImage(shape, blurRadiusToSigma(blur));
        int worst = 0;
        for (int y = 0; y < drawn.height(); y += 3)
            for (int x = 0; x < drawn.width(); x += 3)
                worst = std::max(worst, std::abs(qAlpha(drawn.pixel(x, y)) - qAlpha(expected.pixel(x, y))));
        QVERIFY2(worst <= 12, qPrintable(QStringLiteral("alpha differs by %1").arg(worst)));
        QVERIFY(std::abs(qAlpha(drawn.pixel(200, 160)) - 128) <= 1);
    }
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

    // A shadow drawn by the widget's underlay reaches past the widget's own box on
    // every side, wherever the widget sits in its parent.
    void shadowsReachPastTheBox()
    {
        QWidget parent;
        parent.setAutoFillBackground(true);
        QPalette black = parent.palette();
        black.setColor(QPalette::Window, Qt::black);
        parent.setPalette(black);
        parent.resize(300, 200);
        auto* badge = new QWidget(&parent);
        badge->setGeometry(130, 60, 40, 40);
        shadowOf(badge)->setShadows(QRectF(0, 0, 40, 40), 12, {BoxShadow{Qt::white, QPointF(0, 4), 14}});
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        const QImage picture = parent.grab().toImage();
        for (const QPoint& beyond : {QPoint(150, 108), QPoint(150, 56), QPoint(126, 84), QPoint(174, 84)})
            QVERIFY2(picture.pixelColor(beyond).red() > 20, qPrintable(QStringLiteral("%1,%2").arg(beyond.x()).arg(beyond.y())));
        QCOMPARE(picture.pixelColor(150, 190), QColor(Qt::black)); // far away: none
    }

    // A frosted bar along the window's edges blurs only what the window holds:
    // no transparent pixel from beyond the window reaches the result, so no
    // sharp page shows through its top rows (or any other edge).
    void blurAtTheWindowEdgeIsOpaque_data()
    {
        QTest::addColumn<QRect>("bar");
        QTest::addColumn<qreal>("sigma");
        QTest::newRow("top bar, light blur") << QRect(0, 0, 400, 64) << 4.0;
        QTest::newRow("top bar, full blur") << QRect(0, 0, 400, 64) << 22.0;
        QTest::newRow("bottom bar") << QRect(0, 150, 400, 50) << 22.0;
        QTest::newRow("side panel") << QRect(330, 20, 70, 100) << 30.0;
    }

    void blurAtTheWindowEdgeIsOpaque()
    {
        QFETCH(QRect, bar);
        QFETCH(qreal, sigma);
        QWidget view;
        view.resize(400, 200);
        auto* below = new Halves;
        below->setParent(&view);
        below->setGeometry(0, 0, 400, 200);
        auto* layer = new QWidget(&view);
        layer->setGeometry(bar);
        view.show();
        QImage out(layer->size(), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        {
            QPainter p(&out);
            Backdrop::paintBlurred(p, layer, layer->rect(), sigma, layer->rect());
        }
        int minAlpha = 255;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                minAlpha = std::min(minAlpha, qAlpha(out.pixel(x, y)));
        QCOMPARE(minAlpha, 255);
        // Still the page's colours, blurred: blue at the start, red at the end.
        QVERIFY(out.pixelColor(2, out.height() / 2).blue() > 0 || bar.left() > 200);
        QVERIFY(out.pixelColor(out.width() - 3, out.height() / 2).red() > 200);
    }
};

QTEST_MAIN(TestBlur)
#include "tst_blur.moc"
