// The transfer engine by name: downloadExtension, and one real download
// through the app state's manager over the current user's preferences file
// and downloads folder (so a second run resumes the first).
//
//   download --origin URL --title ID --link ID [--session ACCESS,REFRESH] [--fast] [--kill-after BYTES]
//
// One JSON line at every notification of the manager (status, received,
// total, speed, link_id, error); when the item is done or failed, a last line
// with the item in its stored form, its file and the file's SHA-256.
// --kill-after ends the process at once, as a kill would, once the partial
// file holds that many bytes.
#include "core/service/api_client.h"
#include "library/downloads/download_manager.h"
#include "probe/probe.h"

#include "core/base/origin.h"
#include "core/service/catalogue_api.h"
#include "core/state/app_state.h"
#include "library/downloads/download_transfer.h"

#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <stdexcept>
#include <unistd.h>

namespace {
QCoro::Task<> pause(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

QString sha256Of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return QString::fromLatin1(hash.result().toHex());
}

Json progressLine(const DownloadItem& item)
{
    return Json{{"status", toStd(downloadStatusName(item.status))},
                {"received", item.received},
                {"total", item.total},
                {"speed", item.speed},
                {"link_id", toStd(item.linkId)},
                {"error", toStd(item.error)}};
}
} // namespace

QV_PROBE_FUNCTION("downloadExtension", [](const std::vector<Json>& a) {
    return Json(toStd(downloadExtension(Probe::text(a, 0))));
});

QV_PROBE_COMMAND("download", [](QStringList args) -> QCoro::Task<int> {
    const Probe::Options o(args);
    const QString titleId = o.value(QStringLiteral("title"));
    const QString linkId = o.value(QStringLiteral("link"));
    if (!o.has(QStringLiteral("origin")) || titleId.isEmpty() || linkId.isEmpty())
        throw std::runtime_error("usage: download --origin URL --title ID --link ID [--session A,R] [--fast] "
                                 "[--kill-after BYTES]");
    setServiceOrigin(o.value(QStringLiteral("origin")));
    AppState state;
    if (o.has(QStringLiteral("fast")))
        state.downloads().setJobRunner(downloadJobRunner(DownloadTransferSettings::fast()));
    DownloadManager& manager = state.downloads();
    co_await state.restored().wait();
    co_await manager.ensureDownloadsLoaded().wait();
    if (o.has(QStringLiteral("session"))) {
        const QStringList pair = o.value(QStringLiteral("session")).split(QLatin1Char(','));
        state.apiClient().restoreSession(Session{pair.value(0), pair.value(1)});
    }
    const Title title = co_await requestTitleDetails(state.apiClient(), titleId);
    std::optional<Link> link;
    for (const Link& l : title.links)
        if (l.id == linkId)
            link = l;
    if (!link)
        throw std::runtime_error("the title has no link of that id");

    QObject::connect(&manager, &DownloadManager::changed, &manager, [&manager, linkId] {
        if (const std::optional<DownloadItem> item = manager.downloadById(linkId))
            Probe::print(progressLine(*item));
    });
    const qint64 killAfter = o.value(QStringLiteral("kill-after"), QStringLiteral("-1")).toLongLong();
    QTimer killer;
    if (killAfter >= 0) {
        QObject::connect(&killer, &QTimer::timeout, &manager, [&manager, linkId, killAfter] {
            const std::optional<DownloadItem> item = manager.downloadById(linkId);
            const std::optional<QString> part = item ? manager.partFilePath(*item) : std::nullopt;
            if (part && QFileInfo(*part).size() >= killAfter)
                ::kill(::getpid(), SIGKILL);
        });
        killer.start(1);
    }

    manager.enqueueDownload(title, *link);
    for (;;) {
        const std::optional<DownloadItem> item = manager.downloadById(linkId);
        if (!item)
            co_return 1;
        if ((item->status == DownloadStatus::done || item->status == DownloadStatus::failed)
            && manager.runningDownloadIds().isEmpty()) {
            co_await manager.saveDownloads().wait();
            const QString file = QUrl(item->path).toLocalFile();
            Probe::print(Json{{"item", downloadItemToJson(*item)},
                              {"file", toStd(file)},
                              {"sha256", toStd(file.isEmpty() ? QString() : sha256Of(file))}});
            co_return item->status == DownloadStatus::done ? 0 : 1;
        }
        co_await pause(20);
    }
});
