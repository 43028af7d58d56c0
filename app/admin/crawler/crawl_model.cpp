/*
 * Supplies the crawler and audit pages with their job table, icons and texts. The table is built
 * once and shared, so the cards and the lookup by key read the same specs. The icon rules are
 * tried from top to bottom and end in a fallback, so an unknown key still gets an icon. The
 * duplicate-group readers check types before reading, and treat missing rows as an empty group.
 */
#include "admin/crawler/crawl_model.h"

#include "admin/sources/source_model.h"
#include "core/base/digits.h"
#include "kit/text/persian.h"

namespace {
Field makeField(const char* key, const QString& label, FieldType type, Json initial = Json())
{
    Field f;
    f.key = QString::fromLatin1(key);
    f.label = label;
    f.type = type;
    f.initial = std::move(initial);
    return f;
}

Field sourceField() { return makeField("source", QStringLiteral("نامک منبع"), FieldType::text); }
Field limitField() { return makeField("limit", QStringLiteral("حداکثر تعداد"), FieldType::number); }
// Starts switched on, so a form submitted untouched asks for a dry run.
Field dryRunField() { return makeField("dry_run", QStringLiteral("فقط پیش‌نمایش"), FieldType::toggle, true); }
} // namespace

const std::vector<CrawlJobSpec>& crawlJobSpecs()
{
    // Built on the first call and not changed afterwards, so references and pointers into it stay
    // valid while the program runs. The entry with an empty job has a request of its own and isn't
    // run by job key.
    static const std::vector<CrawlJobSpec> specs{
        {QStringLiteral("بررسی لینک‌ها"), QStringLiteral("سالم یا خراب بودن لینک‌ها"), Icon("fact_check"), Palette::teal,
         QStringLiteral("بررسی لینک‌ها"), QStringLiteral("probe"), {limitField()}},
        {QStringLiteral("رفع موارد تکراری"), QStringLiteral("ادغام عنوان‌های یکسان"), Icon("build"), Palette::warning,
         QStringLiteral("رفع موارد تکراری"), QStringLiteral("repair"), {limitField(), dryRunField()}},
        {QStringLiteral("پردازش دوباره"), QStringLiteral("خواندن دوبارهٔ صفحه‌های ذخیره‌شده"), Icon("autorenew"),
         Palette::violet, QStringLiteral("پردازش دوبارهٔ صفحه‌های ذخیره‌شده"), QStringLiteral("reprocess"),
         {sourceField(), limitField(), dryRunField()}},
        {QStringLiteral("رمزنگاری لینک‌ها"), QStringLiteral("رمزنگاری نشانی لینک‌های ذخیره‌شده"),
         Icon("enhanced_encryption"), Palette::info, QStringLiteral("رمزنگاری نشانی لینک‌های ذخیره‌شده"), QString(),
         {limitField()}},
    };
    return specs;
}

// "seal" finds the entry whose job is empty, and so does an empty key. An unknown key gives a null
// pointer.
const CrawlJobSpec* crawlJobSpec(const QString& job)
{
    // Has to loop by reference: the address returned must point into the shared table, not at a
    // loop copy.
    for (const CrawlJobSpec& spec : crawlJobSpecs())
        if (spec.job == job || (spec.job.isEmpty() && job == QLatin1String("seal")))
            return &spec;
    return nullptr;
}

// The first three repeat the icons and colours of the job cards, so a change to one belongs in the
// other as well.
RunIcon crawlJobIcon(const QString& name)
{
    if (name == QLatin1String("probe"))
        return {Icon("fact_check"), Palette::teal};
    if (name == QLatin1String("repair"))
        return {Icon("build"), Palette::warning};
    if (name == QLatin1String("reprocess"))
        return {Icon("autorenew"), Palette::violet};
    if (name == QLatin1String("origins"))
        return {Icon("dns"), Palette::info};
    return {Icon("work"), Palette::brandRed};
}

// The order decides when several rules fit: a key such as "user.delete" gets the delete icon, not
// the person, and anything starting with "auth." gets the key whatever follows.
RunIcon auditActionIcon(const QString& action)
{
    auto has = [&action](const char* part) { return action.contains(QLatin1String(part)); };
    if (action.startsWith(QLatin1String("auth.")))
        return {Icon("key"), Palette::info};
    if (has("delete"))
        return {Icon("delete"), Palette::danger};
    // The underscore in "_add" keeps a word like "address" from matching.
    if (has("create") || has("_add"))
        return {Icon("add"), Palette::success};
    if (has("user"))
        return {Icon("person"), Palette::violet};
    if (has("title") || has("episode"))
        return {Icon("movie"), Palette::brandRed};
    if (has("source") || has("sync"))
        return {Icon("hub"), Palette::teal};
    if (has("comment") || has("report") || has("ticket"))
        return {Icon("forum"), Palette::warning};
    return {Icon("edit"), Palette::textSecondary};
}

std::optional<QString> crawlJobErrorText(const Json& job)
{
    // contains() has to come first, because operator[] on a const object must not be given a
    // missing key.
    const QString text = job.is_object() && job.contains("error") && !job["error"].is_null() ? valueText(job["error"])
                                                                                             : QString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

double healthNumber(const Json& health, const char* key) { return recordNumber(health, key); }

QString duplicateGroupTitle(const Json& group)
{
    QStringList names;
    const Json rows = group.is_object() ? group.value("rows", Json::array()) : Json::array();
    if (rows.is_array())
        for (const Json& row : rows) {
            if (!row.is_object())
                continue;
            // Only a missing or null title_en falls back to title_fa; an empty one is kept. Rows
            // named "A" and, with a null title_en, "B" in title_fa give "A / B".
            const Json en = row.value("title_en", Json());
            names << isolateText(en.is_null() ? row.value("title_fa", Json()) : en);
        }
    return names.join(QStringLiteral(" / "));
}

// Counts all entries in rows, whatever their type; a missing or non-array value counts as 0.
QString duplicateGroupCount(const Json& group)
{
    const Json rows = group.is_object() ? group.value("rows", Json::array()) : Json::array();
    return formatPersianDigits(int(rows.is_array() ? rows.size() : 0)) + QStringLiteral(" مورد");
}
