/*
 * Waits for the login request to end and hands its answer to the client; a failed check returns
 * from this function alone, so the calling test goes on.
 */
#include "support/client_sign_in.h"
#include "core/service/api_client.h"
#include "support/outcome.h"

#include <QTest>

void signInClient(ApiClient& client, const QString& identifier, const QString& password)
{
    const Outcome<Json> o = waitForOutcome(client.apiPost(
        QStringLiteral("/auth/login"), Json{{"identifier", toStd(identifier)}, {"password", toStd(password)}}));
    QVERIFY2(o.data, o.error ? qPrintable(o.error->message()) : "no data");
    client.setTokensFromResponse(*o.data);
    QVERIFY(client.session());
}
