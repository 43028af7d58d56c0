// The administration forms refuse, before anything is sent, what the service
// would store and show wrongly: a sign in a count, year, duration, limit or
// position, a link or banner image that is not a web address, a slug with
// spaces or address signs.
#include "admin/blog/blog_model.h"
#include "admin/crawler/crawl_model.h"
#include "admin/genres/genre_model.h"
#include "admin/home/home_model.h"
#include "admin/sources/source_model.h"
#include "admin/title_editor/title_editor_model.h"
#include "admin/titles/admin_titles_page.h"
#include "kit/forms/form_values.h"

#include <QtTest>

namespace {
using FieldList = std::vector<Field>;

// The form's values with `typed` in the field under `key` and every other
// field at its initial value, as the dialog collects them.
FormValues submitWith(const FieldList& fields, const QString& key, const QString& typed, bool keepEmpty = false)
{
    // Starting from the initial values means a form opened on an existing item is submitted with
    // that item's data, and a refusal can be traced to the one text put in below.
    FormInputs inputs = FormInputs::initial(fields);
    // insert() replaces the initial text under the key, so in the "title year" row the 1999 taken
    // from the title gives way to what is typed, for example "-1999".
    inputs.texts.insert(key, typed);
    // Required fields the row does not test hold something valid.
    for (const Field& f : fields) {
        // The tested field is skipped even when its text is empty, so a row can also submit a
        // blank. Optional fields stay as they are, and a required text of nothing but spaces
        // counts as empty and is filled.
        if (f.key == key || !f.required || !inputs.texts.value(f.key).trimmed().isEmpty())
            continue;
        // A filler has to pass the checks of its own field. Otherwise errorKey could name that
        // field, and the comparison with the tested key would fail for a reason the row is not
        // about.
        const bool address = f.check == FieldCheck::webAddress || f.check == FieldCheck::imageAddress;
        inputs.texts.insert(f.key, f.type == FieldType::number ? QStringLiteral("1")
                                   : address                  ? QStringLiteral("https://img.example/a.jpg")
                                                              : QStringLiteral("x"));
    }
    return collectFormValues(fields, inputs, keepEmpty);
}

// Gives an empty string when no field has the key. numberFieldsRefuseASign() asserts on that
// first, so a misspelled key in a row is reported as such and not as a wrong message.
QString labelOf(const FieldList& fields, const QString& key)
{
    for (const Field& f : fields)
        if (f.key == key)
            return f.label;
    return QString();
}
} // namespace

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, which has to know the
// vector type. The macro must stand at global scope, hence its place after the unnamed namespace
// and before the test class.
Q_DECLARE_METATYPE(FieldList)

class TestAdminFormChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberFieldsRefuseASign_data()
    {
        QTest::addColumn<FieldList>("fields");
        QTest::addColumn<QString>("key");
        // Gives the two title rows fields that already hold numbers, while the forms built from
        // std::nullopt have no existing item behind them. The sign rule has to hold in both
        // situations.
        const Json title{{"id", "t01"}, {"year", 1999}, {"imdb_votes", 10}};
        QTest::newRow("title year") << editTitleFieldList(title) << QStringLiteral("year");
        QTest::newRow("title votes") << editTitleFieldList(title) << QStringLiteral("imdb_votes");
        QTest::newRow("new title duration") << createTitleFields() << QStringLiteral("duration_minutes");
        QTest::newRow("episode number") << editEpisodeFields(std::nullopt) << QStringLiteral("episode");
        QTest::newRow("sealing limit") << crawlJobSpec(QStringLiteral("seal"))->fields << QStringLiteral("limit");
        QTest::newRow("row item limit") << sectionFields(std::nullopt) << QStringLiteral("item_limit");
        QTest::newRow("banner position") << bannerFields(std::nullopt) << QStringLiteral("position");
        QTest::newRow("sync interval") << syncIntervalFields(Json{{"sync_interval_min", 60}})
                                       << QStringLiteral("sync_interval_min");
        QTest::newRow("pages at once") << newSourceFields() << QStringLiteral("detail_concurrency");
    }
    void numberFieldsRefuseASign()
    {
        QFETCH(FieldList, fields);
        QFETCH(QString, key);
        const QString label = labelOf(fields, key);
        QVERIFY(!label.isEmpty());
        // Covers a minus before Latin digits, a minus before Persian digits and a plus. The plus
        // matters because an ordinary integer conversion would accept "+5" as 5.
        for (const QString& typed : {QStringLiteral("-1999"), QStringLiteral("-۹۰"), QStringLiteral("+5")}) {
            const FormValues refused = submitWith(fields, key, typed);
            QCOMPARE(refused.errorKey, key);
            QCOMPARE(refused.error, QStringLiteral("«") + label + QStringLiteral("» باید عدد صحیح بدون علامت باشد."));
        }
        // The same field must still accept an unsigned number, typed here in Persian digits and
        // sent as the JSON number 1999, not as a string. Every row goes through this, so an upper
        // bound below 1999 on one of these fields would fail here.
        const FormValues sent = submitWith(fields, key, QStringLiteral("۱۹۹۹"));
        QVERIFY2(sent.ok(), qPrintable(sent.error));
        // value() with a null default turns a key left out of the result into a failed comparison
        // instead of an exception.
        QCOMPARE(sent.values.value(toStd(key), Json()), Json(1999));
    }

    void addressesAndSlugs_data()
    {
        QTest::addColumn<FieldList>("fields");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        // Tells whether the form accepts the text. True rows expect the typed text back unchanged,
        // false rows expect an error on the tested field.
        QTest::addColumn<bool>("sent");
        const FieldList link = addTitleLinkFields();
        QTest::newRow("link without a scheme") << link << "url" << "cdn.example/x.mp4" << false;
        QTest::newRow("link of a page") << link << "url" << "javascript:void(0)" << false;
        QTest::newRow("link") << link << "url" << "https://cdn.example/x.mp4" << true;
        const FieldList banner = bannerFields(std::nullopt);
        QTest::newRow("banner image name") << banner << "image_url" << "banner.jpg" << false;
        QTest::newRow("banner image") << banner << "image_url" << "https://img.example/b.jpg" << true;
        // An image field also takes a path beginning with a slash, although it has no scheme. The
        // bare name "banner.jpg" above has neither and is refused.
        QTest::newRow("banner image of the service") << banner << "image_url" << "/api/v1/image?ref=b1" << true;
        QTest::newRow("banner mobile image") << banner << "mobile_image_url" << "file:///etc/passwd" << false;
        const FieldList post = blogPostFields(std::nullopt);
        QTest::newRow("blog slug with spaces") << post << "slug" << "hello world" << false;
        QTest::newRow("blog slug with a slash") << post << "slug" << "2026/hello" << false;
        QTest::newRow("blog slug with a query") << post << "slug" << "hello?x=1" << false;
        QTest::newRow("blog slug with a fragment") << post << "slug" << "hello#top" << false;
        QTest::newRow("blog slug") << post << "slug" << "hello-quorvane" << true;
        QTest::newRow("genre slug") << genreFields(std::nullopt) << "slug" << "sci fi" << false;
        QTest::newRow("source slug") << newSourceFields() << "slug" << "film/baz" << false;
        // A genre's slug typed into a home row follows the same rule as a slug being created: the
        // hyphen passes, the space in the next row does not.
        QTest::newRow("row genre") << sectionFields(std::nullopt) << "genre_slug" << "neo-noir" << true;
        QTest::newRow("row genre with a space") << sectionFields(std::nullopt) << "genre_slug" << "neo noir" << false;
    }
    void addressesAndSlugs()
    {
        QFETCH(FieldList, fields);
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(bool, sent);
        const FormValues values = submitWith(fields, key, typed);
        if (sent) {
            QVERIFY2(values.ok(), qPrintable(values.error));
            // The value must leave the form exactly as typed. A check that quietly rewrote the
            // address or slug would pass ok() and fail here.
            QCOMPARE(values.values.value(toStd(key), Json()), Json(toStd(typed)));
            return;
        }
        QCOMPARE(values.errorKey, key);
        // Only the quoted label and the space after it are compared, because the rows go through
        // different checks and the rest of the sentence may differ between them.
        QVERIFY(values.error.startsWith(QStringLiteral("«") + labelOf(fields, key) + QStringLiteral("» ")));
    }

    void existingBannerOpensAndSavesUnchanged()
    {
        // A banner whose picture the service keeps at its own path is saved as it is.
        const Json banner{{"id", "b1"}, {"headline", "تیتر"}, {"image_url", "/api/v1/image?ref=b1"}, {"position", 2}};
        const FieldList fields = bannerFields(banner);
        // No text is replaced here, so what is collected is what the fields took from the banner
        // itself. Passing true for keepEmpty sets this apart from the rows above, which leave it
        // at false.
        const FormValues values = collectFormValues(fields, FormInputs::initial(fields), true);
        QVERIFY2(values.ok(), qPrintable(values.error));
    }
};

QTEST_MAIN(TestAdminFormChecks)
#include "tst_admin_form_checks.moc"
