// Network pictures against the local service: plain GETs without a token,
// one request per address however many views want it, and the placeholder
// for bytes that are not a picture.
#include "core/service/api_client.h"
#include "kit/media/app_network_image.h"
#include "kit/images/network_image_cache.h"
#include "kit/images/network_image_loader.h"
#include "support/service_fixture.h"

#include <QCoro/QCoroTask>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {
bool hasHeader(const Json& entry, const char* name)
{
    const Json headers = entry.value("headers", Json::object());
    if (!headers.is_object())
        return false;
    for (const auto& [key, value] : headers.items())
        if (QString::fromStdString(key).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool waitForState(NetworkImage* image, int timeoutMs = 10000)
{
    return QTest::qWaitFor([image] {
        return image->state() == NetworkImage::State::loaded || image->state() == NetworkImage::State::failed;
    }, timeoutMs);
}
} // namespace

class TestNetworkImageService : public QObject
{
    Q_OBJECT

    ServiceFixture m_service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        setServiceOrigin(m_service.origin());
    }
    void init()
    {
        m_service.reset();
        DecodedImageCache::shared().clear();
    }

    // A signed-in client's token never travels with a picture request.
    void requestsCarryNoToken()
    {
        ApiClient api;
        api.setSession(Session{QStringLiteral("access-token-x"), QStringLiteral("refresh-token-x")});
        DecodedImageCache cache;
        NetworkImageLoader loader(cache);
        const QString address = m_service.origin() + "/api/v1/image?ref=poster-token&w=160";
        const QPixmap pixmap = QCoro::waitFor(loader.load(address, 160));
        QCOMPARE(pixmap.width(), 160);
        const Json requests = m_service.requests("/api/v1/image", "GET");
        QVERIFY(!requests.empty());
        for (const Json& entry : requests) {
            QVERIFY(!hasHeader(entry, "Authorization"));
            QVERIFY(!hasHeader(entry, "Cookie"));
        }
    }

    // Many views of one address share one request and one decoded picture.
    void oneRequestPerAddress()
    {
        DecodedImageCache cache;
        NetworkImageLoader loader(cache);
        const QString address = m_service.origin() + "/api/v1/image?ref=poster-shared&w=320";
        std::vector<std::unique_ptr<NetworkImage>> views;
        for (int i = 0; i < 6; ++i) {
            views.push_back(std::make_unique<NetworkImage>());
            views.back()->setLoader(&loader);
            views.back()->setSource(address, 215);
        }
        QCOMPARE(loader.requestsInFlight(), 1);
        for (auto& view : views) {
            QVERIFY(waitForState(view.get()));
            QCOMPARE(view->state(), NetworkImage::State::loaded);
            QCOMPARE(view->pixmap().width(), 215);
        }
        QCOMPARE(int(m_service.requests("/api/v1/image", "GET").size()), 1);
        QCOMPARE(cache.count(), 1);

        // A later view finds the decoded picture in memory and shows it at once.
        NetworkImage later;
        later.setLoader(&loader);
        later.setSource(address, 215);
        QCOMPARE(later.state(), NetworkImage::State::loaded);
        QVERIFY(!later.isFading());
    }

    // Bytes that are not a picture, and a missing picture, end in the placeholder.
    void unreadablePictureShowsPlaceholder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("not a picture") << "/api/v1/image?ref=broken-one";
        QTest::newRow("not found") << "/api/v1/no-such-picture.png";
    }
    void unreadablePictureShowsPlaceholder()
    {
        QFETCH(QString, path);
        QWidget host;
        host.resize(200, 300);
        AppNetworkImageSpec spec;
        spec.url = path;
        spec.width = 100;
        spec.placeholderColor = QColor(0x20, 0x80, 0x40);
        AppNetworkImage image(spec, &host);
        QVERIFY(image.image());
        QVERIFY(waitForState(image.image()));
        QCOMPARE(image.image()->state(), NetworkImage::State::failed);
        QTest::qWait(400); // let the fade end

        QImage out(100, 150, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::black);
        QPainter painter(&out);
        image.paint(painter, QRectF(0, 0, 100, 150));
        painter.end();
        // The placeholder's gradient: the seed colour at the top left, a dark shade at the bottom right.
        const QColor topLeft = out.pixelColor(1, 1);
        QVERIFY(topLeft.green() > topLeft.red());
        QVERIFY(out.pixelColor(98, 148).lightness() < topLeft.lightness());
    }
};

QTEST_MAIN(TestNetworkImageService)
#include "tst_network_image_it_service.moc"
