/*
 * Checks the arithmetic behind the home rows: card sizes per window width, the endless carousel's
 * page numbers and card poses, the poster fan, the top-ten slot, scroll steps and entrance delays.
 * The functions take plain numbers and return numbers or small structs, with reading direction
 * passed in as a flag, so no widget or application object is needed. Most tests are tables that
 * place values on both sides of a breakpoint or limit. Computed fractions are compared within
 * 1e-9, because their last bits depend on the order of the operations.
 */
#include "catalogue/rows/row_geometry.h"

#include <QtTest>
#include <cmath>

class TestRowGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void carouselWidths_data()
    {
        QTest::addColumn<qreal>("window");
        QTest::addColumn<qreal>("item");
        QTest::addColumn<qreal>("fraction");
        // The fraction is card width * 0.94 / window: 250 * 0.94 = 235, and 235 / 1280 =
        // 0.18359375.
        QTest::newRow("1280") << 1280.0 << 250.0 << 0.18359375;
        QTest::newRow("1100") << 1100.0 << 250.0 << 250 * 0.94 / 1100;
        // One pixel below 1100 the card drops from 250 to 220, so 1100 itself belongs to the wider
        // size.
        QTest::newRow("1099") << 1099.0 << 220.0 << 220 * 0.94 / 1099;
        QTest::newRow("640") << 640.0 << 220.0 << 220 * 0.94 / 640;
        QTest::newRow("639") << 639.0 << 220.0 << 220 * 0.94 / 639;
        // Below 640 the card is half the window but at most 220: 639 would give 319.5 and is held
        // to 220, while 400 gives 200.
        QTest::newRow("400") << 400.0 << 200.0 << 0.47;
        QTest::newRow("3000 clamped low") << 3000.0 << 250.0 << 250 * 0.94 / 3000;
        QTest::newRow("tiny: clamped at 1") << 100.0 << 50.0 << 0.47;
    }
    void carouselWidths()
    {
        QFETCH(qreal, window);
        QFETCH(qreal, item);
        QFETCH(qreal, fraction);
        QCOMPARE(carouselItemWidth(window), item);
        // The table holds the raw fraction and the limits are applied here. At 3000 px, 235 / 3000
        // is about 0.078, so 0.1 is expected.
        QCOMPARE(carouselViewportFraction(window), std::clamp(fraction, 0.1, 1.0));
    }

    void startPage_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<int>("index");
        // The start is count * 10000 plus 2, or plus the last index if there are fewer than three
        // titles. A multiple of count leaves the index unchanged and gives thousands of turns back
        // before page 0.
        QTest::newRow("5 opens on the third") << 5 << qint64(50002) << 2;
        // Two titles have no third one, so the addition is 1: 2 * 10000 + 1 = 20001, index 1.
        QTest::newRow("2 opens on the last") << 2 << qint64(20001) << 1;
        QTest::newRow("1") << 1 << qint64(10000) << 0;
        QTest::newRow("12") << 12 << qint64(120002) << 2;
    }
    void startPage()
    {
        QFETCH(int, count);
        QFETCH(qint64, page);
        QFETCH(int, index);
        QCOMPARE(carouselStartPage(count), page);
        QCOMPARE(carouselIndexOf(page, count), index);
    }

    void indexBeforeFirstTitle()
    {
        // Turning back past the first title shows the last; below zero it stays positive.
        QCOMPARE(carouselIndexOf(5 * 10000 - 1, 5), 4);
        // In C++ -1 % 5 is -1, which is no valid index, so the remainder has to be lifted into 0
        // to 4.
        QCOMPARE(carouselIndexOf(-1, 5), 4);
        // An exact multiple below zero must give 0; adding the count to every negative page's
        // remainder would give 5, one past the end.
        QCOMPARE(carouselIndexOf(-5, 5), 0);
        // Five presses toward the end come back to the same title.
        QCOMPARE(carouselIndexOf(carouselStartPage(5) + 6, 5), carouselIndexOf(carouselStartPage(5) + 1, 5));
    }

    void nearestPage_data()
    {
        QTest::addColumn<double>("page");
        QTest::addColumn<qint64>("nearest");
        QTest::newRow("below half") << 10.49 << qint64(10);
        QTest::newRow("half goes up") << 10.5 << qint64(11);
        QTest::newRow("above half") << 10.51 << qint64(11);
        // Halves go away from zero, as with std::round. Using floor(x + 0.5) would turn -2.5 into
        // -2.
        QTest::newRow("negative half goes down") << -2.5 << qint64(-3);
        QTest::newRow("whole") << 50002.0 << qint64(50002);
    }
    void nearestPage()
    {
        QFETCH(double, page);
        QFETCH(qint64, nearest);
        QCOMPARE(carouselNearestPage(page), nearest);
    }

    void ringTransform_data()
    {
        QTest::addColumn<double>("d"); // n - page
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("rotation");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<bool>("input");
        QTest::newRow("centre") << 0.0 << true << 1.0 << 0.0 << 1.0 << true;
        // Per page of distance the scale falls by 0.17, the opacity by 0.3, and the turn changes
        // by 0.55. Half a page gives 1 - 0.085, 0.85 and 0.275.
        QTest::newRow("half, ltr") << 0.5 << false << 1 - 0.085 << -0.275 << 0.85 << true;
        QTest::newRow("half, rtl flips the turn") << 0.5 << true << 1 - 0.085 << 0.275 << 0.85 << true;
        // Two sign changes meet here: a card before the centre turns the opposite way to one after
        // it, and right-to-left flips that again, which gives -0.55.
        QTest::newRow("one before, rtl") << -1.0 << true << 0.83 << -0.55 << 0.7 << true;
        // The turn stops growing at one page and the scale at two, where 1 - 2 * 0.17 = 0.66.
        // Opacity goes on falling.
        QTest::newRow("two: turn clamped") << 2.0 << false << 0.66 << -0.55 << 0.4 << true;
        QTest::newRow("2.5 still takes input") << 2.5 << false << 0.66 << -0.55 << 0.25 << true;
        // At 2.6 the card is still faintly visible with opacity 0.22 but takes no input; the limit
        // of 2.5 itself still does.
        QTest::newRow("beyond 2.5") << 2.6 << false << 0.66 << -0.55 << 1 - 0.78 << false;
        // Opacity reaches 0 at 1 / 0.3 pages and must not go below it further out.
        QTest::newRow("10/3: transparent") << 10.0 / 3 << false << 0.66 << -0.55 << 0.0 << false;
    }
    void ringTransform()
    {
        QFETCH(double, d);
        QFETCH(bool, rtl);
        QFETCH(qreal, scale);
        QFETCH(qreal, rotation);
        QFETCH(qreal, opacity);
        QFETCH(bool, input);
        // The card is page 100 and the view stands at 100 - d, so their distance is d again. 2.5
        // survives this subtraction exactly, which the input limit needs.
        const CarouselRingPose pose = carouselRingTransform(100, 100 - d, rtl);
        QVERIFY(qAbs(pose.scale - scale) < 1e-9);
        QVERIFY(qAbs(pose.rotation - rotation) < 1e-9);
        QVERIFY(qAbs(pose.opacity - opacity) < 1e-9);
        QCOMPARE(pose.takesInput, input);
    }

    void trendCards_data()
    {
        QTest::addColumn<qreal>("window");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("title");
        QTest::addColumn<bool>("overview");
        QTest::newRow("1280") << 1280.0 << 400.0 << 16.0 << true;
        QTest::newRow("1100") << 1100.0 << 400.0 << 16.0 << true;
        QTest::newRow("700") << 700.0 << 340.0 << 16.0 << true;
        QTest::newRow("640") << 640.0 << 340.0 << 16.0 << true;
        // Below 640 the card takes 0.74 of the window, at most 320: 390 gives 288.6, while 600
        // would give 444 and is capped.
        QTest::newRow("390") << 390.0 << 288.6 << 14.0 << false;
        QTest::newRow("600: capped at 320") << 600.0 << 320.0 << 16.0 << false;
    }
    void trendCards()
    {
        QFETCH(qreal, window);
        QFETCH(qreal, width);
        QFETCH(qreal, title);
        QFETCH(bool, overview);
        const TrendCardSize s = trendCardSize(window);
        QVERIFY(qAbs(s.width - width) < 1e-9);
        QVERIFY(qAbs(s.height - width * 9 / 16) < 1e-9);
        QVERIFY(qAbs(s.inset - 0.07 * s.height) < 1e-9);
        // The thumbnail fills the height between the insets at a ratio of 2:3. For the 400 px card
        // that is height 225, inset 15.75 and width 193.5 / 1.5 = 129.
        QVERIFY(qAbs(s.thumbWidth - (s.height - 2 * s.inset) / 1.5) < 1e-9);
        QCOMPARE(s.showsOverview, overview);
        // At 600 px the card is 180 high: not above 180, so the small title.
        QCOMPARE(s.titleSize, overview ? 16.0 : 14.0);
        Q_UNUSED(title);
    }

    void genreCards_data()
    {
        QTest::addColumn<qreal>("window");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("text");
        // The text gets what is left beside an area of 0.78 of the height and 34 px of spacing:
        // 400 - 193.44 - 34 = 172.56.
        QTest::newRow("1280") << 1280.0 << 400.0 << 248.0 << 400 - 0.78 * 248 - 34;
        QTest::newRow("640") << 640.0 << 400.0 << 248.0 << 400 - 0.78 * 248 - 34;
        // Below 640 the width is 0.8 of the window, at most 340, and the spacing shrinks to 24:
        // 312 - 152.88 - 24 = 135.12.
        QTest::newRow("390") << 390.0 << 312.0 << 196.0 << 312 - 0.78 * 196 - 24;
        QTest::newRow("600: capped at 340") << 600.0 << 340.0 << 196.0 << 340 - 0.78 * 196 - 24;
    }
    void genreCards()
    {
        QFETCH(qreal, window);
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        QFETCH(qreal, text);
        const GenreCardSize s = genreCardSize(window);
        QVERIFY(qAbs(s.width - width) < 1e-9);
        QCOMPARE(s.height, height);
        QVERIFY(qAbs(s.textWidth - text) < 1e-9);
    }

    void fan_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qreal>("hover");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QList<qreal>>("xs");
        QTest::addColumn<QList<qreal>>("ys");
        QTest::addColumn<QList<qreal>>("turns");
        // Poster height 150: p = 100.
        QTest::newRow("one, at rest") << 1 << 0.0 << true << QList<qreal>{0} << QList<qreal>{-6} << QList<qreal>{0};
        QTest::newRow("one, hovered") << 1 << 1.0 << true << QList<qreal>{0} << QList<qreal>{-12} << QList<qreal>{0};
        // Neighbours stand 34 apart and differ by 0.12 in turn, centred on 0, so two posters lie
        // at 17 and 0.06 to either side. The first is raised by 6 and the rest sit 4 lower than
        // the middle.
        QTest::newRow("two, rtl") << 2 << 0.0 << true << QList<qreal>{-17, 17} << QList<qreal>{-6, 4}
                                  << QList<qreal>{0.06, -0.06};
        // Left-to-right mirrors the places and the turns; the heights stay as they are.
        QTest::newRow("two, ltr") << 2 << 0.0 << false << QList<qreal>{17, -17} << QList<qreal>{-6, 4}
                                  << QList<qreal>{-0.06, 0.06};
        QTest::newRow("three, rtl") << 3 << 0.0 << true << QList<qreal>{-34, 0, 34} << QList<qreal>{-6, 4, 4}
                                    << QList<qreal>{0.12, 0, -0.12};
        // Hover widens the step from 34 to 48 and the turn from 0.12 to 0.18, and doubles the
        // vertical shifts.
        QTest::newRow("three, rtl, hovered") << 3 << 1.0 << true << QList<qreal>{-48, 0, 48}
                                             << QList<qreal>{-12, 8, 8} << QList<qreal>{0.18, 0, -0.18};
        QTest::newRow("four: three kept") << 4 << 0.0 << true << QList<qreal>{-34, 0, 34} << QList<qreal>{-6, 4, 4}
                                          << QList<qreal>{0.12, 0, -0.12};
    }
    void fan()
    {
        QFETCH(int, count);
        QFETCH(qreal, hover);
        QFETCH(bool, rtl);
        QFETCH(QList<qreal>, xs);
        QFETCH(QList<qreal>, ys);
        QFETCH(QList<qreal>, turns);
        const QList<FanPose> fan = posterFan(count, hover, rtl, 150);
        // QCOMPARE leaves the test when it fails, so the loop below cannot read past the shorter
        // expected lists.
        QCOMPARE(fan.size(), xs.size());
        for (int i = 0; i < fan.size(); ++i) {
            QVERIFY2(qAbs(fan[i].x - xs[i]) < 1e-9, qPrintable(QString::number(fan[i].x)));
            QVERIFY(qAbs(fan[i].y - ys[i]) < 1e-9);
            QVERIFY(qAbs(fan[i].rotation - turns[i]) < 1e-9);
        }
    }

    void topTen_data()
    {
        QTest::addColumn<qreal>("poster");
        QTest::newRow("112") << 112.0;
        QTest::newRow("172") << 172.0;
        QTest::newRow("196") << 196.0;
    }
    void topTen()
    {
        QFETCH(qreal, poster);
        const TopTenSlot s = topTenSlot(poster);
        QVERIFY(qAbs(s.width - 1.45 * poster) < 1e-9);
        QVERIFY(qAbs(s.numeralSize - 0.95 * poster) < 1e-9);
        // The poster is 1.5 times as high as wide, and the numeral starts 0.92 of its own size
        // above the poster's lower edge. For 112: 168 - 0.92 * 106.4 = 70.112.
        QVERIFY(qAbs(s.numeralTop - (1.5 * poster - 0.92 * 0.95 * poster)) < 1e-9);
    }

    void scrollTargets_data()
    {
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<int>("direction");
        QTest::addColumn<qreal>("target");
        // Viewport 1000, maximum extent 2000: a step is 850.
        QTest::newRow("on from the start") << 0.0 << 1 << 850.0;
        // A full step back from 300 would be -550, which is held to 0.
        QTest::newRow("back near the start stops at 0") << 300.0 << -1 << 0.0;
        // 1500 + 850 = 2350 lies past the extent of 2000, so the last step is shorter than the
        // others.
        QTest::newRow("on near the end stops at the end") << 1500.0 << 1 << 2000.0;
        QTest::newRow("back from the end") << 2000.0 << -1 << 1150.0;
    }
    void scrollTargets()
    {
        QFETCH(qreal, offset);
        QFETCH(int, direction);
        QFETCH(qreal, target);
        QCOMPARE(rowScrollTarget(offset, 1000, 2000, direction), target);
    }

    void entranceDelays()
    {
        for (int i = 0; i < 8; ++i)
            QCOMPARE(rowEntranceDelay(i), std::optional<int>(i * 70));
        // No value means no entrance at all. It differs from 0, which is the first card's delay
        // and still plays one.
        QCOMPARE(rowEntranceDelay(8), std::nullopt);
        QCOMPARE(rowEntranceDelay(40), std::nullopt);
    }
};

// This main creates no application object, so functions tested here must not come to need fonts,
// screens or widgets.
QTEST_APPLESS_MAIN(TestRowGeometry)
#include "tst_row_geometry.moc"
