#pragma once
// The one request that decides why no link of an episode played.
#include <QCoro/QCoroTask>
#include <QString>

// GET of the URL with "Range: bytes=0-0" and the media User-Agent on a fresh
// HTTP client, which is closed afterwards in every case; the body is never
// read. True exactly when the host answers 503 within `headLimitMs`; any
// other status, a failure, the limit or an address that is not http or
// https give false.
QCoro::Task<bool> probeLink(QString url, qint64 headLimitMs);
