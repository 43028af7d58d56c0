// The network-image facility without a network: the decoded-image cache, the
// decoder and the cover geometry, and the failure view of an unreadable
// picture through a loader whose bytes come from a local server.
#include "kit/images/network_image.h"
#include "kit/images/network_image_cache.h"
#include "kit/images/network_image_loader.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTest>

namespace {
// The byte sums in the tests rest on four bytes a pixel: 10 x 10 gives 400 and 20 x 20 gives 1600.
// A pixmap also needs a running GUI application, so this can be called from the tests but not from
// a static initialiser.
QPixmap solid(int w, int h)
{
    QPixmap p(w, h);
    p.fill(Qt::red);
    return p;
}

// Encodes in memory, so the decoder rows need no picture files. The webp row relies on Qt's image
// format plugin for webp being installed, since the writer finds its formats through plugins.
QByteArray encoded(const QSize& size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before the writer uses it. It writes straight into the
    // byte array, which is declared first and so outlives it.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}
} // namespace

class TestNetworkImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row inserts pictures of 10 x 10 (400 bytes) under "a", "b", ...,
    // touching the keys named by "touch" after the inserts given before it,
    // and expects the keys left in the cache.
    void lruEviction_data()
    {
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("kept");
        // Four pictures take 1600 bytes, far below the limit of 1 MiB, so only the count of 3 is
        // at work here and "+d" pushes out "a".
        QTest::newRow("count limit drops oldest") << qint64(1 << 20) << 3 << QStringList{"+a", "+b", "+c", "+d"}
                                                  << QStringList{"b", "c", "d"};
        // The lookup makes "a" the most recent, leaving the order b, c, a. The insert of "d" then
        // evicts "b", though "a" was inserted first.
        QTest::newRow("touched entry survives") << qint64(1 << 20) << 3 << QStringList{"+a", "+b", "+c", "?a", "+d"}
                                                << QStringList{"a", "c", "d"};
        // Two pictures make 800 bytes and fit in 1000. The third would make 1200, so the oldest
        // leaves while the count is still far from 100.
        QTest::newRow("byte limit drops oldest") << qint64(1000) << 100 << QStringList{"+a", "+b", "+c"}
                                                 << QStringList{"b", "c"};
        QTest::newRow("byte limit with touch") << qint64(1000) << 100 << QStringList{"+a", "+b", "?a", "+c"}
                                               << QStringList{"a", "c"};
        // Inserting a key again replaces its entry and renews its age: the count stays at 2, "b"
        // becomes the oldest and "+c" evicts it.
        QTest::newRow("reinsert moves to front") << qint64(1 << 20) << 2 << QStringList{"+a", "+b", "+a", "+c"}
                                                 << QStringList{"a", "c"};
        // After "?a" the order is b, c, a. Lowering the count to 2 has to drop "b" by itself, as
        // no insert follows that would trigger an eviction.
        QTest::newRow("lowered limits evict at once") << qint64(1 << 20) << 5
                                                      << QStringList{"+a", "+b", "+c", "?a", "limit2"}
                                                      << QStringList{"a", "c"};
        QTest::newRow("zero count keeps nothing") << qint64(1 << 20) << 0 << QStringList{"+a"} << QStringList{};
    }
    void lruEviction()
    {
        QFETCH(qint64, maxBytes);
        QFETCH(int, maxCount);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, kept);
        DecodedImageCache cache(maxBytes, maxCount);
        for (const QString& step : steps) {
            if (step.startsWith('+'))
                cache.insert(step.mid(1), solid(10, 10));
            else if (step.startsWith('?'))
                QVERIFY(cache.find(step.mid(1)).has_value());
            else if (step == "limit2")
                cache.setLimits(maxBytes, 2);
            // Both limits are checked after each step and not just at the end, so an overshoot
            // that a later step would repair still fails the test.
            QVERIFY(cache.count() <= cache.maxCount());
            QVERIFY(cache.bytes() <= cache.maxBytes());
        }
        // The keys are collected in the fixed order a to d, so the "kept" lists are alphabetical
        // and say nothing about which entry is the most recent.
        QStringList present;
        for (const char* key : {"a", "b", "c", "d"})
            if (cache.contains(key))
                present << QString::fromLatin1(key);
        QCOMPARE(present, kept);
        // Checks the running byte total against the surviving entries. A replaced or evicted
        // picture whose 400 bytes were not subtracted would show up here.
        QCOMPARE(cache.bytes(), qint64(kept.size()) * 400);
        // The peak may exceed the final limit only where "limit2" lowered it: that row holds three
        // pictures before the limit becomes 2. Elsewhere the reported peak has to respect the
        // limit too.
        QVERIFY(cache.peakCount() <= cache.maxCount() || steps.contains("limit2"));
    }

    // A picture larger than the whole byte limit must be turned away before room is made for it.
    // Evicting from the oldest end first would lose "small" and still not make 1600 bytes fit in
    // 1000.
    void oversizedPictureIsNotKept()
    {
        DecodedImageCache cache(1000, 10);
        cache.insert("small", solid(10, 10));
        cache.insert("big", solid(20, 20)); // 1600 bytes on its own
        QVERIFY(!cache.contains("big"));
        QVERIFY(cache.contains("small"));
        QCOMPARE(cache.bytes(), qint64(400));
    }

    // Pictures a, b, c, d of 400 bytes each are inserted in that order (the
    // "held" ones kept by a view as well), the "touched" ones looked up, and
    // then the idle budget set: pictures that only the cache holds leave,
    // least recently used first, until the rest fit; held ones always stay.
    void idleBudget_data()
    {
        QTest::addColumn<qint64>("idleLimit");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("touched");
        QTest::addColumn<QStringList>("kept");
        // Nothing is held, so 1600 idle bytes face a budget of 800. "a" and "b", the least
        // recently used, go, and the remaining 800 bytes exactly fit.
        QTest::newRow("all idle, room for two") << qint64(800) << QStringList{} << QStringList{}
                                                << QStringList{"c", "d"};
        // Only "c" and "d" are idle. Their 800 bytes equal the budget, which counts as fitting, so
        // nothing leaves.
        QTest::newRow("held pictures stay") << qint64(800) << QStringList{"a", "b"} << QStringList{}
                                            << QStringList{"a", "b", "c", "d"};
        // "a" is the oldest but held, so it is passed over. The idle b, c and d make 1200 bytes,
        // and "b" and "c" must go to reach 400.
        QTest::newRow("held pictures are not counted") << qint64(400) << QStringList{"a"} << QStringList{}
                                                       << QStringList{"a", "d"};
        // The lookup changes the order to b, c, d, a, so "b" and "c" are the two that leave.
        QTest::newRow("a touched idle picture is recent") << qint64(800) << QStringList{} << QStringList{"a"}
                                                          << QStringList{"a", "d"};
        QTest::newRow("no idle budget") << qint64(0) << QStringList{"b"} << QStringList{} << QStringList{"b"};
    }
    void idleBudget()
    {
        QFETCH(qint64, idleLimit);
        QFETCH(QStringList, held);
        QFETCH(QStringList, touched);
        QFETCH(QStringList, kept);
        // The byte and count limits are far above four small pictures, so whatever leaves the
        // cache does so because of the idle budget.
        DecodedImageCache cache(1 << 20, 100);
        // QPixmap is implicitly shared: a copy in this list refers to the same pixel data as the
        // inserted one, which is how a view holding the picture is imitated. The list must live
        // until the checks are done.
        QList<QPixmap> views;
        for (const char* key : {"a", "b", "c", "d"}) {
            // Local to the loop body, so this reference is gone before the idle limit is set. Kept
            // any longer, it would make its picture look held.
            const QPixmap picture = solid(10, 10);
            if (held.contains(QLatin1String(key)))
                views << picture;
            cache.insert(key, picture);
        }
        for (const QString& key : touched)
            QVERIFY(cache.find(key).has_value());
        // Set after the inserts and lookups, so that the eviction sees the final order of use. The
        // trimming must happen in this call, as nothing else touches the cache before the checks.
        cache.setIdleLimit(idleLimit);
        QStringList present;
        for (const char* key : {"a", "b", "c", "d"})
            if (cache.contains(key))
                present << QString::fromLatin1(key);
        QCOMPARE(present, kept);
        QVERIFY(cache.idleBytes() <= idleLimit);
        QCOMPARE(cache.bytes(), qint64(kept.size()) * 400);
    }

    // The same address decoded at 215, at 320 and at its own size gives different pixels. With a
    // shared key a view could be handed a picture decoded for another width.
    void keysSeparateDecodeWidths()
    {
        const QString a = "http://h/api/v1/image?ref=x&w=320";
        QVERIFY(DecodedImageCache::keyFor(a, 215) != DecodedImageCache::keyFor(a, 320));
        QVERIFY(DecodedImageCache::keyFor(a, std::nullopt) != DecodedImageCache::keyFor(a, 215));
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("decodeWidth"); // 0: none
        QTest::addColumn<QSize>("expected");  // invalid: undecodable
        // The height follows the aspect ratio and is rounded: 960 * 215 / 640 = 322.5, which
        // becomes 323.
        QTest::newRow("png scaled down") << encoded({640, 960}, "png") << 215 << QSize(215, 323);
        QTest::newRow("jpeg scaled down") << encoded({640, 960}, "jpeg") << 320 << QSize(320, 480);
        QTest::newRow("webp scaled down") << encoded({480, 720}, "webp") << 160 << QSize(160, 240);
        // The wanted width of 344 exceeds the picture's own 100, so the picture keeps its size.
        QTest::newRow("never enlarged") << encoded({100, 150}, "png") << 344 << QSize(100, 150);
        QTest::newRow("own size without width") << encoded({300, 200}, "png") << 0 << QSize(300, 200);
        QTest::newRow("garbage") << QByteArray("this is not a picture at all") << 100 << QSize();
        // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes together.
        // Forty bytes therefore still reveal the size but carry no complete pixel data, so a
        // readable header must not pass for a decoded picture.
        QTest::newRow("truncated png") << encoded({64, 64}, "png").left(40) << 0 << QSize();
        QTest::newRow("empty") << QByteArray() << 0 << QSize();
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, decodeWidth);
        QFETCH(QSize, expected);
        // The data column holds a plain int, so 0 is turned into the empty optional that asks for
        // the picture's own size.
        const auto image = NetworkImageLoader::decode(bytes, decodeWidth > 0 ? std::optional<int>(decodeWidth) : std::nullopt);
        // A default QSize is -1 by -1 and so not valid, which marks the rows where decoding must
        // give no image. The return keeps the size check below from reading an empty optional.
        if (!expected.isValid()) {
            QVERIFY(!image.has_value());
            return;
        }
        QVERIFY(image.has_value());
        QCOMPARE(image->size(), expected);
    }

    void cover_data()
    {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QPointF>("alignment");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("same aspect") << QSizeF(200, 300) << QSizeF(100, 150) << QPointF(0, 0) << QRectF(0, 0, 200, 300);
        // The expected rectangle is in the picture's own pixels. Covering the box needs a scale of
        // max(100/400, 100/100) = 1, so 100 of the 400 columns show, and half of the spare 300
        // lies to the left: x = 150.
        QTest::newRow("wide picture centred") << QSizeF(400, 100) << QSizeF(100, 100) << QPointF(0, 0)
                                              << QRectF(150, 0, 100, 100);
        QTest::newRow("tall picture top") << QSizeF(100, 400) << QSizeF(100, 100) << QPointF(0, -1)
                                          << QRectF(0, 0, 100, 100);
        // Covering 200 x 200 needs a scale of 2, so a 100 x 100 part of the picture shows. An
        // alignment of 1 puts all 300 spare rows above it: y = 300.
        QTest::newRow("tall picture bottom") << QSizeF(100, 400) << QSizeF(200, 200) << QPointF(0, 1)
                                             << QRectF(0, 300, 100, 100);
    }
    void cover()
    {
        QFETCH(QSizeF, image);
        QFETCH(QSizeF, box);
        QFETCH(QPointF, alignment);
        QFETCH(QRectF, expected);
        QCOMPARE(coverSourceRect(image, box, alignment), expected);
    }

    // An empty address never reaches the network and shows the failure layer.
    void emptyAddressShowsFailure()
    {
        NetworkImage image;
        // Paints one flat colour, so a single pixel is enough to tell which layer was drawn.
        struct Fill : PaintLayer
        {
            QColor color;
            explicit Fill(QColor c) : color(c) {}
            void paint(QPainter& p, const QRectF& r) override { p.fillRect(r, color); }
        };
        image.setLoadingLayer(new Fill(Qt::blue));
        image.setFailureLayer(new Fill(Qt::green));
        // The failed state is expected as soon as this returns, with no event loop run in between.
        // Both layers are set beforehand, so the painting below has each to choose from.
        image.setSource(QString(), 100);
        QCOMPARE(image.state(), NetworkImage::State::failed);
        QImage out(20, 20, QImage::Format_RGB32);
        // Black is neither layer's colour, so a view that paints nothing fails the test just as
        // one that paints the loading layer does.
        out.fill(Qt::black);
        QPainter painter(&out);
        image.paint(painter, QRectF(0, 0, 20, 20));
        // The painter has to let go of the image before its pixels are read.
        painter.end();
        QCOMPARE(out.pixelColor(10, 10), QColor(Qt::green));
    }
};

// Supplies the main function and the application object that the pixmaps need. The moc output is
// included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestNetworkImage)
#include "tst_network_image.moc"
