// The home-page editor, genres and blog: the position text, the items
// editor's move, and the forms of sections, banners, genres and posts.
#include "probe/probe.h"
#include "probe/probe_writes.h"
#include "admin/blog/blog_model.h"
#include "admin/genres/genre_model.h"
#include "admin/home/home_model.h"

namespace {
std::optional<Json> recordOf(const Json& context, const char* key)
{
    if (!context.is_object() || !context.contains(key))
        return std::nullopt;
    return context[key];
}

ProbeSubmit sending(ServiceRequest request)
{
    ProbeSubmit s;
    s.request = std::move(request);
    return s;
}

std::vector<SectionItem> readPairs(const Json& pairs)
{
    std::vector<SectionItem> items;
    if (pairs.is_array())
        for (const Json& p : pairs)
            if (p.is_array() && p.size() == 2)
                items.push_back({p[0].is_string() ? fromStd(p[0].get<std::string>()) : QString(),
                                 p[1].is_string() ? fromStd(p[1].get<std::string>()) : QString()});
    return items;
}
} // namespace

// positionText POSITION: "ترتیب " and the position in Persian digits.
QV_PROBE_FUNCTION("positionText", [](const std::vector<Json>& a) { return Json(toStd(positionText(Probe::arg(a, 0)))); });

// moveSectionItem PAIRS_JSON INDEX DELTA: PAIRS_JSON is [[title id, label], ...].
QV_PROBE_FUNCTION("moveSectionItem", [](const std::vector<Json>& a) {
    const Json index = Probe::arg(a, 1);
    const Json delta = Probe::arg(a, 2);
    const std::vector<SectionItem> moved = moveSectionItem(readPairs(Probe::arg(a, 0)),
                                                           index.is_number_integer() ? index.get<int>() : -1,
                                                           delta.is_number_integer() ? delta.get<int>() : 0);
    Json out = Json::array();
    for (const SectionItem& i : moved)
        out.push_back(Json::array({toStd(i.id), toStd(i.label)}));
    return out;
});

QV_PROBE_FORM("showSectionForm",
              ProbeForm{[](const Json& c) { return sectionFields(recordOf(c, "section")); }, false,
                        [](const Json& c, const Json& values) {
                            return sending(sectionFormRequest(recordOf(c, "section"), values));
                        }});
QV_PROBE_FORM("showBannerForm",
              ProbeForm{[](const Json& c) { return bannerFields(recordOf(c, "banner")); }, false,
                        [](const Json& c, const Json& values) {
                            return sending(bannerFormRequest(recordOf(c, "banner"), values));
                        }});
// Both keep emptied fields only when editing.
static const bool qvSectionKeepEmpty =
    Probe::addFormKeepEmptyRule("showSectionForm", [](const Json& c) { return recordOf(c, "section").has_value(); });
static const bool qvBannerKeepEmpty =
    Probe::addFormKeepEmptyRule("showBannerForm", [](const Json& c) { return recordOf(c, "banner").has_value(); });

// bannerForTitle {"picked": TITLE_JSON}: the new-banner form as the picked title fills it.
QV_PROBE_FORM("bannerForTitle", ProbeForm{[](const Json& c) {
                                              const auto seed = bannerSeedOf(readTitle(recordOf(c, "picked").value_or(Json::object())));
                                              return bannerFields(std::nullopt, seed.first, seed.second);
                                          },
                                          false, [](const Json&, const Json& values) {
                                              return sending(bannerFormRequest(std::nullopt, values));
                                          }});
QV_PROBE_FORM("showGenreForm",
              ProbeForm{[](const Json& c) { return genreFields(recordOf(c, "genre")); }, false,
                        [](const Json& c, const Json& values) {
                            return sending(genreFormRequest(recordOf(c, "genre"), values));
                        }});
QV_PROBE_FORM("showBlogPostForm",
              ProbeForm{[](const Json& c) { return blogPostFields(recordOf(c, "post")); }, false,
                        [](const Json& c, const Json& values) {
                            return sending(blogPostRequest(recordOf(c, "post"), values));
                        }});
