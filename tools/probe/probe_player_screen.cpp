// The player screen's rules: window classes, the side panel's place, the
// overlay's and the panels' texts, volume and mute, the next-episode card,
// the skip-intro window and the sources panel's entries.
#include "probe/probe.h"

#include "core/models/title.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_screen_rules.h"

#include <cmath>

namespace {
// Takes a JSON number as it is. A missing argument, null, or numeric text such as "5" gives the
// fallback instead, so seconds and sizes must be passed as numbers here.
double num(const std::vector<Json>& a, size_t i, double fallback = 0)
{
    const Json v = Probe::arg(a, i);
    return v.is_number() ? v.get<double>() : fallback;
}

// Requires a JSON boolean: the number 1 and the text "true" both read as false.
bool flag(const std::vector<Json>& a, size_t i)
{
    const Json v = Probe::arg(a, i);
    return v.is_boolean() ? v.get<bool>() : false;
}

qint64 ms(double seconds)
{
    return qint64(std::llround(seconds * 1000));
}

// Takes both "PlayerPanel.sources" and "sources": the prefix with its dot is 12 characters long,
// which is what mid(12) drops. The comparison is case-sensitive, and a name that matches no panel
// gives nullopt.
std::optional<PlayerPanel> panelByName(const QString& name)
{
    const QString plain = name.startsWith(QStringLiteral("PlayerPanel.")) ? name.mid(12) : name;
    // The list is written out by hand, so a panel added to the enum must be added here too or its
    // name will not be found.
    for (PlayerPanel p : {PlayerPanel::none, PlayerPanel::subtitles, PlayerPanel::settings, PlayerPanel::sources,
                          PlayerPanel::episodes, PlayerPanel::party})
        if (valueName(p) == plain)
            return p;
    return std::nullopt;
}

// The caller owns the returned controller. Volume and mute are written straight into the fields,
// so the probed call starts from exactly this state; a volume of 1.5 is clamped to 1.0 first.
PlayerController* controllerWith(double volume, bool muted)
{
    auto* c = new PlayerController(Title(), 1, 1, 0, {});
    c->volume = std::clamp(volume, 0.0, 1.0);
    c->muted = muted;
    return c;
}

Json soundOf(const PlayerController& c)
{
    return Json{{"volume", c.volume}, {"muted", c.muted}};
}
} // namespace

QV_PROBE_FUNCTION("playerLayout", [](const std::vector<Json>& a) {
    const PlayerLayout l = playerLayoutOf(num(a, 0), num(a, 1));
    return Json{{"compact", l.compact}, {"wideCaptions", l.wideCaptions}};
});

QV_PROBE_FUNCTION("sidePanelGeometry", [](const std::vector<Json>& a) {
    const QSize size(int(num(a, 0)), int(num(a, 1)));
    const std::optional<PlayerPanel> panel = panelByName(Probe::text(a, 2));
    if (!panel)
        return Json{{"error", "unknown panel"}};
    const bool compact = playerLayoutOf(size.width(), size.height()).compact;
    // The fourth argument has three forms: a number is the docked top itself, true has
    // dockedPanelTop work it out, and anything else leaves the panel without a docked top.
    std::optional<int> docked;
    const Json d = Probe::arg(a, 3);
    if (d.is_number())
        docked = int(d.get<double>());
    else if (d.is_boolean() && d.get<bool>())
        docked = dockedPanelTop(size, 0, *panel, compact);
    const SidePanelGeometry g = sidePanelGeometry(size, *panel, compact, docked);
    const QRect r = g.open;
    return Json{{"mode", toStd(sidePanelModeName(g.mode))},
                {"rect", Json::array({r.x(), r.y(), r.width(), r.height()})},
                {"dim", g.dim}};
});

QV_PROBE_FUNCTION("sleepRemainingText", [](const std::vector<Json>& a) {
    return Json(toStd(sleepRemainingText(ms(num(a, 0)))));
});

QV_PROBE_FUNCTION("speedLabel", [](const std::vector<Json>& a) { return Json(toStd(speedLabel(num(a, 0)))); });

QV_PROBE_FUNCTION("rateText", [](const std::vector<Json>& a) { return Json(toStd(rateText(num(a, 0)))); });

QV_PROBE_FUNCTION("clockText", [](const std::vector<Json>& a) { return Json(toStd(clockText(ms(num(a, 0))))); });

QV_PROBE_FUNCTION("volumeIcon", [](const std::vector<Json>& a) {
    return Json(toStd(volumeIconName(num(a, 0), flag(a, 1))));
});

QV_PROBE_FUNCTION("setVolumeLevel", [](const std::vector<Json>& a) {
    std::unique_ptr<PlayerController> c(controllerWith(num(a, 0), flag(a, 1)));
    c->setVolumeLevel(num(a, 2));
    return soundOf(*c);
});

QV_PROBE_FUNCTION("toggleMute", [](const std::vector<Json>& a) {
    std::unique_ptr<PlayerController> c(controllerWith(num(a, 0), flag(a, 1)));
    c->toggleMute();
    return soundOf(*c);
});

QV_PROBE_FUNCTION("nextEpisodeCardText", [](const std::vector<Json>& a) {
    // Both times arrive in seconds. When the rule gives no countdown the probe prints null, which
    // keeps "no card" apart from a card text.
    const std::optional<int> left = nextEpisodeSecondsLeft(ms(num(a, 0)), ms(num(a, 1)), flag(a, 2));
    return left ? Json(toStd(nextEpisodeCardText(*left))) : Json();
});

QV_PROBE_FUNCTION("skipIntroVisible", [](const std::vector<Json>& a) {
    const Json end = Probe::arg(a, 1);
    // Without a numeric end the window ends at 85000 ms, which is 85 seconds. That fallback is
    // already in milliseconds, so it does not go through ms().
    return Json(skipIntroVisible(ms(num(a, 0)), end.is_number() ? ms(end.get<double>()) : 85000));
});

QV_PROBE_FUNCTION("panelSourceIndices", [](const std::vector<Json>& a) {
    const Title title = readTitle(Probe::arg(a, 0), true);
    // A missing second argument becomes -1 and not 0, since 0 would be a real index; the last two
    // default to 0.
    const QList<int> indices = panelSourceIndices(title, int(num(a, 1, -1)), int(num(a, 2)), int(num(a, 3)));
    Json out = Json::array();
    for (int i : indices)
        out.push_back(i);
    return out;
});

QV_PROBE_FUNCTION("sourceOptionSubtitle", [](const std::vector<Json>& a) {
    return Json(toStd(sourceOptionSubtitle(sourceChoiceOf(readLink(Probe::arg(a, 0))))));
});
