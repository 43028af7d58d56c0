// The party screens' texts.
//
//   parsePartyCode TEXT          the code, or null (TEXT is raw text: "123456" stays a text)
//   partyPositionText SECONDS    "۰۱:۰۵", "۱:۰۲:۰۵"
//   partyEventText MESSAGE ME    {"icon", "color", "text"} of an event line (MESSAGE as the service sends it)
#include "probe/probe.h"

#include "core/models/party_snapshot.h"
#include "playback/party/party_texts.h"

QV_PROBE_RAW_FUNCTION("parsePartyCode", [](const std::vector<Json>& a) {
    const std::optional<QString> code = parsePartyCode(Probe::text(a, 0));
    return code ? Json(toStd(*code)) : Json();
});

QV_PROBE_FUNCTION("partyPositionText", [](const std::vector<Json>& a) {
    const Json v = Probe::arg(a, 0);
    return Json(toStd(partyPositionText(v.is_number() ? v.get<double>() : Probe::text(a, 0).toDouble())));
});

QV_PROBE_FUNCTION("partyEventText", [](const std::vector<Json>& a) {
    const PartyEventLook look = partyEventText(readPartyChatMessage(Probe::arg(a, 0)), Probe::text(a, 1));
    return Json{{"icon", toStd(look.icon.name)},
                {"color", toStd(look.color.name(QColor::HexRgb).toUpper())},
                {"text", toStd(look.text)}};
});
