// Pure functions of network images and posters, and the brand-image generator.
#include "probe/probe.h"
#include "../brand/brand_art.h"

QV_PROBE_COMMAND("brand-images", [](QStringList args) -> QCoro::Task<int> {
    const Probe::Options options(args);
    const QString folder = options.value(QStringLiteral("out"), QStringLiteral("assets/brand"));
    const QStringList failed = BrandArt::writeBrandImages(folder);
    Probe::print(Json{{"folder", toStd(folder)}, {"failed", Json::array()}});
    for (const QString& name : failed)
        Probe::print(Json{{"failure", toStd(name)}});
    co_return failed.isEmpty() ? 0 : 1;
});
