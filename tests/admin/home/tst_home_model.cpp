// The home-page editor's, genres' and blog's forms and texts without a
// service: what the section, banner, genre and post forms send (new, edited
// untouched, cleared, with values the choices do not know), the labels and
// icons of kinds and layouts, the items editor's working list and the
// banner rows' date facts.
#include "admin/blog/blog_model.h"
#include "admin/genres/genre_model.h"
#include "admin/home/home_model.h"
#include "kit/forms/form_values.h"
#include "kit/text/persian.h"

#include <QtTest>

// Data-driven checks of the pure functions between stored records, form fields, request bodies and
// display texts. The form tests share one path: a record, or none for a new one, yields a field
// list, a helper lays typed input over the initial values and collects them, and most results go
// on to a request builder whose method and path are compared. Requests are only inspected. The
// remaining tests feed small JSON records to label, list and date functions, including values of
// the wrong type. Json is declared as a metatype so that it can be a test-table column and be
// fetched again.
Q_DECLARE_METATYPE(Json)

namespace {
// What the form sends when the inputs hold `typed` (key → text or selection) over their initial values.
FormValues submitted(const std::vector<Field>& fields, const Json& typed, bool keepEmpty)
{
    // Starting from the initial inputs makes an empty `typed` object stand for a form the user
    // never touched.
    FormInputs inputs = FormInputs::initial(fields);
    for (const auto& [key, value] : typed.items()) {
        const QString k = fromStd(key);
        // The initial inputs decide where a typed value belongs: a key already among the texts is
        // stored as text, any other key becomes a selection. Text values must therefore be JSON
        // strings even for number fields, as in {"item_limit", ""}, while a selection keeps its
        // JSON type.
        if (inputs.texts.contains(k))
            inputs.texts.insert(k, fromStd(value.get<std::string>()));
        else
            inputs.selections.insert(k, value);
    }
    // With keepEmpty an emptied text or choice is collected as ""; without it the key is left out.
    // The section and banner tests pass true for an edit and false for a new record.
    return collectFormValues(fields, inputs, keepEmpty);
}

// U+2066 and U+2069 open and close a left-to-right isolate, which keeps a Latin word from
// disturbing the order of the right-to-left text around it.
const QChar kLri(0x2066);
const QChar kPdi(0x2069);

// Ten keys for nine form fields: the id is not a field, so it must appear in the request path and
// never in an expected body.
const Json kSection{{"id", "s7"}, {"key", "drama"}, {"title", "درام"}, {"kind", "by_genre"}, {"layout", "wide"},
                    {"kind_filter", "series"}, {"genre_slug", "drama"}, {"item_limit", 10}, {"position", 3},
                    {"is_active", true}};

// Builds a list whose names follow from the ids, so "a" becomes {"a", "Title a"} and a test need
// only compare ids.
std::vector<SectionItem> pairs(std::initializer_list<const char*> ids)
{
    std::vector<SectionItem> out;
    for (const char* id : ids)
        out.push_back({QString::fromLatin1(id), QStringLiteral("Title ") + QString::fromLatin1(id)});
    return out;
}

// Goes through readTitle, so the tests get a Title as parsed from JSON. An empty string stands for
// a name the title lacks.
Title titleNamed(const char* id, const char* en, const char* fa)
{
    return readTitle(Json{{"id", id}, {"title_en", en}, {"title_fa", fa}, {"kind", "movie"}});
}
} // namespace

class TestHomeModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sectionFormSends_data()
    {
        QTest::addColumn<Json>("section");   // null: a new section
        QTest::addColumn<Json>("typed");
        QTest::addColumn<Json>("body");
        // Kind, layout, limit, position and the active flag come from the form's defaults. The
        // kind filter and genre slug are empty, and a new section leaves them out.
        QTest::newRow("new, key and title only")
            << Json() << Json{{"key", "k1"}, {"title", "ردیف"}}
            << Json{{"key", "k1"}, {"title", "ردیف"}, {"kind", "latest"}, {"layout", "poster"}, {"item_limit", 12},
                    {"position", 0}, {"is_active", true}};
        QTest::newRow("edit, slug cleared and both kinds")
            << kSection << Json{{"genre_slug", ""}, {"kind_filter", ""}}
            << Json{{"key", "drama"}, {"title", "درام"}, {"kind", "by_genre"}, {"layout", "wide"}, {"kind_filter", ""},
                    {"genre_slug", ""}, {"item_limit", 10}, {"position", 3}, {"is_active", true}};
        // Numbers differ from texts here: even with empties kept, an emptied number has no value
        // to send and its key disappears. The single blank in position shows that whitespace
        // counts as empty.
        QTest::newRow("edit, numbers emptied are left out")
            << kSection << Json{{"item_limit", ""}, {"position", " "}}
            << Json{{"key", "drama"}, {"title", "درام"}, {"kind", "by_genre"}, {"layout", "wide"},
                    {"kind_filter", "series"}, {"genre_slug", "drama"}, {"is_active", true}};
        // The form must not replace a stored kind, layout or filter it does not recognise with a
        // default, or merely saving would change the record. The missing genre_slug comes out as
        // "", and the stored false survives although the flag defaults to true.
        QTest::newRow("untouched edit keeps values the choices lack")
            << Json{{"id", "hs-anime"}, {"key", "anime"}, {"title", "انیمه"}, {"kind", "seasonal"},
                    {"layout", "spotlight"}, {"kind_filter", "anime"}, {"item_limit", 6}, {"position", 20},
                    {"is_active", false}}
            << Json::object()
            << Json{{"key", "anime"}, {"title", "انیمه"}, {"kind", "seasonal"}, {"layout", "spotlight"},
                    {"kind_filter", "anime"}, {"genre_slug", ""}, {"item_limit", 6}, {"position", 20},
                    {"is_active", false}};
        // The record also lacks layout, limit, position and flag, so an edit falls back to the
        // same defaults as a new section: poster, 12, 0 and true.
        QTest::newRow("unknown kind can still be changed to a known one")
            << Json{{"id", "x"}, {"key", "x"}, {"title", "x"}, {"kind", "seasonal"}} << Json{{"kind", "popular"}}
            << Json{{"key", "x"}, {"title", "x"}, {"kind", "popular"}, {"layout", "poster"}, {"kind_filter", ""},
                    {"genre_slug", ""}, {"item_limit", 12}, {"position", 0}, {"is_active", true}};
    }
    void sectionFormSends()
    {
        QFETCH(Json, section);
        QFETCH(Json, typed);
        QFETCH(Json, body);
        // A null column means no record, and that one optional then selects the fields, the
        // handling of empties, the method and the path.
        const std::optional<Json> record = section.is_null() ? std::nullopt : std::optional<Json>(section);
        const std::vector<Field> fields = sectionFields(record);
        QCOMPARE(fields.size(), size_t(9));
        const FormValues values = submitted(fields, typed, record.has_value());
        // Checked before the body so that a rejected form reports its own error text instead of a
        // body mismatch.
        QVERIFY2(values.ok(), qPrintable(values.error));
        QCOMPARE(values.values, body);
        const ServiceRequest request = sectionFormRequest(record, values.values);
        QCOMPARE(request.method, record ? QStringLiteral("PATCH") : QStringLiteral("POST"));
        // The id is read only in the branch for a stored record; a null section has no id to
        // convert to a string.
        QCOMPARE(request.path, record ? QStringLiteral("/admin/home/sections/") + fromStd(section["id"].get<std::string>())
                                      : QStringLiteral("/admin/home/sections"));
    }

    void unknownChoicesAreOfferedRawAndIsolated()
    {
        const std::vector<Field> fields = sectionFields(Json{{"kind", "seasonal"}, {"layout", "poster"}});
        // Fields are picked by position here, kind at 2 and layout at 3, so reordering the form
        // means changing these indexes.
        const Field& kind = fields[2];
        QCOMPARE(kind.choices.size(), sectionKindLabels().size() + 1);
        // The unknown value is appended after the known choices. Its first part stays raw because
        // that is what gets sent; only the label carries the isolates.
        QCOMPARE(kind.choices.back().first, QStringLiteral("seasonal"));
        QCOMPARE(kind.choices.back().second, kLri + QStringLiteral("seasonal") + kPdi);
        QCOMPARE(fields[3].choices.size(), sectionLayoutLabels().size());   // a known layout adds nothing
        // A new section's form starts on the defaults.
        const FormInputs start = FormInputs::initial(sectionFields(std::nullopt));
        QCOMPARE(start.selections.value(QStringLiteral("kind")), Json("latest"));
        QCOMPARE(start.selections.value(QStringLiteral("layout")), Json("poster"));
        QCOMPARE(start.selections.value(QStringLiteral("kind_filter")), Json(""));
        // A number field holds its input as text, so the default is "12" here and becomes the
        // number 12 when the form is collected. The switch below is a selection and holds a JSON
        // boolean.
        QCOMPARE(start.texts.value(QStringLiteral("item_limit")), QStringLiteral("12"));
        QCOMPARE(start.selections.value(QStringLiteral("is_active")), Json(true));
    }

    void labelsAndIcons_data()
    {
        QTest::addColumn<Json>("kind");
        QTest::addColumn<Json>("layout");
        QTest::addColumn<QString>("kindText");
        QTest::addColumn<QString>("layoutText");
        QTest::addColumn<QString>("icon");
        QTest::newRow("known") << Json("top_rated") << Json("ranked") << QStringLiteral("بالاترین امتیاز")
                               << QStringLiteral("رتبه‌بندی") << QStringLiteral("format_list_numbered");
        QTest::newRow("new and hero") << Json("new") << Json("hero") << QStringLiteral("تازه‌ها")
                                      << QStringLiteral("ویژه (بزرگ)") << QStringLiteral("featured_video");
        // Values missing from the tables are shown raw inside isolates, and the unknown layout
        // gets a general icon, so neither leaves a row blank.
        QTest::newRow("outside the tables") << Json("curated") << Json("spotlight")
                                            << kLri + QStringLiteral("curated") + kPdi
                                            << kLri + QStringLiteral("spotlight") + kPdi
                                            << QStringLiteral("view_carousel");
    }
    void labelsAndIcons()
    {
        QFETCH(Json, kind);
        QFETCH(Json, layout);
        QFETCH(QString, kindText);
        QFETCH(QString, layoutText);
        QFETCH(QString, icon);
        QCOMPARE(sectionKindText(kind), kindText);
        QCOMPARE(sectionLayoutText(layout), layoutText);
        QCOMPARE(layoutIcon(layout).name, icon);
    }

    void activeAndPosition()
    {
        QVERIFY(isActiveRecord(Json{{"is_active", true}}));
        // Only the JSON value true counts as active; a missing flag and the text "true" both read
        // as inactive.
        QVERIFY(!isActiveRecord(Json::object()));
        QVERIFY(!isActiveRecord(Json{{"is_active", "true"}}));
        QCOMPARE(positionText(Json(12)), QStringLiteral("ترتیب ۱۲"));
        // A null position is shown as zero, in Persian digits like any other number.
        QCOMPARE(positionText(Json()), QStringLiteral("ترتیب ۰"));
    }

    void moveItems_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QStringList>("ids");
        // Index 2 with delta -1 swaps c with its neighbour b, giving a, c, b, d.
        QTest::newRow("third up") << 2 << -1 << QStringList{"a", "c", "b", "d"};
        QTest::newRow("first down") << 0 << 1 << QStringList{"b", "a", "c", "d"};
        // A move whose target falls outside the list, -1 here and 4 in the next row, must return
        // the order unchanged.
        QTest::newRow("first up: unchanged") << 0 << -1 << QStringList{"a", "b", "c", "d"};
        QTest::newRow("last down: unchanged") << 3 << 1 << QStringList{"a", "b", "c", "d"};
    }
    void moveItems()
    {
        QFETCH(int, index);
        QFETCH(int, delta);
        QFETCH(QStringList, ids);
        QCOMPARE(sectionItemIds(::moveSectionItem(pairs({"a", "b", "c", "d"}), index, delta)), ids);
    }

    void itemsReadAndPicked()
    {
        // The middle entry is a bare string, so the reader has to skip entries that are not
        // objects instead of failing on the whole reply.
        const Json reply{{"items", {Json{{"id", "t1"}, {"title_en", "One"}, {"title_fa", "یک"}}, Json("junk"),
                                    Json{{"id", "t2"}, {"title_fa", "دو"}}}}};
        std::vector<SectionItem> items = readSectionItems(reply);
        // The English name wins when present; t2 has none and takes its Persian name.
        QCOMPARE(items, (std::vector<SectionItem>{{"t1", "One"}, {"t2", "دو"}}));
        // Duplicates are judged by id alone: t1 is refused despite its different name, and the
        // list keeps its two entries.
        QVERIFY(!addPickedItem(items, titleNamed("t1", "Other name", "")));   // already listed
        QCOMPARE(items.size(), size_t(2));
        // An empty English name counts as missing, so the picked item is labelled with the Persian
        // one.
        QVERIFY(addPickedItem(items, titleNamed("t9", "", "نه")));
        QCOMPARE(items.back(), (SectionItem{"t9", "نه"}));
        QCOMPARE(sectionItemCountText(0), QStringLiteral("۰ عنوان"));
        // An "items" value that is not an array reads as an empty list.
        QVERIFY(readSectionItems(Json{{"items", "none"}}).empty());
    }

    void bannerFacts_data()
    {
        QTest::addColumn<Json>("banner");
        QTest::addColumn<QStringList>("facts");
        // The expected dates come from the same dateTimeText, so these rows check the prefixes,
        // their order and which facts appear, not how a date is written.
        const QString start = dateTimeText(Json("2026-01-31T10:00:00Z"));
        const QString end = dateTimeText(Json(1767225600));
        QTest::newRow("both") << Json{{"starts_at", "2026-01-31T10:00:00Z"}, {"ends_at", 1767225600}}
                              << QStringList{QStringLiteral("از ") + start, QStringLiteral("تا ") + end};
        QTest::newRow("start only") << Json{{"starts_at", "2026-01-31T10:00:00Z"}}
                                    << QStringList{QStringLiteral("از ") + start};
        QTest::newRow("end only") << Json{{"ends_at", 1767225600}} << QStringList{QStringLiteral("تا ") + end};
        // Text that is no date and a value of the wrong type both yield no fact, just like missing
        // keys.
        QTest::newRow("unreadable") << Json{{"starts_at", "soon"}, {"ends_at", Json::array()}} << QStringList{};
        QTest::newRow("none") << Json::object() << QStringList{};
    }
    void bannerFacts()
    {
        QFETCH(Json, banner);
        QFETCH(QStringList, facts);
        // Since the expectations are built with this function, an empty result would reduce them
        // to bare prefixes; this rules that out for the start date.
        QVERIFY(!dateTimeText(Json("2026-01-31T10:00:00Z")).isEmpty());
        QCOMPARE(::bannerDateFacts(banner), facts);
    }

    void bannerFormSends()
    {
        // New: headline and image only.
        const std::vector<Field> fresh = bannerFields(std::nullopt);
        QCOMPARE(fresh.size(), size_t(11));
        FormValues values = submitted(fresh, Json{{"headline", "تیتر"}, {"image_url", "https://img.example/b.jpg"}}, false);
        QCOMPARE(values.values, (Json{{"headline", "تیتر"}, {"image_url", "https://img.example/b.jpg"}, {"position", 0},
                                      {"is_active", true}}));
        // The image stays required.
        QCOMPARE(submitted(fresh, Json{{"headline", "تیتر"}}, false).errorKey, QStringLiteral("image_url"));
        // An untouched edit sends every empty optional text as "".
        const Json banner{{"id", "b9"}, {"headline", "تیتر"}, {"image_url", "https://img.example/b.jpg"}, {"position", 2}};
        values = submitted(bannerFields(banner), Json::object(), true);
        // The position is the stored 2, while is_active, absent from the record, takes the default
        // true. The id again goes only into the path.
        QCOMPARE(values.values, (Json{{"headline", "تیتر"}, {"subtext", ""}, {"image_url", "https://img.example/b.jpg"},
                                      {"mobile_image_url", ""}, {"title_id", ""}, {"cta_label", ""}, {"cta_href", ""},
                                      {"position", 2}, {"is_active", true}, {"starts_at", ""}, {"ends_at", ""}}));
        const ServiceRequest request = bannerFormRequest(banner, values.values);
        QCOMPARE(request.method, QStringLiteral("PATCH"));
        QCOMPARE(request.path, QStringLiteral("/admin/home/banners/b9"));
        // Picks the tenth of eleven fields by position, so a field inserted before it moves this
        // check. The example date is isolated because it stands in a Persian sentence.
        QCOMPARE(*fresh[9].hint, QStringLiteral("قالب RFC 3339، مثل ") + kLri + QStringLiteral("2026-01-31T00:00:00Z") + kPdi);
    }

    void bannerForATitleWithoutEnglishName()
    {
        const auto [id, name] = bannerSeedOf(titleNamed("t05", "", "سایه‌ها"));
        QCOMPARE(id, QStringLiteral("t05"));
        QCOMPARE(name, QStringLiteral("سایه‌ها"));
        // The seed pair prefills a new banner: the name becomes the headline and the id the
        // title_id. The image stays empty and, being required, must still be typed.
        const FormInputs start = FormInputs::initial(bannerFields(std::nullopt, id, name));
        QCOMPARE(start.texts.value(QStringLiteral("headline")), QStringLiteral("سایه‌ها"));
        QCOMPARE(start.texts.value(QStringLiteral("title_id")), QStringLiteral("t05"));
        QCOMPARE(start.texts.value(QStringLiteral("image_url")), QString());
    }

    void genreRows_data()
    {
        QTest::addColumn<Json>("genre");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fact");   // "" for none
        // A name the table knows is shown in Persian with the stored name as the extra fact. That
        // fact uses U+2068, which takes its direction from the first strong character, not the
        // left-to-right isolate used for section labels.
        QTest::newRow("known English name") << Json{{"name", "Western"}} << QStringLiteral("وسترن")
                                            << QChar(0x2068) + QStringLiteral("Western") + QChar(0x2069);
        QTest::newRow("Persian name") << Json{{"name", "درام"}} << QStringLiteral("درام") << QString();
        // An unknown name serves as the title unchanged and gives no fact, since the fact would
        // only repeat it.
        QTest::newRow("outside the table") << Json{{"name", "Neo-noir"}} << QStringLiteral("Neo-noir") << QString();
    }
    void genreRows()
    {
        QFETCH(Json, genre);
        QFETCH(QString, title);
        QFETCH(QString, fact);
        QCOMPARE(genreRowTitle(genre), title);
        QCOMPARE(genreNameFact(genre).value_or(QString()), fact);
        // The delete question names the genre as the row shows it, so the stored "Western" is
        // asked about by its Persian title.
        QCOMPARE(genreDeleteThing(genre), QStringLiteral("ژانر «") + title + QStringLiteral("»"));
    }

    void genreForms()
    {
        // New without a slug: only the name.
        FormValues values = submitted(genreFields(std::nullopt), Json{{"name", "وسترن"}}, false);
        QCOMPARE(values.values, (Json{{"name", "وسترن"}}));
        QCOMPARE(genreFormRequest(std::nullopt, values.values).path, QStringLiteral("/admin/genres"));
        // Renaming: the name alone, never a slug.
        const Json genre{{"id", 16}, {"name", "Western"}, {"slug", "western"}};
        const std::vector<Field> rename = genreFields(genre);
        // The rename form has a single field, which is why the stored slug cannot reach the body.
        QCOMPARE(rename.size(), size_t(1));
        values = submitted(rename, Json{{"name", "وسترن"}}, false);
        const ServiceRequest request = genreFormRequest(genre, values.values);
        QCOMPARE(request.method, QStringLiteral("PATCH"));
        // The id is a JSON number in this record, unlike the text ids of sections and banners, and
        // must be written into the path as 16.
        QCOMPARE(request.path, QStringLiteral("/admin/genres/16"));
        QCOMPARE(*request.body, (Json{{"name", "وسترن"}}));
    }

    void blogForms()
    {
        // An untouched edit: the stored slug first, then the filled fields and publish.
        const Json post{{"id", "p2"}, {"slug", "subtitle-guide"}, {"title", "راهنما"}, {"excerpt", ""},
                        {"body", "متن"}, {"cover_url", ""}, {"tags", {"راهنما", "پخش"}}, {"is_published", true}};
        // Empties are dropped even though this is an edit, so the blank excerpt and cover_url do
        // not appear in the body below.
        FormValues values = submitted(blogPostFields(post), Json::object(), false);
        ServiceRequest request = blogPostRequest(post, values.values);
        // A stored post is sent with the same POST and path as a new one would be; its id appears
        // nowhere, and the slug in the body is what refers to it.
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.path, QStringLiteral("/admin/blog"));
        // Comparing the dumped text makes the key order as serialized count along with the values.
        // The stored is_published is sent under the key publish.
        QCOMPARE(request.body->dump(), (Json{{"slug", "subtitle-guide"}, {"title", "راهنما"}, {"body", "متن"},
                                             {"tags", {"راهنما", "پخش"}}, {"publish", true}}).dump());
        // A new post: publish starts off; tags split on commas and line breaks.
        const std::vector<Field> fresh = blogPostFields(std::nullopt);
        QCOMPARE(fresh.front().key, QStringLiteral("slug"));
        values = submitted(fresh, Json{{"slug", "new-post"}, {"title", "تازه"}, {"body", "متن"},
                                       {"tags", "یک، دو,سه\nچهار\n\n"}}, false);
        // The Persian comma, the Latin comma and the line break all separate tags. Surrounding
        // blanks are trimmed and the trailing empty lines add no tag, which leaves four.
        QCOMPARE(values.values.dump(), (Json{{"slug", "new-post"}, {"title", "تازه"}, {"body", "متن"},
                                             {"tags", {"یک", "دو", "سه", "چهار"}}, {"publish", false}}).dump());
    }
};

QTEST_MAIN(TestHomeModel)
#include "tst_home_model.moc"
