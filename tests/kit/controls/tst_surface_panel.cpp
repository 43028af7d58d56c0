// A frosted panel over slow motion keeps its frost for a while: what lies
// behind is blurred again only once the frost is old, or at once when the
// panel has moved over it. The frosted secondary button does the same when
// it is given a maximum age.
#include "kit/controls/secondary_button.h"
#include "kit/controls/surface_panel.h"
#include "kit/motion/animation.h"
#include "support/manual_animation_clock.h"

#include <QPainter>
#include <QtTest>

namespace {
class Behind : public QWidget
{
public:
    using QWidget::QWidget;
    QColor colour = Qt::darkGreen;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

} // namespace

class TestSurfacePanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void frostKeptUntilOldOrMoved()
    {
        ManualAnimationClock clock;
        QWidget window;
        window.resize(300, 300);
        auto* behind = new Behind(&window);
        behind->setGeometry(window.rect());
        auto* panel = new SurfacePanel(nullptr, QMargins(), 12, true, &window);
        panel->setGeometry(50, 50, 200, 200);
        panel->setFrostMaxAgeMs(300);
        const auto centre = [&] { return window.grab().toImage().pixelColor(150, 150); };

        const QColor green = centre();
        behind->colour = Qt::darkRed;
        clock.advance(200, 16);
        QCOMPARE(centre(), green); // younger than its maximum age: kept
        clock.advance(100, 16);
        const QColor red = centre();
        QVERIFY(red != green);
        QVERIFY(red.red() > red.green());

        behind->colour = Qt::darkBlue;
        panel->move(60, 50); // moved over what lies behind: frosted again at once
        const QColor blue = centre();
        QVERIFY(blue.blue() > blue.red());
    }

    void buttonFrostKeptUntilOldOrMoved()
    {
        ManualAnimationClock clock;
        QWidget window;
        window.resize(300, 300);
        auto* behind = new Behind(&window);
        behind->setGeometry(window.rect());
        auto* button = new SecondaryButton(Icon("add"), QString(), {}, false, false, &window);
        button->move(50, 50);
        button->setFrostMaxAgeMs(300);
        // Inside the rounded box, above the icon in its middle.
        const auto inside = [&] { return window.grab().toImage().pixelColor(button->x() + 24, button->y() + 5); };
        const auto outside = [&] { return window.grab().toImage().pixelColor(button->x() + 1, button->y() + 1); };

        const QColor green = inside();
        QVERIFY(green.green() > green.red());
        QCOMPARE(outside(), QColor(Qt::darkGreen)); // the corner is cut: what lies behind shows
        behind->colour = Qt::darkRed;
        clock.advance(200, 16);
        QCOMPARE(inside(), green);
        clock.advance(100, 16);
        const QColor red = inside();
        QVERIFY(red.red() > red.green());
        QCOMPARE(outside(), QColor(Qt::darkRed));

        behind->colour = Qt::darkBlue;
        button->move(60, 50);
        const QColor blue = inside();
        QVERIFY(blue.blue() > blue.red());
    }
};

QTEST_MAIN(TestSurfacePanel)
#include "tst_surface_panel.moc"
