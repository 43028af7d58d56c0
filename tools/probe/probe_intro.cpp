// The intro's geometry, easing, leaf path and particles.
#include "probe/probe.h"
#include "core/intro/intro_curves.h"
#include "core/intro/intro_layout.h"
#include "core/intro/intro_particles.h"
#include "core/intro/intro_stage.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Reports the intro's geometry, easing and particles as JSON without drawing anything. Numbers are
// strict here: a value that isn't one throws with its place counted from 1, so a bad call fails
// instead of answering for a default. Calls about the stage build an IntroLayout from their first
// two arguments and hand it on, with the position or time as the third. Particles are built anew
// for each call, then listed whole or split by kind and reduced to ranges.
double number(const std::vector<Json>& a, size_t i)
{
    const Json v = Probe::arg(a, i);
    if (!v.is_number())
        throw std::invalid_argument("argument " + std::to_string(i + 1) + " must be a number");
    return v.get<double>();
}

// Points print as [x, y], while rectangles print as objects with named sides.
Json point(QPointF p) { return Json::array({p.x(), p.y()}); }
Json rect(const QRectF& r) { return Json{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}}; }

IntroLayout layoutArg(const std::vector<Json>& a) { return IntroLayout::of(QSizeF(number(a, 0), number(a, 1))); }

IntroCurve curveArg(const QString& name)
{
    static const QList<QPair<QString, IntroCurve>> names = {
        {QStringLiteral("linear"), IntroCurve::linear},
        {QStringLiteral("easeOut"), IntroCurve::easeOut},
        {QStringLiteral("easeOutCubic"), IntroCurve::easeOutCubic},
        {QStringLiteral("easeInOutCubic"), IntroCurve::easeInOutCubic},
        {QStringLiteral("easeInCubic"), IntroCurve::easeInCubic},
        {QStringLiteral("backOut"), IntroCurve::backOut},
    };
    // An empty name picks linear, which lets the curve be left out; a misspelt name throws below
    // instead of falling back. Matching is exact, including case.
    if (name.isEmpty())
        return IntroCurve::linear;
    for (const auto& [key, curve] : names)
        if (key == name)
            return curve;
    // The message lists the names by hand, so a curve added to the table has to be added here too.
    throw std::invalid_argument("unknown curve (linear, easeOut, easeOutCubic, easeInOutCubic, easeInCubic, backOut)");
}

Json particleJson(const IntroParticle& p)
{
    return Json{{"delay", p.delay}, {"angle", p.angle}, {"speed", p.speed},
                {"life", p.life}, {"width", p.width}, {"fromRing", p.fromRing}};
}

// Smallest and largest value of every field over the particles of one kind.
Json ranges(const QList<IntroParticle>& list)
{
    Json out = Json::object();
    // The count is set outside the range helper, so an empty list still reports 0.
    out["count"] = list.size();
    const auto range = [&](const char* name, auto field) {
        // For an empty list both iterators would be end() and could not be read, so the field is
        // left out.
        if (list.isEmpty())
            return;
        // The two ends are found per field and may belong to different particles: delays 0.1, 0.4
        // and 0.2 give [0.1, 0.4].
        auto [lo, hi] = std::minmax_element(list.begin(), list.end(),
                                            [&](const IntroParticle& a, const IntroParticle& b) { return field(a) < field(b); });
        out[name] = Json::array({field(*lo), field(*hi)});
    };
    range("delay", [](const IntroParticle& p) { return p.delay; });
    range("angle", [](const IntroParticle& p) { return p.angle; });
    range("speed", [](const IntroParticle& p) { return p.speed; });
    range("life", [](const IntroParticle& p) { return p.life; });
    range("width", [](const IntroParticle& p) { return p.width; });
    return out;
}
} // namespace

// IntroLayout W H: the stage geometry of a window.
QV_PROBE_FUNCTION("IntroLayout", [](const std::vector<Json>& a) {
    const IntroLayout l = layoutArg(a);
    return Json{{"center", point(l.center)},
                {"wordmarkWidth", l.wordmarkWidth},
                {"scale", l.scale},
                {"mascotSize", l.mascotSize},
                {"lettersRect", rect(l.lettersRect)},
                {"markSide", l.markSide},
                {"markCenter", point(l.markCenter)},
                {"leafRect", rect(l.leafRect)},
                {"flightStart", point(l.flightStart)},
                {"flightControl", point(l.flightControl)},
                {"barCenter", point(l.barCenter)},
                {"barWidth", l.barWidth},
                {"burstAnchor", point(burstAnchor(l))}};
});

// intervalCurve T BEGIN END [CURVE]
QV_PROBE_FUNCTION("intervalCurve", [](const std::vector<Json>& a) {
    // A bad number or an unknown curve name throws before intervalCurve is entered.
    return Json(intervalCurve(number(a, 0), number(a, 1), number(a, 2), curveArg(Probe::text(a, 3))));
});

// introBezierPoint W H X: the leaf's flight at X (0..1).
QV_PROBE_FUNCTION("introBezierPoint", [](const std::vector<Json>& a) {
    return point(introBezierPoint(layoutArg(a), number(a, 2)));
});

// introMarkRect W H T: the brand mark's square at T.
QV_PROBE_FUNCTION("introMarkRect", [](const std::vector<Json>& a) { return rect(introMarkRect(layoutArg(a), number(a, 2))); });

// buildIntroParticles [all]: counts and ranges per kind; "all" lists every particle.
QV_PROBE_FUNCTION("buildIntroParticles", [](const std::vector<Json>& a) {
    const QList<IntroParticle> particles = buildIntroParticles();
    // Only the exact text "all" lists the particles; any other argument gives the summary.
    if (Probe::text(a, 0) == QLatin1String("all")) {
        Json list = Json::array();
        for (const IntroParticle& p : particles)
            list.push_back(particleJson(p));
        return list;
    }
    QList<IntroParticle> burst, ring;
    // Each particle goes to exactly one list and keeps its build order, so the two counts add up
    // to the total and ring.first() is the earliest ring particle.
    for (const IntroParticle& p : particles)
        (p.fromRing ? ring : burst).append(p);
    // value(0) yields a default particle when nothing was built, whereas first() needs a non-empty
    // list, hence the check that prints null for "firstRing".
    return Json{{"count", particles.size()},
                {"burst", ranges(burst)},
                {"ring", ranges(ring)},
                {"first", particleJson(particles.value(0))},
                {"firstRing", ring.isEmpty() ? Json() : particleJson(ring.first())}};
});
