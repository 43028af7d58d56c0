// The probe's state runs against the local service: what they report has
// reached the service.
#include "core/base/json.h"
#include "support/service_fixture.h"

#include <QProcess>
#include <QtTest>

namespace {
ServiceFixture* g_service = nullptr;

// The session pair "ACCESS,REFRESH" of a fresh sign-in.
QString signedInPair(const char* identifier, const char* password)
{
    const Json body{{"identifier", identifier}, {"password", password}};
    const ServiceFixture::Reply reply = g_service->call("POST", QStringLiteral("/api/v1/auth/login"),
                                                       QByteArray::fromStdString(body.dump()),
                                                       {{"Content-Type", "application/json"}});
    const Json data = Json::parse(reply.body.toStdString(), nullptr, false).value("data", Json::object());
    return QString::fromStdString(data.value("access_token", "")) + QLatin1Char(',')
        + QString::fromStdString(data.value("refresh_token", ""));
}

// The probe's output lines, read as JSON.
QList<Json> runProbe(const QStringList& args)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(QV_PROBE_BINARY), args);
    if (!probe.waitForFinished(120000))
        return {};
    QList<Json> lines;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n'))
        if (const Json value = Json::parse(line.toStdString(), nullptr, false); !value.is_discarded())
            lines << value;
    return lines;
}
} // namespace

class TestProbeState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        g_service = new ServiceFixture;
        QVERIFY(g_service->start());
    }
    void cleanupTestCase() { delete g_service; }

    // "state react" refreshes the title as the title page does after a
    // reaction: a forced reload, so a refresh it reports is a second GET of
    // the title that the service saw.
    void reactReloadsTheTitleFromTheService()
    {
        const QString session = signedInPair("viewer", "viewer-pass-1");
        QVERIFY(!session.startsWith(QLatin1Char(',')));
        auto count = [](const char* method, const char* path) {
            return int(g_service->requests(QString::fromUtf8(path), QString::fromUtf8(method)).size());
        };
        const int likesBefore = count("POST", "/api/v1/titles/t01/reactions/like");
        const int detailsBefore = count("GET", "/api/v1/titles/t01");
        const QList<Json> lines = runProbe({QStringLiteral("state"), QStringLiteral("react"), QStringLiteral("t01"),
                                            QStringLiteral("like"), QStringLiteral("--origin"), g_service->origin(),
                                            QStringLiteral("--session"), session});
        Json reported;
        for (const Json& line : lines)
            if (line.contains("refreshed"))
                reported = line;
        QVERIFY2(reported.is_object(), "no reaction line");
        QCOMPARE(reported["refreshed"].get<bool>(), true);
        QCOMPARE(count("POST", "/api/v1/titles/t01/reactions/like") - likesBefore, 1);
        // The details before the reaction and the page's reload after it.
        QCOMPARE(count("GET", "/api/v1/titles/t01") - detailsBefore, 2);
    }
};

QTEST_MAIN(TestProbeState)
#include "tst_probe_state_it_service.moc"
