// The sign-in poster wall: which posters it takes, its geometry, the pattern
// of addresses along a row, the drift and the pulse, and the backdrop's
// switch between the wall and the loading backdrop.
#include "core/signin/auth_side_panel.h"
#include "core/signin/poster_wall.h"
#include "core/signin/sign_in_backdrop.h"
#include "kit/motion/animation.h"
#include "kit/images/network_image_cache.h"
#include "kit/media/app_network_image.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/tokens/fonts.h"
#include "kit/media/loading_backdrop.h"

#include <QtTest>

namespace {
Title withPoster(const QString& id, const QString& poster)
{
    Title t = titleStub(id);
    if (!poster.isEmpty())
        t.posterUrl = poster;
    return t;
}
} // namespace

class TestPosterWall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        registerAppFonts();
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    }

    void posterList()
    {
        const QList<Title> banners{withPoster("b1", "https://img.test/a.jpg"),
                                   withPoster("b2", "/api/v1/image?src=b"), withPoster("b3", "")};
        const QList<Title> titles{withPoster("t1", "https://img.test/a.jpg"), // the banner's poster again
                                  withPoster("t2", "posters/relative.jpg"),   // relative, not under /api/
                                  withPoster("t3", "ftp://img.test/c.jpg"),
                                  withPoster("t4", "http://img.test/d.jpg")};
        QCOMPARE(authPosterUrlsOf(banners, titles),
                 (QStringList{"https://img.test/a.jpg", "/api/v1/image?src=b", "http://img.test/d.jpg"}));
        QCOMPARE(authPosterUrlsOf({withPoster("x", "")}, {withPoster("y", "relative.jpg")}), QStringList());

        QList<Title> many;
        for (int i = 0; i < 55; ++i)
            many << withPoster(QString::number(i), QStringLiteral("https://img.test/%1.jpg").arg(i));
        const QStringList first40 = authPosterUrlsOf({}, many);
        QCOMPARE(first40.size(), 40);
        QCOMPARE(first40.first(), QStringLiteral("https://img.test/0.jpg"));
        QCOMPARE(first40.last(), QStringLiteral("https://img.test/39.jpg"));
    }

    void geometry_data()
    {
        QTest::addColumn<QSizeF>("panel");
        QTest::addColumn<qreal>("poster");
        QTest::addColumn<qreal>("diagonal");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perRow");
        QTest::newRow("1280x720") << QSizeF(1280, 720) << 132.0 << 1615.47 << 8 << 21;
        QTest::newRow("500x800") << QSizeF(500, 800) << 92.0 << 1037.74 << 7 << 19;
        QTest::newRow("exactly 600 wide uses the wide poster") << QSizeF(600, 400) << 132.0 << 793.22 << 4 << 15;
        QTest::newRow("599 wide uses the narrow one") << QSizeF(599, 400) << 92.0 << 792.31 << 6 << 17;
    }
    void geometry()
    {
        QFETCH(QSizeF, panel);
        QFETCH(qreal, poster);
        QFETCH(qreal, diagonal);
        QFETCH(int, rows);
        QFETCH(int, perRow);
        const PosterWallGeometry g = posterWallGeometry(panel.width(), panel.height());
        QCOMPARE(g.posterWidth, poster);
        QCOMPARE(g.posterHeight, 1.5 * poster);
        QVERIFY2(std::abs(g.diagonal - diagonal) < 0.01, qPrintable(QString::number(g.diagonal)));
        QCOMPARE(g.rows, rows);
        QCOMPARE(g.perRow, perRow);
        QCOMPARE(g.box, QSizeF(g.diagonal, rows * (1.5 * poster + 12)));
        QCOMPARE(g.period, 8 * (poster + 12));
    }

    void addressPattern()
    {
        QList<int> row0, row1;
        for (int k = 0; k < 16; ++k) {
            row0 << posterWallAddressIndex(0, k, 3);
            row1 << posterWallAddressIndex(1, k, 3);
        }
        QCOMPARE(row0, (QList<int>{0, 1, 2, 0, 1, 2, 0, 1, 0, 1, 2, 0, 1, 2, 0, 1}));
        QCOMPARE(row1.first(), 2); // 5 mod 3
        QCOMPARE(row1.mid(0, 8), (QList<int>{2, 0, 1, 2, 0, 1, 2, 0}));
        QCOMPARE(posterWallAddressIndex(2, 3, 40), 13);
        QCOMPARE(posterWallAddressIndex(0, 0, 0), -1);
    }

    void driftAndPulse()
    {
        const qreal L = 8 * (132 + 12);
        QCOMPARE(posterWallRowShift(0, 0, L), 0.0);
        QCOMPARE(posterWallRowShift(1, 0, L), -L);
        QCOMPARE(posterWallRowShift(0, 0.25, L), -L / 4);
        QCOMPARE(posterWallRowShift(1, 0.25, L), L / 4 - L);
        QCOMPARE(posterWallRowShift(2, 0.5, L), -L / 2);
        // Back at the start when the period ends: the wall repeats exactly.
        QCOMPARE(posterWallRowShift(0, 1.0, L), posterWallRowShift(0, 0, L));
        QCOMPARE(posterWallRowShift(1, 1.0, L), posterWallRowShift(1, 0, L));
        QCOMPARE(posterWallScale(0), 1.1);
        QVERIFY(std::abs(posterWallScale(0.25) - 1.15) < 1e-9);
        QVERIFY(std::abs(posterWallScale(0.75) - 1.05) < 1e-9);
    }

    void panelAsksForPostersAtTheirWidthAndRuns()
    {
        AnimationDriver::instance().setManualForTest(true);
        AuthSidePanel panel({QStringLiteral("https://img.test/a.jpg"), QStringLiteral("/api/v1/image?src=b")});
        panel.resize(1280, 720);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.posters().size(), 2);
        QVERIFY(panel.posterImage(1));
        // The proxied poster is asked for in the width bucket of 132 pixels.
        QVERIFY2(panel.posterImage(1)->plan().address.contains(QStringLiteral("&w=")),
                 qPrintable(panel.posterImage(1)->plan().address));
        QCOMPARE(*panel.posterImage(1)->spec().width, 132.0);
        QVERIFY(panel.clock()->isRunning());
        QCOMPARE(panel.clock()->duration(), AuthSidePanel::kDefaultPeriodMs);
        // The 90-second drift moves its fastest poster (one period of 8 x 144
        // pixels at the largest scale, 1.15) 14.7 pixels a second: a frame
        // for every two pixels, seven or eight a second.
        QVERIFY2(std::abs(panel.frameIntervalMs() - 136) <= 1, qPrintable(QString::number(panel.frameIntervalMs())));
        QCOMPARE(panel.clock()->frameIntervalMs(), panel.frameIntervalMs());
        panel.setPeriodMs(1000);
        AnimationDriver::instance().advanceForTest(250);
        QVERIFY(std::abs(panel.clock()->value() - 0.25) < 0.02);
        AnimationDriver::instance().advanceForTest(800);
        QVERIFY(panel.clock()->isRunning()); // it starts again at 0 without end
        QVERIFY(panel.clock()->value() < 0.1);

        panel.setPosters({});
        QVERIFY(!panel.clock()->isRunning());
        AnimationDriver::instance().setManualForTest(false);
    }

    // Each poster is drawn once as a tilted picture with rounded corners; the
    // pulse makes them again only once it has changed the scale by a hair.
    void postersAreTiltedPicturesMadeAgainForThePulse()
    {
        AnimationDriver::instance().setManualForTest(true);
        AuthSidePanel panel({QStringLiteral("https://img.test/a.jpg")});
        panel.resize(800, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.setPeriodMs(100000);
        (void)panel.grab();
        QCOMPARE(panel.spriteCount(), 1);
        const QImage sprite = panel.spriteImage(0);
        QVERIFY(!sprite.isNull());
        // Tilted and scaled about its centre, with corners rounded by 8.
        const qreal scale = panel.spriteScale();
        QVERIFY(sprite.width() > 132 * scale);
        QTransform toSprite;
        toSprite.translate(sprite.width() / 2.0, sprite.height() / 2.0);
        toSprite.rotateRadians(kPosterWallAngle);
        toSprite.scale(scale, scale);
        toSprite.translate(-66, -99);
        const auto alphaAt = [&](QPointF poster) { return qAlpha(sprite.pixel(toSprite.map(poster).toPoint())); };
        QCOMPARE(alphaAt(QPointF(66, 99)), 255);   // the middle
        QCOMPARE(alphaAt(QPointF(9, 9)), 255);     // inside the corner's curve
        QCOMPARE(alphaAt(QPointF(1.5, 1.5)), 0);   // in the box, outside the curve
        QCOMPARE(alphaAt(QPointF(130.5, 196.5)), 0);
        QCOMPARE(qAlpha(sprite.pixel(0, 0)), 0);
        QVERIFY(std::abs(scale - posterWallScale(0)) < 1e-6);

        // A step of the pulse smaller than the tolerance keeps the pictures.
        AnimationDriver::instance().advanceForTest(1000);
        (void)panel.grab();
        QCOMPARE(panel.spriteScale(), scale);
        // A larger one makes them again at the new scale.
        AnimationDriver::instance().advanceForTest(9000);
        (void)panel.grab();
        QVERIFY(panel.spriteScale() > scale * (1 + AuthSidePanel::kSpriteScaleTolerance));
        QVERIFY(std::abs(panel.spriteScale() - posterWallScale(panel.clock()->value())) < 1e-6);
        AnimationDriver::instance().setManualForTest(false);
    }

    // Behind something opaque (the frosted form) the wall's frames leave that
    // part alone and repaint all of it only once per refresh; what they do
    // paint, rectangle by rectangle, is what a whole frame paints there.
    void framesLeaveTheStillAreaAlone()
    {
        AnimationDriver::instance().setManualForTest(true);
        AuthSidePanel panel({QStringLiteral("https://img.test/a.jpg"), QStringLiteral("https://img.test/b.jpg")});
        panel.setBackgroundColor(Qt::darkBlue);
        panel.resize(800, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QRegion still = QRegion(QRect(200, 100, 400, 400)).united(QRect(180, 120, 440, 360));
        bool covered = true;
        panel.setStillArea([&] { return covered ? still : QRegion(); }, 300);
        const int step = panel.frameIntervalMs();
        const QRegion all(panel.rect());

        AnimationDriver::instance().advanceForTest(step);
        QCOMPARE(panel.lastFrameRegion(), all); // the first frame: all of it
        AnimationDriver::instance().advanceForTest(step);
        QCOMPARE(panel.lastFrameRegion(), all.subtracted(still));
        int partial = 1;
        while (panel.lastFrameRegion() != all && partial < 10) {
            AnimationDriver::instance().advanceForTest(step);
            partial += panel.lastFrameRegion() == all ? 0 : 1;
        }
        // Whole frames come once per 300 ms.
        QCOMPARE(partial, (300 + step - 1) / step - 1);

        // The partial frame's rectangles against a whole frame, at the same moment.
        AnimationDriver::instance().advanceForTest(step);
        const QRegion part = panel.lastFrameRegion();
        QVERIFY(part.rectCount() > 1);
        QImage whole(panel.size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::red);
        panel.render(&whole);
        QImage pieces(panel.size(), QImage::Format_ARGB32_Premultiplied);
        pieces.fill(Qt::red);
        panel.render(&pieces, QPoint(), part);
        for (const QRect& r : part)
            QCOMPARE(pieces.copy(r), whole.copy(r));
        QCOMPARE(pieces.pixel(400, 300), QColor(Qt::red).rgb()); // the still area stayed untouched

        // Without a still area every frame is whole again.
        covered = false;
        AnimationDriver::instance().advanceForTest(step);
        QCOMPARE(panel.lastFrameRegion(), all);
        AnimationDriver::instance().advanceForTest(step);
        QCOMPARE(panel.lastFrameRegion(), all);
        AnimationDriver::instance().setManualForTest(false);
    }

    // The wall's posters were decoded at its own width for it alone: they
    // leave the shared cache when the wall goes.
    void wallTakesItsPicturesWithIt()
    {
        const QString kept = DecodedImageCache::keyFor(QStringLiteral("https://img.test/other.jpg"), 180);
        QPixmap picture(4, 4);
        picture.fill(Qt::red);
        DecodedImageCache::shared().insert(kept, picture);
        QStringList keys;
        {
            AuthSidePanel panel({QStringLiteral("https://img.test/a.jpg"), QStringLiteral("/api/v1/image?src=b")});
            panel.resize(800, 600);
            for (int i = 0; i < 2; ++i) {
                const NetworkImagePlan& plan = panel.posterImage(i)->plan();
                keys << DecodedImageCache::keyFor(plan.address, plan.decodeWidth);
                DecodedImageCache::shared().insert(keys.last(), picture);
            }
            QVERIFY(DecodedImageCache::shared().contains(keys[0]));
        }
        QVERIFY(!DecodedImageCache::shared().contains(keys[0]));
        QVERIFY(!DecodedImageCache::shared().contains(keys[1]));
        QVERIFY(DecodedImageCache::shared().contains(kept));
        DecodedImageCache::shared().remove(kept);
    }

    void backdropShowsTheWallOnlyWithPosters()
    {
        SignInBackdrop backdrop;
        backdrop.resize(800, 600);
        backdrop.show();
        QVERIFY(!backdrop.showsWall());
        QVERIFY(backdrop.loadingBackdrop());

        backdrop.setPosters({QStringLiteral("https://img.test/a.jpg")});
        QVERIFY(backdrop.showsWall());
        QVERIFY(!backdrop.loadingBackdrop());
        QCOMPARE(backdrop.wallEntrance()->durationMs(), 600);
        QCOMPARE(backdrop.wallEntrance()->rise(), 0.0);
        QCOMPARE(backdrop.wall()->geometry(), QRect(0, 0, 800, 600));

        backdrop.setPosters({});
        QVERIFY(!backdrop.showsWall());
        QVERIFY(backdrop.loadingBackdrop());
    }
};

QTEST_MAIN(TestPosterWall)
#include "tst_poster_wall.moc"
