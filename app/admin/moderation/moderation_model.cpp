/*
 * Translates the JSON of comments, reports and playlists into row descriptions, and an admin's
 * choices into service requests, without creating widgets or sending anything. Each row function
 * reads the record's members, fills in the title, chips and texts, and derives from them the
 * highlight and, where it applies, the actions and what the row opens. Small helpers make the
 * three kinds of chip. The request functions take the id from the same record the row was built
 * from.
 */
#include "admin/moderation/moderation_model.h"

#include "admin/kit/admin_label.h"
#include "core/base/counts.h"
#include "core/base/digits.h"
#include "core/models/models_json.h"
#include "core/service/admin_moderation_api.h"
#include "kit/text/persian.h"

namespace {
const QColor kApproveColour(0x46, 0xD3, 0x69);
const QColor kRejectColour(0xF4, 0x3F, 0x5E);

// Null is caught here, so a null member gives an empty text whatever valueText() would write for
// it.
QString text(const Json& v) { return v.is_null() ? QString() : valueText(v); }

// Keeps the raw status beside the label and tone derived from it, so the view can use either.
ModerationChip pill(const Json& status)
{
    ModerationChip c;
    c.kind = ModerationChip::Kind::pill;
    c.status = status;
    c.text = adminLabel(status);
    c.tone = toneOfStatus(status);
    return c;
}

ModerationChip fact(const Icon& icon, const QString& text)
{
    ModerationChip c;
    c.kind = ModerationChip::Kind::fact;
    c.icon = icon;
    c.text = text;
    return c;
}

ModerationChip statusChip(const QString& text, Tone tone, const Icon& icon = Icon())
{
    ModerationChip c;
    c.kind = ModerationChip::Kind::status;
    c.text = text;
    c.tone = tone;
    c.icon = icon;
    return c;
}
} // namespace

QStringList commentStatuses()
{
    return {QStringLiteral("pending"), QStringLiteral("approved"), QStringLiteral("rejected")};
}

QStringList reportStatuses() { return {QStringLiteral("open"), QStringLiteral("resolved"), QStringLiteral("rejected")}; }

ReasonBadge reasonBadge(const Json& reason)
{
    // A reason that is not a string becomes empty, matches no case and ends at the flag badge, as
    // an unknown reason does.
    const QString r = reason.is_string() ? fromStd(reason.get<std::string>()) : QString();
    if (r == QLatin1String("broken_link"))
        return {Icon("link_off"), QColor(0xF4, 0x3F, 0x5E)};
    if (r == QLatin1String("wrong_info"))
        return {Icon("info"), QColor(0xF5, 0x9E, 0x0B)};
    if (r == QLatin1String("copyright"))
        return {Icon("copyright"), QColor(0x8B, 0x5C, 0xF6)};
    if (r == QLatin1String("abuse"))
        return {Icon("report"), QColor(0xE5, 0x1D, 0x27)};
    return {Icon("flag"), QColor(0x38, 0xBD, 0xF8)};
}

QColor playlistStatusColour(const Json& status)
{
    const Tone tone = toneOfStatus(status);
    // A neutral status gets violet in place of its tone colour; the other tones keep theirs.
    return tone == Tone::neutral ? Palette::violet : toneColor(tone);
}

ModerationRow adminCommentRow(const Json& comment)
{
    ModerationRow row;
    const Json& status = memberOf(comment, "status");
    const QString s = text(status);
    row.title = isolateText(text(memberOf(comment, "user"))) + QStringLiteral(" — ")
        + isolateText(text(memberOf(comment, "title")));
    row.avatarName = text(memberOf(comment, "user"));
    row.chips.push_back(pill(status));
    // Only the JSON value true counts: null, 1 or the string "true" adds no chip.
    if (memberOf(comment, "spoiler") == Json(true))
        row.chips.push_back(statusChip(ModerationText::spoiler, Tone::warning));
    row.fact = dateTimeText(memberOf(comment, "created_at"));
    row.body = text(memberOf(comment, "body"));
    // The action that would set the status the comment already has is left out. An approved
    // comment offers reject and remove; a pending one, or one with an unknown status, offers
    // approve, reject and remove.
    if (s != QLatin1String("approved"))
        row.actions.push_back({ModerationDo::approve, ModerationText::approve, Icon("check_circle"), kApproveColour});
    if (s != QLatin1String("rejected"))
        row.actions.push_back({ModerationDo::reject, ModerationText::reject, Icon("block"), kRejectColour});
    row.actions.push_back({ModerationDo::remove, ModerationText::remove, Icon("delete"), kRejectColour, true});
    row.highlighted = s == QLatin1String("pending");
    return row;
}

ModerationRow adminReportRow(const Json& report)
{
    ModerationRow row;
    const Json& reason = memberOf(report, "reason");
    const Json& type = memberOf(report, "entity_type");
    const Json& entity = memberOf(report, "entity_id");
    const QString status = text(memberOf(report, "status"));
    row.title = adminLabel(reason) + QStringLiteral(" · ") + adminLabel(type);
    const ReasonBadge badge = reasonBadge(reason);
    row.badgeIcon = badge.icon;
    row.badgeColour = badge.colour;
    row.chips.push_back(pill(memberOf(report, "status")));
    // A null id is replaced by an empty string before formatting, so the chip is added in either
    // case.
    row.chips.push_back(fact(Icon("fingerprint"), isolateLtrLines(entity.is_null() ? Json("") : entity)));
    row.fact = dateTimeText(memberOf(report, "created_at"));
    QStringList body;
    // Texts that are absent or empty are skipped, so the join leaves no blank line: with only a
    // resolution note, the body is just that note.
    for (const char* key : {"description", "resolution_note"})
        if (const std::optional<QString> t = textValue(memberOf(report, key)); t && !t->isEmpty())
            body << *t;
    row.body = body.join(QLatin1Char('\n'));
    // These three are offered whatever the report's status, also when it is already resolved or
    // rejected.
    row.actions = {
        {ModerationDo::copyEntityId, ModerationText::copyEntityId, Icon("content_copy"), std::nullopt},
        {ModerationDo::resolveReport, ModerationText::resolved, Icon("check_circle"), kApproveColour},
        {ModerationDo::rejectReport, ModerationText::reject, Icon("block"), kRejectColour},
    };
    row.highlighted = status == QLatin1String("open");
    const QString entityId = text(entity);
    // Only a report about a title, with an id to open, leads to the editor; for others the row
    // keeps its default for what it opens.
    if (type == Json("title") && !entityId.isEmpty()) {
        row.opens = ModerationOpens::titleEditor;
        row.opensId = entityId;
    }
    return row;
}

ModerationRow adminPlaylistRow(const Json& playlist)
{
    ModerationRow row;
    const Json& status = memberOf(playlist, "status");
    row.title = text(memberOf(playlist, "title"));
    row.badgeIcon = Icon("playlist_play");
    row.badgeColour = playlistStatusColour(status);
    row.chips.push_back(pill(status));
    // This one test decides both the chip here and, further down, whether the row can open the
    // playlist.
    const bool isPublic = memberOf(playlist, "is_public") == Json(true);
    if (isPublic)
        row.chips.push_back(statusChip(ModerationText::isPublic, Tone::info, Icon("public")));
    const Json& count = memberOf(playlist, "item_count");
    // A count that is missing or not a number is shown as zero, so the chip is there for every
    // playlist.
    row.chips.push_back(fact(Icon("movie"), formatPersianCount(count.is_number() ? count : Json(0))
                                                + QStringLiteral(" عنوان")));
    row.fact = isolateText(text(memberOf(playlist, "owner")));
    if (const std::optional<QString> d = textValue(memberOf(playlist, "description")))
        row.body = *d;
    // Unlike a comment's, this list does not depend on the status: an approved playlist still
    // offers approve. The entries carry no colour of their own.
    row.actions = {
        {ModerationDo::approve, ModerationText::approve, Icon("check_circle"), std::nullopt},
        {ModerationDo::reject, ModerationText::reject, Icon("block"), std::nullopt},
        {ModerationDo::setPending, ModerationText::backToPending, Icon("hourglass_empty"), std::nullopt},
        {ModerationDo::remove, ModerationText::remove, Icon("delete"), std::nullopt, true},
    };
    row.inMenu = true;
    row.highlighted = text(status) == QLatin1String("pending");
    const QString id = idOf(playlist);
    // A private playlist, or one without an id, keeps the default and gets no target to open.
    if (isPublic && !id.isEmpty()) {
        row.opens = ModerationOpens::playlist;
        row.opensId = id;
    }
    return row;
}

std::vector<Field> resolveReportFields()
{
    Field note;
    // The key is more than a form name: resolveReportBody() copies the form's keys unchanged into
    // the request.
    note.key = QStringLiteral("note");
    note.label = QStringLiteral("یادداشت");
    note.type = FieldType::multiline;
    return {note};
}

QString resolveReportTitle(const QString& status)
{
    // Any status other than "resolved" gets the reject title.
    return status == QLatin1String("resolved") ? ModerationText::resolveTitle : ModerationText::rejectTitle;
}

Json resolveReportBody(const QString& status, const Json& values)
{
    // The double braces make an object with one member, not an array.
    Json body{{"status", toStd(status)}};
    // Form values are added to the status: "resolved" with {"note": "ok"} gives {"status":
    // "resolved", "note": "ok"}. Values that are not an object, such as null, leave the status
    // alone. An equal key replaces the earlier one, so a form field must not be called "status".
    if (values.is_object())
        for (const auto& [key, value] : values.items())
            body[key] = value;
    return body;
}

// Takes the whole record and reads the id itself, so callers can pass on the JSON their row was
// built from; the other request functions below do the same.
ServiceRequest setCommentStatusRequest(const Json& comment, const QString& status)
{
    return ModerationRequests::setCommentStatus(idOf(comment), status);
}

ServiceRequest deleteCommentRequest(const Json& comment) { return ModerationRequests::deleteComment(idOf(comment)); }

// The status is both the report's new state and the first member of the body, and the form's
// values join it there.
ServiceRequest resolveReportRequest(const Json& report, const QString& status, const Json& values)
{
    return ModerationRequests::resolveReport(idOf(report), resolveReportBody(status, values));
}

ServiceRequest setPlaylistStatusRequest(const Json& playlist, const QString& status)
{
    return ModerationRequests::setPlaylistStatus(idOf(playlist), status);
}

ServiceRequest deletePlaylistRequest(const Json& playlist) { return ModerationRequests::deletePlaylist(idOf(playlist)); }
