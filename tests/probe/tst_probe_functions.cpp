// Every qv-probe function runs once with no arguments and answers (a value
// or a clean failure) instead of crashing. Under the sanitizer tree this
// catches undefined behaviour in the probe's own code (a range over a
// temporary's items()) that no single probe call of another test reaches.
#include "core/base/json.h"

#include <QProcess>
#include <QtTest>

class TestProbeFunctions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyFunctionAnswers()
    {
        QProcess probe;
        probe.start(QStringLiteral(QV_PROBE_BINARY), {QStringLiteral("--every-function")});
        QVERIFY(probe.waitForFinished(120000));
        const QByteArray errors = probe.readAllStandardError();
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0, errors.constData());
        const QList<QByteArray> lines = probe.readAllStandardOutput().trimmed().split('\n');
        QVERIFY(!lines.isEmpty());
        const Json summary = Json::parse(lines.last().toStdString(), nullptr, false);
        QVERIFY(summary.is_object() && summary.contains("functions"));
        QCOMPARE(qsizetype(summary["functions"].get<int>()), lines.size() - 1);
        QVERIFY(summary["functions"].get<int>() > 100);
        // The level drags answer with their feedback.
        for (const QByteArray& line : lines) {
            const Json row = Json::parse(line.toStdString(), nullptr, false);
            if (row.value("function", "") == "volumeDrag")
                QVERIFY2(row["result"].contains("icon"), line.constData());
        }
    }
};

QTEST_MAIN(TestProbeFunctions)
#include "tst_probe_functions.moc"
