/*
 * Turns the title's JSON records into the texts, form fields and requests of the editor, without
 * touching a widget. Most values become text through asText(), where null gives an empty string.
 * The edit form is a round trip: editTitleFieldList() supplies the initial values,
 * editTitleChanges() compares the submitted ones with them as text, and editTitleRequest() builds
 * a request only from what differs. The unlock form works as a similar pair, joined by the key
 * "field". The label tables are built once and serve both for display and for form choices.
 */
#include "admin/title_editor/title_editor_model.h"

#include "admin/kit/admin_label.h"
#include "core/base/counts.h"
#include "core/base/digits.h"
#include "core/models/models_json.h"
#include "core/service/admin_api.h"
#include "kit/text/persian.h"

#include <cmath>

namespace {
// A value "as text": nothing for a missing or null value, else its text form.
QString asText(const Json& value) { return value.is_null() ? QString() : valueText(value); }

// A real that holds a whole number becomes that integer, so the form shows
// 1234567 rather than 1234567.0 and an untouched number reads back the same.
Json wholeNumberOf(const Json& value)
{
    if (!value.is_number_float())
        return value;
    const double v = value.get<double>();
    // NaN, infinities and fractions such as 7.5 are returned as they came. The bound lies just
    // under 2^53 (about 9.007e15), up to which a double holds every integer exactly, so the cast
    // below neither rounds nor overflows.
    if (!std::isfinite(v) || std::trunc(v) != v || std::fabs(v) >= 9.0e15)
        return value;
    return Json(qint64(v));
}

// The key is read as Latin-1. A field made without an initial value holds null, which
// editFieldText() turns into an empty text.
Field makeField(const char* key, const QString& label, FieldType type, Json initial = Json())
{
    Field f;
    f.key = QString::fromLatin1(key);
    f.label = label;
    f.type = type;
    f.initial = std::move(initial);
    return f;
}
} // namespace

const std::vector<std::pair<QString, QString>>& lockedFieldLabels()
{
    // Built on the first call and returned by reference, so callers can hold on to it. The keys
    // overview and overview_fa share one label, so a label does not identify its key.
    static const std::vector<std::pair<QString, QString>> labels{
        {QStringLiteral("title_en"), QStringLiteral("عنوان انگلیسی")},
        {QStringLiteral("title_fa"), QStringLiteral("عنوان فارسی")},
        {QStringLiteral("overview"), QStringLiteral("خلاصهٔ داستان")},
        {QStringLiteral("overview_fa"), QStringLiteral("خلاصهٔ داستان")},
        {QStringLiteral("year"), QStringLiteral("سال")},
        {QStringLiteral("imdb_id"), QStringLiteral("شناسهٔ IMDb")},
        {QStringLiteral("poster_url"), QStringLiteral("پوستر")},
        {QStringLiteral("duration_minutes"), QStringLiteral("مدت زمان")},
        {QStringLiteral("genres"), QStringLiteral("ژانر‌ها")},
        {QStringLiteral("qualities"), QStringLiteral("کیفیت\u200Cها")},
        {QStringLiteral("countries"), QStringLiteral("کشورها")},
        {QStringLiteral("director"), QStringLiteral("کارگردان")},
        {QStringLiteral("writers"), QStringLiteral("نویسندگان")},
        {QStringLiteral("cast"), QStringLiteral("بازیگران")},
        {QStringLiteral("tagline"), QStringLiteral("شعار تبلیغاتی")},
        {QStringLiteral("trailer_url"), QStringLiteral("تریلر")},
        {QStringLiteral("imdb_votes"), QStringLiteral("رأی\u200Cهای IMDb")},
        {QStringLiteral("has_dubbed"), QStringLiteral("دوبله")},
        {QStringLiteral("has_subtitle"), QStringLiteral("زیرنویس")},
        {QStringLiteral("is_active"), QStringLiteral("وضعیت نمایش")},
    };
    return labels;
}

QString lockedFieldLabel(const QString& key)
{
    for (const auto& [k, label] : lockedFieldLabels())
        if (k == key)
            return label;
    return isolateLtrLines(key);
}

QStringList lockedKeys(const Json& adminRecord)
{
    QStringList keys;
    const Json& locked = memberOf(adminRecord, "admin_locked");
    // Anything but a list counts as no locks; the view then leaves out the locked panel and hides
    // the unlock button.
    if (!locked.is_array())
        return keys;
    for (const Json& k : locked)
        keys << asText(k);
    return keys;
}

QString adminTitleName(const Json& title)
{
    // The Persian name stays bare: its letters give the whole name its
    // right-to-left direction even where the name is isolated again (two
    // isolates alone would read left to right, the Persian name at the far
    // end, wrapped through its middle).
    QStringList parts;
    const QString persian = asText(memberOf(title, "title_fa"));
    if (!persian.isEmpty())
        parts << persian;
    const QString english = asText(memberOf(title, "title_en"));
    if (!english.isEmpty())
        parts << isolateText(english);
    // Only names that exist were added, so a single name gets no stray space and a title with
    // neither gives an empty text.
    return parts.join(QLatin1Char(' '));
}

QString titleSeedName(const Json& title)
{
    // Only a null title_en falls back to title_fa. The header uses this one seed for both the
    // backdrop colour and the thumbnail.
    const Json& en = memberOf(title, "title_en");
    return asText(en.is_null() ? memberOf(title, "title_fa") : en);
}

std::vector<Json> objectsOf(const Json& record, const char* key)
{
    const QList<Json> list = readObjectList(memberOf(record, key));
    return std::vector<Json>(list.begin(), list.end());
}

std::vector<Field> editTitleFieldList(const Json& adminRecord)
{
    // Strings and lists pass through wholeNumberOf() unchanged; only reals with a whole value are
    // altered.
    auto initial = [&](const char* key) { return wholeNumberOf(memberOf(adminRecord, key)); };
    // Each key is both the member read from the record and the name under which editTitleChanges()
    // reports a change, so the two must stay equal.
    return {
        makeField("title_fa", QStringLiteral("عنوان فارسی"), FieldType::text, initial("title_fa")),
        makeField("overview", QStringLiteral("خلاصهٔ داستان"), FieldType::multiline, initial("overview")),
        makeField("year", QStringLiteral("سال"), FieldType::number, initial("year")),
        makeField("director", QStringLiteral("کارگردان"), FieldType::text, initial("director")),
        makeField("writers", QStringLiteral("نویسندگان"), FieldType::list, initial("writers")),
        makeField("cast", QStringLiteral("بازیگران"), FieldType::list, initial("cast")),
        makeField("tagline", QStringLiteral("شعار تبلیغاتی"), FieldType::text, initial("tagline")),
        makeField("trailer_url", QStringLiteral("نشانی تریلر"), FieldType::text, initial("trailer_url")),
        makeField("imdb_votes", QStringLiteral("رأی\u200Cهای IMDb"), FieldType::number, initial("imdb_votes")),
    };
}

QString editFieldText(const Json& value)
{
    // The list ["A", "B"] becomes "A, B". An empty list and null both give an empty text, so going
    // from one to the other is not a change.
    if (value.is_array()) {
        QStringList parts;
        for (const Json& e : value)
            parts << asText(e);
        return parts.join(QStringLiteral(", "));
    }
    return asText(value);
}

Json editTitleChanges(const std::vector<Field>& fields, const Json& values)
{
    Json changes = Json::object();
    // Values that are not an object yield no changes, and so no request.
    if (!values.is_object())
        return changes;
    for (const auto& [key, value] : values.items()) {
        // Stays null for a key that matches no field, so such an entry counts as changed as soon
        // as its text is not empty.
        Json initial;
        for (const Field& f : fields)
            if (toStd(f.key) == key)
                initial = f.initial;
        // The comparison is on text because a form value may differ in type from the record's:
        // 2019 and "2019" are equal here. What goes into the changes is the submitted value
        // itself, not its text, so an initial 2019 with a submitted 2020 gives {"year": 2020}.
        if (editFieldText(value) != editFieldText(initial))
            changes[key] = value;
    }
    return changes;
}

std::optional<ServiceRequest> editTitleRequest(const QString& titleId, const Json& adminRecord, const Json& values)
{
    // The initial values come from the record passed in, so a value counts as changed only against
    // that record.
    Json changes = editTitleChanges(editTitleFieldList(adminRecord), values);
    if (changes.empty())
        return std::nullopt;
    return AdminTitleRequests::editTitle(titleId, std::move(changes));
}

std::vector<Field> unlockFieldList(const Json& adminRecord)
{
    Field f = makeField("field", QStringLiteral("فیلد"), FieldType::choice, Json(""));
    f.choices.emplace_back(QString(), QStringLiteral("همهٔ فیلد‌ها"));
    // Adds one choice per locked key, in the record's order; without locks, the choice for all
    // fields is the only one.
    for (const QString& key : lockedKeys(adminRecord))
        f.choices.emplace_back(key, lockedFieldLabel(key));
    return {f};
}

ServiceRequest unlockTitleRequest(const QString& titleId, const Json& values)
{
    QStringList fields;
    const Json& chosen = memberOf(values, "field");
    // The list sent has at most one entry: the chosen key, or nothing when the form gave null.
    if (!chosen.is_null())
        fields << asText(chosen);
    return AdminTitleRequests::unlockTitle(titleId, fields);
}

QString genreChipLabel(const QString& name, const QStringList& allNames)
{
    const QString label = genreLabel(name);
    // The count is expected to include the name itself, so 1 means the label is unique and 2 or
    // more means it is shared. If names A and B both have the label L, their chips read "L (A)"
    // and "L (B)".
    int sharing = 0;
    for (const QString& other : allNames)
        if (genreLabel(other) == label)
            ++sharing;
    if (sharing >= 2)
        return label + QStringLiteral(" (") + isolateText(name) + QLatin1Char(')');
    return label;
}

Json genreIdsOf(const Json& publicRecord)
{
    Json ids = Json::array();
    for (const Json& g : objectsOf(publicRecord, "genres"))
        ids.push_back(memberOf(g, "id"));
    return ids;
}

Json toggledGenre(const Json& selection, const Json& id)
{
    // Builds a new list and leaves the given selection as it was. With [3, 7], tapping 5 gives [3,
    // 7, 5] and tapping 3 gives [7]. A selection that is not a list counts as empty, and an id
    // present twice is removed in both places.
    Json out = Json::array();
    bool found = false;
    if (selection.is_array())
        for (const Json& s : selection) {
            if (s == id)
                found = true;
            else
                out.push_back(s);
        }
    if (!found)
        out.push_back(id);
    return out;
}

const std::vector<std::pair<QString, QString>>& linkKindLabels()
{
    // Both linkRowTitle() and the add-link form read this table, so a kind added here appears in
    // both, in this order.
    static const std::vector<std::pair<QString, QString>> labels{
        {QStringLiteral("softsub"), QStringLiteral("زیرنویس جدا")},
        {QStringLiteral("subbed"), QStringLiteral("زیرنویس چسبیده")},
        {QStringLiteral("dubbed"), QStringLiteral("دوبله")},
        {QStringLiteral("raw"), QStringLiteral("زبان اصلی")},
        {QStringLiteral("trailer"), QStringLiteral("تریلر")},
    };
    return labels;
}

QString linkSizeText(const Json& size)
{
    QString text = asText(size);
    // The units are matched in capitals only; other spellings stay as they are. "700 MB" becomes
    // "۷۰۰ مگابایت".
    text.replace(QStringLiteral("GB"), QStringLiteral("گیگابایت"));
    text.replace(QStringLiteral("MB"), QStringLiteral("مگابایت"));
    return formatPersianDigits(text);
}

QString linkRowTitle(const Json& link)
{
    const QString kind = asText(memberOf(link, "kind"));
    QString kindText;
    for (const auto& [k, label] : linkKindLabels())
        if (k == kind)
            kindText = label;
    // A kind outside the table is shown by its raw key, so the row still says what the record
    // holds.
    if (kindText.isEmpty())
        kindText = isolateLtrLines(kind);
    QStringList parts{kindText};
    for (const char* key : {"resolution", "quality"}) {
        const QString text = asText(memberOf(link, key));
        if (!text.isEmpty())
            parts << isolateLtrLines(text);
    }
    parts << linkSizeText(memberOf(link, "size"));
    // A null QString equals an empty one, so this drops every empty part before the separators go
    // in. A dubbed 1080p link of "2 GB" without a quality reads "دوبله · 1080p · ۲ گیگابایت".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

QColor linkIconColour(const Json& link) { return toneColor(toneOfStatus(memberOf(link, "status"))); }

QString seasonEpisodeText(const Json& season, const Json& episode)
{
    return QStringLiteral("فصل ") + formatPersianCount(season) + QStringLiteral("، قسمت ") +
           formatPersianCount(episode);
}

QString episodeRowTitle(const Json& episode)
{
    QString title = seasonEpisodeText(memberOf(episode, "season"), memberOf(episode, "episode"));
    const QString name = asText(memberOf(episode, "title"));
    if (!name.isEmpty())
        title += QStringLiteral(" · ") + isolateText(name);
    return title;
}

std::vector<Field> addTitleLinkFields()
{
    // The address is the one required field of this form, and also the one that is checked.
    Field url = makeField("url", QStringLiteral("نشانی (URL)"), FieldType::text);
    url.required = true;
    url.check = FieldCheck::webAddress;
    Field kind = makeField("kind", QStringLiteral("نوع"), FieldType::choice);
    kind.choices = linkKindLabels();
    Field resolution = makeField("resolution", QStringLiteral("وضوح تصویر"), FieldType::text);
    resolution.hint = QStringLiteral("مثلاً 1080p");
    Field quality = makeField("quality", QStringLiteral("کیفیت"), FieldType::text);
    quality.hint = QStringLiteral("مثلاً WEB-DL");
    return {url, kind, resolution, quality};
}

std::vector<Field> editEpisodeFields(const std::optional<Json>& episode)
{
    // Stands in for a missing episode. It must live as long as the references taken from it below.
    const Json none;
    const Json& e = episode ? *episode : none;
    const Json& season = memberOf(e, "season");
    // A null season starts at 1, for a new episode as well as for a record without one. The
    // episode number has no such default and must be typed.
    Field s = makeField("season", QStringLiteral("فصل"), FieldType::number, season.is_null() ? Json(1) : wholeNumberOf(season));
    s.required = true;
    Field n = makeField("episode", QStringLiteral("قسمت"), FieldType::number, wholeNumberOf(memberOf(e, "episode")));
    n.required = true;
    Field released = makeField("released_at", QStringLiteral("تاریخ انتشار"), FieldType::text);
    // The two escapes are the left-to-right isolate and its end, which keep the date in order
    // inside the Persian sentence.
    released.hint = QStringLiteral("قالب RFC 3339، مثل \u20662026-01-31T00:00:00Z\u2069");
    // The record holds the name under "title" while the form submits it as "title_fa"; the image
    // address has the same key on both sides.
    return {s, n, makeField("title_fa", QStringLiteral("عنوان"), FieldType::text, memberOf(e, "title")),
            makeField("poster_url", QStringLiteral("نشانی تصویر"), FieldType::text, memberOf(e, "poster_url")), released};
}

// Gives other files the null-to-empty rule of asText(); they use it for names, addresses and the
// synopsis as well as for ids.
QString idText(const Json& id) { return asText(id); }
