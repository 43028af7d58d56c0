/*
 * Pins the values and derivations of the kit's design tokens: width classes, paddings, text
 * styles, colours, gradients, motion curves and icon variants. Qt Test calls the private slots one
 * by one; a slot with a companion ending in _data runs once per row of that table and fetches its
 * columns by name. Most checks compare plain return values, while the icon check needs registered
 * fonts and paints into an image to count pixels. No state is kept in the object, so the slots do
 * not depend on their order.
 */
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"
#include "kit/tokens/fonts.h"
#include "kit/paint/icon.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>

class TestTokens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void widthClasses_data()
    {
        QTest::addColumn<qreal>("width");
        // The enum travels as an int, so the table uses a built-in metatype and both sides of the
        // comparison are cast alike.
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("gutter");
        QTest::newRow("600") << 600.0 << int(ScreenSize::compact) << 16.0;
        QTest::newRow("639.9") << 639.9 << int(ScreenSize::compact) << 16.0;
        // Lower bounds are inclusive: 639.9 is still compact, 640 is already medium, and 1024
        // likewise starts expanded.
        QTest::newRow("640") << 640.0 << int(ScreenSize::medium) << 32.0;
        QTest::newRow("800") << 800.0 << int(ScreenSize::medium) << 32.0;
        QTest::newRow("1023.9") << 1023.9 << int(ScreenSize::medium) << 32.0;
        QTest::newRow("1024") << 1024.0 << int(ScreenSize::expanded) << 52.0;
        QTest::newRow("1600") << 1600.0 << int(ScreenSize::expanded) << 52.0;
        // The widest gutter is a step inside the expanded class, taken only above 1600: exactly
        // 1600 keeps 52.
        QTest::newRow("1600.5") << 1600.5 << int(ScreenSize::expanded) << 64.0;
        // Comparisons such as < and > are false for NaN, so this row fixes which branch an
        // unordered width ends in: expanded, but without the 64 gutter.
        QTest::newRow("nan") << qreal(std::nan("")) << int(ScreenSize::expanded) << 52.0;
    }
    void widthClasses()
    {
        QFETCH(qreal, width);
        QFETCH(int, size);
        QFETCH(qreal, gutter);
        QCOMPARE(int(screenSizeOf(width)), size);
        const ScreenMetrics m{width, 700};
        QCOMPARE(m.isCompact(), size == int(ScreenSize::compact));
        // Wide is the exact complement of compact, so medium counts as wide too.
        QCOMPARE(m.isWide(), size != int(ScreenSize::compact));
        QCOMPARE(pageGutter(m), gutter);
    }

    void namesAndTones()
    {
        QCOMPARE(screenSizeName(ScreenSize::medium), QStringLiteral("ScreenSize.medium"));
        QCOMPARE(toneName(Tone::warning), QStringLiteral("Tone.warning"));
        QCOMPARE(toneColor(Tone::neutral), QColor(0xB3, 0xB3, 0xBD));
        QCOMPARE(toneColor(Tone::accent), QColor(0xE5, 0x1D, 0x27));
        QCOMPARE(toneColor(Tone::info), QColor(0x38, 0xBD, 0xF8));
    }

    void paddingsAndHeadlines()
    {
        QCOMPARE(topContentPadding(640, 50), 92.0);
        QCOMPARE(topContentPadding(400, 24), 90.0);
        // The headline size switches at the same 640 boundary as the compact class.
        QCOMPARE(headlineStyle(ScreenMetrics{639, 500}).size, 28.0);
        QCOMPARE(headlineStyle(ScreenMetrics{640, 500}).size, 38.0);
        const TextStyle d = displayFontStyle(21);
        QCOMPARE(d.family, QStringLiteral("Lalezar"));
        QCOMPARE(d.weight, 400);
        QCOMPARE(d.lineHeight(), 21 * 1.3);
        QCOMPARE(d.color, Palette::textPrimary);
    }

    void colorForText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("empty") << QString() << QColor(0xE5, 0x1D, 0x27);
        QTest::newRow("a") << QStringLiteral("a") << QColor(0xFF, 0x6A, 0x2B);
        // Different texts may share a colour: this one gets the same red as the empty text.
        QTest::newRow("abc") << QStringLiteral("abc") << QColor(0xE5, 0x1D, 0x27);
    }
    void colorForText()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        // The leading :: is required, because inside the class the plain name finds this slot and
        // hides the free function.
        QCOMPARE(::colorForText(text), colour);
        // Long texts wrap in 31 bits and stay stable.
        const QString name = QString(500, QChar(0x0645));
        QCOMPARE(::colorForText(name), ::colorForText(name));
    }

    void gradients()
    {
        const QLinearGradient s = sheenGradient();
        // The expected alpha takes the same trip through QColor as the real one, so both carry the
        // same rounding and can be compared exactly.
        QCOMPARE(s.stops().first().second.alphaF(), float(QColor::fromRgbF(1, 1, 1, 0.075f).alphaF()));
        const QLinearGradient s2 = sheenGradient(2);
        // The argument scales the sheen's alpha: 0.075 * 2 = 0.15. The tolerance absorbs the
        // rounding of stored colour channels.
        QVERIFY(std::abs(s2.stops().first().second.alphaF() - 0.15) < 0.005);
        QVERIFY(std::abs(s2.stops().last().second.alphaF() - 0.06) < 0.005);
        // Top-start corner: the top right under right-to-left.
        QCOMPARE(brandGradient(Qt::RightToLeft).start(), QPointF(1, 0));
        QCOMPARE(brandGradient(Qt::LeftToRight).start(), QPointF(0, 0));
        QCOMPARE(brandGradient(Qt::RightToLeft).stops().first().second, Palette::brandRedLight);
        const QColor end = panelGradient(QColor(200, 100, 0), Qt::LeftToRight).stops().last().second;
        // The end stop is the given colour darkened to 55%: 200 becomes 110 and 100 becomes 55,
        // while the alpha stays opaque.
        QCOMPARE(end.red(), 110);
        QCOMPARE(end.green(), 55);
        QVERIFY(std::abs(end.alphaF() - 1.0) < 0.001);
    }

    void motion()
    {
        QCOMPARE(Motion::staggerDelayMs(0), 0);
        QCOMPARE(Motion::staggerDelayMs(1), 35);
        QCOMPARE(Motion::staggerDelayMs(14), 490);
        // The delay grows by 35 ms per item and stops at item 14: 14 * 35 = 490, so item 40 also
        // waits 490 instead of 1400.
        QCOMPARE(Motion::staggerDelayMs(40), 490);
        // Taking these addresses compiles only while the curve functions return references;
        // returning by value would break the loop.
        for (const QEasingCurve* c : {&Motion::standardCurve(), &Motion::emphasizedDecelerate(), &Motion::emphasizedAccelerate()}) {
            QVERIFY(std::abs(c->valueForProgress(0)) < 1e-6);
            QVERIFY(std::abs(c->valueForProgress(1) - 1) < 1e-6);
        }
        // The entrance curve is fast at first, the reverse slow at first.
        QVERIFY(Motion::emphasizedDecelerate().valueForProgress(0.2) > 0.6);
        QVERIFY(Motion::emphasizedAccelerate().valueForProgress(0.2) < 0.05);
    }

    // "_outlined" names draw the outline glyph of the bundled outlined set;
    // the others draw the round set's filled glyph.
    void outlinedIcons_data()
    {
        QTest::addColumn<QString>("outlined");
        QTest::addColumn<QString>("filled");
        QTest::newRow("house") << "home_outlined" << "home_rounded";
        QTest::newRow("flame") << "local_fire_department_outlined" << "local_fire_department_rounded";
        QTest::newRow("downloads") << "download_for_offline_outlined" << "download_for_offline_rounded";
        QTest::newRow("film") << "movie_creation_outlined" << "movie_creation_rounded";
    }

    void outlinedIcons()
    {
        // Must precede the family lookup and the painting. It runs again for each row, so
        // registering the fonts has to tolerate repeated calls.
        registerAppFonts();
        QFETCH(QString, outlined);
        QFETCH(QString, filled);
        QVERIFY(QFontDatabase::families().contains(FontFamily::materialIconsOutlined));
        const Icon outline(outlined);
        QVERIFY(outline.outlined);
        // Both spellings must reduce to one glyph name, leaving the flag as what tells the
        // variants apart.
        QCOMPARE(outline.name, Icon(filled).name);
        QVERIFY(!Icon(filled).outlined);
        // Measures a glyph by its coverage: the image starts transparent, and pixels more than
        // about half opaque are counted, which leaves out faint antialiased edges.
        const auto ink = [](const Icon& icon) {
            QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            paintIcon(p, QRectF(0, 0, 48, 48), icon, 40, Qt::white, Qt::LeftToRight);
            // Painting has to be finished before the pixels are read.
            p.end();
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += qAlpha(image.pixel(x, y)) > 128;
            return count;
        };
        const int outlineInk = ink(outline);
        const int filledInk = ink(Icon(filled));
        QVERIFY(outlineInk > 40);                   // a glyph, not the ligature's letters or nothing
        // Multiplying before dividing matters in integers, as 9 / 10 alone would be 0. With 605
        // filled pixels the bound is 5445 / 10 = 544, so an outline of 543 passes and 544 fails.
        QVERIFY2(outlineInk < filledInk * 9 / 10, qPrintable(QStringLiteral("%1 vs %2").arg(outlineInk).arg(filledInk)));
    }
};

// Supplies main with the application object that the font and painting calls need.
QTEST_MAIN(TestTokens)
#include "tst_tokens.moc"
