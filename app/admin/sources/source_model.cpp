/*
 * Turns source records into labels, form fields and confirmations, with no widgets and no requests
 * sent. Records arrive as loose JSON, so the readers check the type first and fall back to an
 * empty or zero value instead of throwing. The two confirmation builders join the phases of an
 * operation: they take the record and the preview reply and return the question together with the
 * request that carries it out.
 */
#include "admin/sources/source_model.h"

#include "admin/kit/admin_label.h"
#include "core/base/counts.h"
#include "core/base/digits.h"
#include "core/service/admin_sources_api.h"
#include "kit/text/persian.h"

#include <cmath>

const std::vector<std::pair<QString, QString>>& siteKinds()
{
    // Built on the first call and kept for the program's life, so returning a reference is valid.
    // The forms offer these same pairs as choices, so a new kind added here appears in both the
    // form and the labels.
    static const std::vector<std::pair<QString, QString>> kinds{
        {QStringLiteral("wordpress"), QStringLiteral("WordPress")},
        {QStringLiteral("nextjs"), QStringLiteral("Next.js")},
        {QStringLiteral("generic"), QStringLiteral("عمومی")},
        {QStringLiteral("static"), QStringLiteral("ایستا")},
    };
    return kinds;
}

const std::vector<std::pair<QString, QString>>& fetchStrategies()
{
    static const std::vector<std::pair<QString, QString>> strategies{
        {QStringLiteral("plain"), QStringLiteral("ساده")},
        {QStringLiteral("flaresolverr"), QStringLiteral("FlareSolverr")},
    };
    return strategies;
}

QString siteKindLabel(const Json& kind)
{
    // Null becomes an empty text here instead of going through valueText.
    const QString value = kind.is_null() ? QString() : valueText(kind);
    for (const auto& [key, label] : siteKinds())
        if (key == value)
            return label;
    return isolateLtrLines(value);
}

bool sourceIsOn(const Json& source)
{
    if (!source.is_object())
        return false;
    const auto it = source.find("enabled");
    // A text "true" or a number 1 counts as off, because the type is checked before the value is
    // read.
    return it != source.end() && it->is_boolean() && it->get<bool>();
}

double recordNumber(const Json& record, const char* key)
{
    if (!record.is_object())
        return 0;
    const auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<double>() : 0;
}

QString recordText(const Json& record, const char* key)
{
    if (!record.is_object())
        return QString();
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? fromStd(it->get<std::string>()) : QString();
}

SourceStateChip sourceStateChip(const Json& source)
{
    // Off is tested before failures: a disabled source with 3 failures shows the neutral chip, an
    // enabled one shows the red chip with the count 3.
    if (!sourceIsOn(source))
        return {QStringLiteral("غیرفعال"), Tone::neutral, Icon("pause")};
    const double failures = recordNumber(source, "consecutive_failures");
    if (failures > 0)
        return {formatPersianCount(Json(failures)) + QStringLiteral(" خطا"), Tone::danger, Icon()};
    return {QStringLiteral("سالم"), Tone::success, Icon()};
}

QString syncIntervalText(const Json& source)
{
    // The value may be a number or a text, as valueText converts either; when it is missing, the
    // sentence keeps its words without a number.
    const Json minutes = source.is_object() ? source.value("sync_interval_min", Json()) : Json();
    return QStringLiteral("هر ") + formatPersianDigits(minutes.is_null() ? QString() : valueText(minutes)) +
           QStringLiteral(" دقیقه");
}

std::optional<QString> lastSuccessText(const Json& source)
{
    // Tests for the key, not its value, so a null "last_success_at" still yields a line, with
    // dateTimeText deciding how null reads.
    if (!source.is_object() || !source.contains("last_success_at"))
        return std::nullopt;
    return QStringLiteral("آخرین موفقیت: ") + dateTimeText(source["last_success_at"]);
}

namespace {
Field makeField(const char* key, const QString& label, FieldType type, Json initial = Json(), bool required = false)
{
    Field f;
    f.key = QString::fromLatin1(key);
    f.label = label;
    f.type = type;
    f.initial = std::move(initial);
    f.required = required;
    return f;
}

// Unlike recordText and recordNumber, keeps the value's own JSON type, so an id or a form's
// initial value passes on unchanged; null when the key is missing or the record isn't an object.
Json valueOf(const Json& record, const char* key)
{
    return record.is_object() ? record.value(key, Json()) : Json();
}
} // namespace

std::vector<Field> newSourceFields()
{
    // The initial value has to be one of the keys in siteKinds(), just as "plain" below has to be
    // in fetchStrategies().
    Field kind = makeField("kind", QStringLiteral("نوع سایت"), FieldType::choice, "wordpress");
    kind.choices = siteKinds();
    Field strategy = makeField("fetch_strategy", QStringLiteral("روش دریافت"), FieldType::choice, "plain");
    strategy.choices = fetchStrategies();
    Field slug = makeField("slug", QStringLiteral("نامک (slug)"), FieldType::text, Json(), true);
    slug.check = FieldCheck::slug;
    // The field keys become the names in the submitted values, which createSource passes to the
    // create request as they are.
    return {
        slug,
        makeField("name", QStringLiteral("نام"), FieldType::text),
        makeField("base_url", QStringLiteral("نشانی پایه"), FieldType::text, Json(), true),
        kind,
        strategy,
        makeField("sync_interval_min", QStringLiteral("فاصلهٔ همگام‌سازی (دقیقه)"), FieldType::number),
        makeField("detail_concurrency", QStringLiteral("صفحه‌های همزمان"), FieldType::number),
        makeField("enabled", QStringLiteral("فعال"), FieldType::toggle, true),
    };
}

std::vector<Field> syncIntervalFields(const Json& source)
{
    // The range is stated in the label alone; no check is set on this field.
    return {makeField("sync_interval_min", QStringLiteral("دقیقه (۵ تا ۱۰۰۸۰)"), FieldType::number,
                  valueOf(source, "sync_interval_min"), true)};
}

std::vector<Field> redirectFields(const Json& source)
{
    // Starts from the source's present address, since that is the usual origin to redirect from;
    // the target starts empty.
    return {makeField("from_origin", QStringLiteral("از"), FieldType::text, valueOf(source, "base_url"), true),
            makeField("to_origin", QStringLiteral("به"), FieldType::text, Json(), true)};
}

std::vector<Field> moveFields(const Json& source)
{
    // U+2066 and U+2069 isolate the sample address left to right, so its slashes and the closing
    // bracket keep their places inside the Persian label.
    const QString label = QStringLiteral("نشانی جدید (") + QChar(0x2066) + QStringLiteral("https://…") + QChar(0x2069) +
                          QStringLiteral(")");
    // The current address is prefilled for editing, and rewriting the stored items is on unless
    // the user turns it off.
    return {makeField("new_origin", label, FieldType::text, valueOf(source, "base_url"), true),
            makeField("reason", QStringLiteral("دلیل"), FieldType::text),
            makeField("rewrite_items", QStringLiteral("بازنویسی نشانی موارد ذخیره‌شده"), FieldType::toggle, true)};
}

std::optional<SourceConfirmation> moveSourceConfirmation(const Json& source, const Json& values, const Json& preview)
{
    // Guards the second phase: a reply that is missing "dry_run", or has it false or as a text,
    // isn't taken for a preview, so no question is asked and no applying request is built.
    const Json dryRun = valueOf(preview, "dry_run");
    if (!dryRun.is_boolean() || !dryRun.get<bool>())
        return std::nullopt;
    const Json from = valueOf(preview, "from");
    const Json to = valueOf(preview, "to");
    const QString origins = (from.is_null() ? QString() : valueText(from)) + QStringLiteral(" → ") +
                            (to.is_null() ? QString() : valueText(to));
    const Json count = valueOf(preview, "items_to_rewrite");
    SourceConfirmation c;
    c.question = QStringLiteral("انتقال اعمال شود؟");
    // The origins are isolated before the Persian sentence is added, so the arrow keeps pointing
    // from the old to the new address.
    c.body = isolateLtrLines(origins) + QStringLiteral("\n") +
             formatPersianCount(count) +
             QStringLiteral(" مورد بازنویسی می‌شود.");
    c.confirmText = QStringLiteral("انتقال");
    // Starts from the entered values, so {"new_origin": X, "rewrite_items": false} is sent again
    // as the same object plus "apply": true. Values that aren't an object are replaced by an empty
    // one, to which the key can be added.
    Json body = values.is_object() ? values : Json::object();
    body["apply"] = true;
    c.request = SourceRequests::move(valueOf(source, "id"), body);
    return c;
}

std::optional<SourceConfirmation> deleteSourceConfirmation(const Json& source, const Json& preview)
{
    // The count comes from the preview reply, not the row's record, so it is as recent as the
    // request just made.
    const Json count = valueOf(preview, "items");
    SourceConfirmation c;
    c.question = QStringLiteral("«") + recordText(source, "name") + QStringLiteral("» حذف شود؟");
    c.body = formatPersianCount(count) +
             QStringLiteral(" مورد همراه با لینک‌هایشان حذف می‌شود.");
    c.confirmText = QStringLiteral("حذف");
    // "apply" separates this from the preview request, which is sent with no body.
    c.request = SourceRequests::remove(valueOf(source, "id"), Json{{"apply", true}});
    return c;
}
