/*
 * Turns user agent strings into the icon and Persian label of a signed-in device, and checks the
 * result row by row. A label is "browser on platform" when a browser is recognised, "app on
 * platform" for some mobile clients, the bare platform for desktop tools, and "unknown device"
 * when nothing matches. Since real agents name several browsers and systems at once, the rows
 * mainly pin which mark wins. A second test covers the check that singles out this program's own
 * client.
 */
#include "core/service/api_client.h"
#include "core/account/describe_device.h"

#include <QtTest>

class TestDescribeDevice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row holds an agent, the expected icon and the expected label. The icon is kept as a
    // string, so a mismatch prints both names.
    void describe_data()
    {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("name");

        // The Persian word for "on", with its spaces, joins browser and platform in the expected
        // labels.
        const QString on = QStringLiteral(" روی ");
        // Desktop browsers
        QTest::newRow("chrome windows")
            << "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36"
            << DeviceIcon::browser << "Chrome" + on + "Windows";
        // Edge also carries the Chrome and Safari marks, so "Edg/" has to be looked for before
        // either of them. The same holds for "OPR/" in the next row.
        QTest::newRow("edge windows")
            << "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.2210.91"
            << DeviceIcon::browser << "Edge" + on + "Windows";
        QTest::newRow("opera windows")
            << "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 OPR/106.0.0.0"
            << DeviceIcon::browser << "Opera" + on + "Windows";
        QTest::newRow("firefox linux")
            << "Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0"
            << DeviceIcon::browser << "Firefox" + on + "Linux";
        // Chrome's agents end in "Safari/" too, so Safari may only be named once the other
        // browsers have been ruled out.
        QTest::newRow("safari macos")
            << "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Safari/605.1.15"
            << DeviceIcon::browser << "Safari" + on + "macOS";
        // ChromeOS is known by "CrOS"; the agent has no "Linux" in it, only "X11".
        QTest::newRow("chrome chromeos")
            << "Mozilla/5.0 (X11; CrOS x86_64 14541.0.0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36"
            << DeviceIcon::browser << "Chrome" + on + "ChromeOS";
        // Mobile browsers: the phone and tablet icons win over the globe.
        QTest::newRow("safari iphone")
            << "Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Mobile/15E148 Safari/604.1"
            << DeviceIcon::iphone << "Safari" + on + "iOS";
        // On iOS, Firefox calls itself "FxiOS" and Chrome "CriOS", so the desktop marks "Firefox/"
        // and "Chrome/" don't find them. The agent also says "like Mac OS X", which must not turn
        // the phone into a Mac.
        QTest::newRow("firefox iphone")
            << "Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) FxiOS/121.0 Mobile/15E148 Safari/605.1.15"
            << DeviceIcon::iphone << "Firefox" + on + "iOS";
        QTest::newRow("chrome ipad")
            << "Mozilla/5.0 (iPad; CPU OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) CriOS/120.0.6099.119 Mobile/15E148 Safari/604.1"
            << DeviceIcon::tablet << "Chrome" + on + "iPadOS";
        // Android agents contain "Linux" as well, so Android has to be tested first or this phone
        // would be labelled Linux.
        QTest::newRow("chrome android")
            << "Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Mobile Safari/537.36"
            << DeviceIcon::android << "Chrome" + on + "Android";
        // Holds both "SamsungBrowser/" and "Chrome/"; the more specific mark wins.
        QTest::newRow("samsung android")
            << "Mozilla/5.0 (Linux; Android 13; SM-S901B) AppleWebKit/537.36 (KHTML, like Gecko) SamsungBrowser/23.0 Chrome/115.0.0.0 Mobile Safari/537.36"
            << DeviceIcon::android << "Samsung Internet" + on + "Android";
        // Apps and tools without a browser
        QTest::newRow("android app") << "Dalvik/2.1.0 (Linux; U; Android 13; Pixel 7 Build/TQ3A.230805.001)"
                                     << DeviceIcon::android << QStringLiteral("برنامه روی Android");
        // No browser mark here, so the label is the Persian for "app on iOS". Desktop agents
        // without a browser get the platform name alone, as the next rows show.
        QTest::newRow("ios app") << "Radio/3.1 (iPhone; iOS 17.2; Scale/3.00)" << DeviceIcon::iphone
                                 << QStringLiteral("برنامه روی iOS");
        QTest::newRow("linux tool") << "python-requests/2.31 (Linux)" << DeviceIcon::desktop << "Linux";
        QTest::newRow("windows tool") << "Microsoft-CryptoAPI/10.0 Windows" << DeviceIcon::desktop << "Windows";
        QTest::newRow("mac app") << "Player/1.2 (Macintosh; arm64)" << DeviceIcon::laptop << "macOS";
        QTest::newRow("unknown tool") << "curl/8.4.0" << DeviceIcon::unknown << QStringLiteral("دستگاه ناشناس");
        // Matching is case-sensitive: the same words in lower case give neither a browser nor a
        // platform.
        QTest::newRow("lower case is not recognised") << "mozilla/5.0 (windows nt 10.0) chrome/120.0 safari/537.36"
                                                      << DeviceIcon::unknown << QStringLiteral("دستگاه ناشناس");
        // Without "Version/" the "Safari/" mark isn't enough to name the browser. The platform is
        // still found, so the result falls back to the laptop icon and "macOS".
        QTest::newRow("safari needs version") << "Mozilla/5.0 (Macintosh) AppleWebKit/605.1.15 Safari/605.1.15"
                                              << DeviceIcon::laptop << "macOS";
        // Blank
        QTest::newRow("empty") << QString() << DeviceIcon::unknown << QStringLiteral("دستگاه ناشناس");
        // Whitespace alone counts as no agent and gives the same result as an empty string.
        QTest::newRow("blanks") << " \t " << DeviceIcon::unknown << QStringLiteral("دستگاه ناشناس");
        // This program's own client, whatever platform its comment names.
        const QString own = QStringLiteral("برنامه‌ی Quorvane");
        QTest::newRow("own client") << QString::fromLatin1(kClientUserAgent) << DeviceIcon::ownClient << own;
        // Neither the version number nor "Windows" in the comment changes the outcome: the
        // own-client check comes before any platform is read.
        QTest::newRow("own client, other version") << "QuorvaneDesktop/2.4 (Qt; Windows)" << DeviceIcon::ownClient << own;
        QTest::newRow("own library mark") << "Quorvane (Qt; Linux)" << DeviceIcon::ownClient << own;
    }
    void describe()
    {
        QFETCH(QString, agent);
        QFETCH(QString, icon);
        QFETCH(QString, name);
        const DeviceDescription d = describeDevice(agent);
        // The name is compared first because QCOMPARE leaves the function on failure, and a wrong
        // label says more about which branch was taken than a wrong icon.
        QCOMPARE(d.name, name);
        QCOMPARE(d.icon, icon);
    }

    // A browser that merely mentions another program is not this program.
    void ownClientNeedsItsMarks()
    {
        QVERIFY(isOwnClientUserAgent(QString::fromLatin1(kClientUserAgent)));
        QVERIFY(!isOwnClientUserAgent(QStringLiteral("Mozilla/5.0 QtWebEngine/6.4 Chrome/108.0 Safari/537.36")));
        // The client's name inside the comment of another agent isn't enough; the agents accepted
        // in the rows above all begin with it.
        QVERIFY(!isOwnClientUserAgent(QStringLiteral("Mozilla/5.0 (compatible; QuorvaneDesktop/1.0)")));
    }
};

QTEST_GUILESS_MAIN(TestDescribeDevice)
#include "tst_describe_device.moc"
