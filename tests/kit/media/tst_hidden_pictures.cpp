// What views keep only for painting goes while they are hidden: a network
// picture lets go of its decoded pixels (and the decoded cache may then let
// them go too) and takes them back when shown; a kept paint picture is
// dropped and painted again.
#include "kit/images/network_image.h"
#include "kit/images/network_image_cache.h"
#include "kit/media/app_network_image.h"
#include "kit/paint/paint_cache.h"

#include <QPainter>
#include <QTest>

namespace {
// A widget that paints a fill through a PaintCache.
class CachedView : public QWidget
{
public:
    PaintCache cache;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        cache.paint(this, p, false, [this](QPainter& painter) { painter.fillRect(rect(), Qt::darkCyan); });
    }
};
} // namespace

class TestHiddenPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void networkPictureFollowsItsView()
    {
        // A picture already decoded shows at once, without the network.
        const QString url = QStringLiteral("http://127.0.0.1:9/hidden-pictures-poster.png");
        const QString key = DecodedImageCache::keyFor(url, 100);
        DecodedImageCache& cache = DecodedImageCache::shared();
        const qint64 idleLimit = cache.maxIdleBytes();
        QPixmap decoded(100, 150);
        decoded.fill(Qt::red);
        cache.insert(key, decoded);
        const qint64 pixels = decoded.cacheKey();
        decoded = QPixmap();

        QWidget page;
        page.resize(200, 200);
        auto* card = new QWidget(&page);
        card->setGeometry(0, 0, 100, 150);
        AppNetworkImageSpec spec;
        spec.url = url;
        spec.width = 100;
        AppNetworkImage image(spec, card);
        page.show();
        QVERIFY(image.isShowingPicture());
        QCOMPARE(image.image()->pixmap().cacheKey(), pixels);

        // Hidden with its page: the view lets go; the cache's copy is idle now.
        page.hide();
        QVERIFY(image.image()->isReleased());
        QVERIFY(image.image()->pixmap().isNull());
        QVERIFY(cache.contains(key));
        QVERIFY(cache.idleBytes() >= DecodedImageCache::costOf(*cache.find(key)));

        // Shown again: the same pixels from the cache, at once.
        page.show();
        QVERIFY(!image.image()->isReleased());
        QVERIFY(image.isShowingPicture());
        QCOMPARE(image.image()->pixmap().cacheKey(), pixels);

        // Hidden while the cache lets idle pictures go: shown again, it loads anew.
        page.hide();
        cache.setIdleLimit(0);
        QVERIFY(!cache.contains(key));
        page.show();
        QCOMPARE(image.image()->state(), NetworkImage::State::loading);
        cache.setIdleLimit(idleLimit);
    }

    void keptPaintPictureFollowsItsView()
    {
        QWidget page;
        page.resize(120, 120);
        auto* view = new CachedView;
        view->setParent(&page);
        view->setGeometry(10, 10, 60, 60);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        (void)view->grab();
        QVERIFY(view->cache.holdsPicture());
        page.hide();
        QVERIFY(!view->cache.holdsPicture());
        page.show();
        (void)view->grab();
        QVERIFY(view->cache.holdsPicture());
    }
};

QTEST_MAIN(TestHiddenPictures)
#include "tst_hidden_pictures.moc"
