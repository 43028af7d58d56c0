// The wide hero's motion on the manual animation clock: on a slide switch the
// old details and poster fade out where they stood while the new ones come
// in; the details' facts and synopsis grow their block over 280 ms when they
// arrive, anchored at its top, and fade in over 520 ms.
#include "catalogue/hero/hero_details.h"
#include "catalogue/hero/home_hero.h"
#include "catalogue/title/poster_frame.h"
#include "kit/motion/animated_size_box.h"
#include "kit/motion/fade_out_ghost.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/tokens/motion_tokens.h"
#include "support/navigator_window.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QtTest>

namespace {
constexpr qreal kH = 688; // h of an 800 px tall window

Title slide(const QString& id, const QString& name)
{
    Title t;
    t.id = id;
    t.titleEn = name;
    t.kind = MediaType::movie;
    return t;
}

// The view and its content in one column filling the window's first page.
template <typename View>
View* place(NavigatorWindow& win, View* view)
{
    auto* column = new QVBoxLayout(win.first);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view);
    column->addStretch(1);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

void advance(NavigatorWindow& win, int ms)
{
    win.advance(ms);
    QCoreApplication::processEvents();
}

qreal near(qreal a, qreal b, qreal tolerance)
{
    return qAbs(a - b) <= tolerance;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* watched) : QObject(watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

class TestHeroMotion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    // The old slide's details and poster leave over 650 ms along Cubic(0.42, 0, 1, 1)
    // from where they stood, while the new ones enter along the entrance curve.
    void switchFadesTheOldSlideOut()
    {
        NavigatorWindow win{NavigatorWindowSetup{QSize(1280, 800)}};
        auto* hero = place(win, new HomeHero({slide("a", "First"), slide("b", "Second")}, nullptr, kH));
        QCOMPARE(hero->details()->titleId(), QStringLiteral("a"));
        QVERIFY(!hero->leavingDetails());

        QVERIFY(hero->moveBy(1));
        for (int waited = 0; hero->details()->titleId() == QStringLiteral("a") && waited < 900; waited += 10)
            advance(win, 10);
        QCOMPARE(hero->details()->titleId(), QStringLiteral("b"));
        FadeOutGhost* oldDetails = hero->leavingDetails();
        FadeOutGhost* oldPoster = hero->leavingPoster();
        QVERIFY(oldDetails && oldPoster);
        QVERIFY(oldDetails->opacity() > 0.97 && oldPoster->opacity() > 0.97);
        // Both stand at the bottom of the start side, where the new block stands.
        advance(win, 0);
        const QRect box = hero->detailsBox()->geometry();
        QCOMPARE(oldDetails->geometry().bottom(), box.bottom());
        QCOMPARE(oldDetails->geometry().right(), box.right());
        QVERIFY(oldDetails->testAttribute(Qt::WA_TransparentForMouseEvents));

        // Half way: the old ones at 1 - ease-in(0.5), the new details at the entrance curve's half.
        advance(win, 320);
        const qreal leaving = 1 - Motion::easeIn().valueForProgress(0.5);
        QVERIFY2(near(oldDetails->opacity(), leaving, 0.03), qPrintable(QString::number(oldDetails->opacity())));
        QVERIFY(near(oldPoster->opacity(), leaving, 0.03));
        auto* entering = qobject_cast<FadeSlideIn*>(hero->details()->parentWidget());
        QVERIFY(entering);
        QVERIFY(near(entering->progress(), Motion::emphasizedDecelerate().valueForProgress(0.5), 0.03));

        // At the end the pictures are gone and the new slide is fully in.
        advance(win, 340);
        QTRY_VERIFY(!hero->leavingDetails() && !hero->leavingPoster());
        QCOMPARE(entering->progress(), 1.0);
    }

    // The entering details and poster are faded as one picture taken at their
    // first frame: the zoom and the slides moving under them, repainted on
    // every frame, do not paint them again; once in, they paint as widgets.
    void enteringSlideDrawnFromOnePicture()
    {
        NavigatorWindow win{NavigatorWindowSetup{QSize(1280, 800)}};
        auto* hero = place(win, new HomeHero({slide("a", "First"), slide("b", "Second")}, nullptr, kH));
        QVERIFY(hero->moveBy(1));
        for (int waited = 0; hero->details()->titleId() == QStringLiteral("a") && waited < 900; waited += 10)
            advance(win, 10);
        QCOMPARE(hero->details()->titleId(), QStringLiteral("b"));
        auto* entering = qobject_cast<FadeSlideIn*>(hero->details()->parentWidget());
        QVERIFY(entering && entering->progress() < 0.5);
        const PaintCounter* details = new PaintCounter(hero->details());
        const PaintCounter* poster = new PaintCounter(hero->findChild<PosterFrame*>());
        advance(win, 30);
        hero->repaint();
        // The picture is taken (the frosted buttons paint the details under them as they frost).
        const int detailsTaken = details->paints;
        const int posterTaken = poster->paints;
        QVERIFY(detailsTaken >= 1 && posterTaken >= 1);
        for (int i = 0; i < 9; ++i) {
            advance(win, 30);
            hero->repaint();
        }
        QVERIFY(entering->progress() < 1);
        QCOMPARE(details->paints, detailsTaken);
        QCOMPARE(poster->paints, posterTaken);

        advance(win, 400);
        QCOMPARE(entering->progress(), 1.0);
        QVERIFY(!entering->graphicsEffect()); // in: painted as widgets again
    }

    // Details cached before the slide is built are there from its start: no
    // second fade of the facts inside the details' own entrance.
    void cachedDetailsEnterWithTheSlide()
    {
        NavigatorWindow win{NavigatorWindowSetup{QSize(1280, 800)}};
        Title detailed = slide("a", "First");
        detailed.overview = QStringLiteral("خلاصه‌ی داستان.");
        detailed.year = 2020;
        auto* details = place(win, new HeroDetails(detailed, detailed, false, heroLayoutFor(1280, 800, kH), 1280, {}));
        QVERIFY(details->showsExtra());
        QCOMPARE(details->extraEntrance()->progress(), 1.0);
    }

    // The facts and synopsis arrive with the cached details: their block grows
    // from nothing over 280 ms, the content anchored at its top and clipped,
    // while the content fades in over 520 ms.
    void extraBlockGrowsWhenDetailsArrive()
    {
        NavigatorWindow win{NavigatorWindowSetup{QSize(1280, 800)}};
        const Title plain = slide("a", "First");
        auto* details = place(win, new HeroDetails(plain, std::nullopt, false, heroLayoutFor(1280, 800, kH), 1280, {}));
        AnimatedSizeBox* box = details->extraBox();
        QCOMPARE(box->height(), 0);
        QVERIFY(!details->showsExtra());

        Title detailed = plain;
        detailed.overview = QStringLiteral("خلاصه‌ی داستان در چند خط، آن‌قدر بلند که جای خودش را بخواهد.");
        detailed.genres = {QStringLiteral("Drama"), QStringLiteral("Crime")};
        detailed.year = 2020;
        const int heightBefore = details->height();
        details->setDetails(detailed, false);
        QVERIFY(details->showsExtra());
        QWidget* content = box->child();
        const int target = content->hasHeightForWidth() ? content->heightForWidth(box->width())
                                                        : content->sizeHint().height();
        QVERIFY(target > 40);
        QVERIFY(box->isAnimating());

        advance(win, 140);
        QVERIFY(near(box->shownHeight(), target * Motion::standardCurve().valueForProgress(0.5), 2));
        QVERIFY(box->height() < target);
        QCOMPARE(content->geometry(), QRect(0, 0, box->width(), target)); // anchored at the top, clipped below
        QVERIFY(near(details->extraEntrance()->progress(),
                     Motion::emphasizedDecelerate().valueForProgress(140.0 / 520), 0.03));

        advance(win, 150);
        QVERIFY(!box->isAnimating());
        QCOMPARE(box->height(), target);
        QCOMPARE(details->height(), heightBefore + target);
        advance(win, 240);
        QCOMPARE(details->extraEntrance()->progress(), 1.0);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestHeroMotion test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hero_motion.moc"
