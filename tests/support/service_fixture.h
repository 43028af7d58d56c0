#pragma once
// Starts qv-service on a free loopback port for one test executable and
// talks to its control endpoints.
#include "core/base/json.h"
#include <QProcess>
#include <QString>
#include <memory>

// Fonts registered and the application laid out right to left, as the
// program runs: for tests that build views.
void prepareRightToLeftViews();

class ServiceFixture
{
public:
    ServiceFixture();
    ~ServiceFixture();

    bool start(const QString& dataFile = QString()); // waits until the service answers
    // start(), then points every ApiClient of the test at this service.
    bool startAsServiceOrigin(const QString& dataFile = QString());
    QString origin() const { return m_origin; }

    void reset();                        // POST /__service/reset
    void script(const Json& answer);     // POST /__service/script
    Json log();                          // GET /__service/log → its "requests" array
    // Requests of the log whose path equals path (and whose method equals method, when given).
    Json requests(const QString& path, const QString& method = QString());

    // Plain synchronous HTTP for the control endpoints and for checks.
    struct Reply
    {
        int status = 0;
        QByteArray body;
    };
    Reply call(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = QByteArray(),
               const QList<QPair<QByteArray, QByteArray>>& headers = {});

private:
    std::unique_ptr<QProcess> m_process;
    QString m_origin;
};
