#pragma once
// The player benches' film: a movie with one link to one of the local
// service's benchmark clips, served through the service's control endpoint,
// and the clip fetched once so that ffmpeg has made it before anything is
// timed. The clips (see tests/service/routes_media.cpp):
//   kClip720p    20 s, 1280 x 720, 25 fps, one audio track
//   kClip1080p   20 s, 1920 x 1080, 25 fps, one audio track
#include "core/base/json.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>

inline constexpr const char* kClip720p = "/media/bench/film-720p-bench.mp4";
inline constexpr const char* kClip1080p = "/media/bench/film-1080p-bench.mp4";

// POSTs `body` to `url` (a GET when the body is null) and returns the answer,
// or a null array when the request failed.
inline QByteArray benchRequest(const QString& url, const QByteArray& body)
{
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply* reply = body.isNull() ? nam.get(request) : nam.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return answer;
}

// Scripts the film `id` (one raw link, "resolution" as given, playing
// `clipPath`) and makes the clip; false when the service took neither.
inline bool scriptBenchFilm(const QString& origin, const QString& id, const char* resolution, const char* clipPath)
{
    const std::string sid = id.toStdString();
    const Json film{{"id", sid}, {"kind", "movie"}, {"title_en", "Bench Film"}, {"duration_minutes", 1},
                    {"links", Json::array({Json{{"id", sid + "-raw"}, {"kind", "raw"}, {"resolution", resolution},
                                                {"play_url", clipPath}}})}};
    const QByteArray scripted =
        benchRequest(origin + QStringLiteral("/__service/script"),
                     jsonBytes(Json{{"method", "GET"}, {"path", "/api/v1/titles/" + sid}, {"body", {{"data", film}}},
                                    {"repeat", 0}}));
    const QByteArray clip = benchRequest(origin + QString::fromLatin1(clipPath), QByteArray());
    return !scripted.isNull() && !clip.isEmpty();
}
