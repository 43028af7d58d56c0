/*
 * Puts real home-page rows into a shown window and checks what a person would meet: arrows, wheel
 * scrolling, entrances, card texts, selection and rebuilding. A test makes its row on the heap,
 * hands it to Window, which lays it out and delivers the pending events, and then acts on the row
 * or its RowStrip. Animations run on a clock that initTestCase puts in manual mode, so a timed
 * effect moves on when a test calls advance(). Checks made straight after a call therefore see the
 * state before any animation, and checks after advance() see the settled one.
 */
#include "catalogue/rows/genres_world_row.h"
#include "catalogue/rows/home_row_list.h"
#include "catalogue/rows/trend_row.h"
#include "catalogue/rows/hot_carousel.h"
#include "catalogue/rows/rank_numeral.h"
#include "catalogue/rows/row_heading.h"
#include "catalogue/rows/row_strip.h"
#include "catalogue/rows/scroll_arrows.h"
#include "catalogue/rows/see_all_button.h"
#include "catalogue/rows/spotlight_row.h"
#include "catalogue/rows/standard_row.h"
#include "core/base/origin.h"
#include "kit/media/tilt_card.h"
#include "kit/motion/animation.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/text/shown_texts.h"
#include "kit/tokens/fonts.h"

#include <QVBoxLayout>
#include <QtTest>

namespace {
// The id is the prefix and the index, the English name and year follow the index: titles(5) ends
// with id "t4", "Title 4", 2004. Tests below rely on this to tell which title was opened or
// painted.
QList<Title> titles(int n, const QString& prefix = QStringLiteral("t"))
{
    QList<Title> out;
    for (int i = 0; i < n; ++i) {
        Title t = titleStub(prefix + QString::number(i));
        t.titleEn = QStringLiteral("Title %1").arg(i);
        t.year = 2000 + i;
        out << t;
    }
    return out;
}

// A window `width` wide holding `view` at its top.
struct Window
{
    // Adding the view to the layout makes it a child of the window, so the window deletes it when
    // the test's Window goes out of scope. Tests therefore create rows with new and never delete
    // them.
    explicit Window(int width, QWidget* view, int height = 900)
    {
        window.resize(width, height);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(view);
        // The stretch takes the height left over, so the view keeps its own height; the tests that
        // read height() depend on that.
        column->addStretch(1);
        window.show();
        // Showing and laying out post events. Without this turn of the event loop the row would
        // not yet have the width that its arrows, cards and sizes depend on.
        QCoreApplication::processEvents();
    }
    QWidget window;
};

// The widget in a strip slot, unwrapped from its entrance.
template <typename T>
T* itemOf(RowStrip* strip, int index)
{
    // Null when the strip has no widget for that slot, as for one far outside the view, so callers
    // check the result before using it.
    QWidget* w = strip->itemAt(index);
    if (!w)
        return nullptr;
    // The slot holds either the bare item or an entrance wrapped round it. The widget itself is
    // tried first because findChild searches descendants and would miss it.
    if (auto* direct = qobject_cast<T*>(w))
        return direct;
    return w->findChild<T*>();
}

// Leaving out the badge gives a row without one, which is not the same as a badge with an empty
// text.
StandardRowData standardData(int n, std::optional<QString> badge = std::nullopt)
{
    return StandardRowData{QStringLiteral("ردیف"), titles(n), SectionStyles::film(), std::nullopt, badge,
                           std::nullopt};
}
} // namespace

class TestHomeRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the tests. Fonts come first because text sizes depend on them, and the
    // right-to-left direction decides which way a carousel drag turns and on which side a slot
    // starts.
    void initTestCase()
    {
        registerAppFonts();
        setServiceOrigin(QStringLiteral("http://service.test"));
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        AnimationDriver::instance().setManualForTest(true);
    }
    // Qt Test runs private slots that take no arguments, so this one, with its parameter, stays a
    // helper although it stands among them.
    void advance(int ms) { AnimationDriver::instance().advanceForTest(ms); }

    // Cards that keep their face as a picture are read like any other view:
    // a check that reads the home rows (the gallery's --texts) finds the
    // genre names and trend titles they paint, even once their picture is kept.
    void paintedCardTextsAreRead_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("text");
        // The entry below is given with a hyphen, yet the text looked for has a zero-width
        // non-joiner in its place: the card paints the tidied name, not the raw one.
        QTest::newRow("genres world") << "genres" << QStringLiteral("علمی‌تخیلی");
        QTest::newRow("trend") << "trend" << QStringLiteral("Title 1");
    }
    void paintedCardTextsAreRead()
    {
        QFETCH(QString, row);
        QFETCH(QString, text);
        QWidget* view = nullptr;
        if (row == QLatin1String("genres")) {
            GenresWorldRowData data;
            data.entries << GenreWorldEntry{QStringLiteral("علمی-تخیلی"), titles(3), {}};
            view = new GenresWorldRow(data);
        } else {
            view = new TrendRow(TrendRowData{QStringLiteral("پرطرفدار"), titles(3), SectionStyles::film(), {}}, 1280);
        }
        Window w(1280, view);
        // Long enough for the entrances to end. A row entrance lasts 600 ms after a delay of up to
        // 490 ms, so 1090 ms would do for those.
        advance(2000);
        // The cards paint once and keep that picture.
        (void)w.window.grab();
        // Recording starts after the first grab on purpose. Started earlier, it would catch the
        // texts while the picture is being made, and the test would pass even if a kept picture
        // reported nothing.
        startRecordingPaintedTexts();
        (void)w.window.grab();
        stopRecordingPaintedTexts();
        const QStringList shown = shownTextsInReadingOrder(&w.window);
        QVERIFY2(shown.contains(text), qPrintable(shown.join(QStringLiteral(" | "))));
    }

    void arrows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QString>("at"); // start, end
        QTest::addColumn<bool>("startShown");
        QTest::addColumn<bool>("endShown");
        // An arrow needs three things at once: a wide window, the pointer over the row, and
        // content left to reach on its side. Each row of the table takes one of them away or
        // changes the side.
        QTest::newRow("wide, not hovered") << 1280 << 30 << false << "start" << false << false;
        QTest::newRow("wide, hovered at the start") << 1280 << 30 << true << "start" << false << true;
        QTest::newRow("wide, hovered at the end") << 1280 << 30 << true << "end" << true << false;
        // Two cards do not fill 1280 px, so there is nothing to scroll to and neither arrow shows,
        // even under the pointer.
        QTest::newRow("wide, content fits") << 1280 << 2 << true << "start" << false << false;
        QTest::newRow("compact, hovered") << 500 << 30 << true << "start" << false << false;
    }
    void arrows()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(bool, hovered);
        QFETCH(QString, at);
        QFETCH(bool, startShown);
        QFETCH(bool, endShown);
        auto* row = new StandardRow(standardData(count), 172);
        Window w(width, row);
        row->setHovered(hovered);
        if (at == QLatin1String("end"))
            row->strip()->setOffset(row->strip()->maxExtent());
        QCOMPARE(row->startArrow()->isShown(), startShown);
        QCOMPARE(row->endArrow()->isShown(), endShown);
        // Below 640 px isShown() being false is not enough: the arrow widgets must be hidden as
        // well.
        if (width < 640)
            QVERIFY(!row->startArrow()->isVisible() && !row->endArrow()->isVisible());
    }

    void arrowTapStopsAtTheEnds()
    {
        auto* row = new StandardRow(standardData(30), 172);
        Window w(1280, row);
        row->setHovered(true);
        RowStrip* strip = row->strip();
        // Only 100 px remain, far less than one press moves, so the scroll has to be cut off at
        // the end and must not run past it.
        strip->setOffset(strip->maxExtent() - 100);
        row->scrollRowBy(+1);
        advance(700);
        QCOMPARE(strip->offset(), strip->maxExtent());
        QVERIFY(!row->endArrow()->isShown());
        // The offset is now 100 from the start, which puts the same question to the other end: the
        // step back must stop at exactly 0.
        strip->setOffset(100);
        row->scrollRowBy(-1);
        advance(700);
        QCOMPARE(strip->offset(), 0.0);
        QVERIFY(!row->startArrow()->isShown());
    }

    // The row takes horizontal wheels and Shift with the wheel; a vertical
    // wheel is left unaccepted, so Qt hands the window's wheel on to the page.
    void wheelRouting_data()
    {
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<qreal>("offset");
        // The angle delta maps one to one onto the offset, so 120 units move the strip 120 px.
        // Positive x leads toward the end of the row.
        QTest::newRow("vertical: the page's") << QPoint(0, -120) << false << false << 0.0;
        QTest::newRow("horizontal toward the end") << QPoint(120, 0) << false << true << 120.0;
        // The larger axis decides who gets the event. Once the row has it, x alone counts: 90 px,
        // with the 30 of y neither added nor scrolled.
        QTest::newRow("mostly horizontal") << QPoint(90, 30) << false << true << 90.0;
        // With Shift the vertical delta is used with its sign turned round: -120, a wheel turned
        // down, becomes 120 toward the end.
        QTest::newRow("shift with the wheel down") << QPoint(0, -120) << true << true << 120.0;
    }
    void wheelRouting()
    {
        QFETCH(QPoint, delta);
        QFETCH(bool, shift);
        QFETCH(bool, taken);
        QFETCH(qreal, offset);
        auto* row = new StandardRow(standardData(30), 172);
        Window w(1280, row);
        RowStrip* strip = row->strip();
        // The pixel delta is left empty and the movement given as an angle delta, as a plain mouse
        // wheel reports it.
        QWheelEvent e(QPointF(50, 50), strip->mapToGlobal(QPointF(50, 50)), QPoint(), delta, Qt::NoButton,
                      shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once and leaves the event with the test, so its accepted flag can
        // be read afterwards. The offset is read without advance(), so the wheel has to move the
        // strip directly and not through an animation.
        QApplication::sendEvent(strip, &e);
        QCOMPARE(e.isAccepted(), taken);
        QCOMPARE(strip->offset(), offset);
    }

    // The number of built cards follows the width of the view, not the number of titles: 2000
    // titles in 1280 px stay under 14 widgets at both ends.
    void longRowsBuildOnlyWhatShows()
    {
        auto* row = new StandardRow(standardData(2000), 172);
        Window w(1280, row);
        QVERIFY(row->strip()->builtCount() > 0);
        QVERIFY(row->strip()->builtCount() < 14);
        row->strip()->setOffset(row->strip()->maxExtent());
        QVERIFY(row->strip()->builtCount() < 14);
        QVERIFY(row->strip()->itemAt(1999));
        // Jumping to the end also lets go of the first slots. Code that holds an item's pointer
        // across a scroll cannot count on it staying in the strip.
        QVERIFY(!row->strip()->itemAt(0));
    }

    // The narrow cards and the 1920 px window bring slots 7 and 8 into view together, so both
    // sides of the limit are checked without scrolling.
    void entranceOnlyForTheFirstEight()
    {
        auto* row = new StandardRow(standardData(12), 112);
        Window w(1920, row);
        auto* first = qobject_cast<FadeSlideIn*>(row->strip()->itemAt(7));
        QVERIFY(first);
        // The delay grows by 70 ms a slot: slot 7 waits 490 ms and, with its 600 ms run, is done
        // at 1090 ms.
        QCOMPARE(first->delayMs(), 7 * 70);
        QCOMPARE(first->rise(), 34.0);
        QCOMPARE(first->durationMs(), 600);
        // From the ninth slot on the card sits in the strip bare, with no entrance round it, so
        // cards reached by scrolling do not slide in late.
        QVERIFY(qobject_cast<TiltCard*>(row->strip()->itemAt(8)));
    }

    void emptyRowDrawsNothing()
    {
        auto* row = new StandardRow(standardData(0), 172);
        Window w(1280, row);
        // The height has to be 0, heading included; otherwise a category without titles would
        // leave a gap in the page.
        QCOMPARE(row->height(), 0);
        QVERIFY(!row->header()->isVisible());
    }

    // The word in the data is not the word on the card: "جدید" goes in and each of the five cards
    // says "تازه". The badge does not push out the caption, and a row given no badge puts none on
    // its cards.
    void badgeAlwaysReadsNew()
    {
        auto* row = new StandardRow(standardData(5, QStringLiteral("جدید")), 172);
        Window w(1280, row);
        for (int i = 0; i < 5; ++i) {
            TiltCard* card = itemOf<TiltCard>(row->strip(), i);
            QVERIFY(card);
            QCOMPARE(card->badge(), std::optional<QString>(QStringLiteral("تازه")));
            QVERIFY(card->showsCaption());
        }
        auto* plain = new StandardRow(standardData(2), 172);
        Window w2(1280, plain);
        QCOMPARE(itemOf<TiltCard>(plain->strip(), 0)->badge(), std::nullopt);
    }

    void topTenCapsAndRanks_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("shown");
        // Ten is an upper limit, not a fixed length: 14 titles are cut to 10, while 6 stay 6 with
        // no empty slots added.
        QTest::newRow("14 shows 10") << 14 << 10;
        QTest::newRow("6 shows 6") << 6 << 6;
    }
    void topTenCapsAndRanks()
    {
        QFETCH(int, given);
        QFETCH(int, shown);
        auto* row = new TopTenRow(TopTenRowData{QStringLiteral("برتر"), titles(given), SectionStyles::topRated(),
                                                std::nullopt},
                                  112);
        // A strip builds what is in view, so the window must hold the tenth slot. At poster width
        // 112 a slot is 1.45 * 112 = 162.4 px, and ten take 1624 px before any gaps, well within
        // 4000.
        Window w(4000, row);
        QCOMPARE(row->count(), shown);
        QCOMPARE(row->heading()->subtitle(), QStringLiteral("ده عنوان برتر به انتخاب بینندگان"));
        QCOMPARE(row->heading()->style().color, QColor(0xF5, 0xC5, 0x18));
        QCOMPARE(row->heading()->style().badge, std::optional<QString>(QStringLiteral("IMDb")));
        auto* last = itemOf<TopTenSlotView>(row->strip(), shown - 1);
        QVERIFY(last);
        // Ranks count from 1 and slots from 0, so the slot at index 9 carries rank 10.
        QCOMPARE(last->rank(), shown);
        // The numeral is painted in Persian digits, whatever digits the number would get from
        // QString::number.
        QCOMPARE(RankNumeralPainter(6, 100, Qt::yellow).text(), QStringLiteral("۶"));
        // The number stands at the slot's start (right) edge, the card in its top-left corner.
        QCOMPARE(last->card()->geometry().left(), 0);
    }

    void headingBySize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("label");
        QTest::addColumn<qreal>("titleSize");
        // The two widths stand on either side of the breakpoint: 640 itself already counts as wide
        // and gets the longer label and the larger title.
        QTest::newRow("639") << 639 << QStringLiteral("همه") << 21.0;
        QTest::newRow("640") << 640 << QStringLiteral("مشاهده\u200Cی همه") << 28.0;
    }
    void headingBySize()
    {
        QFETCH(int, width);
        QFETCH(QString, label);
        QFETCH(qreal, titleSize);
        bool seen = false;
        auto* heading = new RowHeading(QStringLiteral("ردیف"), SectionStyles::hot(), std::nullopt, [&seen] { seen = true; });
        Window w(width, heading);
        QVERIFY(heading->seeAllButton());
        QCOMPARE(heading->seeAllButton()->label(), label);
        QCOMPARE(heading->titleSize(), titleSize);
        // Activating the button must reach the callback given to the heading at once, with no
        // animation to wait for.
        heading->seeAllButton()->activate();
        QVERIFY(seen);
        // The entrance plays once: the tile springs to 1 and the bar grows.
        QCOMPARE(heading->barValue(), 0.0);
        // The clock has not moved since the heading was shown, which is why the bar still stands
        // at 0 above. 1200 ms carry both effects to their end.
        advance(1200);
        QCOMPARE(heading->iconValue(), 1.0);
        QCOMPARE(heading->barValue(), 1.0);
    }

    void carouselResizeKeepsTheTitle()
    {
        auto* carousel = new HotCarousel(HotCarouselData{QStringLiteral("داغ"), titles(5), SectionStyles::hot(), {}});
        Window w(1280, carousel);
        // With five titles the ring opens on page 50002, and 50002 mod 5 is 2, the third title.
        QCOMPARE(carousel->currentIndex(), 2);
        // At 1280 px a card takes 250 px, and 250 * 0.94 / 1280 = 0.18359375 of the view.
        QCOMPARE(carousel->viewportFraction(), 0.18359375);
        // Pages are not title indexes: they run on past the last title and the titles repeat, so a
        // turn is given relative to currentPage().
        carousel->animateToPage(carousel->currentPage() + 1);
        advance(700);
        QCOMPARE(carousel->currentIndex(), 3);
        const int controllers = carousel->controllerCount();
        w.window.resize(400, 900);
        QCoreApplication::processEvents();
        QCOMPARE(carousel->viewportFraction(), 0.47);
        // A new fraction needs a new controller, and one resize may make just one. At 400 px the
        // card is 200 px wide: 200 * 0.94 / 400 = 0.47.
        QCOMPARE(carousel->controllerCount(), controllers + 1);
        QCOMPARE(carousel->currentIndex(), 3);
        // The new controller has to start exactly on the page that was current. A fraction left
        // over would show the card off centre after the resize.
        QCOMPARE(carousel->position(), double(carousel->currentPage()));
        // Compact windows get no arrows.
        QVERIFY(!carousel->startArrow()->isVisible());
    }

    void carouselDragAndTaps()
    {
        auto* carousel = new HotCarousel(HotCarouselData{QStringLiteral("داغ"), titles(5), SectionStyles::hot(), {}});
        Window w(1280, carousel);
        QList<QString> opened;
        carousel->onOpenTitle = [&opened](const Title& t) { opened << t.id; };
        const qint64 start = carousel->currentPage();
        // Less than half a page of drag keeps the title; more moves it.
        carousel->dragBy(0.4 * carousel->pageWidth());
        // currentPage() is the nearest whole page, so a drag of 0.4 still reads as the page it
        // began on. Drags are given in pixels, hence the factor pageWidth().
        QCOMPARE(carousel->currentPage(), start);
        carousel->dragBy(0.6 * carousel->pageWidth());
        QCOMPARE(carousel->currentPage(), start + 1); // right-to-left: a drag to the right turns on
        // Puts the ring back on a whole page without an animation, so the hit tests below can
        // count from start.
        carousel->setPosition(double(start));
        QCOMPARE(carousel->currentPage(), start);
        // The centre card is the current page; a side card turns the ring instead of opening.
        CarouselRing* ring = carousel->ring();
        const QPointF centre(ring->width() / 2.0, ring->height() / 2.0);
        QCOMPARE(ring->pageAt(centre), std::optional<qint64>(start));
        // Asks the ring itself where the neighbour's origin lands, so the point stays right if
        // scale or turn change.
        const QPointF side = ring->transformOf(start + 1).map(QPointF(0, 0));
        QCOMPARE(ring->pageAt(side), std::optional<qint64>(start + 1));
        carousel->tapPage(start + 1);
        QVERIFY(opened.isEmpty());
        // The tap on a side card starts a turn that needs time. Only after it is that card the
        // centre one, and a second tap on the same page opens it.
        advance(700);
        QCOMPARE(carousel->currentPage(), start + 1);
        carousel->tapPage(start + 1);
        // Start is page 50002, so start + 1 is page 50003, and 50003 mod 5 = 3 gives id "t3". One
        // entry in the list also shows that the first tap opened nothing.
        QCOMPARE(opened, QList<QString>{QStringLiteral("t3")});
        // Nothing beyond 2.5 pages takes a tap.
        const QPointF far = ring->transformOf(start + 4).map(QPointF(0, 0));
        // The ring now stands at start + 1, so start + 4 is three pages away. Another card may lie
        // under that point, so the check rules out this page and does not ask for an empty answer.
        QVERIFY(ring->pageAt(far) != std::optional<qint64>(start + 4));
    }

    void spotlightSelection_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("byHover");
        QTest::newRow("wide follows the pointer") << 1280 << true;
        QTest::newRow("compact follows the scroll") << 500 << false;
    }
    void spotlightSelection()
    {
        QFETCH(int, width);
        QFETCH(bool, byHover);
        Title described = titles(1, QStringLiteral("x")).first();
        described.overview = QStringLiteral("خلاصه");
        QList<Title> list = titles(8);
        // Only the first title has an overview, so showsOverview() tells whether the details have
        // followed the selection.
        list[0] = described;
        auto* row = new SpotlightRow(SpotlightRowData{QStringLiteral("محبوب"), list, SectionStyles::popular(),
                                                      QStringLiteral("زیرعنوان"), std::nullopt});
        Window w(width, row);
        QCOMPARE(row->currentIndex(), 0);
        QVERIFY(row->details()->showsOverview());
        QCOMPARE(bool(row->details()->watchButton()), byHover); // no watch button on compact windows
        // Hover selects on wide windows and is ignored on compact ones, where the index stays 0.
        row->cardHovered(3);
        QCOMPARE(row->currentIndex(), byHover ? 3 : 0);
        // Three pixels past the third card's start is still nearest to index 2. Compact windows
        // select it, while wide ones keep the hovered 3.
        row->strip()->setOffset(row->stride() * 2 + 3);
        QCOMPARE(row->currentIndex(), byHover ? 3 : 2);
        QVERIFY(!row->details()->showsOverview() || byHover);
        row->selectSpotlight(99);
        // An index beyond the list is held to the last title, here 7 of 8, at either width.
        QCOMPARE(row->currentIndex(), 7);
    }

    // On compact windows the details sit above the strip: the row keeps the
    // height of its tallest details while the scroll changes the title, and
    // measures again at another width.
    void spotlightHoldsItsTallestDetails_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("resizedTo");
        QTest::newRow("600, then 420") << 600 << 420;
        QTest::newRow("420, then 600") << 420 << 600;
    }
    void spotlightHoldsItsTallestDetails()
    {
        QFETCH(int, width);
        QFETCH(int, resizedTo);
        QList<Title> list = titles(10);
        // Title 1 gets a long name, a long overview and long genres, which makes its details the
        // tallest. The others have little or nothing, so a height that followed the current title
        // would jump between swipes.
        list[1].titleEn = QStringLiteral("A Considerably Longer Name That Needs Two Lines");
        list[1].overview = QStringLiteral("خلاصه‌ای بلند که در پنجره‌ی کوچک دو سطر را پر می‌کند و باز هم ادامه دارد تا "
                                          "هیچ پنجره‌ای آن را در یک سطر جا ندهد.");
        // Two long genre names: the chips take one line on a wide panel, more on a narrow one.
        list[1].genres = {QStringLiteral("Speculative Neighbourhood Chronicles"), QStringLiteral("Interwoven Seafaring Recollections")};
        list[3].overview = QStringLiteral("خلاصه‌ی کوتاه");
        const SpotlightRowData data{QStringLiteral("محبوب"), list, SectionStyles::popular(), QStringLiteral("زیرعنوان"),
                                    std::nullopt};
        auto* row = new SpotlightRow(data);
        Window w(width, row);
        RowStrip* strip = row->strip();
        // Turns the strip sideways by touchpad until title i is the nearest.
        auto swipeTo = [&](int i) {
            // The distance counts from the present offset, so it is negative on the way back, as
            // in the last swipe from title 4 to title 0.
            const int pixels = int(std::lround(i * row->stride() - strip->offset()));
            const QPointF at(strip->width() / 2.0, strip->height() / 2.0);
            // The same distance is given as pixel and angle delta, as a touchpad may report both;
            // the strip must not add them up.
            QWheelEvent e(at, strip->mapToGlobal(at), QPoint(pixels, 0), QPoint(pixels, 0), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(strip, &e);
            QCoreApplication::processEvents();
            advance(900);
        };
        // Taken while title 0 is current, before title 1 was ever shown: the row has to know its
        // tallest details from the start, not learn them while scrolling.
        const int held = row->height();
        const int stripTop = strip->y();
        for (int i : {1, 2, 3, 4, 0}) {
            swipeTo(i);
            QCOMPARE(row->currentIndex(), i);
            QCOMPARE(row->height(), held);
            QCOMPARE(strip->y(), stripTop);
        }

        // Another width: the height a row made at that width has, whichever title is current.
        swipeTo(3);
        w.window.resize(resizedTo, 900);
        QCoreApplication::processEvents();
        // The fresh row shows title 0 while the resized one stands at title 3. Equal heights mean
        // the height depends on width and titles, not on the selection or the earlier width.
        auto* fresh = new SpotlightRow(data);
        Window other(resizedTo, fresh);
        QCOMPARE(row->height(), fresh->height());
        QVERIFY(row->height() != held); // the long genres wrap differently there
    }

    void rebuildsKeepTheirViews()
    {
        auto* list = new HomeRowList;
        Window w(1280, list);
        const QList<HomeRow> rows{
            HomeRow(standardData(30)),
            HomeRow(HotCarouselData{QStringLiteral("داغ"), titles(6), SectionStyles::hot(), {}}),
        };
        list->setRows(rows, 1280);
        QCOMPARE(list->rowCount(), 2);
        auto* row = qobject_cast<StandardRow*>(list->rowAt(0));
        auto* carousel = qobject_cast<HotCarousel*>(list->rowAt(1));
        QVERIFY(row && carousel);
        // Lets the heading's bar reach 1. A heading made again later would start from 0, so the
        // value tells a kept heading from a new one.
        advance(1200);
        row->strip()->setOffset(500);
        carousel->animateToPage(carousel->currentPage() + 2);
        advance(700);
        const int index = carousel->currentIndex();
        // The same rows again: nothing is made anew.
        list->setRows(rows, 1280);
        // createdCount() is a running total, so still 2 after a second setRows means both views
        // were reused.
        QCOMPARE(list->createdCount(), 2);
        QCOMPARE(list->rowAt(0), row);
        // A changed row takes its data in place: its offset and heading stay.
        StandardRowData more = standardData(31);
        // The row now has 31 titles instead of 30, so its data differs and yet the same widget
        // must take it. The pointers from the first build stay usable.
        list->setRows({HomeRow(more), rows[1]}, 1280);
        QCOMPARE(list->rowAt(0), row);
        QCOMPARE(row->count(), 31);
        QCOMPARE(row->strip()->offset(), 500.0);
        QCOMPARE(row->heading()->barValue(), 1.0);
        QCOMPARE(carousel->currentIndex(), index);
        // A row that goes is dropped; order follows the rows.
        list->setRows({rows[1]}, 1280);
        QCOMPARE(list->rowCount(), 1);
        // The carousel moves from place 1 to place 0 and is the same widget, so views are not
        // matched by position alone. The row pointer must not be used from here on.
        QCOMPARE(list->rowAt(0), carousel);
        QCOMPARE(list->createdCount(), 2);
    }
};

QTEST_MAIN(TestHomeRows)
#include "tst_home_rows.moc"
