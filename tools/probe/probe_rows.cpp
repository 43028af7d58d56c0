// The home rows' measures and arithmetic: card sizes per window width, the
// hot carousel's paging and ring, the poster fan, the top-ten slot, arrow
// scroll targets, entrance delays and the continue card's label.
#include "probe/probe.h"
#include "catalogue/rows/row_geometry.h"
#include "kit/media/continue_watching_card.h"

namespace {
// Accepts more than JSON numbers: true counts as 1 and false as 0, and text is parsed, so "0.5"
// gives 0.5. Text that is no number, null and missing arguments give the fallback.
double num(const std::vector<Json>& a, size_t i, double fallback = 0)
{
    const Json v = Probe::arg(a, i);
    if (v.is_number())
        return v.get<double>();
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(v.get<std::string>()).toDouble(&ok);
        return ok ? d : fallback;
    }
    return fallback;
}

// Takes a boolean, a number that is not zero, or one of the texts "true", "rtl" and "1" in any
// letter case. Other text, "ltr" included, is false, so a direction can be named in words.
bool flag(const std::vector<Json>& a, size_t i)
{
    const Json v = Probe::arg(a, i);
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number())
        return v.get<double>() != 0;
    const QString t = Probe::text(a, i).toLower();
    return t == QLatin1String("true") || t == QLatin1String("rtl") || t == QLatin1String("1");
}
} // namespace

QV_PROBE_FUNCTION("carouselItemWidth", [](const std::vector<Json>& a) { return Json(carouselItemWidth(num(a, 0))); });
QV_PROBE_FUNCTION("carouselViewportFraction",
                  [](const std::vector<Json>& a) { return Json(carouselViewportFraction(num(a, 0))); });
QV_PROBE_FUNCTION("carouselStartPage",
                  [](const std::vector<Json>& a) { return Json(carouselStartPage(int(num(a, 0)))); });
QV_PROBE_FUNCTION("carouselNearestPage",
                  [](const std::vector<Json>& a) { return Json(carouselNearestPage(num(a, 0))); });
// carouselRingTransform N PAGE RTL
QV_PROBE_FUNCTION("carouselRingTransform", [](const std::vector<Json>& a) {
    // N is a whole card number and loses any fraction, while PAGE stays a double so that poses in
    // the middle of a swipe can be asked for.
    const CarouselRingPose pose = carouselRingTransform(qint64(num(a, 0)), num(a, 1), flag(a, 2));
    Json out = Json::object();
    out["scale"] = pose.scale;
    out["rotation"] = pose.rotation;
    out["opacity"] = pose.opacity;
    out["takesInput"] = pose.takesInput;
    return out;
});
QV_PROBE_FUNCTION("trendCardSize", [](const std::vector<Json>& a) {
    const TrendCardSize s = trendCardSize(num(a, 0));
    Json out = Json::object();
    out["width"] = s.width;
    out["height"] = s.height;
    out["inset"] = s.inset;
    out["thumbWidth"] = s.thumbWidth;
    out["titleSize"] = s.titleSize;
    out["showsOverview"] = s.showsOverview;
    return out;
});
QV_PROBE_FUNCTION("genreCardSize", [](const std::vector<Json>& a) {
    const GenreCardSize s = genreCardSize(num(a, 0));
    Json out = Json::object();
    out["width"] = s.width;
    out["height"] = s.height;
    out["textWidth"] = s.textWidth;
    return out;
});
// posterFan COUNT HOVER RTL POSTER_HEIGHT; HOVER is true/false or the fan's value 0..1.
QV_PROBE_FUNCTION("posterFan", [](const std::vector<Json>& a) {
    Json out = Json::array();
    // One call covers both forms of HOVER because num turns true into 1 and false into 0, the two
    // ends of the fan's range; 0.5 is passed on unchanged. The poses are printed in the order
    // posterFan returns them.
    for (const FanPose& p : posterFan(int(num(a, 0)), num(a, 1), flag(a, 2), num(a, 3))) {
        Json o = Json::object();
        o["x"] = p.x;
        o["y"] = p.y;
        o["rotation"] = p.rotation;
        out.push_back(o);
    }
    return out;
});
QV_PROBE_FUNCTION("topTenSlot", [](const std::vector<Json>& a) {
    const TopTenSlot s = topTenSlot(num(a, 0));
    Json out = Json::object();
    out["width"] = s.width;
    out["numeralSize"] = s.numeralSize;
    out["numeralTop"] = s.numeralTop;
    return out;
});
// rowScrollTarget OFFSET VIEWPORT MAX DIRECTION
QV_PROBE_FUNCTION("rowScrollTarget", [](const std::vector<Json>& a) {
    // The first three are kept as doubles; DIRECTION is cut to a whole number, so 0.5 would become
    // 0.
    return Json(rowScrollTarget(num(a, 0), num(a, 1), num(a, 2), int(num(a, 3))));
});
QV_PROBE_FUNCTION("rowEntranceDelay", [](const std::vector<Json>& a) {
    // A missing index is passed as -1 and not 0, as 0 would ask for the first row's delay. No
    // delay prints as null, apart from a delay of 0.
    const std::optional<int> d = rowEntranceDelay(int(num(a, 0, -1)));
    return d ? Json(*d) : Json(nullptr);
});
// continueCardLabel TITLE SEASON EPISODE FRACTION; TITLE is the service's
// title object, or "series" / "movie".
QV_PROBE_FUNCTION("continueCardLabel", [](const std::vector<Json>& a) {
    const Json t = Probe::arg(a, 0);
    Title title;
    if (t.is_object()) {
        title = readTitle(t);
    } else {
        title = titleStub(QStringLiteral("probe"));
        // The comparison is exact, so "Series" or a misspelt word is taken as a movie.
        title.kind = Probe::text(a, 0) == QLatin1String("series") ? MediaType::series : MediaType::movie;
    }
    // The season and episode are cut to whole numbers and default to 0, while the fraction stays a
    // double. The label goes out as UTF-8, which is what toStdString produces.
    return Json(continueCardLabel(title, int(num(a, 1)), int(num(a, 2)), num(a, 3)).toStdString());
});
