/*
 * Turns raw values of the service into what the panel shows: a Persian label, the value itself
 * isolated left to right, or a tone. kTable is the one source of labels; index() copies it once
 * into a hash for lookups, while adminLabelTable() hands out the ordered table. The Json overloads
 * first pass through textForm() and then take the same path as the QString ones. Labels and tones
 * are separate maps, so a new status needs an entry in both unless neutral suits it.
 */
#include "admin/kit/admin_label.h"

#include "core/base/digits.h"
#include "kit/text/persian.h"

#include <QHash>

namespace {
using Entry = std::pair<QString, QString>;

// One ordered map; the groups are for reading only.
const std::vector<Entry> kTable = {
    // Title kinds.
    {"movie", "فیلم"}, {"series", "سریال"},
    // Statuses.
    {"active", "فعال"}, {"stale", "قدیمی"}, {"dead", "خراب"}, {"pending", "در انتظار"},
    {"approved", "تأییدشده"}, {"rejected", "ردشده"}, {"open", "باز"}, {"resolved", "رسیدگی‌شده"},
    {"answered", "پاسخ‌داده‌شده"}, {"closed", "بسته"}, {"running", "در حال اجرا"}, {"success", "موفق"},
    {"succeeded", "موفق"}, {"failed", "ناموفق"}, {"flagged", "علامت‌خورده"}, {"cancelled", "لغوشده"},
    // How a sync run was started.
    {"cron", "زمان‌بندی‌شده"}, {"manual", "دستی"}, {"bootstrap", "راه‌اندازی اولیه"},
    // Crawler jobs.
    {"probe", "بررسی لینک‌ها"}, {"repair", "رفع موارد تکراری"}, {"reprocess", "پردازش دوبارهٔ صفحه‌ها"},
    {"origins", "بررسی دامنه‌ها"},
    // Report reasons.
    {"broken_link", "لینک خراب"}, {"wrong_info", "اطلاعات نادرست"}, {"copyright", "حق نشر"},
    {"abuse", "سوءاستفاده"}, {"spam_bot", "ربات هرزنامه"}, {"other", "سایر"},
    // Entity types.
    {"title", "عنوان"}, {"link", "لینک"}, {"comment", "نظر"}, {"user", "کاربر"}, {"blog_post", "مقاله"},
    {"episode", "قسمت"}, {"genre", "ژانر"}, {"notification", "اعلان"}, {"source", "منبع"},
    {"session", "نشست"}, {"report", "گزارش"}, {"ticket", "تیکت"}, {"playlist", "لیست پخش"},
    {"blog", "مقاله"}, {"home", "صفحهٔ اصلی"},
    // Reasons shown on the domains of a source.
    {"redirect", "تغییر مسیر"}, {"renamed", "تغییر نام"}, {"historical", "پیشین"}, {"initial", "اولیه"},
    // Reasons of a group of possible duplicate titles.
    {"imdb_id", "شناسهٔ IMDb یکسان"}, {"norm_base", "نام مشابه"},
    // Audit actions of the staff.
    {"admin.blog_create", "ذخیرهٔ مقاله"}, {"admin.blog_delete", "حذف مقاله"}, {"admin.blog_upsert", "ذخیرهٔ مقاله"},
    {"admin.comment_approved", "تأیید نظر"}, {"admin.comment_rejected", "رد نظر"},
    {"admin.comment_pending", "بازگرداندن نظر به انتظار"}, {"admin.comment_update", "تغییر وضعیت نظر"},
    {"admin.comment_delete", "حذف نظر"}, {"admin.crawl_probe", "بررسی لینک‌ها"},
    {"admin.crawl_repair", "رفع موارد تکراری"}, {"admin.crawl_reprocess", "پردازش دوبارهٔ صفحه‌ها"}, {"admin.episode_create", "افزودن قسمت"},
    {"admin.episode_delete", "حذف قسمت"}, {"admin.episode_update", "ویرایش قسمت"},
    {"admin.genre_create", "افزودن ژانر"}, {"admin.genre_delete", "حذف ژانر"},
    {"admin.genre_rename", "تغییر نام ژانر"}, {"admin.genre_update", "تغییر نام ژانر"},
    {"admin.home_create", "افزودن به صفحهٔ اصلی"}, {"admin.home_update", "ویرایش صفحهٔ اصلی"},
    {"admin.home_delete", "حذف از صفحهٔ اصلی"}, {"admin.link_create", "افزودن لینک"},
    {"admin.link_delete", "حذف لینک"}, {"admin.links_seal", "نهایی کردن لینک‌ها"},
    {"admin.notification", "ارسال اعلان"}, {"admin.notification_create", "ارسال اعلان"},
    {"admin.playlist_update", "تغییر وضعیت لیست پخش"}, {"admin.playlist_delete", "حذف لیست پخش"},
    {"admin.report_resolved", "رسیدگی به گزارش"}, {"admin.report_rejected", "رد گزارش"},
    {"admin.report_update", "تغییر وضعیت گزارش"},
    {"admin.source_create", "افزودن منبع"}, {"admin.source_delete", "حذف منبع"},
    {"admin.source_domains_backfill", "تکمیل دامنه‌های منابع"}, {"admin.source_origin_check", "بررسی دامنهٔ منبع"},
    {"admin.source_move", "انتقال دامنهٔ منبع"}, {"admin.source_redirect_add", "ثبت تغییر مسیر"},
    {"admin.source_redirect_delete", "حذف تغییر مسیر"}, {"admin.source_update", "ویرایش منبع"},
    {"admin.sync_trigger", "اجرای همگام‌سازی"}, {"admin.ticket_open", "بازگشایی تیکت"},
    {"admin.ticket_answered", "پاسخ به تیکت"}, {"admin.ticket_closed", "بستن تیکت"},
    {"admin.ticket_update", "تغییر وضعیت تیکت"},
    {"admin.title_create", "افزودن عنوان"}, {"admin.title_delete", "حذف عنوان"},
    {"admin.title_genres", "تغییر ژانر‌های عنوان"}, {"admin.title_lock", "قفل کردن فیلد‌ها"},
    {"admin.title_patch", "ویرایش عنوان"}, {"admin.title_unlock", "باز کردن قفل فیلد‌ها"},
    {"admin.title_update", "ویرایش عنوان"},
    {"admin.user_create", "افزودن کاربر"}, {"admin.user_delete", "حذف کاربر"},
    {"admin.user_delete_revoke_failed", "حذف کاربر (ابطال نشست‌ها ناموفق)"},
    {"admin.user_set_active", "تغییر وضعیت کاربر"},
    {"admin.user_set_active_revoke_failed", "تغییر وضعیت کاربر (ابطال نشست‌ها ناموفق)"},
    {"admin.user_set_role", "تغییر نقش کاربر"}, {"admin.user_update", "ویرایش کاربر"},
    // Audit actions of users.
    {"auth.change_password", "تغییر گذرواژه"},
    {"auth.change_password_revoke_failed", "تغییر گذرواژه (ابطال نشست‌ها ناموفق)"},
    {"auth.login", "ورود"}, {"auth.logout", "خروج"}, {"auth.password_reset", "بازنشانی گذرواژه"},
    {"auth.register", "ثبت‌نام"}, {"auth.session_revoke", "ابطال نشست"},
    {"user.update_profile", "ویرایش نمایه"},
};

// Builds the lookup hash from kTable on the first call and keeps it for the rest of the program.
// kTable is filled during static initialisation, so no static initialiser of another file may be
// the first to ask for a label: an index built from an unfilled table would stay empty.
const QHash<QString, QString>& index()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        // Keys in kTable must be unique: insert() replaces an earlier value, so a repeated key
        // would silently take its last label here while both pairs stay in the ordered table.
        for (const Entry& e : kTable)
            m.insert(e.first, e.second);
        return m;
    }();
    return map;
}

// JSON null becomes an empty string, which has no entry in either map, so it gets no label and a
// neutral tone.
QString textForm(const Json& value) { return value.is_null() ? QString() : valueText(value); }
} // namespace

// Gives a reference to the table itself, so the order is kept and nothing is copied.
const std::vector<std::pair<QString, QString>>& adminLabelTable() { return kTable; }

QString adminLabel(const QString& value)
{
    const auto it = index().constFind(value);
    // The key must match in full and in case: "movie" gives its label, while "Movie" falls through
    // to the isolated raw value, so an unmapped value still shows up instead of leaving a gap.
    return it != index().constEnd() ? *it : isolateLtrLines(value);
}

QString adminLabel(const Json& value) { return adminLabel(textForm(value)); }

// Isolates line by line because the bidirectional algorithm ends an isolate at a paragraph
// separator, and a newline is one: a single pair around "a\nb" would leave "b" outside it. split()
// keeps empty parts, so "a\n\nb" comes back with its three lines.
QString isolateLtrLines(const QString& value)
{
    QStringList lines = value.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = isolateLtr(line);
    return lines.join(QLatin1Char('\n'));
}

QString isolateLtrLines(const Json& value) { return isolateLtrLines(textForm(value)); }

// Looks up the raw status, not its label. Values left out of the map, such as "closed",
// "cancelled", an empty string or a status in another case, come out neutral.
Tone toneOfStatus(const QString& value)
{
    static const QHash<QString, Tone> tones = {
        {"active", Tone::success},  {"approved", Tone::success}, {"resolved", Tone::success},
        {"answered", Tone::success}, {"success", Tone::success}, {"succeeded", Tone::success},
        {"pending", Tone::warning}, {"stale", Tone::warning},    {"open", Tone::warning},
        {"flagged", Tone::warning},
        {"dead", Tone::danger},     {"failed", Tone::danger},    {"rejected", Tone::danger},
        {"running", Tone::info},
    };
    return tones.value(value, Tone::neutral);
}

Tone toneOfStatus(const Json& value) { return toneOfStatus(textForm(value)); }
