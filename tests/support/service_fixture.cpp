/*
 * Runs the service as a child process and speaks HTTP to it. start() picks a port, launches the
 * program and polls its log endpoint until that answers. The control methods go through call(),
 * which needs the origin that start() sets and blocks in an event loop of its own. The destructor
 * kills the process.
 */
#include "support/service_fixture.h"
#include "core/service/api_client.h"
#include "kit/tokens/fonts.h"

#include <QGuiApplication>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

void prepareRightToLeftViews()
{
    registerAppFonts();
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
}

ServiceFixture::ServiceFixture() = default;

bool ServiceFixture::startAsServiceOrigin(const QString& dataFile)
{
    if (!start(dataFile))
        return false;
    // Set only once the service answers, so a failed start leaves the service origin as it was.
    setServiceOrigin(origin());
    return true;
}

ServiceFixture::~ServiceFixture()
{
    if (m_process) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

bool ServiceFixture::start(const QString& dataFile)
{
    // Listening on port 0 finds a free port, which is given up again so that the service can take
    // it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QStringLiteral("--port"), QString::number(port)};
    args << QStringLiteral("--data") << (dataFile.isEmpty() ? QStringLiteral(QV_SERVICE_DEMO_DATA) : dataFile);
    m_process->start(QStringLiteral(QV_SERVICE_BINARY), args);
    if (!m_process->waitForStarted(5000))
        return false;
    m_origin = QStringLiteral("http://127.0.0.1:%1").arg(port);
    // Makes up to 100 tries with a 50 ms pause after each; while nothing listens yet the status is
    // 0, which leads to the next try.
    for (int i = 0; i < 100; ++i) {
        if (call("GET", QStringLiteral("/__service/log")).status == 200)
            return true;
        QThread::msleep(50);
    }
    return false;
}

ServiceFixture::Reply ServiceFixture::call(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body,
                                           const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(m_origin + pathAndQuery));
    if (!body.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    for (const auto& h : headers)
        req.setRawHeader(h.first, h.second);
    QNetworkReply* reply = nam.sendCustomRequest(req, method, body);
    // Events are still handled during the wait, so timers and slots of the test may run inside a
    // call.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait after 15 s; bound to the loop, the timer cannot fire once the call has
    // returned.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    Reply r;
    // Without an HTTP response the attribute is empty and the status becomes 0.
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    reply->deleteLater();
    return r;
}

void ServiceFixture::reset() { call("POST", QStringLiteral("/__service/reset")); }

void ServiceFixture::script(const Json& answer) { call("POST", QStringLiteral("/__service/script"), jsonBytes(answer)); }

Json ServiceFixture::log()
{
    const Json all = parseJsonBytes(call("GET", QStringLiteral("/__service/log")).body);
    // A log without a "requests" entry gives an empty array, so callers can loop over the result
    // unchecked.
    return all.is_object() && all.contains("requests") ? all["requests"] : Json::array();
}

// Fetches the log anew on each call, so an array returned earlier does not gain later requests.
Json ServiceFixture::requests(const QString& path, const QString& method)
{
    Json out = Json::array();
    for (const Json& r : log()) {
        if (r.value("path", "") != toStd(path))
            continue;
        if (!method.isEmpty() && r.value("method", "") != toStd(method))
            continue;
        out.push_back(r);
    }
    return out;
}
