// Rounded fills and borders: the cached pictures they are copied from give the
// pixels that drawing the shape itself gives, wherever it falls within a pixel,
// and shapes a copy cannot stand in for are still drawn right.
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <QtTest>

namespace {
// Each call gives a new image with the same opaque background, so two canvases differ only by what
// was painted on them, and translucent paint shows up as a blended colour.
QImage canvas()
{
    QImage image(120, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(20, 30, 40));
    return image;
}

// Gives the largest step in any one colour channel over the whole picture: (200, 60, 90) against
// (198, 60, 95) counts as 5. Alpha is left out because the canvases are opaque. The loops run over
// the size of a, so b must be at least as large.
int largestDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// What the helpers promise, drawn straight with a path.
void referenceFill(QPainter& p, const QRectF& rect, qreal radius, const QBrush& brush)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(roundedPath(rect, radius));
}

// The ring is the outer shape with a smaller one laid in it. Under the odd-even rule the area
// inside both is crossed twice and stays empty. Radius 12 and width 1 give an inner radius of 11;
// the clamp keeps it from going below 0 when the border is wider than the radius.
void referenceBorder(QPainter& p, const QRectF& rect, qreal radius, const QColor& colour, qreal width)
{
    QPainterPath ring = roundedPath(rect, radius);
    ring.addPath(roundedPath(rect.adjusted(width, width, -width, -width), std::max<qreal>(0, radius - width)));
    ring.setFillRule(Qt::OddEvenFill);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(ring, colour);
}
} // namespace

class TestPaintHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each data row as well, so the first pass of a row can't copy a
    // picture left by an earlier one.
    void init() { clearShapeCache(); }

    void sameAsDrawing_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QPointF>("shift"); // the painter's translation
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("gradient");
        QTest::addColumn<qreal>("border");  // 0: a fill
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("whole pixels") << QRectF(10, 10, 80, 40) << QPointF() << 1.0 << false << 0.0 << 1.0;
        // The translation adds to the rectangle: 10.25 + 3.125 puts the left edge at 13.375, while
        // 7.5 + 1.5 puts the top on the whole pixel 9.
        QTest::newRow("within a pixel") << QRectF(10.25, 7.5, 60.5, 33.75) << QPointF(3.125, 1.5) << 1.0 << false
                                        << 0.0 << 1.0;
        QTest::newRow("box gradient") << QRectF(5.5, 5.5, 90, 50) << QPointF(1, 2) << 1.0 << true << 0.0 << 1.0;
        // The left edge of the ring runs from 0.5 to 1.5, so it half covers two pixel columns
        // instead of filling one.
        QTest::newRow("border on half pixels") << QRectF(0.5, 20.5, 99, 39) << QPointF() << 1.0 << false << 1.0
                                               << 1.0;
        QTest::newRow("half opaque painter") << QRectF(12, 14, 50, 50) << QPointF(0.5, 0) << 1.0 << false << 0.0
                                             << 0.5;
        QTest::newRow("scaled painter (drawn, not copied)")
            << QRectF(4, 4, 40, 30) << QPointF(2, 2) << 1.5 << true << 0.0 << 1.0;
    }
    void sameAsDrawing()
    {
        QFETCH(QRectF, rect);
        QFETCH(QPointF, shift);
        QFETCH(qreal, scale);
        QFETCH(bool, gradient);
        QFETCH(qreal, border);
        QFETCH(qreal, opacity);
        // Alpha 210 lets the background through, so an area painted twice would come out in
        // another colour.
        const QColor colour(200, 60, 90, 210);
        const QBrush brush = gradient ? QBrush(brandGradient(Qt::RightToLeft)) : QBrush(colour);
        const auto prepare = [&](QPainter& p) {
            // Translating before scaling keeps the shift in device pixels: at scale 1.5 a left
            // edge of 4 lands on 2 + 4 * 1.5 = 8.
            p.translate(shift);
            p.scale(scale, scale);
            p.setOpacity(opacity);
        };
        QImage expected = canvas();
        {
            QPainter p(&expected);
            prepare(p);
            if (border > 0)
                referenceBorder(p, rect, 12, colour, border);
            else
                referenceFill(p, rect, 12, brush);
        }
        // Twice: the first draws the picture, the second copies it.
        for (int pass = 0; pass < 2; ++pass) {
            QImage image = canvas();
            {
                QPainter p(&image);
                prepare(p);
                if (border > 0)
                    strokeRounded(p, rect, 12, colour, border);
                else
                    fillRounded(p, rect, 12, brush);
            }
            const int worst = largestDifference(image, expected);
            QVERIFY2(worst <= 2, qPrintable(QStringLiteral("pass %1: %2").arg(pass).arg(worst)));
        }
    }

    // Two shapes that differ only in where they fall within a pixel are two pictures.
    void positionWithinAPixelCounts()
    {
        // Both shapes have the same size, radius and colour, and the cache was emptied by init(),
        // so b is drawn while the picture for a may still be kept.
        QImage a = canvas();
        QImage b = canvas();
        {
            QPainter p(&a);
            fillRounded(p, QRectF(10, 10, 30, 30), 6, Qt::white);
        }
        {
            QPainter p(&b);
            fillRounded(p, QRectF(10.5, 10, 30, 30), 6, Qt::white);
        }
        QImage expected = canvas();
        {
            QPainter p(&expected);
            referenceFill(p, QRectF(10.5, 10, 30, 30), 6, Qt::white);
        }
        // In column 10 the first shape covers the pixel fully and the second covers half. Over red
        // 20 that is 255 against about 137, well past 50. Reusing one picture for both would bring
        // the difference near 0.
        QVERIFY(largestDifference(a, b) > 50);
        QVERIFY(largestDifference(b, expected) <= 2);
    }
};

QTEST_MAIN(TestPaintHelpers)
#include "tst_paint_helpers.moc"
