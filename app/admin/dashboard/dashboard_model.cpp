/*
 * Turns the loosely typed stats reply into the values the dashboard draws: badges, the attention
 * sum, tiles grouped into sections, and each source's share with a health verdict. Two static
 * tables, one of tile groups and one of section cards, say which reply key feeds which tile or
 * badge. The number readers look a key up and treat an absent or non-numeric value as no number,
 * so an incomplete reply shrinks the result instead of failing. Apart from those constant tables
 * nothing is kept between calls, so each reload can simply pass its new reply.
 */
#include "admin/dashboard/dashboard_model.h"

#include "admin/kit/admin_label.h"
#include "core/base/digits.h"
#include "kit/text/persian.h"

#include <QSet>
#include <cmath>

namespace {
const QColor kRed(0xE5, 0x1D, 0x27);
const QColor kViolet(0x8B, 0x5C, 0xF6);
const QColor kSky(0x38, 0xBD, 0xF8);
const QColor kTeal(0x2D, 0xD4, 0xBF);
const QColor kAmber(0xF5, 0x9E, 0x0B);
const QColor kRose(0xF4, 0x3F, 0x5E);
const QColor kGrey(0xB3, 0xB3, 0xBD);

struct GroupSpec
{
    QString title;
    Icon icon;
    std::vector<StatTile> tiles;   // value unused
};

// Built on the first call and shared by reference afterwards. The order here is the order of the
// sections and of the tiles inside them, and a key listed here never appears under the catch-all
// section.
const std::vector<GroupSpec>& groups()
{
    static const std::vector<GroupSpec> g = {
        {"محتوا", Icon("video_library"),
         {{"titles", "عنوان‌ها", Icon("movie"), kRed, AdminPage::titles},
          {"movies", "فیلم‌ها", Icon("local_movies"), kViolet, AdminPage::titles},
          {"series", "سریال‌ها", Icon("live_tv"), kSky, AdminPage::titles},
          {"genres", "ژانر‌ها", Icon("category"), kTeal, AdminPage::genres}}},
        {"لینک‌ها", Icon("link"),
         {{"links", "لینک‌ها", Icon("link"), kTeal, AdminPage::none},
          {"stale_links", "لینک‌های قدیمی", Icon("hourglass_bottom"), kAmber, AdminPage::crawler},
          {"dead_links", "لینک‌های خراب", Icon("link_off"), kRose, AdminPage::crawler}}},
        {"جامعه", Icon("groups"),
         {{"users", "کاربران", Icon("people"), kSky, AdminPage::users},
          {"comments", "نظر‌ها", Icon("comment"), kViolet, AdminPage::comments},
          {"open_reports", "گزارش‌های باز", Icon("flag"), kRed, AdminPage::reports},
          {"open_tickets", "تیکت‌های باز", Icon("support_agent"), kRed, AdminPage::tickets}}},
        {"همگام‌سازی", Icon("sync"),
         {{"sync_runs_24h", "همگام‌سازی در ۲۴ ساعت", Icon("sync"), kTeal, AdminPage::sources},
          {"failed_runs_24h", "همگام‌سازی ناموفق در ۲۴ ساعت", Icon("sync_problem"), kRose, AdminPage::sources}}},
    };
    return g;
}

// Integers and floating values both count as numbers; booleans, nulls and numeric strings such as
// "12" do not.
std::optional<double> numberAt(const Json& stats, const std::string& key)
{
    if (!stats.is_object())
        return std::nullopt;
    const auto it = stats.find(key);
    if (it == stats.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

// Merges "missing" with "zero", which suits sums; callers that must tell the two apart use
// numberAt.
double numberOr0(const Json& object, const char* key)
{
    return numberAt(object, key).value_or(0);
}
} // namespace

QString adminPageName(AdminPage page)
{
    // Indexed by the enum's integer value, so the order must match AdminPage exactly: home is 3
    // and picks the fourth entry. A page added to the enum without a name here would read the
    // wrong entry or past the end.
    static const char* names[] = {"none", "titles", "genres", "home", "blog", "users", "comments", "reports",
                                  "tickets", "playlists", "sources", "crawler", "auditLog"};
    return QString::fromLatin1(names[int(page)]);
}

const std::vector<SectionCardSpec>& sectionCardSpecs()
{
    // The last two values of a row are the badge's stats key and its attention flag. An empty key
    // means no badge; the flag makes the badge urgent above zero and hides it at zero.
    static const std::vector<SectionCardSpec> specs = {
        {"عنوان‌ها", "فیلم‌ها و سریال‌ها، لینک‌ها و قسمت‌ها", Icon("movie"), kRed, AdminPage::titles, "titles", false},
        {"ژانر‌ها", "دسته‌بندی عنوان‌ها", Icon("category"), kViolet, AdminPage::genres, "genres", false},
        {"صفحهٔ اصلی", "ردیف‌ها و بنر‌های صفحهٔ نخست", Icon("view_carousel"), kSky, AdminPage::home, "", false},
        {"مقالات", "نوشتن و انتشار مطالب وبلاگ", Icon("article"), kTeal, AdminPage::blog, "", false},
        {"کاربران", "حساب‌ها، نقش‌ها و دسترسی‌ها", Icon("people"), kSky, AdminPage::users, "users", false},
        {"نظر‌ها", "بررسی و تأیید نظر‌های کاربران", Icon("comment"), kAmber, AdminPage::comments, "comments", false},
        {"گزارش‌ها", "لینک‌های خراب و گزارش تخلف", Icon("flag"), kRose, AdminPage::reports, "open_reports", true},
        {"تیکت‌ها", "پاسخ به درخواست‌های پشتیبانی", Icon("support_agent"), kViolet, AdminPage::tickets,
         "open_tickets", true},
        {"لیست‌های پخش", "نظارت بر لیست‌های عمومی", Icon("playlist_play"), kTeal, AdminPage::playlists, "", false},
        {"منابع", "سایت‌های مبدأ، همگام‌سازی و دامنه‌ها", Icon("hub"), kRed, AdminPage::sources, "failed_runs_24h",
         true},
        {"کرالر", "بررسی لینک‌ها و کارهای نگهداری", Icon("bug_report"), kAmber, AdminPage::crawler, "", false},
        {"تاریخچهٔ فعالیت‌ها", "هر تغییری که کارکنان داده‌اند", Icon("history"), kGrey, AdminPage::auditLog, "",
         false},
    };
    return specs;
}

std::optional<double> statNumber(const Json& stats, const char* key) { return numberAt(stats, key); }

SectionBadge sectionBadge(const SectionCardSpec& spec, const std::optional<Json>& stats)
{
    SectionBadge badge;
    // Both early returns hand back the default badge: hidden, null value, not urgent.
    if (spec.badgeKey.isEmpty() || !stats || !stats->is_object())
        return badge;
    const auto it = stats->find(spec.badgeKey.toStdString());
    if (it == stats->end() || !it->is_number())
        return badge;
    const double v = it->get<double>();
    // The JSON value itself is kept rather than v, so an integer count stays an integer instead of
    // becoming a double.
    badge.value = *it;
    badge.urgent = spec.attention && v > 0;
    // Zero is worth showing for a plain count but not for a to-do count. With 0, the genres badge
    // is shown and calm while the open_reports badge is hidden; with 3, the open_reports badge is
    // shown and urgent.
    badge.shown = !(spec.attention && v == 0);
    return badge;
}

// dead_links has no badge among the section cards, so this sum can be above zero while no card is
// urgent: 2 dead links and nothing else give 2.
double attentionSum(const Json& stats)
{
    return numberOr0(stats, "open_reports") + numberOr0(stats, "open_tickets") + numberOr0(stats, "failed_runs_24h")
        + numberOr0(stats, "dead_links");
}

std::vector<StatSection> statSections(const Json& stats)
{
    std::vector<StatSection> out;
    QSet<QString> named;
    for (const GroupSpec& g : groups()) {
        StatSection section{g.title, g.icon, {}};
        for (const StatTile& spec : g.tiles) {
            // Remembers each key the groups cover, so the walk over the whole reply below does not
            // show it a second time.
            named.insert(spec.key);
            if (const auto v = numberAt(stats, spec.key.toStdString())) {
                // The table entry is a shared constant, so the value is filled into a copy.
                StatTile tile = spec;
                tile.value = *v;
                section.tiles.push_back(tile);
            }
        }
        // A group with no number in the reply is dropped whole, leaving no empty heading.
        if (!section.tiles.empty())
            out.push_back(std::move(section));
    }
    StatSection others{DashboardText::others, Icon("more_horiz"), {}};
    if (stats.is_object()) {
        for (const auto& [key, value] : stats.items()) {
            const QString k = fromStd(key);
            // The number test also keeps structured entries such as the per_source array out of
            // the tiles.
            if (named.contains(k) || !value.is_number())
                continue;
            // A key the table does not know has no translated label or target page, so its raw
            // name serves as the label and the tile leads nowhere.
            others.tiles.push_back({k, isolateLtrLines(k), Icon("analytics"), kGrey, AdminPage::none,
                                    value.get<double>()});
        }
    }
    if (!others.tiles.empty())
        out.push_back(std::move(others));
    return out;
}

std::vector<SourceShare> sourceShares(const Json& stats)
{
    std::vector<SourceShare> out;
    // The contains test must come before the lookup: indexing a const JSON object with an absent
    // key is undefined.
    if (!stats.is_object() || !stats.contains("per_source") || !stats["per_source"].is_array())
        return out;
    // These pointers refer into stats and are used only within this call. Two passes are needed
    // because a share can be computed only once the totals over all sources are known.
    std::vector<const Json*> sources;
    double totalTitles = 0;
    double totalLinks = 0;
    for (const Json& s : stats["per_source"]) {
        if (!s.is_object())
            continue;
        sources.push_back(&s);
        totalTitles += numberOr0(s, "titles");
        totalLinks += numberOr0(s, "links");
    }
    for (const Json* s : sources) {
        SourceShare share;
        const auto name = s->find("name");
        share.name = name != s->end() && !name->is_null() ? valueText(*name) : QString();
        share.titles = numberOr0(*s, "titles");
        share.links = numberOr0(*s, "links");
        // Sources with 30 and 10 titles get 0.75 and 0.25. A zero total gives each source 0
        // instead of a division by zero.
        share.titleShare = totalTitles > 0 ? share.titles / totalTitles : 0;
        share.linkShare = totalLinks > 0 ? share.links / totalLinks : 0;
        const auto enabled = s->find("enabled");
        // A missing or non-boolean flag counts as disabled.
        const bool on = enabled != s->end() && enabled->is_boolean() && enabled->get<bool>();
        const double failures = numberOr0(*s, "consecutive_failures");
        // Disabled is tested first and wins over failures: a disabled source with 5 consecutive
        // failures is neutral, not danger.
        if (!on) {
            share.health = "غیرفعال";
            share.healthTone = Tone::neutral;
        } else if (failures > 0) {
            share.health = formatPersianDigits(qint64(std::llround(failures))) + " خطای پیاپی";
            share.healthTone = Tone::danger;
        } else {
            share.health = "سالم";
            share.healthTone = Tone::success;
        }
        const auto last = s->find("last_success_at");
        share.lastSuccess = last != s->end() ? dateTimeText(*last) : QString();
        out.push_back(share);
    }
    return out;
}

QString greetingText(const std::optional<CurrentUser>& user)
{
    if (!user)
        return "خوش آمدید";
    return "سلام، " + isolateText(user->userDisplayName());
}

// Any role other than admin, and also no user at all, gets the second text.
QString roleChipText(const std::optional<CurrentUser>& user)
{
    return user && user->userRole() == QLatin1String("admin") ? QString("مدیر") : QString("ناظر");
}

// Must test the same condition as roleChipText, or the chip's colour and text would disagree.
Tone roleChipTone(const std::optional<CurrentUser>& user)
{
    return user && user->userRole() == QLatin1String("admin") ? Tone::accent : Tone::info;
}

// Absent stats give no chip, so nothing reassuring appears before a reply has arrived. After that,
// 2 open reports and 1 dead link give a warning chip counting 3, and a sum of 0 gives the success
// chip.
std::optional<AttentionChip> attentionChip(const std::optional<Json>& stats)
{
    if (!stats)
        return std::nullopt;
    const double sum = attentionSum(*stats);
    if (sum > 0)
        return AttentionChip{formatPersianDigits(qint64(std::llround(sum))) + " مورد نیازمند توجه", Tone::warning};
    return AttentionChip{"همه‌چیز رو به راه است", Tone::success};
}
