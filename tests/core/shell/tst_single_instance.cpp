// One running copy per data folder: a second start over the same folder
// hands over to the first, which is asked to come to the front; copies over
// other folders (tools, tests) never meet.
#include "core/shell/single_instance.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondStartHandsOver()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("app"));
        SingleInstance first(folder);
        QVERIFY(!first.handOverToRunningCopy());
        QSignalSpy activated(&first, &SingleInstance::activated);

        SingleInstance second(folder);
        QVERIFY(second.handOverToRunningCopy());
        QTRY_COMPARE(activated.count(), 1);

        SingleInstance elsewhere(dir.filePath(QStringLiteral("tool")));
        QVERIFY(!elsewhere.handOverToRunningCopy());
        QTest::qWait(50);
        QCOMPARE(activated.count(), 1);
    }

    // A copy that was killed leaves its socket behind; the next start runs.
    void leftoverSocketDoesNotStopTheNextStart()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("app"));
        {
            QFile stale(SingleInstance::serverNameFor(folder));
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        SingleInstance next(folder);
        QVERIFY(!next.handOverToRunningCopy());
        QSignalSpy activated(&next, &SingleInstance::activated);
        SingleInstance later(folder);
        QVERIFY(later.handOverToRunningCopy());
        QTRY_COMPARE(activated.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
