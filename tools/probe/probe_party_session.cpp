// The watch party's records and its clock: the expected position of a state,
// the clock offset of a series of samples, a snapshot as it is read.
#include "probe/probe.h"
#include "core/models/models_json.h"
#include "core/models/party_snapshot.h"
#include "playback/party/party_clock.h"
#include "playback/party/party_session.h"

namespace {
Json stateJson(const PartyState& s)
{
    return Json{{"playing", s.playing}, {"position", s.position}, {"season", s.season},
                {"episode", s.episode}, {"sourceId", toStd(s.sourceId)}, {"audio", toStd(s.audio)},
                {"at", s.at}, {"by", toStd(s.by)}, {"seq", s.seq}};
}

Json chatJson(const PartyChatMessage& m)
{
    return Json{{"id", m.id}, {"userId", toStd(m.userId)}, {"name", toStd(m.name)},
                {"avatarUrl", toStd(m.avatarUrl)}, {"text", toStd(m.text)}, {"system", m.system},
                {"kind", toStd(m.kind)}, {"position", m.position}, {"season", m.season},
                {"episode", m.episode}, {"at", m.at ? Json(toStd(isoUtcText(*m.at))) : Json()}};
}
} // namespace

// partyExpectedPosition STATE NOW_MS: the position in whole ms at that service time (null for none).
QV_PROBE_FUNCTION("partyExpectedPosition", [](const std::vector<Json>& a) {
    const Json now = Probe::arg(a, 1);
    const std::optional<qint64> ms =
        partyExpectedPosition(readPartyState(Probe::arg(a, 0)), now.is_number() ? now.get<qint64>() : 0);
    return ms ? Json(*ms) : Json();
});

// clockOffset SAMPLES: SAMPLES as [server ms, local ms] pairs, added in order.
QV_PROBE_FUNCTION("clockOffset", [](const std::vector<Json>& a) {
    PartyClock clock;
    const Json samples = Probe::arg(a, 0);
    if (samples.is_array())
        for (const Json& pair : samples)
            if (pair.is_array() && pair.size() == 2 && pair[0].is_number() && pair[1].is_number())
                clock.addSample(pair[0].get<qint64>(), pair[1].get<qint64>());
    Json kept = Json::array();
    for (qint64 s : clock.samples())
        kept.push_back(s);
    return Json{{"offset", clock.offset()}, {"samples", kept}};
});

// readPartySnapshot JSON: the snapshot as read (chat times in UTC).
QV_PROBE_FUNCTION("readPartySnapshot", [](const std::vector<Json>& a) {
    const PartySnapshot s = readPartySnapshot(Probe::arg(a, 0));
    Json members = Json::array();
    for (const PartyMember& m : s.members)
        members.push_back(Json{{"id", toStd(m.id)}, {"name", toStd(m.name)}, {"avatarUrl", toStd(m.avatarUrl)}});
    Json chat = Json::array();
    for (const PartyChatMessage& m : s.chat)
        chat.push_back(chatJson(m));
    return Json{{"code", toStd(s.code)}, {"titleId", toStd(s.titleId)}, {"members", members},
                {"state", stateJson(s.state)}, {"chat", chat}, {"serverTime", s.serverTime}};
});
