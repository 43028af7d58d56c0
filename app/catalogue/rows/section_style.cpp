/*
 * Returns heading styles by value. The named functions give fixed combinations, while
 * genreSectionStyle() turns the title into a lookup key, searches a table built on the first call
 * and falls back to a general look for a title it doesn't find.
 */
#include "catalogue/rows/section_style.h"
#include "kit/tokens/tokens.h"

#include <QHash>

namespace SectionStyles {
// The fields follow the order of SectionStyle: icon, colour, badge. std::nullopt means no badge,
// which operator== tells apart from an empty string.
SectionStyle hot() { return {QStringLiteral("local_fire_department"), Accent::red, QStringLiteral("داغ")}; }
SectionStyle trend() { return {QStringLiteral("trending_up"), Accent::rose, QStringLiteral("ترند")}; }
SectionStyle fresh() { return {QStringLiteral("new_releases"), Accent::orange, QStringLiteral("تازه")}; }
SectionStyle topRated() { return {QStringLiteral("emoji_events"), Accent::gold, QStringLiteral("IMDb")}; }
SectionStyle popular() { return {QStringLiteral("favorite"), Accent::rose, QStringLiteral("محبوب")}; }
SectionStyle film() { return {QStringLiteral("movie"), Accent::steel, std::nullopt}; }
SectionStyle because() { return {QStringLiteral("auto_awesome"), Accent::orange, std::nullopt}; }
SectionStyle recent() { return {QStringLiteral("history"), Accent::steel, std::nullopt}; }
SectionStyle myList() { return {QStringLiteral("bookmark"), Accent::amber, std::nullopt}; }
SectionStyle forYou() { return {QStringLiteral("recommend"), Accent::copper, QStringLiteral("ویژه")}; }
SectionStyle continueWatching() { return {QStringLiteral("play_circle_filled"), Accent::red, std::nullopt}; }
} // namespace SectionStyles

SectionStyle genreSectionStyle(const QString& title)
{
    struct GenreLook
    {
        const char* icon;
        // A pointer, so the table holds no copy of the colour and reads it at lookup; the entries
        // must point to objects that live as long as the table.
        const QColor* color;
    };
    // Keys must be in the form the two replacements below produce: a key written with a space or a
    // zero-width non-joiner would never be found.
    static const QHash<QString, GenreLook> looks = {
        {QStringLiteral("درام"), {"theater_comedy", &Accent::crimson}},
        {QStringLiteral("هیجان-انگیز"), {"bolt", &Accent::amber}},
        {QStringLiteral("اکشن"), {"local_fire_department", &Accent::red}},
        {QStringLiteral("کمدی"), {"sentiment_very_satisfied", &Accent::gold}},
        {QStringLiteral("جنایی"), {"fingerprint", &Accent::steel}},
        {QStringLiteral("ماجراجویی"), {"explore", &Accent::orange}},
        {QStringLiteral("علمی-تخیلی"), {"rocket_launch", &Accent::copper}},
        {QStringLiteral("فانتزی"), {"auto_awesome", &Accent::gold}},
        {QStringLiteral("ترسناک"), {"nightlight", &Accent::crimson}},
        {QStringLiteral("عاشقانه"), {"favorite", &Accent::rose}},
        {QStringLiteral("انیمیشن"), {"animation", &Accent::orange}},
        {QStringLiteral("معمایی"), {"psychology_alt", &Accent::steel}},
        {QStringLiteral("خانوادگی"), {"family_restroom", &Accent::amber}},
        {QStringLiteral("مستند"), {"videocam", &Accent::copper}},
        {QStringLiteral("تاریخی"), {"account_balance", &Accent::gold}},
        {QStringLiteral("جنگی"), {"military_tech", &Accent::amber}},
    };
    QString name = title;
    // Spellings with a non-joiner, a space or a hyphen meet in one key, so "علمی تخیلی" becomes
    // "علمی-تخیلی". Nothing is trimmed: a space at the end becomes a hyphen too, and the lookup
    // fails.
    name.replace(QChar(0x200C), QLatin1Char('-'));
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    const auto it = looks.constFind(name);
    // The fallback colour is picked from the title as passed, not from the normalised key.
    if (it == looks.constEnd())
        return {QStringLiteral("movie_filter"), colorForText(title), std::nullopt};
    return {QString::fromLatin1(it->icon), *it->color, std::nullopt};
}
