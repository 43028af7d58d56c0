// The pure functions of the account page, the avatar maker and the support
// tickets.
#include "probe/probe.h"

#include "core/account/account_session.h"
#include "core/service/api_client.h"
#include "core/account/avatar_maker_options.h"
#include "core/account/describe_device.h"
#include "core/support/ticket_record.h"
#include "kit/media/avatar_spec.h"

namespace {

Json deviceJson(const DeviceDescription& d)
{
    return Json{{"icon", toStd(d.icon)}, {"name", toStd(d.name)}};
}

Json specJson(const AvatarSpec& s)
{
    return Json{{"key", toStd(avatarSpecKey(s))},
                {"color", s.color},
                {"woman", s.woman},
                {"glasses", s.glasses},
                {"face", s.face},
                {"mustache", s.mustache},
                {"hat", s.hat}};
}

Json sessionJson(const AccountSession& s)
{
    return Json{{"id", toStd(s.id)},
                {"user_agent", toStd(s.userAgent)},
                {"ip", toStd(s.ip)},
                {"created_at", s.createdAt},
                {"revoked", s.revoked},
                {"device", deviceJson(describeDevice(s.userAgent))}};
}

} // namespace

// describeDevice "Mozilla/5.0 (Windows NT 10.0; ...) Chrome/120 Safari/537.36"
QV_PROBE_FUNCTION("describeDevice", [](const std::vector<Json>& a) { return deviceJson(describeDevice(Probe::text(a, 0))); });
// The User-Agent this client sends, and how the sessions list names it.
QV_PROBE_FUNCTION("clientUserAgent", [](const std::vector<Json>&) {
    const QString ua = QString::fromLatin1(kClientUserAgent);
    return Json{{"user_agent", toStd(ua)}, {"own", isOwnClientUserAgent(ua)}, {"device", deviceJson(describeDevice(ua))}};
});
QV_PROBE_FUNCTION("readAccountSessions", [](const std::vector<Json>& a) {
    Json out = Json::array();
    for (const AccountSession& s : readAccountSessions(Probe::arg(a, 0)))
        out.push_back(sessionJson(s));
    return out;
});
QV_PROBE_FUNCTION("sessionGrid", [](const std::vector<Json>& a) {
    const qreal width = Probe::arg(a, 0).is_number() ? Probe::arg(a, 0).get<double>() : 0;
    const int columns = sessionGridColumns(width);
    return Json{{"columns", columns}, {"column_width", sessionColumnWidth(width, columns)}};
});
QV_PROBE_FUNCTION("sessionsHeadingSubtitle", [](const std::vector<Json>& a) {
    return Json(toStd(sessionsHeadingSubtitle(Probe::arg(a, 0).is_number() ? Probe::arg(a, 0).get<int>() : 0)));
});
QV_PROBE_FUNCTION("profileCardUsesRow", [](const std::vector<Json>& a) {
    return Json(profileCardUsesRow(Probe::arg(a, 0).is_number() ? Probe::arg(a, 0).get<double>() : 0));
});
QV_PROBE_FUNCTION("roleIconName", [](const std::vector<Json>& a) { return Json(toStd(roleIconName(Probe::text(a, 0)))); });

// Avatar maker
QV_PROBE_FUNCTION("avatarOptionGroups", [](const std::vector<Json>&) {
    Json out = Json::array();
    for (const AvatarOptionGroup& g : avatarOptionGroups()) {
        Json labels = Json::array();
        for (const AvatarOption& o : g.options)
            labels.push_back(toStd(o.label));
        out.push_back(Json{{"title", toStd(g.title)}, {"options", labels}});
    }
    return out;
});
// randomAvatarSpec [seed]: with a seed the draws are repeatable.
QV_PROBE_FUNCTION("randomAvatarSpec", [](const std::vector<Json>& a) {
    if (Probe::arg(a, 0).is_number_integer()) {
        QRandomGenerator random(quint32(Probe::arg(a, 0).get<qint64>()));
        return specJson(randomAvatarSpec(random));
    }
    return specJson(randomAvatarSpec());
});

// Tickets
QV_PROBE_FUNCTION("ticketStatusLabel", [](const std::vector<Json>& a) { return Json(toStd(ticketStatusLabel(Probe::text(a, 0)))); });
QV_PROBE_FUNCTION("ticketStatusLook", [](const std::vector<Json>& a) {
    const TicketStatusLook look = ticketStatusLook(Probe::text(a, 0));
    return Json{{"label", toStd(look.label)},
                {"tone", toStd(toneName(look.tone))},
                {"color", toStd(look.color.name(QColor::HexRgb).toUpper())},
                {"icon", toStd(look.icon)}};
});
QV_PROBE_FUNCTION("staffStatusTargets", [](const std::vector<Json>& a) {
    Json out = Json::array();
    for (const QString& s : staffStatusTargets(Probe::text(a, 0)))
        out.push_back(Json{{"status", toStd(s)}, {"label", toStd(staffStatusButtonLabel(s))}});
    return out;
});
QV_PROBE_FUNCTION("readTicket", [](const std::vector<Json>& a) {
    const TicketRecord t = readTicket(Probe::arg(a, 0));
    Json messages = Json::array();
    for (const TicketMessage& m : t.messages)
        messages.push_back(Json{{"by", toStd(m.by)}, {"body", toStd(m.body)}, {"created_at", m.createdAt}, {"staff", m.isFromStaff()}});
    return Json{{"id", toStd(t.id)},           {"subject", toStd(t.subject)}, {"status", toStd(t.status)},
                {"user", toStd(t.user)},       {"created_at", t.createdAt},   {"updated_at", t.updatedAt},
                {"list_time", t.listTime()},   {"messages", messages}};
});
// isOwnSideMessage VIEWER_IS_STAFF BY
QV_PROBE_FUNCTION("isOwnSideMessage", [](const std::vector<Json>& a) {
    TicketMessage m;
    m.by = Probe::text(a, 1);
    return Json(isOwnSideMessage(Probe::arg(a, 0) == Json(true), m));
});
