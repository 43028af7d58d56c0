#pragma once
// A POST to the local service's control endpoints (reset, script) from a
// bench, waiting for the answer: true when the service took it.
#include "core/base/json.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

inline bool postToService(const QString& url, const Json& body)
{
    QNetworkAccessManager net;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = net.post(request, QByteArray::fromStdString(body.dump()));
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
        return false;
    const bool ok = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}
