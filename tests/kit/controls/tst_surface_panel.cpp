// A frosted panel over slow motion keeps its frost for a while: what lies
// behind is blurred again only once the frost is old, or at once when the
// panel has moved over it. The frosted secondary button does the same when
// it is given a maximum age, and its cut corners show what lies behind.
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

enum class Frosted { Panel, Button };

} // namespace

class TestSurfacePanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void frostKeptUntilOldOrMoved_data()
    {
        QTest::addColumn<int>("kind");
        // Where the frost is read, from the frosted widget's corner.
        QTest::addColumn<QPoint>("inside");
        QTest::newRow("panel") << int(Frosted::Panel) << QPoint(100, 100);
        // Inside the rounded box, above the icon in its middle.
        QTest::newRow("secondary button") << int(Frosted::Button) << QPoint(24, 5);
    }

    void frostKeptUntilOldOrMoved()
    {
        QFETCH(int, kind);
        QFETCH(QPoint, inside);
        ManualAnimationClock clock;
        QWidget window;
        window.resize(300, 300);
        auto* behind = new Behind(&window);
        behind->setGeometry(window.rect());
        QWidget* frosted = nullptr;
        if (Frosted(kind) == Frosted::Panel) {
            auto* panel = new SurfacePanel(nullptr, QMargins(), 12, true, &window);
            panel->setGeometry(50, 50, 200, 200);
            panel->setFrostMaxAgeMs(300);
            frosted = panel;
        } else {
            auto* button = new SecondaryButton(Icon("add"), QString(), {}, false, false, &window);
            button->move(50, 50);
            button->setFrostMaxAgeMs(300);
            frosted = button;
        }
        const auto at = [&](QPoint p) { return window.grab().toImage().pixelColor(frosted->pos() + p); };
        // The button's corner is cut: what lies behind shows there as it is.
        const auto checkCorner = [&](const QColor& behindColour) {
            if (Frosted(kind) == Frosted::Button)
                QCOMPARE(at(QPoint(1, 1)), behindColour);
        };

        const QColor green = at(inside);
        QVERIFY(green.green() > green.red());
        checkCorner(QColor(Qt::darkGreen));
        behind->colour = Qt::darkRed;
        clock.advance(200, 16);
        QCOMPARE(at(inside), green); // younger than its maximum age: kept
        clock.advance(100, 16);
        const QColor red = at(inside);
        QVERIFY(red.red() > red.green());
        checkCorner(QColor(Qt::darkRed));

        behind->colour = Qt::darkBlue;
        frosted->move(frosted->x() + 10, frosted->y()); // moved over what lies behind: frosted again at once
        const QColor blue = at(inside);
        QVERIFY(blue.blue() > blue.red());
    }
};

QTEST_MAIN(TestSurfacePanel)
#include "tst_surface_panel.moc"
