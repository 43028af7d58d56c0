// The sources, crawler and audit pages: the icons of jobs and audit actions,
// the forms and actions of the source and crawler operations, and the second
// phase of a source's move and delete.
#include "probe/probe.h"
#include "probe/probe_writes.h"
#include "admin/crawler/crawl_model.h"
#include "admin/sources/source_model.h"
#include "core/service/admin_crawl_api.h"
#include "core/service/admin_sources_api.h"

namespace {
// The colour is printed as upper-case #RRGGBB, such as #FF8800, so its alpha is not shown.
Json lookOf(const RunIcon& look)
{
    return Json{{"icon", toStd(look.icon.name)}, {"colour", toStd(look.colour.name(QColor::HexRgb).toUpper())}};
}

// A missing source becomes an empty object, so the callers' lookup of "id" yields null instead of
// throwing. A "source" that is present must itself be an object, since they call value() on it.
Json sourceOf(const Json& context) { return context.is_object() ? context.value("source", Json::object()) : Json::object(); }

// Null means that there is nothing to confirm. Otherwise the request that would follow is printed
// beside the texts, so both can be compared in one result.
Json confirmationOf(const std::optional<SourceConfirmation>& c)
{
    if (!c)
        return Json();
    return Json{{"question", toStd(c->question)}, {"body", toStd(c->body)}, {"confirm", toStd(c->confirmText)},
                {"request", Probe::requestLine(c->request)}};
}

// Sets nothing but the request and leaves the rest of the submission at its defaults.
ProbeSubmit sending(ServiceRequest request)
{
    ProbeSubmit s;
    s.request = std::move(request);
    return s;
}

// An unknown or missing job has no spec and gives a form without fields. The fields are copied, so
// the form does not hold on to the spec.
std::vector<Field> jobFields(const Json& context)
{
    const QString job = context.is_object() ? fromStd(context.value("job", std::string())) : QString();
    const CrawlJobSpec* spec = crawlJobSpec(job);
    return spec ? spec->fields : std::vector<Field>();
}
} // namespace

QV_PROBE_FUNCTION("auditActionIcon", [](const std::vector<Json>& a) { return lookOf(auditActionIcon(Probe::text(a, 0))); });
QV_PROBE_FUNCTION("crawlJobIcon", [](const std::vector<Json>& a) { return lookOf(crawlJobIcon(Probe::text(a, 0))); });
QV_PROBE_FUNCTION("moveSourceConfirmation", [](const std::vector<Json>& a) {
    return confirmationOf(moveSourceConfirmation(Probe::arg(a, 0), Probe::arg(a, 1), Probe::arg(a, 2)));
});
QV_PROBE_FUNCTION("deleteSourceConfirmation", [](const std::vector<Json>& a) {
    return confirmationOf(deleteSourceConfirmation(Probe::arg(a, 0), Probe::arg(a, 1)));
});

QV_PROBE_FORM("createSource", ProbeForm{[](const Json&) { return newSourceFields(); }, false,
                                        [](const Json&, const Json& values) { return sending(SourceRequests::create(values)); }});
// The context's source fills the fields and also supplies the id for the request. The id is not
// taken from the submitted values, so the form cannot redirect the update to another source.
QV_PROBE_FORM("editSyncInterval",
              ProbeForm{[](const Json& c) { return syncIntervalFields(sourceOf(c)); }, false,
                        [](const Json& c, const Json& values) {
                            return sending(SourceRequests::update(sourceOf(c).value("id", Json()), values));
                        }});
QV_PROBE_FORM("registerRedirect",
              ProbeForm{[](const Json& c) { return redirectFields(sourceOf(c)); }, false,
                        [](const Json& c, const Json& values) {
                            return sending(SourceRequests::addRedirect(sourceOf(c).value("id", Json()), values));
                        }});
QV_PROBE_FORM("moveSourceToOrigin",
              ProbeForm{[](const Json& c) { return moveFields(sourceOf(c)); }, false,
                        [](const Json& c, const Json& values) {
                            return sending(SourceRequests::move(sourceOf(c).value("id", Json()), values));
                        }});
// The same "job" entry picks the fields and names the job to run, so the two always match.
// Submitting reads the context directly, so it must be an object here.
QV_PROBE_FORM("runCrawlJob", ProbeForm{jobFields, false, [](const Json& c, const Json& values) {
                                           return sending(CrawlRequests::runJob(fromStd(c.value("job", std::string())),
                                                                                values));
                                       }});
// The fields are borrowed from the "seal" job's spec, so that entry has to stay in the job table.
// The submission goes through sealLinks and not through runJob.
QV_PROBE_FORM("sealLinks", ProbeForm{[](const Json&) { return crawlJobSpec(QStringLiteral("seal"))->fields; }, false,
                                     [](const Json&, const Json& values) { return sending(CrawlRequests::sealLinks(values)); }});

// Only the "enabled" field is sent. A context without it counts as false and so asks to switch the
// source off.
QV_PROBE_ACTION("setSourceEnabled", [](const Json& c) -> std::optional<ServiceRequest> {
    return SourceRequests::update(sourceOf(c).value("id", Json()), Json{{"enabled", c.value("enabled", false)}});
});
// A full sync has to be asked for: without "full" in the context the flag is false.
QV_PROBE_ACTION("runSourceSync", [](const Json& c) -> std::optional<ServiceRequest> {
    return SourceRequests::sync(sourceOf(c).value("id", Json()), c.value("full", false));
});
QV_PROBE_ACTION("checkSourceOrigin", [](const Json& c) -> std::optional<ServiceRequest> {
    return SourceRequests::checkOrigin(sourceOf(c).value("id", Json()));
});
// The second argument stays empty for this first request. The one that follows the user's
// confirmation is built by deleteSourceConfirmation.
QV_PROBE_ACTION("deleteSourceWithPreview", [](const Json& c) -> std::optional<ServiceRequest> {
    return SourceRequests::remove(sourceOf(c).value("id", Json()), std::nullopt);
});
