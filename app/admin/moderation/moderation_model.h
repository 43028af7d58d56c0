#pragma once
// What the moderation pages derive from one comment, report or playlist
// without any view: the row's title, leading badge or avatar, chips, fact and
// body texts, its actions, whether it is highlighted and what a tap opens.
#include "core/base/json.h"
#include "core/service/service_request.h"
#include "kit/forms/field.h"
#include "kit/paint/icon.h"
#include "kit/tokens/tokens.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ModerationText {
inline const QString commentsTitle = QStringLiteral("نظر‌ها");
inline const QString commentsSubtitle = QStringLiteral("بررسی و تأیید نظر‌های کاربران");
inline const QString commentsEmpty = QStringLiteral("نظری در این صف نیست");
inline const QString reportsTitle = QStringLiteral("گزارش‌ها");
inline const QString reportsSubtitle = QStringLiteral("لینک‌های خراب، اطلاعات نادرست و تخلف‌ها");
inline const QString reportsEmpty = QStringLiteral("گزارشی در این صف نیست");
inline const QString playlistsTitle = QStringLiteral("نظارت بر لیست‌های پخش");
inline const QString playlistsSubtitle = QStringLiteral("تأیید یا رد لیست‌های ساخته‌شده توسط کاربران");
inline const QString playlistsEmpty = QStringLiteral("لیست پخشی نیست");
inline const QString spoiler = QStringLiteral("اسپویل");
inline const QString isPublic = QStringLiteral("عمومی");
inline const QString approve = QStringLiteral("تأیید");
inline const QString reject = QStringLiteral("رد");
inline const QString remove = QStringLiteral("حذف");
inline const QString copyEntityId = QStringLiteral("کپی شناسهٔ مورد");
inline const QString resolved = QStringLiteral("رسیدگی شد");
inline const QString backToPending = QStringLiteral("بازگرداندن به انتظار");
inline const QString thisComment = QStringLiteral("این نظر و پاسخ‌هایش");
inline const QString thisPlaylist = QStringLiteral("این لیست پخش");
inline const QString resolveTitle = QStringLiteral("رسیدگی به گزارش");
inline const QString rejectTitle = QStringLiteral("رد گزارش");
} // namespace ModerationText

// The statuses of the two queues, in their chips' order (after "همه").
QStringList commentStatuses();
QStringList reportStatuses();

// What an action of a row does.
enum class ModerationDo { approve, reject, setPending, remove, copyEntityId, resolveReport, rejectReport };

struct ModerationAction
{
    ModerationDo does;
    QString label;
    Icon icon;
    std::optional<QColor> colour; // none: the row's grey
    bool destructive = false;
};

struct ModerationChip
{
    enum class Kind { pill, status, fact };
    Kind kind = Kind::status;
    QString text;      // a pill: its status value's label
    Json status;       // a pill: the status value
    Tone tone = Tone::neutral;
    Icon icon;         // a status chip without one has the dot
};

// What a tap on a row opens.
enum class ModerationOpens { nothing, titleEditor, playlist };

struct ModerationRow
{
    QString title;
    // The leading view: an avatar of this name, or (when the name is none) a badge.
    std::optional<QString> avatarName;
    Icon badgeIcon;
    QColor badgeColour;
    std::vector<ModerationChip> chips;
    QString fact;
    QString body;
    std::vector<ModerationAction> actions;
    bool inMenu = false;   // the actions sit in a three-dots menu
    bool highlighted = false;
    ModerationOpens opens = ModerationOpens::nothing;
    QString opensId;
};

// The icon and colour of a report reason's badge.
struct ReasonBadge
{
    Icon icon;
    QColor colour;
};
ReasonBadge reasonBadge(const Json& reason);
// The colour of a playlist's badge: its status tone, violet for a neutral one.
QColor playlistStatusColour(const Json& status);

ModerationRow adminCommentRow(const Json& comment);
ModerationRow adminReportRow(const Json& report);
ModerationRow adminPlaylistRow(const Json& playlist);

// The report form: one optional multiline note.
std::vector<Field> resolveReportFields();
// "رسیدگی به گزارش" for "resolved", "رد گزارش" otherwise.
QString resolveReportTitle(const QString& status);
// {"status": status} with the form's values after it (a note only when written).
Json resolveReportBody(const QString& status, const Json& values);

// The requests of the rows.
ServiceRequest setCommentStatusRequest(const Json& comment, const QString& status);
ServiceRequest deleteCommentRequest(const Json& comment);
ServiceRequest resolveReportRequest(const Json& report, const QString& status, const Json& values);
ServiceRequest setPlaylistStatusRequest(const Json& playlist, const QString& status);
ServiceRequest deletePlaylistRequest(const Json& playlist);
