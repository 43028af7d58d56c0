#pragma once
// What the dashboard derives from the reply of /admin/stats and the signed-in
// user: the section cards with their badges, the attention sum, the stat
// sections (four groups and "سایر"), and each source's share and health.
#include "core/base/json.h"
#include "core/models/current_user.h"
#include "kit/paint/icon.h"
#include "kit/tokens/tokens.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

// The pages of the panel the dashboard leads to.
enum class AdminPage { none, titles, genres, home, blog, users, comments, reports, tickets, playlists, sources,
                       crawler, auditLog };
QString adminPageName(AdminPage page);   // "titles", "genres", … for the probe

struct SectionCardSpec
{
    QString title;
    QString subtitle;
    Icon icon;
    QColor colour;
    AdminPage opens;
    QString badgeKey;   // empty: no badge
    bool attention = false;
};
const std::vector<SectionCardSpec>& sectionCardSpecs();

// A section card's badge: shown or not, its value, and whether it is urgent (red).
struct SectionBadge
{
    bool shown = false;
    Json value;
    bool urgent = false;
};
SectionBadge sectionBadge(const SectionCardSpec& spec, const std::optional<Json>& stats);

// A stat value read as a number (none when the key is missing or not a number).
std::optional<double> statNumber(const Json& stats, const char* key);

// open_reports + open_tickets + failed_runs_24h + dead_links, missing keys counting 0.
double attentionSum(const Json& stats);

struct StatTile
{
    QString key;
    QString label;
    Icon icon;
    QColor colour;
    AdminPage opens = AdminPage::none;
    double value = 0;
};

struct StatSection
{
    QString title;
    Icon icon;
    std::vector<StatTile> tiles;
};

// The sections to show for a reply: each group with at least one number, in
// the groups' order; then "سایر" with every other numeric key in reply order.
std::vector<StatSection> statSections(const Json& stats);

struct SourceShare
{
    QString name;
    double titles = 0;
    double links = 0;
    double titleShare = 0;
    double linkShare = 0;
    QString health;
    Tone healthTone = Tone::neutral;
    QString lastSuccess;   // date and time, or empty
};
std::vector<SourceShare> sourceShares(const Json& stats);

// The greeting's texts.
QString greetingText(const std::optional<CurrentUser>& user);
QString roleChipText(const std::optional<CurrentUser>& user);
Tone roleChipTone(const std::optional<CurrentUser>& user);
// The attention chip: its text and tone (none before stats are loaded).
struct AttentionChip
{
    QString text;
    Tone tone = Tone::success;
};
std::optional<AttentionChip> attentionChip(const std::optional<Json>& stats);

// Texts of the page.
namespace DashboardText {
inline const QString title = QStringLiteral("مدیریت");
inline const QString subtitle = QStringLiteral("پیشخوان مدیریت محتوا، کاربران و منابع");
inline const QString sections = QStringLiteral("بخش\u200cها");
inline const QString sectionsHint = QStringLiteral("هر بخش را برای مدیریت باز کنید");
inline const QString overview = QStringLiteral("نمای کلی");
inline const QString statsFailed = QStringLiteral("آمار بارگذاری نشد");
inline const QString retry = QStringLiteral("تلاش دوباره");
inline const QString refresh = QStringLiteral("تازه\u200cسازی");
inline const QString broadcast = QStringLiteral("ارسال اعلان");
inline const QString unexpected = QStringLiteral("خطای غیرمنتظره\u200cای رخ داد.");
inline const QString perSource = QStringLiteral("به تفکیک منبع");
inline const QString perSourceHint = QStringLiteral("سهم هر منبع از عنوان\u200cها و لینک\u200cها");
inline const QString manageSources = QStringLiteral("مدیریت منابع");
inline const QString others = QStringLiteral("سایر");
} // namespace DashboardText
