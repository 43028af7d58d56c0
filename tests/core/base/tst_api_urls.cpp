/*
 * Checks the string rules that turn addresses from the service into ones the client can request:
 * picking an image width, asking for the full-size image, filtering unusable addresses, making
 * paths absolute and escaping path segments. The service origin is process-wide state, set once
 * before the tests; the one test that changes it puts the same value back, because the others run
 * against it too.
 */
#include "core/service/api_client.h"
#include "core/base/request_path.h"

#include <QTest>

class TestApiUrls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two trailing slashes on purpose: the origin is stored without them, so a path starting with
    // "/" can be appended directly.
    void initTestCase() { setServiceOrigin(QStringLiteral("https://svc.example//")); }

    void sized_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("blurred");
        QTest::addColumn<QString>("expected");
        // The proxied form of an image address, which already has a query; added parameters
        // therefore start with "&".
        const QString p = QStringLiteral("/api/v1/image?ref=a");
        // Widths go up to the next size on a fixed ladder: 500 becomes 720 and, further down, 100
        // becomes 160. The ends clamp, so 5000 gives 1080 and 0 gives 64.
        QTest::newRow("500 -> 720") << p << 500 << false << p + "&w=720";
        QTest::newRow("5000 -> 1080") << p << 5000 << false << p + "&w=1080";
        QTest::newRow("64 -> 64") << p << 64 << false << p + "&w=64";
        QTest::newRow("0 -> 64") << p << 0 << false << p + "&w=64";
        QTest::newRow("blurred") << p << 100 << true << p + "&w=160&blur=1";
        // An address that already has a width is returned untouched, so neither the 900 nor the
        // blur flag is applied and "w" can't appear twice.
        QTest::newRow("has width") << p + "&w=320" << 900 << true << p + "&w=320";
        // Only the image proxy understands these parameters; an address on another host passes
        // through unchanged.
        QTest::newRow("not proxied") << QStringLiteral("https://cdn.example/a.jpg") << 300 << true
                                     << QStringLiteral("https://cdn.example/a.jpg");
    }
    void sized()
    {
        QFETCH(QString, url);
        QFETCH(int, width);
        QFETCH(bool, blurred);
        QFETCH(QString, expected);
        QCOMPARE(sizedImageUrl(url, width, blurred), expected);
    }

    void full()
    {
        QCOMPARE(fullImageUrl(QStringLiteral("https://c.example/poster-300x450.jpg")), QStringLiteral("https://c.example/poster.jpg"));
        // The size suffix is only cut before a lower-case extension, so "-300x450.JPG" stays.
        QCOMPARE(fullImageUrl(QStringLiteral("https://c.example/poster-300x450.JPG")), QStringLiteral("https://c.example/poster-300x450.JPG"));
        // The size and extension must end the address; a query after them prevents the cut.
        QCOMPARE(fullImageUrl(QStringLiteral("https://c.example/a-1x2.webp?x")), QStringLiteral("https://c.example/a-1x2.webp?x"));
        // A proxied image has no size in its name, so the full picture is asked for with a
        // parameter instead.
        QCOMPARE(fullImageUrl(QStringLiteral("/api/v1/image?ref=p")), QStringLiteral("/api/v1/image?ref=p&full=1"));
        // "$" would match before a final line feed.
        QCOMPARE(fullImageUrl(QStringLiteral("a-1x2.jpg\n")), QStringLiteral("a-1x2.jpg\n"));
    }

    void usable_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("usable");
        QTest::newRow("api path") << QStringLiteral("/api/anything") << true;
        QTest::newRow("https") << QStringLiteral("https://c.example/a.png") << true;
        QTest::newRow("http") << QStringLiteral("http://c.example/a.png") << true;
        QTest::newRow("ftp") << QStringLiteral("ftp://c.example/a.png") << false;
        QTest::newRow("empty host") << QStringLiteral("https:///a.png") << false;
        QTest::newRow("empty") << QString() << false;
        // A relative path is usable only under the API prefix, as the first row shows; other paths
        // are refused.
        QTest::newRow("relative") << QStringLiteral("/images/a.png") << false;
        // What the client's own requests fetch counts as usable.
        QTest::newRow("space") << QStringLiteral("https://c.example/my poster.png") << true;
        QTest::newRow("pipe brace caret quote") << QStringLiteral("https://c.example/a|b{c}^d\"e.png") << true;
    }
    void usable()
    {
        QFETCH(QString, url);
        QFETCH(bool, usable);
        QCOMPARE(isUsableImageUrl(url), usable);
        // A missing address is never usable. It doesn't depend on the row, so it is simply
        // repeated with each one.
        QVERIFY(!isUsableImageUrl(std::nullopt));
    }

    void absoluteAndOrigin()
    {
        QCOMPARE(serviceOrigin(), QStringLiteral("https://svc.example"));
        setServiceOrigin(QStringLiteral("https://svc.example/\n"));
        // The line feed is the last character here, so the slash before it isn't trailing and
        // stays.
        QCOMPARE(serviceOrigin(), QStringLiteral("https://svc.example/\n")); // only trailing slashes go
        setServiceOrigin(QStringLiteral("https://svc.example//"));
        QCOMPARE(absoluteUrl(QStringLiteral("/media/a.mp4")), QStringLiteral("https://svc.example/media/a.mp4"));
        QCOMPARE(absoluteUrl(QStringLiteral("https://x.example/a")), QStringLiteral("https://x.example/a"));
        QVERIFY(isProxiedImageUrl(QStringLiteral("https://svc.example/api/v1/image?ref=a")));
        // "/api/v1/images/a" shares the start of the proxy path but is another endpoint; a bare
        // prefix test would accept it.
        QVERIFY(!isProxiedImageUrl(QStringLiteral("https://svc.example/api/v1/images/a")));
    }

    void pathSegments()
    {
        // A slash inside a segment is escaped to %2F so that an id can't add a level to the path.
        // The space becomes %20, not "+".
        QCOMPARE(joinPath({QStringLiteral("titles"), QStringLiteral("a/b c"), QStringLiteral("view")}),
                 QStringLiteral("/titles/a%2Fb%20c/view"));
        // Text is escaped as UTF-8: three Persian letters of two bytes each give six escapes.
        QCOMPARE(joinPath({QStringLiteral("titles"), QStringLiteral("تست")}), QStringLiteral("/titles/%D8%AA%D8%B3%D8%AA"));
        // An empty segment would vanish from the path, and "." or ".." would be resolved away and
        // lead to another resource. They throw before any request is built.
        for (const QString& bad : {QString(), QStringLiteral("."), QStringLiteral("..")})
            QVERIFY_THROWS_EXCEPTION(ApiError, encodePathSegment(bad));
    }
};

QTEST_GUILESS_MAIN(TestApiUrls)
#include "tst_api_urls.moc"
