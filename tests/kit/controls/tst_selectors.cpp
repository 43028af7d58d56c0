// The segmented selector's index rules and highlight motion, the choice chip
// row and the search field's clear button.
#include "kit/motion/animation.h"
#include "kit/controls/choice_chip_row.h"
#include "kit/controls/choice_row_chip.h"
#include "kit/controls/search_field.h"
#include "kit/controls/segmented_tabs.h"
#include "kit/tokens/tokens.h"
#include "support/manual_animation_clock.h"

#include <QLineEdit>
#include <QtTest>

namespace {

// These tests change a selector's index, count or text and compare what it then reports and draws.
// makeTabs builds segments through a callback that counts its calls, so a test can tell reused
// segments from new ones. After an index change measureNow must run before the highlight is read,
// because the highlight takes its place from the segments' geometry. highlightRect is where the
// highlight is heading, while currentHighlightRect is where it is at the present clock time. The
// chip row and the search field are driven with clicks and keys, and their callbacks collect what
// they report.
SegmentedTabs* makeTabs(int count, int selected, QWidget* parent, int* built)
{
    auto* tabs = new SegmentedTabs(
        count, selected,
        [built](int i, bool) {
            ++*built;
            auto* w = new QWidget;
            // Widths 40, 50, 60 and so on, so a highlight that sits on the wrong segment also has
            // the wrong size.
            w->setFixedSize(40 + 10 * i, 30); // segments of different widths
            return w;
        },
        {}, [] { return new QWidget; }, 2, 420, parent);
    return tabs;
}
} // namespace

class TestSelectors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void outOfRangeShowsNoHighlight_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        // With three segments the valid indices are 0 to 2, which makes 3 the first one past the
        // end.
        QTest::newRow("count") << 3;
        QTest::newRow("beyond") << 7;
    }
    void outOfRangeShowsNoHighlight()
    {
        QFETCH(int, index);
        ManualAnimationClock clock;
        QWidget window;
        int built = 0;
        SegmentedTabs* tabs = makeTabs(3, index, &window, &built);
        window.show();
        tabs->measureNow();
        // With no valid index so far there is no place to remember, so the rectangle is empty and
        // no highlight widget exists.
        QVERIFY(!tabs->highlightRect());
        QVERIFY(!tabs->isHighlightVisible());
        QVERIFY(!tabs->highlight());

        // Becoming valid: shown in place, without sliding, fading in over 160 ms.
        tabs->setSelectedIndex(1);
        tabs->measureNow();
        QVERIFY(tabs->isHighlightVisible());
        // There is no earlier position to slide from, so the highlight stands on segment 1 before
        // the clock has moved and only its opacity animates.
        QVERIFY(!tabs->animatesMoves());
        QCOMPARE(tabs->currentHighlightRect(), QRectF(tabs->segmentAt(1)->geometry()));
        QCOMPARE(tabs->highlightOpacity(), 0.0);
        clock.advance(80);
        // Half of 160 ms should give about half the opacity; the tolerance leaves room for the
        // frame on which the value was last updated.
        QVERIFY(std::abs(tabs->highlightOpacity() - 0.5) < 0.05);
        // 80 + 84 = 164 ms, just past the end of the fade.
        clock.advance(84);
        QCOMPARE(tabs->highlightOpacity(), 1.0);
    }

    void selectionSlidesAndDeselectionFades()
    {
        ManualAnimationClock clock;
        QWidget window;
        int built = 0;
        SegmentedTabs* tabs = makeTabs(3, 0, &window, &built);
        window.show();
        tabs->measureNow();
        // Lets the highlight's first fade of 160 ms finish, so that only the slide is left to
        // observe.
        clock.advance(200);
        const QRectF first = QRectF(tabs->segmentAt(0)->geometry());
        const QRectF third = QRectF(tabs->segmentAt(2)->geometry());
        QCOMPARE(tabs->currentHighlightRect(), first);

        tabs->setSelectedIndex(2);
        tabs->measureNow();
        QVERIFY(tabs->animatesMoves());
        // The target is the third segment at once, while the drawn rectangle needs the 420 ms
        // given in makeTabs to get there.
        QCOMPARE(*tabs->highlightRect(), third);
        clock.advance(100);
        const QRectF mid = tabs->currentHighlightRect();
        // At 100 ms the highlight must be between the two places, which rules out a jump.
        QVERIFY(mid != first && mid != third);
        // 100 + 324 = 424 ms, just past the end of the slide.
        clock.advance(324); // 420 ms in all
        QCOMPARE(tabs->currentHighlightRect(), third);

        // Deselecting: the highlight fades where it was.
        tabs->setSelectedIndex(-1);
        tabs->measureNow();
        QVERIFY(!tabs->isHighlightVisible());
        // Unlike a selector that never had a valid index, this one keeps its last rectangle, so
        // the fade has a place to happen.
        QCOMPARE(*tabs->highlightRect(), third);
        clock.advance(164);
        QCOMPARE(tabs->highlightOpacity(), 0.0);
        QCOMPARE(tabs->currentHighlightRect(), third);
    }

    void countChangesKeepSegments()
    {
        QWidget window;
        int built = 0;
        SegmentedTabs* tabs = makeTabs(4, 0, &window, &built);
        QCOMPARE(built, 4);
        QWidget* fourth = tabs->segmentAt(3);
        tabs->setCount(2);
        // Shrinking to 2 hides the surplus segments and keeps their slots.
        QCOMPARE(tabs->segmentSlotCount(), 4);
        QVERIFY(fourth->isHidden());
        tabs->setCount(5);
        // Growing from 2 to 5 calls the builder only for the fifth segment: four built at the
        // start plus one. The fourth comes back as the same widget.
        QCOMPARE(built, 5);
        QCOMPARE(tabs->segmentAt(3), fourth);
    }

    void choiceChipRow()
    {
        QWidget window;
        std::vector<TabOption<QString>> options = {{QStringLiteral("a"), QStringLiteral("الف"), Icon(), 12},
                                                   {QStringLiteral("b"), QStringLiteral("ب"), Icon("mic"), std::nullopt}};
        QStringList picked;
        auto* row = new ChoiceChipRow<QString>(options, QStringLiteral("zzz"),
                                              [&picked](const QString& v) { picked << v; }, false, &window);
        window.show();
        // The selected value matches no option, which gives index -1 and no selected chip, not a
        // fallback to the first.
        QCOMPARE(row->selectedIndex(), -1);
        QVERIFY(!row->chipAt(0)->isSelected());
        QVERIFY(!row->chipAt(1)->isSelected());
        // The count 12 is shown in Persian digits; an option without a count gives an empty text.
        QCOMPARE(row->chipAt(0)->countText(), QStringLiteral("۱۲"));
        QCOMPARE(row->chipAt(1)->countText(), QString());
        QCOMPARE(row->chipAt(0)->sizeHint().height(), 38);

        QTest::mouseClick(row->chipAt(1), Qt::LeftButton);
        QCOMPARE(picked, QStringList{QStringLiteral("b")});
        // The click has only reported its value. The test sets the selection itself, as the owner
        // of the row would.
        row->setSelected(QStringLiteral("b"));
        QCOMPARE(row->selectedIndex(), 1);
        QVERIFY(row->chipAt(1)->isSelected());
        QVERIFY(!row->chipAt(0)->isSelected());
    }

    // A compact row narrower than its chips: the selected chip is brought
    // into view, and each edge beyond which chips lie fades into the page.
    void narrowChipRowShowsTheSelectedChip_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("clicked");   // -1: none
        QTest::newRow("first") << 0 << -1;
        QTest::newRow("last") << 5 << -1;
        QTest::newRow("middle, then the next one clicked") << 2 << 3;
    }
    void narrowChipRowShowsTheSelectedChip()
    {
        QFETCH(int, selected);
        QFETCH(int, clicked);
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        std::vector<TabOption<int>> options;
        for (int i = 0; i < 6; ++i)
            options.push_back({i, QStringLiteral("گزینهٔ شمارهٔ %1").arg(i + 1), Icon("movie"), std::nullopt});
        int picked = selected;
        // Declared before it is assigned because the callback captures it by reference and uses it
        // later, when a chip is clicked.
        ChoiceChipRow<int>* row = nullptr;
        row = new ChoiceChipRow<int>(options, selected, [&](const int& v) {
            picked = v;
            row->setSelected(v);
        }, true, &window);
        window.resize(260, 60);
        row->setGeometry(0, 0, 260, row->sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        // Checks the premise of the test: if the chips fitted into 260 pixels, nothing would
        // scroll or fade.
        QVERIFY(row->sizeHint().width() > row->width());

        const auto shownWhole = [&](int index) {
            const QRect chip(row->chipAt(index)->mapTo(row, QPoint()), row->chipAt(index)->size());
            // QRect::right() is the last pixel inside, so a chip from 200 with width 60 ends at
            // 259 and is still whole in a row 260 wide.
            return chip.left() >= 0 && chip.right() < row->width();
        };
        if (clicked >= 0) {
            // Retried while events run, because the chip need not be in view on the first look.
            QTRY_VERIFY(shownWhole(selected));
            // Half of the next chip may show: a click on what shows selects it and brings it in whole.
            const QRect chip(row->chipAt(clicked)->mapTo(row, QPoint()), row->chipAt(clicked)->size());
            const QRect visible = chip.intersected(row->rect());
            QVERIFY(!visible.isEmpty());
            // The click goes through the native window at the middle of the visible part, so it
            // lands on the chip even when the rest is cut off.
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              row->mapTo(&window, visible.center()));
            QCOMPARE(picked, clicked);
            selected = clicked;
        }
        QTRY_VERIFY(shownWhole(selected));

        // The fades sit where chips lie beyond the edge, and only there.
        const QWidget* stripView = row->tabs()->parentWidget();
        const QRect strip(stripView->mapTo(row, QPoint()), stripView->size());
        // The strip is measured in the row's coordinates: a negative left edge means that chips
        // lie beyond the row's left side, whatever the layout direction.
        QCOMPARE(row->fadesLeft(), strip.left() < 0);
        QCOMPARE(row->fadesRight(), strip.right() >= row->width());
        // Since the chips are wider than the row, one side must fade. This keeps the picture
        // checks below from being skipped altogether.
        QVERIFY(row->fadesLeft() || row->fadesRight());
        // In the row's picture, a fading edge runs into the page's colour.
        const QImage picture = window.grab().toImage();
        // Each colour channel may differ by up to 11, as the outermost pixel of a fade need not
        // match the page exactly.
        const auto nearBackground = [](QColor c) {
            return std::abs(c.red() - Palette::background.red()) < 12 && std::abs(c.green() - Palette::background.green()) < 12
                && std::abs(c.blue() - Palette::background.blue()) < 12;
        };
        const int y = row->height() / 2;
        if (row->fadesLeft())
            QVERIFY(nearBackground(picture.pixelColor(0, y)));
        if (row->fadesRight())
            QVERIFY(nearBackground(picture.pixelColor(row->width() - 1, y)));
    }

    void searchFieldClearButton()
    {
        QWidget window;
        QStringList changes;
        auto* field = new SearchField(QStringLiteral("جستجو"), [&changes](const QString& t) { changes << t; }, {}, false, &window);
        field->resize(320, 52);
        window.show();
        QVERIFY(field->clearButton()->isHidden());
        QTest::keyClicks(field->editor(), QStringLiteral("ab"));
        // Each key reports the whole text so far, not just the new letter.
        QCOMPARE(changes, (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));
        QVERIFY(!field->clearButton()->isHidden());
        QCOMPARE(field->clearButton()->toolTip().contains(QStringLiteral("پاک کردن")), true);

        // Emptied so that the list then holds only what the clear button causes: exactly one
        // report.
        changes.clear();
        QTest::mouseClick(field->clearButton(), Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        // Clearing must leave neither a selection nor a cursor position that belonged to the old
        // text.
        QCOMPARE(field->editor()->cursorPosition(), 0);
        QVERIFY(!field->editor()->hasSelectedText());
        QCOMPARE(changes, QStringList{QString()});
        QVERIFY(field->clearButton()->isHidden());
    }

    void searchFieldDirectionFollowsText()
    {
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        auto* field = new SearchField(QString(), {}, {}, false, &window);
        window.show();
        field->editor()->setText(QStringLiteral("Dune"));
        // Latin text turns the editor left to right even though the window runs right to left.
        QCOMPARE(field->editor()->layoutDirection(), Qt::LeftToRight);
        field->editor()->setText(QStringLiteral("تلماسه"));
        QCOMPARE(field->editor()->layoutDirection(), Qt::RightToLeft);
        field->editor()->setText(QString());
        // Without text the expected direction is that of the window.
        QCOMPARE(field->editor()->layoutDirection(), Qt::RightToLeft);
    }
};

// Each private slot runs as a test of its own, with its own window and widgets.
QTEST_MAIN(TestSelectors)
#include "tst_selectors.moc"
