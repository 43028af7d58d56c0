/*
 * Turns section and banner records into what the editor shows and sends, without touching a
 * widget. Small lookups at the top treat missing, null and unknown values alike for the functions
 * below them. The form builders read a stored record into fields, and the request builders take
 * the entered values back and choose create or edit by whether that record exists. The items
 * functions work on a plain list that the caller holds: read it from a reply, change it, then
 * reduce it to ids for saving.
 */
#include "admin/home/home_model.h"

#include "admin/kit/admin_label.h"
#include "core/base/counts.h"
#include "core/base/digits.h"
#include "core/service/admin_home_api.h"
#include "kit/text/persian.h"

#include <algorithm>

namespace {

// An absent key gives an empty string, which looks the same as an empty label; tableText therefore
// asks knownIn first.
QString labelIn(const std::vector<std::pair<QString, QString>>& table, const QString& key)
{
    for (const auto& [k, label] : table)
        if (k == key)
            return label;
    return QString();
}

// A number, a boolean or null is never known, even if its text would match a key.
bool knownIn(const std::vector<std::pair<QString, QString>>& table, const Json& value)
{
    if (!value.is_string())
        return false;
    const QString key = fromStd(value.get<std::string>());
    return std::any_of(table.begin(), table.end(), [&](const auto& e) { return e.first == key; });
}

// For example, \"hero\" gives its Persian label, \"grid\" is shown as it is, isolated left to
// right, and null is shown as empty text.
QString tableText(const std::vector<std::pair<QString, QString>>& table, const Json& value)
{
    if (knownIn(table, value))
        return labelIn(table, fromStd(value.get<std::string>()));
    return isolateLtrLines(value.is_null() ? Json("") : value);
}

// No record, a record that is not an object and a missing key all read as null, the same as a
// stored null, so callers test for one case.
Json valueOf(const std::optional<Json>& record, const char* key)
{
    if (!record || !record->is_object())
        return Json();
    const auto it = record->find(key);
    return it == record->end() ? Json() : *it;
}

// Only null gives way to the fallback. A stored false or 0 is kept: a hidden section with
// is_active false opens with its toggle off, although the fallback there is true.
Json valueOr(const std::optional<Json>& record, const char* key, Json fallback)
{
    const Json v = valueOf(record, key);
    return v.is_null() ? fallback : v;
}

// A choice field over `table`; a stored text the table lacks becomes one more
// choice (the raw value, isolated) and is where the field starts.
Field choiceField(const char* key, const QString& label, const std::vector<std::pair<QString, QString>>& table,
                  const std::optional<Json>& record, const char* fallback)
{
    Field f = makeField(QString::fromLatin1(key), label, FieldType::choice);
    // This is a copy, so the extra choice added below stays in this one form and out of the shared
    // table.
    f.choices = table;
    const Json stored = valueOf(record, key);
    if (stored.is_string() && !knownIn(table, stored)) {
        const QString raw = fromStd(stored.get<std::string>());
        f.choices.emplace_back(raw, isolateLtrLines(raw));
        f.initial = stored;
    } else {
        // A missing, null or non-string value starts at the fallback, so a new section opens with
        // the kind latest and the layout poster.
        f.initial = stored.is_string() ? stored : Json(fallback);
    }
    return f;
}

} // namespace

const std::vector<std::pair<QString, QString>>& sectionKindLabels()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The same table feeds the form's choices and the text shown for a stored kind.
    static const std::vector<std::pair<QString, QString>> table{
        {QStringLiteral("trending"), QStringLiteral("پرطرفدار روز")},
        {QStringLiteral("popular"), QStringLiteral("محبوب")},
        {QStringLiteral("new"), QStringLiteral("تازه‌ها")},
        {QStringLiteral("latest"), QStringLiteral("جدیدترین")},
        {QStringLiteral("top_rated"), QStringLiteral("بالاترین امتیاز")},
        {QStringLiteral("by_genre"), QStringLiteral("بر اساس ژانر")},
        {QStringLiteral("editorial"), QStringLiteral("دست‌چین")},
    };
    return table;
}

const std::vector<std::pair<QString, QString>>& sectionLayoutLabels()
{
    static const std::vector<std::pair<QString, QString>> table{
        {QStringLiteral("poster"), QStringLiteral("پوستر")},
        {QStringLiteral("wide"), QStringLiteral("عریض")},
        {QStringLiteral("ranked"), QStringLiteral("رتبه‌بندی")},
        {QStringLiteral("hero"), QStringLiteral("ویژه (بزرگ)")},
        {QStringLiteral("list"), QStringLiteral("فهرست")},
    };
    return table;
}

const std::vector<std::pair<QString, QString>>& kindFilterLabels()
{
    static const std::vector<std::pair<QString, QString>> table{
        {QString(), QStringLiteral("هر دو")},
        {QStringLiteral("movie"), QStringLiteral("فیلم")},
        {QStringLiteral("series"), QStringLiteral("سریال")},
    };
    return table;
}

QString sectionKindText(const Json& kind) { return tableText(sectionKindLabels(), kind); }
QString sectionLayoutText(const Json& layout) { return tableText(sectionLayoutLabels(), layout); }

Icon layoutIcon(const Json& layout)
{
    // The icons are matched apart from sectionLayoutLabels, so a layout added to that table shows
    // the carousel until it gets a branch here too. A value that is not a string takes the same
    // way out.
    const QString value = layout.is_string() ? fromStd(layout.get<std::string>()) : QString();
    if (value == QLatin1String("poster"))
        return Icon("view_column");
    if (value == QLatin1String("wide"))
        return Icon("panorama_wide_angle");
    if (value == QLatin1String("ranked"))
        return Icon("format_list_numbered");
    if (value == QLatin1String("hero"))
        return Icon("featured_video");
    if (value == QLatin1String("list"))
        return Icon("list");
    return Icon("view_carousel");
}

bool isActiveRecord(const Json& record)
{
    // The key is tested before the const [] access, which cannot supply a default for a missing
    // one. The comparison is by type as well as value, so 1 or \"true\" counts as hidden.
    return record.is_object() && record.contains("is_active") && record["is_active"] == Json(true);
}

QString positionText(const Json& position)
{
    return QStringLiteral("ترتیب ") + formatPersianCount(position);
}

std::vector<Field> sectionFields(const std::optional<Json>& section)
{
    std::vector<Field> fields;
    fields.push_back(makeField("key", QStringLiteral("کلید"), FieldType::text, valueOf(section, "key"), true));
    fields.push_back(makeField("title", QStringLiteral("عنوان"), FieldType::text, valueOf(section, "title"), true));
    fields.push_back(choiceField("kind", QStringLiteral("محتوا"), sectionKindLabels(), section, "latest"));
    fields.push_back(choiceField("layout", QStringLiteral("چیدمان"), sectionLayoutLabels(), section, "poster"));
    fields.push_back(choiceField("kind_filter", QStringLiteral("نوع"), kindFilterLabels(), section, ""));
    Field genre = makeField("genre_slug", QStringLiteral("نامک ژانر"), FieldType::text, valueOf(section, "genre_slug"));
    genre.check = FieldCheck::slug;
    fields.push_back(genre);
    Field limit = makeField(QStringLiteral("item_limit"), QStringLiteral("تعداد عنوان‌ها (۱ تا ۴۰)"), FieldType::number);
    // The label names the range 1 to 40; a new section, or one with a null limit, starts at 12.
    limit.initial = valueOr(section, "item_limit", 12);
    fields.push_back(limit);
    Field position = makeField(QStringLiteral("position"), QStringLiteral("ترتیب"), FieldType::number);
    position.initial = valueOr(section, "position", 0);
    fields.push_back(position);
    Field active = makeField(QStringLiteral("is_active"), QStringLiteral("نمایش داده شود"), FieldType::toggle);
    active.initial = valueOr(section, "is_active", true);
    fields.push_back(active);
    return fields;
}

ServiceRequest sectionFormRequest(const std::optional<Json>& section, const Json& values)
{
    if (!section)
        return HomeRequests::createSection(values);
    // The id comes from the record the form was opened with, not from the entered values, so
    // changing the key field still edits the same section.
    return HomeRequests::editSection(valueOf(section, "id"), values);
}

std::vector<SectionItem> readSectionItems(const Json& reply)
{
    std::vector<SectionItem> out;
    // A reply that is not an object, or whose items are missing, null or not an array, gives an
    // empty list rather than an error.
    const Json items = reply.is_object() ? reply.value("items", Json::array()) : Json::array();
    if (!items.is_array())
        return out;
    for (const Json& item : items) {
        if (!item.is_object())
            continue;
        const Json id = item.value("id", Json());
        const Json en = item.value("title_en", Json());
        // title_fa is used when title_en is missing or null; an empty title_en is kept as the
        // label. An item without an id stays in the list with an empty one.
        const Json label = en.is_null() ? item.value("title_fa", Json()) : en;
        out.push_back({id.is_null() ? QString() : valueText(id), label.is_null() ? QString() : valueText(label)});
    }
    return out;
}

// The list is taken by value, so a refused move hands back exactly what came in. Moving index 2 of
// A, B, C by −1 gives target 1: C is taken out, leaving A, B, and is put in at 1, giving A, C, B.
std::vector<SectionItem> moveSectionItem(std::vector<SectionItem> items, int index, int delta)
{
    const int count = int(items.size());
    const int target = index + delta;
    if (index < 0 || index >= count || target < 0 || target >= count)
        return items;
    SectionItem moved = items[size_t(index)];
    items.erase(items.begin() + index);
    // `target` is the final index and needs no correction after the erase. Moving index 0 of three
    // by +2 leaves two items and inserts at 2, the end, which is still a valid place.
    items.insert(items.begin() + target, std::move(moved));
    return items;
}

bool addPickedItem(std::vector<SectionItem>& items, const Title& title)
{
    // The id alone decides what is a duplicate; two titles with the same label can both be in the
    // row. A refused title leaves the list untouched, so the caller can skip its redraw.
    if (std::any_of(items.begin(), items.end(), [&](const SectionItem& i) { return i.id == title.id; }))
        return false;
    items.push_back({title.id, title.titleEn.isEmpty() ? kUntitledName : title.titleEn});
    return true;
}

// The order of the ids is the order of the rows, and this is how a move reaches the service.
QStringList sectionItemIds(const std::vector<SectionItem>& items)
{
    QStringList ids;
    for (const SectionItem& i : items)
        ids << i.id;
    return ids;
}

// A kind that sectionKindLabels does not know also counts as filled by the service.
bool isFilledByService(const QString& kind) { return !kind.isEmpty() && kind != QLatin1String("editorial"); }

QString filledByServiceHint(const QString& kind)
{
    // The kind goes through sectionKindText, so an unknown one appears raw between the quotation
    // marks instead of leaving them empty.
    return QStringLiteral("عنوان‌های ردیف «") + sectionKindText(Json(toStd(kind))) +
           QStringLiteral("» را سرویس خودش برمی‌گزیند؛ با «افزودن عنوان» می‌توانید عنوان‌ها را خودتان بچینید.");
}

QString sectionItemCountText(int count) { return formatPersianDigits(count) + QStringLiteral(" عنوان"); }

std::vector<Field> bannerFields(const std::optional<Json>& banner, const QString& titleId, const QString& headline)
{
    std::vector<Field> fields;
    // An empty seed becomes null, not an empty text, so a plain new banner starts these fields the
    // same way as its other unset ones. A stored value wins over the seed, because valueOr turns
    // to it only on null.
    const Json givenHeadline = headline.isEmpty() ? Json() : Json(toStd(headline));
    const Json givenTitle = titleId.isEmpty() ? Json() : Json(toStd(titleId));
    fields.push_back(makeField("headline", QStringLiteral("تیتر"), FieldType::text, valueOr(banner, "headline", givenHeadline), true));
    fields.push_back(makeField("subtext", QStringLiteral("زیرتیتر"), FieldType::text, valueOf(banner, "subtext")));
    Field image = makeField("image_url", QStringLiteral("نشانی تصویر"), FieldType::text, valueOf(banner, "image_url"), true);
    image.check = FieldCheck::imageAddress;
    fields.push_back(image);
    Field mobileImage = makeField("mobile_image_url", QStringLiteral("نشانی تصویر موبایل"), FieldType::text, valueOf(banner, "mobile_image_url"));
    mobileImage.check = FieldCheck::imageAddress;
    fields.push_back(mobileImage);
    fields.push_back(makeField("title_id", QStringLiteral("شناسهٔ عنوان"), FieldType::text, valueOr(banner, "title_id", givenTitle)));
    fields.push_back(makeField("cta_label", QStringLiteral("متن دکمه"), FieldType::text, valueOf(banner, "cta_label")));
    fields.push_back(makeField("cta_href", QStringLiteral("لینک دکمه"), FieldType::text, valueOf(banner, "cta_href")));
    Field position = makeField(QStringLiteral("position"), QStringLiteral("ترتیب"), FieldType::number);
    position.initial = valueOr(banner, "position", 0);
    fields.push_back(position);
    Field active = makeField(QStringLiteral("is_active"), QStringLiteral("نمایش داده شود"), FieldType::toggle);
    active.initial = valueOr(banner, "is_active", true);
    fields.push_back(active);
    Field starts = makeField("starts_at", QStringLiteral("شروع نمایش"), FieldType::text, valueOf(banner, "starts_at"));
    // The sample is isolated left to right so that the Persian text around it does not reorder its
    // parts. The dates themselves are edited as plain text, as stored.
    starts.hint = QStringLiteral("قالب RFC 3339، مثل ") + isolateLtr(QStringLiteral("2026-01-31T00:00:00Z"));
    fields.push_back(starts);
    fields.push_back(makeField("ends_at", QStringLiteral("پایان نمایش"), FieldType::text, valueOf(banner, "ends_at")));
    return fields;
}

ServiceRequest bannerFormRequest(const std::optional<Json>& banner, const Json& values)
{
    // Same split as in sectionFormRequest. A banner seeded from a picked title has no record and
    // is therefore created.
    if (!banner)
        return HomeRequests::createBanner(values);
    return HomeRequests::editBanner(valueOf(banner, "id"), values);
}

std::pair<QString, QString> bannerSeedOf(const Title& title)
{
    // Uses the same fallback name as addPickedItem, so a title without an English name is called
    // the same in a banner and in a section.
    return {title.id, title.titleEn.isEmpty() ? kUntitledName : title.titleEn};
}

QStringList bannerDateFacts(const Json& banner)
{
    QStringList facts;
    if (!banner.is_object())
        return facts;
    // The two dates are read independently: a banner with just an end gives one fact, with both
    // the start comes first, and with neither the list is empty.
    const QString start = dateTimeText(banner.value("starts_at", Json()));
    const QString end = dateTimeText(banner.value("ends_at", Json()));
    if (!start.isEmpty())
        facts << QStringLiteral("از ") + start;
    if (!end.isEmpty())
        facts << QStringLiteral("تا ") + end;
    return facts;
}
