#pragma once
// What the crawler and audit pages derive from the service's records without
// any view: the maintenance jobs and their forms, the icon of a job and of an
// audit action, the health figures and the duplicate groups' titles.
#include "admin/sources/sync_runs_tab.h"
#include "core/base/json.h"
#include "kit/forms/field.h"

#include <QString>
#include <optional>
#include <vector>

// One maintenance card and its form.
struct CrawlJobSpec
{
    QString title;
    QString subtitle;
    Icon icon;
    QColor colour;
    QString formTitle;
    QString job;                // "probe", "repair", "reprocess"; "" for sealing
    std::vector<Field> fields;
};
// The four cards in their order; the last one seals the links.
const std::vector<CrawlJobSpec>& crawlJobSpecs();
// The spec of a job key ("probe", "repair", "reprocess", "seal").
const CrawlJobSpec* crawlJobSpec(const QString& job);

// By the job's name, exact match: probe, repair, reprocess, origins; else work in red.
RunIcon crawlJobIcon(const QString& name);
// The first rule that matches the action key.
RunIcon auditActionIcon(const QString& action);

// The error box's text of a finished job: only a non-empty text.
std::optional<QString> crawlJobErrorText(const Json& job);

// A health figure; a missing one counts as 0.
double healthNumber(const Json& health, const char* key);

// Each row's title_en (its title_fa when title_en is absent or null), isolated, joined with " / ".
QString duplicateGroupTitle(const Json& group);
// "۳ مورد"
QString duplicateGroupCount(const Json& group);
