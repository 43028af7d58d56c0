// The search page's genre row: chips put in while the row is on screen take
// clicks, and the row fades into the page at each edge that has chips beyond
// it, following the scroll.
#include "catalogue/search/genre_chip_row.h"
#include "catalogue/search/genre_toggle_chip.h"
#include "kit/motion/animation.h"
#include "kit/tokens/tokens.h"
#include "support/service_fixture.h"

#include <QHBoxLayout>
#include <tuple>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

namespace {
// A window of the page's colour, `width` wide, with the row at its top.
struct Window
{
    explicit Window(int width)
    {
        window.resize(width, 200);
        QPalette page = window.palette();
        page.setColor(QPalette::Window, Palette::background);
        window.setPalette(page);
        window.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 20, 16, 0);
        row = new GenreChipRow(GenreToggleChip::kHeight + 8);
        column->addWidget(row);
        column->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Chips "ژانر ۰" .. selected (white), so a cut one shows plainly.
    QList<GenreToggleChip*> putChips(int count)
    {
        auto* content = new QWidget;
        auto* layout = new QHBoxLayout(content);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(8);
        QList<GenreToggleChip*> chips;
        for (int i = 0; i < count; ++i) {
            auto* chip = new GenreToggleChip(QStringLiteral("ژانر شماره‌ی %1").arg(i), true, [this, i] { tapped << i; });
            layout->addWidget(chip);
            chips << chip;
        }
        layout->addStretch(1);
        row->setChips(content);
        QCoreApplication::processEvents();
        return chips;
    }

    // A sideways wheel turn over the row, as a touchpad sends it.
    void swipe(int pixels)
    {
        const QPoint at = row->viewport()->rect().center();
        QWheelEvent event(at, row->viewport()->mapToGlobal(at), QPoint(pixels, 0), QPoint(pixels, 0), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(row->viewport(), &event);
        QCoreApplication::processEvents();
    }

    QWidget window;
    GenreChipRow* row = nullptr;
    QList<int> tapped;
};

// The brightest pixel of the window's column x between the rows y0 and y1.
int brightestIn(const QImage& picture, int x, int y0, int y1)
{
    int most = 0;
    for (int y = y0; y < y1; ++y)
        most = std::max(most, qGray(picture.pixel(x, y)));
    return most;
}
} // namespace

class TestGenreChipRow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        AnimationDriver::instance().setManualForTest(true);
    }

    // The genres arrive after the page is on screen: the chips must show and
    // take a click where they are drawn.
    void chipsPutInWhileShownTakeClicks()
    {
        Window w(420);
        const QList<GenreToggleChip*> chips = w.putChips(3);
        QVERIFY(chips.first()->isVisible());
        const QPoint at = chips.first()->mapTo(&w.window, chips.first()->rect().center());
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        AnimationDriver::instance().advanceForTest(400);
        QCOMPARE(w.tapped, QList<int>{0});
    }

    void fadesWhereChipsContinue_data()
    {
        QTest::addColumn<int>("chips");
        QTest::addColumn<int>("swipes"); // sideways wheel turns toward the end
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("all chips fit") << 2 << 0 << false << false;
        QTest::newRow("at rest, more toward the end") << 12 << 0 << false << true;
        QTest::newRow("scrolled into the middle") << 12 << 1 << true << true;
        QTest::newRow("scrolled to the last chip") << 12 << 40 << true << false;
    }
    void fadesWhereChipsContinue()
    {
        QFETCH(int, chips);
        QFETCH(int, swipes);
        QFETCH(bool, atStart);
        QFETCH(bool, atEnd);
        Window w(420);
        const QList<GenreToggleChip*> shown = w.putChips(chips);
        for (int i = 0; i < swipes; ++i)
            w.swipe(-120);
        QCOMPARE(w.row->fadesAtStart(), atStart);
        QCOMPARE(w.row->fadesAtEnd(), atEnd);

        // In the picture: across the outer 12 px of a fading edge, where a
        // chip runs out the window shows little more than the page; an edge
        // without more chips shows its chips as drawn.
        const QImage picture = w.window.grab().toImage();
        QWidget* content = w.row->widget();
        QImage drawn(content->size(), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        content->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRect viewport(w.row->viewport()->mapTo(&w.window, QPoint(0, 0)), w.row->viewport()->size());
        const int startX = viewport.right(); // right to left: the start is on the right
        const int endX = viewport.left();
        for (const auto& [edge, inward, fades] : {std::tuple{startX, -1, atStart}, std::tuple{endX, +1, atEnd}}) {
            bool chipRunsOut = false;
            for (int d = 0; d < 12; ++d) {
                const int x = edge + inward * d;
                const int cx = content->mapFrom(&w.window, QPoint(x, viewport.top())).x();
                const int chip = brightestIn(drawn, cx, 0, drawn.height());
                if (chip < 200)
                    continue;
                chipRunsOut = true;
                const int shown = brightestIn(picture, x, viewport.top(), viewport.bottom());
                // The fade grows to the page's colour at the edge itself.
                const int faded = qGray(Palette::background.rgb()) + 255 * (d + 2) / GenreChipRow::kFadeWidth;
                if (fades)
                    QVERIFY2(shown <= faded, qPrintable(QStringLiteral("faded edge at x=%1 shows %2").arg(x).arg(shown)));
                else
                    QVERIFY2(shown > 200, qPrintable(QStringLiteral("chip at x=%1 shows %2").arg(x).arg(shown)));
            }
            if (fades)
                QVERIFY(chipRunsOut);
        }
    }
};

QTEST_MAIN(TestGenreChipRow)
#include "tst_genre_chip_row.moc"
