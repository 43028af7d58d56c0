// Pure functions of network images, posters and the page frame, and the
// brand-image generator.
#include "probe/probe.h"
#include "../brand/brand_art.h"
#include "core/models/title.h"
#include "kit/media/app_network_image.h"
#include "kit/media/loading_backdrop.h"
#include "kit/media/poster_hero.h"
#include "kit/media/rating_text.h"
#include "kit/media/staggered_grid.h"
#include "kit/controls/thin_progress_bar.h"
#include "kit/media/tilt_card.h"
#include "kit/media/title_name.h"

namespace {
// Answers named probe calls about images, posters and the staggered grid: each takes its JSON
// arguments by position, passes them to the matching rule of the media kit and returns the result
// as JSON, with no widget built here. The numeric helpers keep calls lenient, since a value that
// isn't a number becomes a default or an empty optional instead of an error. The brand-images
// command stands apart: it writes files to a folder and reports failure through its exit code.
std::optional<qreal> optionalReal(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    return std::nullopt;
}
qreal realOr(const Json& value, qreal fallback) { return value.is_number() ? value.get<double>() : fallback; }

Json rectJson(const QRectF& r) { return Json{r.x(), r.y(), r.width(), r.height()}; }
} // namespace

// ratingText RATING | ratingText TITLE-JSON
QV_PROBE_FUNCTION("ratingText", [](const std::vector<Json>& a) {
    const Json v = Probe::arg(a, 0);
    // An object is read as a title and a number goes straight to the numeric overload. Anything
    // else, even a number given as text, yields the text of a default Title.
    if (v.is_object())
        return Json(toStd(ratingText(readTitle(v))));
    if (v.is_number())
        return Json(toStd(ratingText(v.get<double>())));
    return Json(toStd(ratingText(Title{})));
});

// planNetworkImage URL WIDTH|null BLURRED DPR WINDOW-WIDTH
QV_PROBE_FUNCTION("planNetworkImage", [](const std::vector<Json>& a) {
    // A width that isn't a number reaches the plan as an empty optional, which keeps "no width"
    // distinct from 0. Blurring needs a real JSON true; 1 or a text counts as false.
    const NetworkImagePlan plan = planNetworkImage(Probe::text(a, 0), optionalReal(Probe::arg(a, 1)),
                                                   Probe::arg(a, 2).is_boolean() && Probe::arg(a, 2).get<bool>(),
                                                   realOr(Probe::arg(a, 3), 1), realOr(Probe::arg(a, 4), 1280));
    Json out{{"usable", plan.usable}, {"address", toStd(plan.address)}, {"width", plan.width}};
    out["decode_width"] = plan.decodeWidth ? Json(*plan.decodeWidth) : Json();
    return out;
});

// imageWidthBucket LOGICAL-WIDTH DPR: the proxy step a picture of that width asks for.
QV_PROBE_FUNCTION("imageWidthBucket", [](const std::vector<Json>& a) {
    // The address is fixed, so the plan varies only with width, pixel ratio and an optional third
    // argument, the window width.
    const NetworkImagePlan plan = planNetworkImage(QStringLiteral("/api/v1/image?ref=probe"),
                                                   optionalReal(Probe::arg(a, 0)), false, realOr(Probe::arg(a, 1), 1),
                                                   realOr(Probe::arg(a, 2), 1280));
    // The bucket is read back from the planned address: "&w=640" at its end gives 640, and an
    // address without "&w=" gives 0. The width has to come last, because toInt gives 0 when other
    // text follows the digits.
    const int at = plan.address.indexOf(QLatin1String("&w="));
    return Json{{"width", plan.width}, {"bucket", at < 0 ? 0 : plan.address.mid(at + 3).toInt()}};
});

QV_PROBE_FUNCTION("placeholderDarkShade", [](const std::vector<Json>& a) {
    // name() gives #rrggbb, so an alpha value would not show in the result.
    return Json(toStd(ImagePlaceholder::darkShade(QColor(Probe::text(a, 0))).name()));
});

QV_PROBE_FUNCTION("thinProgressShare", [](const std::vector<Json>& a) {
    return Json(ThinProgressBar::filledShare(realOr(Probe::arg(a, 0), 0)));
});

// loadingBackdropGlows WIDTH T: the two glow boxes [x, y, w, h].
QV_PROBE_FUNCTION("loadingBackdropGlows", [](const std::vector<Json>& a) {
    const qreal width = realOr(Probe::arg(a, 0), 1280);
    const qreal t = realOr(Probe::arg(a, 1), 0);
    return Json{{"primary", rectJson(LoadingBackdrop::primaryGlowRect(t))},
                {"secondary", rectJson(LoadingBackdrop::secondaryGlowRect(width, t))}};
});

QV_PROBE_COMMAND("brand-images", [](QStringList args) -> QCoro::Task<int> {
    const Probe::Options options(args);
    const QString folder = options.value(QStringLiteral("out"), QStringLiteral("assets/brand"));
    const QStringList failed = BrandArt::writeBrandImages(folder);
    // Starting from an array makes a run without failures print [] instead of null.
    Json names = Json::array();
    for (const QString& name : failed)
        names.push_back(toStd(name));
    Probe::print(Json{{"folder", toStd(folder)}, {"failed", names}});
    co_return failed.isEmpty() ? 0 : 1;
});

// posterTiltAt X Y WIDTH: the card's tilt for a pointer at (X, Y) over its poster.
QV_PROBE_FUNCTION("posterTiltAt", [](const std::vector<Json>& a) {
    const QPointF tilt = posterTiltAt(QPointF(realOr(Probe::arg(a, 0), 0), realOr(Probe::arg(a, 1), 0)),
                                      realOr(Probe::arg(a, 2), 172));
    return Json{tilt.x(), tilt.y()};
});

QV_PROBE_FUNCTION("posterMetaText", [](const std::vector<Json>& a) {
    return Json(toStd(posterMetaText(readTitle(Probe::arg(a, 0)))));
});

QV_PROBE_FUNCTION("posterAccentColor", [](const std::vector<Json>&) {
    return Json(toStd(posterAccentColor().name()));
});

QV_PROBE_FUNCTION("heroFlightRadius", [](const std::vector<Json>& a) {
    return Json(heroFlightRadius(realOr(Probe::arg(a, 0), 16), realOr(Probe::arg(a, 1), 0)));
});

// staggeredGrid WIDTH MAX-CELL GAP: columns, cell width and row step.
QV_PROBE_FUNCTION("staggeredGrid", [](const std::vector<Json>& a) {
    const qreal width = realOr(Probe::arg(a, 0), 1280);
    const qreal maxCell = realOr(Probe::arg(a, 1), 180);
    const qreal gap = realOr(Probe::arg(a, 2), 14);
    const int columns = StaggeredGrid::columnCountFor(width, maxCell, gap);
    // Gaps lie only between columns, so 7 columns at width 1280 and gap 14 leave (1280 - 84) / 7,
    // about 170.86 each. The division relies on a column count of at least 1.
    const qreal cell = (width - gap * (columns - 1)) / columns;
    // The row step is worked out here from a cell height of 1.5 times its width; only the column
    // count and the extra gap come from StaggeredGrid. A cell of 100 with gap 14 gives 164 plus
    // that extra.
    return Json{{"columns", columns}, {"cell_width", cell}, {"row_step", cell * 1.5 + gap + StaggeredGrid::kRowExtraGap}};
});

QV_PROBE_FUNCTION("staggeredEntranceDelay", [](const std::vector<Json>& a) {
    // The cast drops the fraction, so 2.9 asks for the delay of index 2.
    return Json(StaggeredGrid::entranceDelayMs(int(realOr(Probe::arg(a, 0), 0))));
});

QV_PROBE_FUNCTION("titleNameText", [](const std::vector<Json>& a) {
    const Title t = readTitle(Probe::arg(a, 0));
    const QString text = TitleName::nameText(t);
    return Json{{"text", toStd(text)}, {"line_height", TitleName::lineHeightFor(text)}};
});
