// The browse page's measures.
#include "probe/probe.h"
#include "catalogue/browse/browse_page.h"
#include "catalogue/hero/hero_layout.h"

// heroHeight WIDTH HEIGHT: the hero height h of a window.
QV_PROBE_FUNCTION("heroHeight", [](const std::vector<Json>& a) {
    const Json height = Probe::arg(a, 1);
    return Json(BrowsePage::heroHeightFor(height.is_number() ? height.get<double>() : Probe::text(a, 1).toDouble()));
});

namespace {
double number(const std::vector<Json>& a, size_t i)
{
    const Json v = Probe::arg(a, i);
    return v.is_number() ? v.get<double>() : Probe::text(a, i).toDouble();
}
} // namespace

// heroLayout WIDTH HEIGHT: the home hero's measures of a window: h, the
// bottom fraction b, the poster and details widths, the synopsis line limit
// and the name size; for narrow windows the card height and the total height.
QV_PROBE_FUNCTION("heroLayout", [](const std::vector<Json>& a) {
    const double w = number(a, 0);
    const double h = number(a, 1);
    const HeroLayout l = heroLayoutFor(w, h, BrowsePage::heroHeightFor(h));
    if (l.compact)
        return Json{{"compact", true}, {"h", l.height}, {"cardHeight", l.cardHeight}, {"totalHeight", l.totalHeight}};
    return Json{{"compact", false},        {"h", l.height},
                {"b", l.bottomShare},      {"posterWidth", l.posterWidth},
                {"detailsWidth", l.detailsWidth}, {"overviewLines", l.overviewLines},
                {"nameSize", l.nameSize}};
});

// heroDotTarget PAGE_INDEX COUNT SLIDE: the page the dot of SLIDE moves to.
QV_PROBE_FUNCTION("heroDotTarget", [](const std::vector<Json>& a) {
    return Json(heroDotTarget(qint64(number(a, 0)), int(number(a, 1)), int(number(a, 2))));
});
