// The users page and the moderation queues: each row's rules over one
// record, the role, new-account, broadcast and report forms, and the status
// writes of users, comments and playlists.
#include "probe/probe.h"
#include "probe/probe_writes.h"
#include "admin/moderation/moderation_model.h"
#include "admin/users/users_model.h"
#include "core/base/digits.h"

namespace {
Json toneText(Tone t) { return toStd(toneName(t)); }
Json colourText(const QColor& c) { return toStd(c.name(QColor::HexRgb).toUpper()); }

Json member(const Json& context, const char* key)
{
    return context.is_object() ? context.value(key, Json::object()) : Json::object();
}
QString textOf(const Json& context, const char* key)
{
    const Json v = context.is_object() ? context.value(key, Json()) : Json();
    return v.is_null() ? QString() : valueText(v);
}
QString statusOf(const Json& context) { return textOf(context, "status"); }

ProbeSubmit sending(ServiceRequest request)
{
    ProbeSubmit s;
    s.request = std::move(request);
    return s;
}

Json userRow(const Json& user)
{
    Json chips = Json::array();
    for (const AdminUserChip& c : adminUserChips(user))
        chips.push_back({{"text", toStd(c.text)}, {"tone", toneText(c.tone)}, {"icon", toStd(c.icon.name)}});
    Json menu = Json::array();
    for (const RowAction& a : adminUserMenu(user))
        menu.push_back({{"label", toStd(a.label)}, {"icon", toStd(a.icon.name)}, {"destructive", a.destructive}});
    return Json{{"name", toStd(adminUserName(user))}, {"chips", chips}, {"opacity", adminUserAvatarOpacity(user)},
                {"email", toStd(adminUserEmailLine(user))}, {"menu", menu}};
}

Json moderationRow(const ModerationRow& row)
{
    Json out{{"title", toStd(row.title)}};
    if (row.avatarName)
        out["avatar"] = toStd(*row.avatarName);
    else
        out["badge"] = {{"icon", toStd(row.badgeIcon.name)}, {"colour", colourText(row.badgeColour)}};
    Json chips = Json::array();
    for (const ModerationChip& c : row.chips) {
        const char* kind = c.kind == ModerationChip::Kind::pill     ? "pill"
                           : c.kind == ModerationChip::Kind::status ? "status"
                                                                    : "fact";
        Json chip{{"kind", kind}, {"text", toStd(c.text)}};
        if (c.kind != ModerationChip::Kind::fact)
            chip["tone"] = toneText(c.tone);
        if (!c.icon.isNull())
            chip["icon"] = toStd(c.icon.name);
        chips.push_back(chip);
    }
    out["chips"] = chips;
    out["fact"] = toStd(row.fact);
    out["body"] = toStd(row.body);
    Json actions = Json::array();
    for (const ModerationAction& a : row.actions) {
        Json action{{"label", toStd(a.label)}, {"icon", toStd(a.icon.name)}};
        action["colour"] = a.colour ? colourText(*a.colour) : Json();
        if (a.destructive)
            action["destructive"] = true;
        actions.push_back(action);
    }
    out["actions"] = actions;
    out["menu"] = row.inMenu;
    out["highlighted"] = row.highlighted;
    out["opens"] = row.opens == ModerationOpens::titleEditor ? Json{{"titleEditor", toStd(row.opensId)}}
                   : row.opens == ModerationOpens::playlist  ? Json{{"playlist", toStd(row.opensId)}}
                                                             : Json();
    return out;
}
} // namespace

QV_PROBE_FUNCTION("AdminUsersRow", [](const std::vector<Json>& a) { return userRow(Probe::arg(a, 0)); });
QV_PROBE_FUNCTION("AdminCommentsRow", [](const std::vector<Json>& a) { return moderationRow(adminCommentRow(Probe::arg(a, 0))); });
QV_PROBE_FUNCTION("AdminReportsRow", [](const std::vector<Json>& a) { return moderationRow(adminReportRow(Probe::arg(a, 0))); });
QV_PROBE_FUNCTION("AdminPlaylistsRow",
                  [](const std::vector<Json>& a) { return moderationRow(adminPlaylistRow(Probe::arg(a, 0))); });

QV_PROBE_FORM("changeUserRole", ProbeForm{[](const Json& c) { return changeUserRoleFields(member(c, "user")); }, false,
                                          [](const Json& c, const Json& values) {
                                              return sending(changeUserRoleRequest(member(c, "user"), values));
                                          },
                                          [](const Json&) { return UsersText::changeRole; }});
QV_PROBE_FORM("createUser", ProbeForm{[](const Json&) { return createUserFields(); }, false,
                                      [](const Json&, const Json& values) { return sending(createUserRequest(values)); },
                                      [](const Json&) { return UsersText::newUser; }});
QV_PROBE_FORM("broadcastNotification",
              ProbeForm{[](const Json& c) {
                            return broadcastFields(textOf(c, "user_id"));
                        },
                        false, [](const Json&, const Json& values) { return sending(broadcastRequest(values)); },
                        [](const Json& c) {
                            return broadcastTitle(textOf(c, "user_id"));
                        }});
QV_PROBE_FORM("resolveReport", ProbeForm{[](const Json&) { return resolveReportFields(); }, false,
                                         [](const Json& c, const Json& values) {
                                             return sending(resolveReportRequest(member(c, "report"), statusOf(c), values));
                                         },
                                         [](const Json& c) { return resolveReportTitle(statusOf(c)); }});

QV_PROBE_ACTION("setUserActive", [](const Json& c) -> std::optional<ServiceRequest> {
    return setUserActiveRequest(member(c, "user"));
});
QV_PROBE_ACTION("setCommentStatus", [](const Json& c) -> std::optional<ServiceRequest> {
    return setCommentStatusRequest(member(c, "comment"), statusOf(c));
});
QV_PROBE_ACTION("setPlaylistStatus", [](const Json& c) -> std::optional<ServiceRequest> {
    return setPlaylistStatusRequest(member(c, "playlist"), statusOf(c));
});
