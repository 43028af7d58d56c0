// Poster cards and network-picture sizing: the width step asked for a size
// and pixel ratio, the rating text, the card's tilt, its tap, the grid's
// entrances, and the progress strip.
#include "catalogue/title/open_title_page.h"
#include "core/base/launch.h"
#include "core/service/api_client.h"
#include "kit/layers/navigator.h"
#include "kit/motion/animation.h"
#include "kit/media/app_network_image.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/media/poster_card.h"
#include "kit/media/poster_hero.h"
#include "kit/media/rating_text.h"
#include "kit/media/staggered_grid.h"
#include "kit/controls/thin_progress_bar.h"
#include "kit/media/tilt_card.h"
#include "support/navigator_window.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <cmath>
#include <limits>

namespace {
// The poster address is relative to the service and differs by id.
Title titleNamed(const QString& id, const QString& name = QStringLiteral("Arrival"))
{
    Title t = titleStub(id);
    t.titleEn = name;
    t.posterUrl = QStringLiteral("/api/v1/image?ref=poster-") + id;
    return t;
}

// Sends the event straight to the widget and returns after it is handled, so the caller can read
// the new state at once. The real cursor does not move.
void moveMouse(QWidget* widget, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

struct NavigatorFixture : NavigatorWindow
{
    NavigatorFixture() : NavigatorWindow({.size = {900, 700}, .stepMs = 8, .wait = NavigatorWindowSetup::Wait::none}) {}
};
} // namespace

class TestPosters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Relative picture addresses are completed with this origin, which the expected addresses
    // below start with.
    void initTestCase() { setServiceOrigin(QStringLiteral("http://service.test")); }

    // The proxy step and decode width for a picture's width, pixel ratio and window.
    void widthStep_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<double>("width"); // NaN: not given
        QTest::addColumn<bool>("blurred");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("window");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("decodeWidth"); // -1: its own size
        // NaN stands for a missing width, because the column holds plain doubles.
        const double none = std::numeric_limits<double>::quiet_NaN();
        const QString proxy = QStringLiteral("/api/v1/image?ref=p");
        const QString origin = QStringLiteral("http://service.test");
        // 172 * 1.25 = 215 pixels are needed. The proxy is asked for the next step up, 320, and
        // the picture is decoded at 215.
        QTest::newRow("172 at 1.25") << proxy << 172.0 << false << 1.25 << 1280.0 << origin + proxy + "&w=320" << 215;
        // The ratio is held at 2, so 172 * 2 = 344 and the step is 480; a ratio of 3 would have
        // needed 516.
        QTest::newRow("172 at 3 counts as 2") << proxy << 172.0 << false << 3.0 << 1280.0 << origin + proxy + "&w=480" << 344;
        // Without a width, a window of 1280 counts as a picture of 540, which takes the step of
        // 720.
        QTest::newRow("no width, wide window") << proxy << none << false << 1.0 << 1280.0 << origin + proxy + "&w=720" << 540;
        // In a narrow window the window's width is used instead: 300 * 2 = 600, again under the
        // step of 720.
        QTest::newRow("no width, narrow window") << proxy << none << false << 2.0 << 300.0 << origin + proxy + "&w=720" << 600;
        // Blurring hides detail, so 64 is asked for and decoded, whatever 400 * 2 would need.
        QTest::newRow("blurred asks for 64") << proxy << 400.0 << true << 2.0 << 1280.0
                                             << origin + proxy + "&w=64&blur=1" << 64;
        // A need that equals a step takes that step, not the next one.
        QTest::newRow("exact step") << proxy << 160.0 << false << 1.0 << 1280.0 << origin + proxy + "&w=160" << 160;
        // 900 * 2 = 1800 is beyond the largest step, so the address stops at 1080 while the decode
        // width stays 1800.
        QTest::newRow("beyond the last step") << proxy << 900.0 << false << 2.0 << 1280.0 << origin + proxy + "&w=1080" << 1800;
        // An address that already names a width gets no second one; the decode width still follows
        // the picture, 172 * 1.
        QTest::newRow("sized proxy address unchanged") << proxy + "&w=99" << 172.0 << false << 1.0 << 1280.0
                                                       << origin + proxy + "&w=99" << 172;
        // An address outside the proxy is never rewritten, and with no width given the picture
        // keeps its own size.
        QTest::newRow("plain address, no width") << "https://cdn.test/a.jpg" << none << false << 2.0 << 1280.0
                                                 << "https://cdn.test/a.jpg" << -1;
        // Only decoding is scaled here, 100 * 1.5 = 150.
        QTest::newRow("plain address with width") << "https://cdn.test/a.jpg" << 100.0 << false << 1.5 << 1280.0
                                                  << "https://cdn.test/a.jpg" << 150;
    }
    void widthStep()
    {
        QFETCH(QString, url);
        QFETCH(double, width);
        QFETCH(bool, blurred);
        QFETCH(double, ratio);
        QFETCH(double, window);
        QFETCH(QString, address);
        QFETCH(int, decodeWidth);
        const NetworkImagePlan plan = planNetworkImage(url, std::isnan(width) ? std::nullopt : std::optional<qreal>(width),
                                                       blurred, ratio, window);
        QVERIFY(plan.usable);
        QCOMPARE(plan.address, address);
        // An absent decode width becomes -1 to match the data rows.
        QCOMPARE(plan.decodeWidth.value_or(-1), decodeWidth);
    }

    void unusableAddressesNeverReachTheNetwork_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral("   ");
        QTest::newRow("other scheme") << QStringLiteral("ftp://cdn.test/a.png");
        // The scheme is fine but the host between the slashes is empty.
        QTest::newRow("no host") << QStringLiteral("https:///a.png");
        QTest::newRow("not an address") << QStringLiteral("poster.png");
    }
    void unusableAddressesNeverReachTheNetwork()
    {
        QFETCH(QString, url);
        // Width, ratio and window are all ordinary here, so only the address can make the plan
        // unusable.
        QVERIFY(!planNetworkImage(url, 100, false, 1, 1280).usable);
        QWidget host;
        AppNetworkImageSpec spec;
        spec.url = url;
        AppNetworkImage image(spec, &host);
        QVERIFY(!image.image()); // the placeholder, and no request
    }

    void rating_data()
    {
        QTest::addColumn<double>("rating");
        QTest::addColumn<QString>("text");
        // One decimal after rounding, 7.46 to 7.5, in Persian digits with the Persian decimal
        // sign.
        QTest::newRow("rounded") << 7.46 << QStringLiteral("۷٫۵");
        // A whole rating keeps its decimal, so ratings line up in length.
        QTest::newRow("whole") << 8.0 << QStringLiteral("۸٫۰");
        // Zero, negative and NaN ratings count as no rating and give an empty text.
        QTest::newRow("zero") << 0.0 << QString();
        QTest::newRow("negative") << -1.0 << QString();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QString();
    }
    void rating()
    {
        QFETCH(double, rating);
        QFETCH(QString, text);
        Title t = titleStub("r");
        t.imdbRating = rating;
        QCOMPARE(ratingText(t), text);
    }

    void progressShare_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("share");
        QTest::newRow("over") << 1.4 << 1.0;
        QTest::newRow("under") << -0.2 << 0.0;
        QTest::newRow("half") << 0.5 << 0.5;
        // Comparisons with NaN are false, so clamping alone could let it through into the strip's
        // width; it has to come out as 0.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
    }
    void progressShare()
    {
        QFETCH(double, fraction);
        QFETCH(double, share);
        QCOMPARE(ThinProgressBar::filledShare(fraction), share);
    }

    // The pointer's place over the poster sets the tilt; the caption does not;
    // leaving the card eases it back to flat over 380 ms.
    void tiltFollowsThePointer()
    {
        NavigatorFixture f;
        auto* card = new TiltCard(titleNamed("t1"), 160, std::nullopt, true, false, f.first);
        card->move(20, 20);
        card->show();
        // The poster takes 160 by 240 and the caption the remaining 50.
        QCOMPARE(card->size(), QSize(160, 290));

        moveMouse(card, QPointF(0, 0));
        // The tilt runs from -1 to 1 on both axes, measured from the poster's middle: 0 of 160
        // gives -1, 80 gives 0 and 160 gives 1.
        QCOMPARE(card->tilt(), QPointF(-1, -1));
        moveMouse(card, QPointF(80, 120));
        QCOMPARE(card->tilt(), QPointF(0, 0));
        moveMouse(card, QPointF(160, 240));
        QCOMPARE(card->tilt(), QPointF(1, 1));
        // tilt() is the target and changes at once, while shownTilt() is what is drawn and catches
        // up with the clock.
        f.advance(400);
        QCOMPARE(card->shownTilt(), QPointF(1, 1));
        moveMouse(card, QPointF(40, 270)); // over the caption
        // At y = 270 the pointer is below the poster's 240, so the last target stays.
        QCOMPARE(card->tilt(), QPointF(1, 1));

        QEvent leave(QEvent::Leave);
        QEnterEvent enter(QPointF(10, 10), QPointF(30, 30), QPointF(30, 30));
        // The enter event comes first, so that the leave ends a real hover.
        QCoreApplication::sendEvent(card, &enter);
        QCoreApplication::sendEvent(card, &leave);
        QCOMPARE(card->tilt(), QPointF(0, 0));
        f.advance(200);
        // After 200 of 380 ms the drawn tilt is still on its way, though the target is already
        // zero.
        QVERIFY(card->shownTilt().x() > 0 && card->shownTilt().x() < 1);
        // Together 400 ms, just past the end of the easing.
        f.advance(200);
        QCOMPARE(card->shownTilt(), QPointF(0, 0));
    }

    void flatCardIsUntransformed()
    {
        QVERIFY(posterTiltTransform(QPointF(0, 0), QSizeF(100, 150)).isIdentity());
        // Tilted right: the right edge recedes, so it looks shorter than the left edge.
        const QTransform m = posterTiltTransform(QPointF(1, 0), QSizeF(100, 150));
        // Both edges are 150 long before the transform, so any difference after it comes from the
        // perspective.
        const qreal left = m.map(QLineF(0, 0, 0, 150)).length();
        const qreal right = m.map(QLineF(100, 0, 100, 150)).length();
        QVERIFY(right < left);
    }

    // Without its own tap a card opens the title page and hands it its spec.
    void tapOpensTheTitlePage()
    {
        NavigatorFixture f;
        auto* card = new PosterCard(titleNamed("t2"), 150, f.first);
        QString opened;
        card->setOnOpen([card, &opened](const Title& title, const PosterHeroSpec& hero) {
            opened = title.id;
            // Opening a page is asynchronous and the callback returns nothing, so the work is
            // launched detached and the depth is polled below.
            launchDetached(openTitlePage(card, title, hero), "Open a title page");
        });
        card->show();
        // Taken before the tap: its tag is the key that finds the poster on both routes.
        const PosterHeroSpec spec = card->heroSpec();
        card->activate();
        QTRY_COMPARE(f.nav->depth(), 2);
        QCOMPARE(opened, QStringLiteral("t2"));
        HeroPoster* frame = HeroPoster::find(spec.heroTag, f.nav->topRoute());
        QVERIFY(frame);
        // The poster found on the top route belongs to the title page, not to the card that was
        // tapped.
        QVERIFY(frame->host() != card);
        // Both ends hide while the poster flies, and show again when it lands.
        HeroPoster* source = HeroPoster::find(spec.heroTag, f.nav->routeAt(0));
        QVERIFY(source && source->host() == card);
        QVERIFY(frame->isHiddenForFlight());
        QVERIFY(source->isHiddenForFlight());
        // Enough time for the opening flight to land.
        f.advance(600);
        QVERIFY(!frame->isHiddenForFlight());
        QVERIFY(!source->isHiddenForFlight());

        // Closing the page flies the poster back to the card (over the sheet route's 360 ms).
        QVERIFY(f.nav->pop());
        // The return flight starts only after the event loop has run, so its start is polled for.
        QTRY_VERIFY(source->isHiddenForFlight());
        // 400 ms goes past the 360 ms of the closing flight.
        f.advance(400);
        QTRY_VERIFY(!source->isHiddenForFlight());
    }

    void ownTapReplacesOpening()
    {
        NavigatorFixture f;
        auto* card = new TiltCard(titleNamed("t3"), 150, QStringLiteral("تازه"), true, false, f.first);
        int taps = 0;
        int opens = 0;
        // Both callbacks are set, so the counts show which one wins: the tap runs and opening is
        // skipped entirely.
        card->setOnOpen([&opens](const Title&, const PosterHeroSpec&) { ++opens; });
        card->setOnTap([&taps] { ++taps; });
        card->show();
        card->activate();
        QCoreApplication::processEvents();
        QCOMPARE(taps, 1);
        QCOMPARE(opens, 0);
        QCOMPARE(f.nav->depth(), 1);
    }

    void cardsOfOneTitleHaveTheirOwnTags()
    {
        QWidget host;
        PosterCard a(titleNamed("same"), 120, &host);
        PosterCard b(titleNamed("same"), 120, &host);
        // If two cards of one title shared a tag, a flight could not tell which card it starts
        // from.
        QVERIFY(!(a.heroSpec().heroTag == b.heroSpec().heroTag));
        // The same card gives the same tag on every call, which the return flight needs to find
        // its way back.
        QVERIFY(a.heroSpec().heroTag == a.heroSpec().heroTag);
    }

    void gridColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("one narrow cell") << 100.0 << 1;
        QTest::newRow("exactly fits one") << 180.0 << 1;
        // Columns are (width + 14) / (180 + 14), rounded up: 180 gives 194 / 194 = 1, and 181
        // gives just over 1, so 2.
        QTest::newRow("just over one") << 181.0 << 2;
        QTest::newRow("exactly fits two") << 374.0 << 2;
        QTest::newRow("just over two") << 375.0 << 3;
        // 1294 / 194 is about 6.7, so 7 columns, each about 171 wide; with 6 they would be about
        // 202, above the limit of 180.
        QTest::newRow("wide") << 1280.0 << 7;
    }
    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(StaggeredGrid::columnCountFor(width, 180, 14), columns);
        // No cell is wider than the maximum, and one column fewer would make them so.
        QVERIFY((width - 14 * (columns - 1)) / columns <= 180);
        if (columns > 1)
            QVERIFY((width - 14 * (columns - 2)) / (columns - 1) > 180);
    }

    // Related titles (tiles at most 160 wide, 12 apart): a last row of one
    // card under full rows takes more, narrower columns instead.
    void noLoneLastCard_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        // 1336 fits 8 columns, (1336 + 12) / 172 rounded up. Nine cards would leave one alone, so
        // a ninth column takes them all in one row.
        QTest::newRow("nine in eight columns") << 1336 << 9 << 9;
        // In 8 columns the rows would be 8, 8 and 1; in 9 they are 9 and 8.
        QTest::newRow("seventeen in eight") << 1336 << 17 << 9;
        QTest::newRow("two full rows of eight") << 1336 << 16 << 8;
        // Five cards fill no row, so nothing is left alone and the 8 columns stay.
        QTest::newRow("one short row") << 1336 << 5 << 8;
        QTest::newRow("eight in seven") << 1192 << 8 << 8;
        // 7 and 3: a short last row is fine as long as it has more than one card.
        QTest::newRow("ten in seven") << 1192 << 10 << 7;
        // 388 fits 3 columns, which would split four cards into 3 and 1.
        QTest::newRow("compact, four in three") << 388 << 4 << 4;
        QTest::newRow("compact, five in three") << 388 << 5 << 3;
    }
    void noLoneLastCard()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(int, columns);
        QList<Title> titles;
        for (int i = 0; i < count; ++i)
            titles << titleStub(QStringLiteral("r%1").arg(i));
        StaggeredGrid grid(titles, 160, 12, false);
        grid.setAvoidLoneLastCard(true);
        // No layout manages the grid here, so its height for this width is set by hand.
        grid.resize(width, grid.heightForWidth(width));
        QCOMPARE(grid.columnsFor(width), columns);
        int lastRowCards = 0;
        for (int i = 0; i < count; ++i) {
            const QRectF cell = grid.cellRect(i);
            QVERIFY(cell.width() <= 160);
            // Cells in one row share their top, so this counts the cards beside the last one.
            if (qFuzzyCompare(cell.top(), grid.cellRect(count - 1).top()))
                ++lastRowCards;
        }
        QVERIFY(count == 1 || lastRowCards > 1);
        // The height ends at the last cell, rounded up so that a fraction of a pixel is not cut
        // off.
        QCOMPARE(grid.height(), int(std::ceil(grid.cellRect(count - 1).bottom())));
    }

    void entranceDelays()
    {
        QCOMPARE(StaggeredGrid::entranceDelayMs(0), 0);
        QCOMPARE(StaggeredGrid::entranceDelayMs(1), 25);
        QCOMPARE(StaggeredGrid::entranceDelayMs(12), 300);
        // 25 ms per cell up to 300 ms at index 12; later cells wait no longer, or a long list
        // would enter very slowly.
        QCOMPARE(StaggeredGrid::entranceDelayMs(13), 300);
        QCOMPARE(StaggeredGrid::entranceDelayMs(40), 300);
    }

    // Appended titles enter; titles already shown do not enter again.
    void onlyNewTitlesEnter()
    {
        // With the clock held by the test, an entrance moves only when advanceForTest is called.
        AnimationDriver::instance().setManualForTest(true);
        QList<Title> titles;
        for (int i = 0; i < 4; ++i)
            titles << titleNamed(QStringLiteral("g%1").arg(i));
        QScrollArea area;
        area.resize(700, 900);
        auto* grid = new StaggeredGrid(titles, 180, 14, true);
        area.setWidget(grid);
        area.setWidgetResizable(true);
        area.show();
        QCoreApplication::processEvents();
        // 700 wide gives one row of four, so all of them are near the visible part and get built.
        QCOMPARE(grid->builtCellCount(), 4);
        // Long enough for the last delay, 75 ms at index 3, and the entrance itself.
        AnimationDriver::instance().advanceForTest(1000, 16);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(qobject_cast<FadeSlideIn*>(grid->cellWidget(i))->progress(), 1.0);

        QList<Title> more = titles;
        for (int i = 4; i < 8; ++i)
            more << titleNamed(QStringLiteral("g%1").arg(i));
        // The new list begins with the same four ids; those are recognised as seen and the other
        // four are not.
        grid->setTitles(more);
        QCoreApplication::processEvents();
        QCOMPARE(grid->builtCellCount(), 8);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(qobject_cast<FadeSlideIn*>(grid->cellWidget(i))->progress(), 1.0);
        // The clock has not moved since setTitles, so the new cells are still at the start of
        // their entrance.
        for (int i = 4; i < 8; ++i)
            QVERIFY(qobject_cast<FadeSlideIn*>(grid->cellWidget(i))->progress() < 1.0);
        QCOMPARE(grid->seenIds().size(), 8);
        AnimationDriver::instance().setManualForTest(false);
    }

    // Only cells near the visible part are built.
    void cellsAreBuiltLazily()
    {
        QList<Title> titles;
        for (int i = 0; i < 200; ++i)
            titles << titleNamed(QStringLiteral("l%1").arg(i));
        QScrollArea area;
        area.resize(800, 600);
        auto* grid = new StaggeredGrid(titles, 180, 14, false);
        area.setWidget(grid);
        area.setWidgetResizable(true);
        area.show();
        QCoreApplication::processEvents();
        const int built = grid->builtCellCount();
        QVERIFY(built > 0 && built < 60);
        // A cell that is not built gives null, so callers of cellWidget must check the result.
        QVERIFY(!grid->cellWidget(199));
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QVERIFY(grid->cellWidget(199));
        // Cells left behind by scrolling are taken down again, so a pointer from cellWidget must
        // not be kept across a scroll.
        QVERIFY(!grid->cellWidget(0));
        // The jump to the end does not build the rows passed over on the way.
        QVERIFY(grid->builtCellCount() < 60);
    }
};

QTEST_MAIN(TestPosters)
#include "tst_posters.moc"
