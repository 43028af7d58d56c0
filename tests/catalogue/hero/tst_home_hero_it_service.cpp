// The home hero on the manual animation clock against the local service: the
// slide timer and the endless pager, the scroll and focus pauses, the detail
// prefetches, and the wide and compact layouts.
#include "catalogue/hero/hero_arrow.h"
#include "catalogue/hero/hero_card.h"
#include "catalogue/hero/hero_dots.h"
#include "catalogue/hero/hero_details.h"
#include "catalogue/hero/hero_layout.h"
#include "catalogue/hero/hero_pager.h"
#include "catalogue/hero/hero_slide.h"
#include "catalogue/hero/home_hero.h"
#include "catalogue/browse/home_composition.h"
#include "catalogue/title/poster_frame.h"
#include "core/base/clock.h"
#include "kit/motion/animation.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"
#include "core/state/home_store.h"
#include "core/state/title_cache.h"

#include <QApplication>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

namespace {
ServiceFixture* g_service = nullptr;
constexpr qreal kH = 688; // h of an 800 px tall window

// The ids of the titles whose details were asked for, in order of arrival.
QStringList detailRequests()
{
    QStringList out;
    const QString prefix = QStringLiteral("/api/v1/titles/");
    for (const Json& r : g_service->log()) {
        const QString path = QString::fromStdString(r.value("path", ""));
        if (path.startsWith(prefix) && !path.mid(prefix.size()).contains(QLatin1Char('/')))
            out << path.mid(prefix.size());
    }
    return out;
}

// The two requests of one page change may arrive either way round.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

void advance(int ms)
{
    AnimationDriver::instance().advanceForTest(ms, 50);
    QCoreApplication::processEvents();
}

struct HeroRig
{
    SignedInWindow rig;
    QScrollBar* scroll = nullptr;
    HomeHero* hero = nullptr;

    HeroRig(QSize size, QList<Title> slides) : rig(nullptr, nullptr, size)
    {
        auto* host = new QWidget;
        auto* column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollBar(Qt::Vertical, host);
        scroll->setRange(0, 5000);
        hero = new HomeHero(std::move(slides), scroll, kH, std::nullopt, host);
        column->addWidget(hero);
        column->addWidget(scroll);
        column->addStretch(1);
        rig.open(host);
    }
};

QList<Title> serviceTitles(int count)
{
    SignedInWindow probe(nullptr, nullptr, QSize(400, 400));
    [&] { QTRY_VERIFY(!probe.state->home().homeLoading()); }();
    QList<Title> out;
    for (const Title& t : homeFeedTitles(probe.state->home().homeFeed())) {
        if (out.size() == count)
            break;
        if (!t.ctaLink && !t.id.isEmpty())
            out << t;
    }
    return out;
}
} // namespace

class TestHomeHero : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    void init()
    {
        g_service->reset();
        AnimationDriver::instance().setManualForTest(true);
    }
    void cleanup()
    {
        AnimationDriver::instance().setManualForTest(false);
        Clock::resetForTest();
    }

    // The timer moves one page on after 9 s, restarts on every page change
    // and the pager is endless both ways; with one slide it moves to the same slide.
    void timerAndEndlessPager_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("three slides") << 3;
        QTest::newRow("one slide") << 1;
    }
    void timerAndEndlessPager()
    {
        QFETCH(int, count);
        const QList<Title> titles = serviceTitles(count);
        QCOMPARE(int(titles.size()), count);
        HeroRig r(QSize(1280, 800), titles);
        HomeHero* hero = r.hero;
        QVERIFY(hero->slideTimer()->isRunning());
        advance(8900);
        QCOMPARE(hero->state().pageIndex, 0);
        advance(200 + HeroMeasure::kMoveMs);
        QCOMPARE(hero->state().pageIndex, 1);
        QCOMPARE(hero->currentSlide(), count == 1 ? 0 : 1);
        QVERIFY(hero->slideTimer()->isRunning());
        QVERIFY(hero->slideTimer()->value() < 0.1); // restarted at the page change

        // Back past the first page: page -1 shows the last slide.
        QVERIFY(hero->moveBy(-1));
        advance(HeroMeasure::kMoveMs + 50);
        QVERIFY(hero->moveBy(-1));
        advance(HeroMeasure::kMoveMs + 50);
        QCOMPARE(hero->state().pageIndex, -1);
        QCOMPARE(hero->currentSlide(), count - 1);
        QCOMPARE(hero->dots()->count(), count);
        QCOMPARE(hero->dots()->current(), count - 1);
        // Only the current page's picture zooms.
        QVERIFY(hero->currentSlideView()->isCurrent());
        for (QWidget* page : hero->pager()->pageWidgets())
            QCOMPARE(page == static_cast<QWidget*>(hero->currentSlideView()), qobject_cast<HeroSlide*>(page)->isCurrent());
    }

    // The zoom draws the slide's picture once per step (each edge half a
    // pixel further) and copies that frame for every other repaint.
    void zoomSteps()
    {
        HeroRig r(QSize(1280, 800), serviceTitles(2));
        HeroSlide* slide = r.hero->currentSlideView();
        QVERIFY(slide && slide->isCurrent());
        slide->repaint();
        const int frames = slide->frameCount();
        QVERIFY(frames >= 1);
        slide->repaint();
        QCOMPARE(slide->frameCount(), frames);
        const qreal step = slide->zoomStep();
        AnimationDriver::instance().advanceForTest(3000, 50);
        slide->repaint();
        QCOMPARE(slide->frameCount(), frames + 1);
        QVERIFY(slide->zoomStep() > step);
        const int side = std::max(slide->width(), slide->height());
        QVERIFY(std::abs(slide->zoomStep() - slide->zoom()) * side <= 0.5 + 1e-6);

        // Between the timer's frames the zoom has moved on, but a repaint for
        // another reason (the pager moving over a slide switch) copies the
        // kept frame; the next frame of the timer draws the next step.
        const qreal shown = slide->zoomStep();
        AnimationDriver::instance().advanceForTest(HeroMeasure::kZoomFrameMs - 50, 10);
        QVERIFY(slide->zoomStep() > shown);
        slide->repaint();
        QCOMPARE(slide->frameCount(), frames + 1);
        AnimationDriver::instance().advanceForTest(50, 10);
        slide->repaint();
        QCOMPARE(slide->frameCount(), frames + 2);
    }

    void dotTargets_data()
    {
        QTest::addColumn<qint64>("page");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("slide");
        QTest::addColumn<qint64>("target");
        QTest::newRow("forward") << qint64(0) << 3 << 2 << qint64(2);
        QTest::newRow("back to the first") << qint64(7) << 3 << 0 << qint64(6);
        QTest::newRow("negative page") << qint64(-1) << 3 << 0 << qint64(-3);
        QTest::newRow("negative, later slide") << qint64(-4) << 3 << 1 << qint64(-5);
        QTest::newRow("same slide") << qint64(5) << 4 << 1 << qint64(5);
    }
    void dotTargets()
    {
        QFETCH(qint64, page);
        QFETCH(int, count);
        QFETCH(int, slide);
        QFETCH(qint64, target);
        QCOMPARE(heroDotTarget(page, count, slide), target);
        QCOMPARE(heroSlideOf(target, count), slide);
    }

    // Scrolling beyond 0.7 h stops the timer; back at 0.7 h it resumes from
    // its value, unless a button of the details has the focus.
    void scrollAndFocusPauses()
    {
        HeroRig r(QSize(1280, 800), serviceTitles(2));
        HomeHero* hero = r.hero;
        advance(3000);
        const qreal before = hero->slideTimer()->value();
        QVERIFY(before > 0.3 && before < 0.37);
        r.scroll->setValue(int(std::ceil(0.71 * kH)));
        QVERIFY(!hero->slideTimer()->isRunning());
        QVERIFY(hero->detailsOpacity() < 0.01);
        advance(3000);
        QCOMPARE(hero->slideTimer()->value(), before);
        r.scroll->setValue(int(std::floor(0.7 * kH)));
        QVERIFY(hero->slideTimer()->isRunning());
        QCOMPARE(hero->slideTimer()->value(), before);

        // Focus on a details button pauses; scrolling does not resume it.
        QTRY_VERIFY(hero->details());
        QWidget* button = nullptr;
        for (QWidget* w : hero->details()->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus) {
                button = w;
                break;
            }
        QVERIFY(button);
        QVERIFY(hero->detailsBox()->focusPolicy() == Qt::NoFocus);
        QApplication::setActiveWindow(hero->window());
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(hero->state().focusPause);
        QVERIFY(!hero->slideTimer()->isRunning());
        r.scroll->setValue(0);
        QVERIFY(!hero->slideTimer()->isRunning());
        button->clearFocus();
        QTRY_VERIFY(!hero->state().focusPause);
        QVERIFY(hero->slideTimer()->isRunning());
        QCOMPARE(hero->slideTimer()->value(), before);
    }

    // The current and the next slide's details are fetched after the first
    // frame and after each page change; none twice within 600 s, none for a
    // link banner, no next one with a single slide.
    void prefetch()
    {
        QList<Title> slides = serviceTitles(3);
        Title banner;
        banner.id = QStringLiteral("b-link");
        banner.titleEn = QStringLiteral("Banner");
        banner.ctaLink = QStringLiteral("https://example.org/promo");
        slides.insert(2, banner); // a, b, banner, c
        HeroRig r(QSize(1280, 800), slides);
        HomeHero* hero = r.hero;
        QTRY_COMPARE(sorted(detailRequests()), sorted({slides[0].id, slides[1].id}));
        QTRY_VERIFY(r.rig.state->titleCache().cachedTitleDetails(slides[1]).has_value());
        QVERIFY(hero->moveBy(1)); // b, then the banner: nothing new
        advance(HeroMeasure::kMoveMs + 50);
        QVERIFY(hero->moveBy(1)); // the banner, then c
        advance(HeroMeasure::kMoveMs + 50);
        QTRY_COMPARE(detailRequests().size(), 3);
        QCOMPARE(detailRequests().last(), slides[3].id);
        QVERIFY(hero->details()->buttonLabels() == QStringList{HeroDetails::kMoreInfo});
        QVERIFY(!hero->details()->showsExtra());
        // Later than 600 s the same slides are fetched again.
        Clock::advanceForTest(601 * 1000);
        QVERIFY(hero->moveBy(1)); // c, then a
        advance(HeroMeasure::kMoveMs + 50);
        QTRY_COMPARE(detailRequests().size(), 5);
        QCOMPARE(sorted(detailRequests().mid(3)), sorted({slides[3].id, slides[0].id}));
        QTRY_VERIFY(hero->details()->showsExtra());
    }

    void singleSlidePrefetch()
    {
        const QList<Title> slides = serviceTitles(1);
        HeroRig r(QSize(1280, 800), slides);
        QTRY_COMPARE(detailRequests(), QStringList{slides[0].id});
        QVERIFY(r.hero->moveBy(1));
        advance(HeroMeasure::kMoveMs + 50);
        QCOMPARE(r.hero->state().pageIndex, 1);
        QTest::qWait(100);
        QCOMPARE(detailRequests(), QStringList{slides[0].id});
    }

    // Wide: the stage of height h with arrows; 639 px: the cards 46 + c tall,
    // no arrows; no slides: an empty box of height h on both.
    void layouts_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("slides");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("compact");
        QTest::newRow("wide") << QSize(1280, 800) << 3 << kH << false;
        QTest::newRow("compact") << QSize(639, 800) << 3 << 46 + std::min(1.32 * 639, 0.74 * 800) << true;
        QTest::newRow("wide, no slide") << QSize(1280, 800) << 0 << kH << false;
        QTest::newRow("compact, no slide") << QSize(639, 800) << 0 << kH << true;
    }
    void layouts()
    {
        QFETCH(QSize, window);
        QFETCH(int, slides);
        QFETCH(qreal, height);
        QFETCH(bool, compact);
        HeroRig r(window, slides ? serviceTitles(slides) : QList<Title>());
        HomeHero* hero = r.hero;
        QCOMPARE(hero->isCompact(), compact);
        QCOMPARE(hero->height(), int(std::lround(height)));
        if (!slides) {
            QVERIFY(!hero->pager());
            QVERIFY(!hero->slideTimer()->isRunning());
            return;
        }
        QCOMPARE(bool(hero->arrow(true)), !compact);
        QCOMPARE(bool(hero->currentCard()), compact);
        if (compact) {
            QVERIFY(hero->dots()->geometry().top() >= hero->pager()->geometry().bottom());
            QVERIFY(hero->currentCard()->hasButtons());
            return;
        }
        // The arrows show only while the pointer is over the hero.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(hero, &leave);
        QVERIFY(!hero->state().hovered);
        QVERIFY(!hero->arrow(false)->isHovered());
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QCoreApplication::sendEvent(hero, &enter);
        QVERIFY(hero->state().hovered);
        QVERIFY(hero->arrow(false)->isHovered());
        QCoreApplication::sendEvent(hero, &leave);
        QVERIFY(!hero->arrow(true)->isHovered());
        // The details sit at the start side, the poster at the end side.
        QVERIFY(hero->detailsBox()->geometry().center().x() > hero->width() / 2);
        QVERIFY(hero->posterFrame()->mapTo(hero, QPoint(0, 0)).x() < hero->width() / 2);
    }
};

QTEST_MAIN(TestHomeHero)
#include "tst_home_hero_it_service.moc"
