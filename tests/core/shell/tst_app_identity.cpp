// The program's identity: the names that place the application-support folder,
// the version, and the window icon made from the brand mark.
#include "core/base/app_support_folder.h"
#include "core/shell/app_main.h"
#include "core/state/local_store.h"
#include "library/downloads/downloads_folder.h"

#include <QIcon>
#include <QTemporaryDir>
#include <QtTest>

class TestAppIdentity : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;

private Q_SLOTS:
    // Must run before any folder is asked for: the variable moves the data location into the
    // temporary folder, so the tests don't write to the user's own, and the names set here form
    // the rest of the path.
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        applyAppIdentity();
    }

    void namesAndVersion()
    {
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Quorvane"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quorvane"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0+1"));
    }

    void preferencesAndDownloadsLiveInTheSupportFolder()
    {
        // The name appears twice because the path is made of the organisation name and then the
        // application name, which are equal.
        const QString folder = m_data.filePath(QStringLiteral("Quorvane/Quorvane"));
        QCOMPARE(appSupportFolder(), folder);
        QCOMPARE(defaultPreferencesFolder(), folder);
        DownloadsFolder downloads;
        QCOMPARE(downloads.resolve(), std::optional<QString>(folder + QStringLiteral("/downloads")));
        // resolve() has to create the folder as well as name it, since nothing else in the test
        // makes it.
        QVERIFY(QFileInfo(folder + QStringLiteral("/downloads")).isDir());
    }

    void windowIconHasTheSevenImages()
    {
        const QList<QSize> sizes = appIcon().availableSizes();
        for (int side : {16, 24, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QStringLiteral("no %1 px image").arg(side)));
        // QIcon may return a pixmap smaller than asked for, so the size is checked before a pixel
        // is read at fixed coordinates.
        const QImage image = appIcon().pixmap(QSize(256, 256)).toImage();
        QCOMPARE(image.size(), QSize(256, 256));
        QVERIFY(image.hasAlphaChannel());
        // The brand mark's red ring passes through the top middle of the icon.
        QVERIFY(image.pixelColor(128, 40).red() > 180);
    }
};

QTEST_MAIN(TestAppIdentity)
#include "tst_app_identity.moc"
