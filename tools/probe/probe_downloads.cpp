// The download rules by name, and two runs of the real download manager over
// the current user's preferences file and downloads folder with jobs that
// are held until a step says what happens to them.
#include "probe/probe.h"

#include "core/base/launch.h"
#include "core/models/models_json.h"
#include "core/state/local_download_store.h"
#include "kit/text/media_texts.h"
#include "library/downloads/download_file_name.h"
#include "library/downloads/held_download_jobs.h"
#include "library/downloads/link_rules.h"
#include "library/downloads/offline_links.h"

#include <QCoro/QCoroTimer>
#include <QFileInfo>
#include <QTimer>
#include <stdexcept>

namespace {
DownloadItem storedItemArg(const Json& value)
{
    const std::optional<DownloadItem> item = readDownloadItem(value);
    if (!item)
        throw std::runtime_error("not a stored download (an object with a text id and a title object)");
    return *item;
}

QString partPathOf(const DownloadManager& manager, const DownloadItem& item)
{
    return QFileInfo(manager.folder().path() + QLatin1Char('/') + itemFileName(item) + QStringLiteral(".part"))
        .absoluteFilePath();
}

QCoro::Task<> pause(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

// A manager over the user's store and folder, restored, with held jobs.
struct ProbeDownloads
{
    HeldDownloadJobs jobs;
    DownloadManager manager{DownloadCandidatesSource(), std::make_shared<DownloadsFolder>(),
                            std::make_shared<LocalDownloadStore>(std::make_shared<LocalStore>()), jobs.runner()};

    Json running() const { return Probe::textArray(manager.runningDownloadIds()); }
};

Json stepView(const ProbeDownloads& d, int step)
{
    Json items = Json::array();
    for (const DownloadItem& item : d.manager.downloadItemsSnapshot())
        items.push_back(Json{{"id", toStd(item.id)},
                             {"status", toStd(downloadStatusName(item.status))},
                             {"received", item.received},
                             {"error", toStd(item.error)},
                             {"name", toStd(itemFileName(item))},
                             {"part", toStd(partPathOf(d.manager, item))}});
    return Json{{"step", step}, {"limit", d.manager.limit()}, {"running", d.running()}, {"items", items}};
}

QString textOf(const Json& value)
{
    return value.is_string() ? fromStd(value.get<std::string>()) : QString();
}

// One step of a script; false for a step it does not know.
bool runStep(ProbeDownloads& d, const Json& step)
{
    DownloadManager& m = d.manager;
    if (!step.is_object() || step.size() != 1)
        return false;
    const std::string kind = step.begin().key();
    const Json& v = step.begin().value();
    if (kind == "limit")
        m.setDownloadLimit(intOrZero(v));
    else if (kind == "enqueue")
        m.enqueueDownload(readTitle(memberOf(v, "title")), readLink(memberOf(v, "link")));
    else if (kind == "pause")
        m.pauseDownload(textOf(v));
    else if (kind == "pauseAll")
        m.pauseAllDownloads();
    else if (kind == "resumeAll")
        m.resumeAllDownloads();
    else if (kind == "requeue")
        m.requeueDownload(textOf(v));
    else if (kind == "delete")
        launchDetached(m.deleteDownload(textOf(v)), "Probe deletion");
    else if (kind == "clearFinished")
        launchDetached(m.clearFinishedDownloads(), "Probe clearing");
    else if (kind == "progress")
        d.jobs.progress(textOf(memberOf(v, "id")), int64OrZero(memberOf(v, "received")),
                        int64OrZero(memberOf(v, "total")));
    else if (kind == "finish")
        d.jobs.finish(textOf(v));
    else if (kind == "fail")
        d.jobs.fail(textOf(memberOf(v, "id")), textOf(memberOf(v, "message")));
    else
        return false;
    return true;
}
} // namespace

QV_PROBE_FUNCTION("downloadProgressFraction", [](const std::vector<Json>& a) {
    const std::optional<double> f = downloadProgressFraction(storedItemArg(Probe::arg(a, 0)));
    return f ? Json(*f) : Json();
});
QV_PROBE_FUNCTION("parseSizeText", [](const std::vector<Json>& a) {
    const std::optional<qint64> bytes = parseSizeText(Probe::text(a, 0));
    return bytes ? Json(*bytes) : Json();
});
QV_PROBE_FUNCTION("sizeText", [](const std::vector<Json>& a) { return Json(toStd(sizeText(int64OrZero(Probe::arg(a, 0))))); });
QV_PROBE_FUNCTION("sizeOrRawText", [](const std::vector<Json>& a) { return Json(toStd(sizeOrRawText(Probe::text(a, 0)))); });
QV_PROBE_FUNCTION("audioLabelOf", [](const std::vector<Json>& a) {
    const auto flag = [&](size_t i) { return Probe::arg(a, i).is_boolean() && Probe::arg(a, i).get<bool>(); };
    return Json(toStd(audioLabelOf(flag(0), flag(1))));
});
QV_PROBE_FUNCTION("downloadFileName", [](const std::vector<Json>& a) {
    return Json(toStd(downloadFileName(storedItemArg(Probe::arg(a, 0)))));
});
QV_PROBE_FUNCTION("offlineLinkId", [](const std::vector<Json>& a) { return Json(toStd(offlineLinkId(Probe::text(a, 0)))); });

// downloads-restore: the restore and the pump after it, then the limit and
// every item in its stored form with its file name and partial file.
QV_PROBE_COMMAND("downloads-restore", [](QStringList) -> QCoro::Task<int> {
    ProbeDownloads d;
    co_await d.manager.ensureDownloadsLoaded().wait();
    co_await pause(20);
    Json items = Json::array();
    for (const DownloadItem& item : d.manager.downloadItemsSnapshot()) {
        Json o = downloadItemToJson(item);
        o["name"] = toStd(itemFileName(item));
        o["part"] = toStd(partPathOf(d.manager, item));
        items.push_back(o);
    }
    Probe::print(Json{{"limit", d.manager.limit()}, {"running", d.running()}, {"items", items}});
    co_return 0;
});

// downloads-script STEPS_JSON: after the restore, each step in order; after
// each, once the event loop has settled, the limit, the running jobs and the items.
QV_PROBE_COMMAND("downloads-script", [](QStringList args) -> QCoro::Task<int> {
    const Json steps = parseJsonBytes(args.value(0).toUtf8());
    if (!steps.is_array())
        throw std::runtime_error("usage: downloads-script '[{\"limit\": 3}, {\"enqueue\": {...}}, ...]'");
    ProbeDownloads d;
    co_await d.manager.ensureDownloadsLoaded().wait();
    co_await pause(10);
    int i = 0;
    for (const Json& step : steps) {
        if (!runStep(d, step)) {
            Probe::print(Json{{"step", i}, {"failure", "unknown step"}});
            co_return 1;
        }
        co_await pause(20);
        Probe::print(stepView(d, i));
        ++i;
    }
    // Saves still queued end before the run does.
    co_await d.manager.saveDownloads().wait();
    co_return 0;
});
