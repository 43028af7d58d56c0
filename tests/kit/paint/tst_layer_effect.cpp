// A layer in front of moving content: repainting what lies behind copies the
// layer's picture without painting its children again; a change inside it
// makes the picture again, so what shows is never stale.
#include "kit/paint/layer_effect.h"

#include <QLabel>
#include <QPainter>
#include <QtTest>

namespace {
class Counting : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;
    QColor colour = Qt::blue;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};
} // namespace

class TestLayerEffect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copiedWhileUnchangedMadeAgainOnChange()
    {
        QWidget window;
        window.resize(200, 200);
        auto* behind = new Counting(&window);
        behind->colour = Qt::darkGreen;
        behind->setGeometry(window.rect());
        auto* front = new QWidget(&window);
        front->setGeometry(50, 50, 100, 100);
        auto* effect = new LayerEffect(front);
        front->setGraphicsEffect(effect);
        auto* child = new Counting(front);
        child->setGeometry(10, 10, 40, 40);
        auto* label = new QLabel(QStringLiteral("one"), front);
        label->setGeometry(10, 60, 80, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(effect->pictureCount() >= 1);
        const int pictures = effect->pictureCount();
        const int childPaints = child->paints;

        // What lies behind moves: the layer is copied, its children are not painted.
        for (int i = 0; i < 5; ++i) {
            behind->colour = QColor(i * 40, 80, 20);
            behind->repaint();
        }
        QCOMPARE(behind->paints >= 5, true);
        QCOMPARE(effect->pictureCount(), pictures);
        QCOMPARE(child->paints, childPaints);
        QCOMPARE(window.grab().toImage().pixelColor(70, 70), QColor(Qt::blue));

        // A child changes: the picture is made again and shows the change.
        child->colour = Qt::red;
        child->update();
        QTRY_COMPARE(window.grab().toImage().pixelColor(70, 70), QColor(Qt::red));
        QVERIFY(effect->pictureCount() > pictures);
        const QImage before = window.grab().toImage();
        label->setText(QStringLiteral("two, longer"));
        QTRY_VERIFY(window.grab().toImage() != before);
    }
};

QTEST_MAIN(TestLayerEffect)
#include "tst_layer_effect.moc"
