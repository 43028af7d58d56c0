// The administration panel: labels, tones, isolation, the grid rule, the JSON
// viewer's text and what the dashboard derives from a stats reply.
#include "probe/probe.h"
#include "admin/dashboard/dashboard_model.h"
#include "admin/kit/admin_grid.h"
#include "admin/kit/admin_label.h"
#include "admin/kit/json_details.h"
#include "core/base/digits.h"

namespace {
Json toneText(Tone t) { return toStd(toneName(t)); }

Json dashboardOf(const Json& stats, const Json& userData)
{
    const std::optional<CurrentUser> user =
        userData.is_object() ? std::optional<CurrentUser>(CurrentUser(userData)) : std::nullopt;
    Json out = Json::object();
    out["greeting"] = toStd(greetingText(user));
    Json chips = Json::array();
    chips.push_back({{"text", toStd(roleChipText(user))}, {"tone", toneText(roleChipTone(user))}});
    if (const auto a = attentionChip(stats.is_object() ? std::optional<Json>(stats) : std::nullopt))
        chips.push_back({{"text", toStd(a->text)}, {"tone", toneText(a->tone)}});
    out["chips"] = chips;
    Json cards = Json::array();
    for (const SectionCardSpec& spec : sectionCardSpecs()) {
        const SectionBadge b = sectionBadge(spec, stats.is_object() ? std::optional<Json>(stats) : std::nullopt);
        Json card{{"title", toStd(spec.title)}, {"opens", toStd(adminPageName(spec.opens))}};
        card["badge"] = b.shown ? Json(toStd(formatPersianDigits(b.value))) : Json();
        card["urgent"] = b.urgent;
        cards.push_back(card);
    }
    out["cards"] = cards;
    Json sections = Json::array();
    for (const StatSection& s : statSections(stats)) {
        Json tiles = Json::array();
        for (const StatTile& t : s.tiles)
            tiles.push_back({{"key", toStd(t.key)}, {"label", toStd(t.label)}, {"value", t.value},
                             {"opens", toStd(adminPageName(t.opens))}});
        sections.push_back({{"title", toStd(s.title)}, {"tiles", tiles}});
    }
    out["sections"] = sections;
    Json sources = Json::array();
    for (const SourceShare& s : sourceShares(stats))
        sources.push_back({{"name", toStd(s.name)}, {"health", toStd(s.health)}, {"tone", toneText(s.healthTone)},
                           {"titles", s.titles}, {"links", s.links}, {"title_share", s.titleShare},
                           {"link_share", s.linkShare}, {"last_success", toStd(s.lastSuccess)}});
    out["sources"] = sources;
    return out;
}
} // namespace

QV_PROBE_FUNCTION("adminLabel", [](const std::vector<Json>& a) { return Json(toStd(adminLabel(Probe::arg(a, 0)))); });
QV_PROBE_FUNCTION("toneOfStatus", [](const std::vector<Json>& a) { return toneText(toneOfStatus(Probe::arg(a, 0))); });
QV_PROBE_FUNCTION("isolateLtrLines",
                  [](const std::vector<Json>& a) { return Json(toStd(isolateLtrLines(Probe::arg(a, 0)))); });
QV_PROBE_FUNCTION("adminGridColumns", [](const std::vector<Json>& a) {
    auto num = [&](size_t i, double d) { return Probe::arg(a, i).is_number() ? Probe::arg(a, i).get<double>() : d; };
    return Json(adminGridColumns(num(0, 0), num(1, 250), int(num(2, 6)), int(num(3, 1))));
});
QV_PROBE_FUNCTION("showJsonDetails", [](const std::vector<Json>& a) { return Json(toStd(jsonDetailsText(Probe::arg(a, 0)))); });
QV_PROBE_FUNCTION("AdminDashboard", [](const std::vector<Json>& a) { return dashboardOf(Probe::arg(a, 0), Probe::arg(a, 1)); });
