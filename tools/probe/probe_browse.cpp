// The browse page's measures.
#include "probe/probe.h"
#include "catalogue/browse_page.h"

// heroHeight WIDTH HEIGHT: the hero height h of a window.
QV_PROBE_FUNCTION("heroHeight", [](const std::vector<Json>& a) {
    const Json height = Probe::arg(a, 1);
    return Json(BrowsePage::heroHeightFor(height.is_number() ? height.get<double>() : Probe::text(a, 1).toDouble()));
});
