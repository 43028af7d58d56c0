#pragma once
// Where a queued download may be fetched from.
#include "library/downloads/download_item.h"
#include "library/downloads/download_manager.h"

#include <QCoro/QCoroTask>
#include <QList>

class ApiClient;

// The item's own link first, then the title's links of the same episode,
// quality and kind, read from fresh title details every time (never from
// the response cache). When the own link is gone, sizes are not compared.
QCoro::Task<QList<DownloadCandidate>> downloadCandidates(ApiClient& api, DownloadItem item);
