// The theme of the standard controls: field borders, switch tracks, the
// tooltip delay and the look of a disabled primary button.
#include "kit/style/app_style.h"
#include "kit/style/app_theme.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

class TestTheme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. The style hint and the button below are read through the
    // application, so they depend on the theme being applied first.
    void initTestCase() { applyAppTheme(*qApp); }

    void fieldBorders_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<qreal>("width");
        QTest::newRow("enabled") << false << false << QColor::fromRgbF(1, 1, 1, 0.08f) << 1.0;
        QTest::newRow("focused") << true << false << QColor(0xE5, 0x1D, 0x27) << 1.6;
        QTest::newRow("error") << false << true << QColor(0xF4, 0x3F, 0x5E) << 1.0;
        // Error picks the colour and focus picks the width, so both together give the error colour
        // at the focused width of 1.6.
        QTest::newRow("error focused") << true << true << QColor(0xF4, 0x3F, 0x5E) << 1.6;
    }
    void fieldBorders()
    {
        QFETCH(bool, focused);
        QFETCH(bool, error);
        QFETCH(QColor, colour);
        QFETCH(qreal, width);
        const OutlinedFieldBorder b = FieldLook::border(focused, error);
        // Comparing rgba() works on 8 bits a channel, so 0.08 counts as alpha 20 on both sides and
        // finer rounding does not matter.
        QCOMPARE(b.colour.rgba(), colour.rgba());
        QCOMPARE(b.width, width);
        QCOMPARE(b.radius, 14.0);
        QCOMPARE(b.labelGap, 4.0);
    }

    void switchTrack()
    {
        QCOMPARE(switchTrackColour(true), QColor(0xE5, 0x1D, 0x27));
        QCOMPARE(switchTrackColour(QStyle::State(QStyle::State_On | QStyle::State_MouseOver)), QColor(0xE5, 0x1D, 0x27));
        // The expected alpha goes through QColor too, so both sides carry the same rounding; a
        // bare 0.14 would not compare equal.
        QCOMPARE(switchTrackColour(false).alphaF(), QColor::fromRgbF(1, 1, 1, 0.14f).alphaF());
    }

    void tooltipDelay() { QCOMPARE(qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500); }

    void disabledPrimaryButton()
    {
        QPushButton button(QStringLiteral("ذخیره"));
        button.setEnabled(false);
        button.resize(160, 48);
        QCOMPARE(button.sizeHint().height(), 48);
        QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Without DrawWindowBackground the image stays transparent behind the button, so the alpha
        // read below is that of its own fill.
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // A corner of the fill, away from the label: brand red at 35 %.
        const QColor c = image.pixelColor(14, 24);
        // Alpha 0.35 is stored as about 89 of 255, and reading a premultiplied pixel back divides
        // by it again. Each channel can shift by a step, hence the tolerances.
        QVERIFY(std::abs(c.alphaF() - 0.35) < 0.02);
        QVERIFY(std::abs(c.red() - 0xE5) <= 2 && std::abs(c.green() - 0x1D) <= 2 && std::abs(c.blue() - 0x27) <= 2);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
