// The title editor's forms and texts without a service: which edits are
// sent, the unlock bodies, the genre chips, the link and episode rows, the
// link and episode forms, and the new-title form and the list's search.
#include "admin/title_editor/title_editor_model.h"
#include "admin/titles/admin_titles_page.h"
#include "core/service/admin_api.h"
#include "core/base/request_path.h"
#include "kit/forms/form_values.h"
#include "kit/text/persian.h"

#include <QtTest>

// Lets Json be a column type for addColumn and QFETCH. The macro specialises a Qt template, so it
// has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Json)

namespace {
// What the form sends when the inputs hold `typed` (key → text or selection) over their initial values.
FormValues submitted(const std::vector<Field>& fields, const Json& typed, bool keepEmpty)
{
    // Starts from what the form shows when opened, so keys missing from `typed` act like inputs
    // the user never touched.
    FormInputs inputs = FormInputs::initial(fields);
    for (const auto& [key, value] : typed.items()) {
        const QString k = fromStd(key);
        // A key with a text input takes its value as a string, so numbers are written as "2010" in
        // the test data. Any other key goes in as a selection, keeping its Json type.
        if (inputs.texts.contains(k))
            inputs.texts.insert(k, fromStd(value.get<std::string>()));
        else
            inputs.selections.insert(k, value);
    }
    // With keepEmpty, emptied inputs stay in the result, which an edit needs to notice a cleared
    // field. Without it blank inputs are left out, as the new-title and new-link tests expect.
    return collectFormValues(fields, inputs, keepEmpty);
}

// Chosen to hold the awkward cases: a whole number stored as a real, lists of one and of two
// names, and a locked key that has no label.
const Json kRecord{{"title_en", "The Glass Orchard"}, {"title_fa", "باغ شیشه‌ای"}, {"overview", "A story."},
                   {"year", 2010}, {"director", "Lena Hart"}, {"writers", {"Lena Hart", "Omar Reyes"}},
                   {"cast", {"Mara Quill"}}, {"tagline", "Every fruit"}, {"imdb_votes", 1234567.0},
                   {"admin_locked", {"year", "poster_url", "x_custom"}}};
} // namespace

// Nothing here needs a window or a running service: the tests build fields, values and requests
// and compare them as data.
class TestTitleEditorModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editTitleFields_data()
    {
        QTest::addColumn<QString>("stored");   // the stored synopsis
        QTest::addColumn<Json>("typed");
        QTest::addColumn<Json>("sent");   // null: no request
        QTest::newRow("untouched") << QStringLiteral("A story.") << Json::object() << Json();
        // The user typed nothing, yet the trimmed "A story." differs from the stored "A story. ",
        // so the synopsis counts as changed and is sent.
        QTest::newRow("a stored trailing space, trimmed by the form") << QStringLiteral("A story. ") << Json::object()
                                                                      << Json{{"overview", "A story."}};
        // Values are compared by meaning and not as text: the joined names split into the stored
        // list, and "1234567" equals 1234567.0. With no difference left there is no request.
        QTest::newRow("lists and numbers unchanged in text form")
            << QStringLiteral("A story.")
            << Json{{"writers", "Lena Hart,Omar Reyes"}, {"year", "2010"}, {"imdb_votes", "1234567"}} << Json();
        // Clearing means something different for each type: a text is sent as "", a list as [],
        // and an emptied number is not sent at all.
        QTest::newRow("cleared text, list and number") << QStringLiteral("A story.")
                                                       << Json{{"tagline", ""}, {"cast", ""}, {"year", ""}}
                                                       << Json{{"cast", Json::array()}, {"tagline", ""}};
        QTest::newRow("Persian digits in a number") << QStringLiteral("A story.") << Json{{"year", "۲۰۱۱"}}
                                                    << Json{{"year", 2011}};
    }
    void editTitleFields()
    {
        QFETCH(QString, stored);
        QFETCH(Json, typed);
        QFETCH(Json, sent);
        // The shared record is constant, so each row changes its own copy.
        Json record = kRecord;
        record["overview"] = toStd(stored);
        const std::vector<Field> fields = editTitleFieldList(record);
        // A whole number stored as a real is shown as its digits.
        QCOMPARE(initialFieldText(fields[8]), QStringLiteral("1234567"));
        const FormValues values = submitted(fields, typed, true);
        QVERIFY2(values.ok(), qPrintable(values.error));
        const std::optional<ServiceRequest> request = editTitleRequest(QStringLiteral("t01"), record, values.values);
        // A null expectation stands for no request at all, which is not the same as a PATCH with
        // an empty body.
        if (sent.is_null()) {
            QVERIFY(!request);
            return;
        }
        QVERIFY(request);
        QCOMPARE(request->method, QStringLiteral("PATCH"));
        QCOMPARE(request->path, QStringLiteral("/admin/titles/t01"));
        // The bodies are compared as text, so the order of keys can matter. Building the expected
        // object in the form's order keeps the data rows free to list keys in any order.
        Json expected = Json::object();
        for (const Field& f : fields)   // the form's order
            if (sent.contains(toStd(f.key)))
                expected[toStd(f.key)] = sent[toStd(f.key)];
        QCOMPARE(request->body->dump(), expected.dump());
    }

    void unlockBodies_data()
    {
        QTest::addColumn<Json>("typed");
        QTest::addColumn<Json>("body");
        // With nothing picked the body carries an empty list, and that is how unlocking every
        // field is asked for.
        QTest::newRow("every field") << Json::object() << Json{{"fields", Json::array()}};
        QTest::newRow("one field") << Json{{"field", "poster_url"}} << Json{{"fields", {"poster_url"}}};
    }
    void unlockBodies()
    {
        QFETCH(Json, typed);
        QFETCH(Json, body);
        const std::vector<Field> fields = unlockFieldList(kRecord);
        // Four choices come from the three locked keys plus the one for all fields, which stands
        // first. So index 2 is the second locked key, poster_url, and index 3 is x_custom.
        QCOMPARE(fields[0].choices.size(), size_t(4));
        QCOMPARE(fields[0].choices[0].second, QStringLiteral("همهٔ فیلد‌ها"));
        QCOMPARE(fields[0].choices[2].second, QStringLiteral("پوستر"));
        // A key outside the labels is shown as itself, isolated left to right.
        QCOMPARE(fields[0].choices[3].second, QStringLiteral("\u2066x_custom\u2069"));
        const FormValues values = submitted(fields, typed, false);
        const ServiceRequest r = unlockTitleRequest(QStringLiteral("t01"), values.values);
        QCOMPARE(r.path, QStringLiteral("/admin/titles/t01/unlock"));
        QCOMPARE(r.body->dump(), body.dump());
    }

    void lockedKeysNeedAList()
    {
        // A value that is not a list, or a missing one, counts as nothing locked and raises no
        // error.
        QCOMPARE(lockedKeys(Json{{"admin_locked", "year"}}), QStringList());
        QCOMPARE(lockedKeys(Json::object()), QStringList());
        QCOMPARE(lockedKeys(kRecord).size(), 3);
    }

    void genreChips()
    {
        // The first two names share one label. Such a chip gets its raw name in brackets to tell
        // it apart, while drama, whose label is unique here, stays plain.
        const QStringList names{QStringLiteral("romance"), QStringLiteral("romantic"), QStringLiteral("drama")};
        const QString shared = genreLabel(QStringLiteral("romance"));
        QCOMPARE(genreChipLabel(QStringLiteral("romance"), names), shared + QStringLiteral(" (\u2068romance\u2069)"));
        QCOMPARE(genreChipLabel(QStringLiteral("drama"), names), genreLabel(QStringLiteral("drama")));
        // The selection keeps the order of choosing; a second tap removes.
        Json selection = genreIdsOf(Json{{"genres", {Json{{"id", 3}, {"name", "x"}}, Json(7)}}});
        QCOMPARE(selection.dump(), std::string("[3]"));
        // Step by step: [3] becomes [3,1], then [3,1,2], and the second tap on 3 leaves [1,2].
        selection = toggledGenre(selection, Json(1));
        selection = toggledGenre(selection, Json(2));
        selection = toggledGenre(selection, Json(3));
        QCOMPARE(selection.dump(), std::string("[1,2]"));
    }

    void linkRows_data()
    {
        QTest::addColumn<Json>("link");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QColor>("colour");
        // Codes such as 1080p are isolated left to right so that they keep their order inside
        // Persian text. The size gets Persian digits, decimal mark and unit.
        QTest::newRow("full, active") << Json{{"kind", "dubbed"}, {"resolution", "1080p"}, {"quality", "WEB-DL"},
                                              {"size", "1.4 GB"}, {"status", "active"}}
                                      << QStringLiteral("دوبله · \u20661080p\u2069 · \u2066WEB-DL\u2069 · ۱٫۴ گیگابایت")
                                      << Palette::success;
        // Missing parts leave no empty separator behind.
        QTest::newRow("trailer alone, stale") << Json{{"kind", "trailer"}, {"status", "stale"}} << QStringLiteral("تریلر")
                                              << Palette::warning;
        // A kind without a label is shown as it is, isolated, so the row still says something.
        QTest::newRow("unknown kind, dead, MB") << Json{{"kind", "dual"}, {"size", "780 MB"}, {"status", "dead"}}
                                                << QStringLiteral("\u2066dual\u2069 · ۷۸۰ مگابایت") << Palette::danger;
        QTest::newRow("no status") << Json{{"kind", "raw"}} << QStringLiteral("زبان اصلی") << Palette::textSecondary;
    }
    void linkRows()
    {
        QFETCH(Json, link);
        QFETCH(QString, title);
        QFETCH(QColor, colour);
        QCOMPARE(linkRowTitle(link), title);
        QCOMPARE(linkIconColour(link), colour);
    }

    void episodeRows()
    {
        QCOMPARE(episodeRowTitle(Json{{"season", 2}, {"episode", 5}, {"title", "Pilot"}}),
                 QStringLiteral("فصل ۲، قسمت ۵ · \u2068Pilot\u2069"));
        // An empty title also drops the dot before it.
        QCOMPARE(episodeRowTitle(Json{{"season", 2}, {"episode", 5}, {"title", ""}}), QStringLiteral("فصل ۲، قسمت ۵"));
    }

    void linkForm()
    {
        const FormValues values = submitted(addTitleLinkFields(), Json{{"url", "https://cdn.example/a.mp4"}}, false);
        QVERIFY(values.ok());
        QCOMPARE(values.values.dump(), Json({{"url", "https://cdn.example/a.mp4"}, {"kind", "softsub"}}).dump());
        // An untouched form is refused although the kind has a default, because the address is
        // required.
        QVERIFY(!submitted(addTitleLinkFields(), Json::object(), false).ok());
    }

    void episodeForm()
    {
        // New: season 1, no episode number, which is required.
        const std::vector<Field> fresh = editEpisodeFields(std::nullopt);
        QCOMPARE(initialFieldText(fresh[0]), QStringLiteral("1"));
        // The error names the field it belongs to. The season has a default, so the episode number
        // is the first thing missing.
        QCOMPARE(submitted(fresh, Json::object(), false).errorKey, QStringLiteral("episode"));
        // An empty episode id means a new one: a POST below the title. The typed ۳ arrives as the
        // number 3.
        const ServiceRequest add = AdminTitleRequests::saveEpisode(
            QStringLiteral("t09"), QString(), submitted(fresh, Json{{"episode", "۳"}}, false).values);
        QCOMPARE(add.method + add.path, QStringLiteral("POST/admin/titles/t09/episodes"));
        QCOMPARE(add.body->dump(), Json({{"season", 1}, {"episode", 3}}).dump());

        // Editing: every filled field, released_at only when typed.
        const Json episode{{"id", "t09-s02e05"}, {"season", 2.0}, {"episode", 5}, {"title", "Pilot"},
                           {"released_at", "2020-01-01T00:00:00Z"}};
        const std::vector<Field> fields = editEpisodeFields(episode);
        FormValues values = submitted(fields, Json::object(), false);
        QCOMPARE(values.values.dump(), Json({{"season", 2}, {"episode", 5}, {"title_fa", "Pilot"}}).dump());
        values = submitted(fields, Json{{"released_at", "2026-01-31T00:00:00Z"}}, false);
        QCOMPARE(values.values["released_at"], Json("2026-01-31T00:00:00Z"));
        // With an episode id the request becomes a PATCH on the episode's own path, and the
        // title's id no longer appears in it.
        const ServiceRequest edit = AdminTitleRequests::saveEpisode(QStringLiteral("t09"), QStringLiteral("t09-s02e05"), values.values);
        QCOMPARE(edit.method + edit.path, QStringLiteral("PATCH/admin/episodes/t09-s02e05"));
    }

    void createForm()
    {
        const std::vector<Field> fields = createTitleFields();
        QCOMPARE(fields.size(), size_t(20));
        FormValues values = submitted(fields, Json::object(), false);
        // Of twenty fields only those with a default are sent when nothing is typed; the blank
        // ones are left out.
        QCOMPARE(values.values.dump(),
                 Json({{"kind", "movie"}, {"has_dubbed", false}, {"has_subtitle", false}, {"lock", true}}).dump());
        // Persian digits become a plain number, with no change of calendar: ۱۴۰۲ gives 1402. The
        // Persian comma separates list entries.
        values = submitted(fields, Json{{"year", "۱۴۰۲"}, {"genres", "drama، comedy"}}, false);
        QCOMPARE(values.values["year"], Json(1402));
        QCOMPARE(values.values["genres"], Json({"drama", "comedy"}));
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        // Offset 30 with limit 30 is the second page. The sort changes with the query and not with
        // the page.
        QTest::newRow("no query") << QString() << QStringLiteral("sort=latest&offset=30&limit=30");
        QTest::newRow("query") << QStringLiteral("باغ") << QStringLiteral("q=باغ&sort=relevance&offset=30&limit=30");
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        const ServiceRequest r = AdminTitleRequests::searchTitles(query, 30, 30);
        QStringList parts;
        // The query is still a list of plain pairs at this point, so the Persian word is compared
        // unencoded and the order of the pairs counts.
        for (const auto& [k, v] : *r.query)
            parts << k + QLatin1Char('=') + v;
        QCOMPARE(r.path, QStringLiteral("/search"));
        QCOMPARE(parts.join(QLatin1Char('&')), expected);
    }

    void idsAreOneSegment()
    {
        QCOMPARE(AdminTitleRequests::adminTitle(QStringLiteral("a/b?c")).path, QStringLiteral("/admin/titles/a%2Fb%3Fc"));
        QCOMPARE(AdminTitleRequests::linkChecks(QStringLiteral("l 1#")).path, QStringLiteral("/admin/links/l%201%23/checks"));
        // Encoding leaves dots as they are, and a ".." segment would step up to the parent path.
        // The builder therefore throws instead of returning a request.
        QVERIFY_THROWS_EXCEPTION(InvalidPathSegment, AdminTitleRequests::deleteTitle(QStringLiteral("..")));
    }
};

// No widget is created here, so an application without a GUI is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestTitleEditorModel)
#include "tst_title_editor_model.moc"
