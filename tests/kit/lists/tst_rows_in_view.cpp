// Which rows a list builds: the rows meeting a band (equal rows and rows of
// their own heights), and the band that follows the enclosing scroll area as
// it scrolls and as the list moves into another one.
#include "kit/lists/rows_in_view.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A tall view that counts the calls of its follower.
struct TallView : QWidget
{
    explicit TallView(int height)
    {
        setFixedSize(300, height);
    }
    int changes = 0;
    RowsInView inView{this, [this] { ++changes; }};
};
} // namespace

class TestRowsInView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void equalRows_data()
    {
        QTest::addColumn<qreal>("top");
        QTest::addColumn<qreal>("bottom");
        QTest::addColumn<qreal>("step");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("the first rows") << 0.0 << 249.0 << 100.0 << 10 << 0 << 2;
        QTest::newRow("a band above the list") << -300.0 << 150.0 << 100.0 << 10 << 0 << 1;
        QTest::newRow("past the last row") << 850.0 << 2000.0 << 100.0 << 10 << 8 << 9;
        QTest::newRow("wholly below") << 1200.0 << 1500.0 << 100.0 << 10 << 0 << -1;
        QTest::newRow("wholly above") << -500.0 << -1.0 << 100.0 << 10 << 0 << -1;
        QTest::newRow("fractional step") << 0.0 << 100.0 << 33.5 << 10 << 0 << 2;
        QTest::newRow("no rows") << 0.0 << 500.0 << 100.0 << 0 << 0 << -1;
    }
    void equalRows()
    {
        QFETCH(qreal, top);
        QFETCH(qreal, bottom);
        QFETCH(qreal, step);
        QFETCH(int, count);
        QFETCH(int, first);
        QFETCH(int, last);
        const RowSpan span = rowsMeeting(top, bottom, step, count);
        if (last < first) {
            QVERIFY(span.isEmpty());
            return;
        }
        QCOMPARE(span.first, first);
        QCOMPARE(span.last, last);
    }

    void rowsOfTheirOwnHeights_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Rows at 0, 40, 200, 210 and 500; 600 high in all.
        QTest::newRow("inside one row") << 50 << 150 << 1 << 1;
        QTest::newRow("across rows") << 30 << 205 << 0 << 2;
        QTest::newRow("on a row's top") << 200 << 210 << 2 << 3;
        QTest::newRow("above: the first row") << -80 << 10 << 0 << 0;
        QTest::newRow("below: the last row") << 550 << 900 << 4 << 4;
    }
    void rowsOfTheirOwnHeights()
    {
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, first);
        QFETCH(int, last);
        const std::vector<int> tops{0, 40, 200, 210, 500, 600};
        const RowSpan span = rowsMeeting(top, bottom, tops);
        QCOMPARE(span.first, first);
        QCOMPARE(span.last, last);
        QCOMPARE(rowAt(top, tops), first);
        QCOMPARE(rowAt(0, std::vector<int>{0}), 0);
        QVERIFY(rowsMeeting(0, 100, std::vector<int>{0}).isEmpty());
    }

    // The band is the part the scroll area shows, and it moves with the
    // area's scroll bar and with the list moving into another area.
    void followsTheScrollArea()
    {
        QWidget window;
        window.resize(320, 620);
        auto* column = new QVBoxLayout(&window);
        auto* first = new QScrollArea;
        auto* second = new QScrollArea;
        first->setFixedHeight(300);
        second->setFixedHeight(300);
        column->addWidget(first);
        column->addWidget(second);
        auto* view = new TallView(5000);
        first->setWidget(view);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(view->changes > 0);

        const int viewport = first->viewport()->height();
        QCOMPARE(view->inView.band(0), QRect(0, 0, first->viewport()->width(), viewport));
        RowSpan rows = view->inView.rows(100, 50.0, 100);
        QCOMPARE(rows.first, 0);
        QCOMPARE(rows.last, (viewport - 1 + 100) / 50);

        const int before = view->changes;
        first->verticalScrollBar()->setValue(1000);
        QVERIFY(view->changes > before);
        QCOMPARE(view->inView.band(0).top(), 1000);
        rows = view->inView.rows(100, 50.0, 100);
        QCOMPARE(rows.first, 900 / 50);
        QCOMPARE(rows.last, (1000 + viewport - 1 + 100) / 50);

        // Moved into the other area, the list follows that one's scroll bar.
        second->setWidget(first->takeWidget());
        QTRY_VERIFY(view->isVisible());
        second->verticalScrollBar()->setValue(2000);
        QTRY_COMPARE(view->inView.band(0).top(), 2000);
        const int settled = view->changes;
        first->verticalScrollBar()->setValue(0);
        QCOMPARE(view->changes, settled);
        second->verticalScrollBar()->setValue(2100);
        QVERIFY(view->changes > settled);
    }
};

QTEST_MAIN(TestRowsInView)
#include "tst_rows_in_view.moc"
