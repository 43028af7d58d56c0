#pragma once
// The service area of subtitles: the online search and the download of one
// subtitle file.
#include "core/models/subtitle_result.h"
#include "core/service/service_request.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

class ApiClient;

namespace SubtitleRequests {
// GET /subtitles/search with "q", "language", "page", and "year", "season"
// and "episode" only when above 0.
ServiceRequest search(const QString& query, const QString& language, int page, int year, int season, int episode);
} // namespace SubtitleRequests

// Past the GET cache.
QCoro::Task<SubtitleSearchPage> searchSubtitles(ApiClient* api, QString query, QString language, int page, int year,
                                                int season, int episode);

// The service origin's download address for a file.
QString subtitleDownloadUrl(qint64 fileId);
// A plain GET of the download address: no Authorization or any other header
// of the client, not through the envelope. The whole exchange has 40 s.
// Throws ApiError: "دانلود زیرنویس ناموفق بود." (status 0) before an answer,
// else the service's error message (or that text) with the status.
QCoro::Task<QByteArray> downloadSubtitle(ApiClient* api, qint64 fileId);
// The limit of the whole download; tests shorten it.
void setSubtitleDownloadLimitMs(int ms);
int subtitleDownloadLimitMs();
