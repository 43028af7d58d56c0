/*
 * Table-driven Qt Test checks for turning a list of form fields into a JSON object or an error
 * message. Qt Test runs each private slot as a test, and a slot ending in _data first fills the
 * table for the slot of the same name without the suffix. The main path builds the initial inputs
 * from the fields, lays typed values over them, collects the result and compares it with the row.
 * Smaller tests cover the text shown for an initial value, text direction and the names of field
 * types.
 */
#include "kit/forms/field.h"
#include "kit/forms/form_values.h"

#include <QTest>

// QVariant must know the type before addColumn and QFETCH can carry it through a test table. The
// macro has to stand at global scope, outside the unnamed namespace, as does the one for Fields
// below.
Q_DECLARE_METATYPE(Json)

namespace {
// Leaving out the last argument gives a null Json, which stands for a field with no initial value.
Field field(const char* key, const char* label, FieldType type, bool required = false, Json initial = Json())
{
    Field f;
    f.key = QString::fromUtf8(key);
    f.label = QString::fromUtf8(label);
    f.type = type;
    f.required = required;
    f.initial = std::move(initial);
    return f;
}

// Each pair holds the key that is submitted, then the label. The field is never marked required
// here.
Field choiceField(const char* key, Json initial, std::vector<std::pair<QString, QString>> choices)
{
    Field f = field(key, "نوع", FieldType::choice, false, std::move(initial));
    f.choices = std::move(choices);
    return f;
}

using Fields = std::vector<Field>;
} // namespace
Q_DECLARE_METATYPE(Fields)

class TestFormValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row: the fields, what was typed over the initial inputs (key -> text
    // or selection), keepEmpty, and either the expected map or the expected
    // message of the first failing field.
    void collect_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<Json>("typed");
        QTest::addColumn<bool>("keepEmpty");
        // On failing rows this holds a null Json that is not compared; error is the column that
        // decides.
        QTest::addColumn<Json>("expected");
        QTest::addColumn<QString>("error");

        const Field name = field("name", "نام", FieldType::text);
        const Field pass = field("password", "رمز", FieldType::password);
        const Field count = field("count", "تعداد", FieldType::number);
        const Field tags = field("tags", "برچسب‌ها", FieldType::list);
        const Field notes = field("notes", "یادداشت", FieldType::multiline);

        QTest::newRow("text trimmed, password kept as typed")
            << Fields{name, pass} << Json{{"name", "  word  "}, {"password", "  pw  "}} << false
            << Json{{"name", "word"}, {"password", "  pw  "}} << QString();
        // Both inputs are bad: three spaces trim to nothing and "abc" is no number. The expected
        // message names the subject, so checking has to stop at the first failure in field order.
        QTest::newRow("required blank stops before later fields")
            << Fields{field("subject", "موضوع", FieldType::text, true), count}
            << Json{{"subject", "   "}, {"count", "abc"}} << false << Json() << QStringLiteral("«موضوع» الزامی است.");
        QTest::newRow("first failing field only")
            << Fields{count, field("title", "عنوان", FieldType::text, true)} << Json{{"count", "x"}} << false << Json()
            << QStringLiteral("«تعداد» باید عدد صحیح باشد.");
        // The expected value is the JSON number 123, not a string; the dumps compared later differ
        // between 123 and "123".
        QTest::newRow("persian digits") << Fields{count} << Json{{"count", "۱۲۳"}} << false << Json{{"count", 123}} << QString();
        // Counts, years, durations, limits and positions take no sign.
        QTest::newRow("arabic-indic digits with a minus refused")
            << Fields{count} << Json{{"count", "-٤٢"}} << false << Json()
            << QStringLiteral("«تعداد» باید عدد صحیح بدون علامت باشد.");
        // A sign has its own message, which adds that the integer must be unsigned, so it differs
        // from the one for text that is no integer at all.
        QTest::newRow("plus sign refused") << Fields{count} << Json{{"count", "+7"}} << false << Json()
                                           << QStringLiteral("«تعداد» باید عدد صحیح بدون علامت باشد.");
        QTest::newRow("arabic-indic digits") << Fields{count} << Json{{"count", "٤٢"}} << false << Json{{"count", 42}} << QString();
        QTest::newRow("decimal refused") << Fields{count} << Json{{"count", "12.5"}} << false << Json()
                                         << QStringLiteral("«تعداد» باید عدد صحیح باشد.");
        QTest::newRow("grouping refused") << Fields{count} << Json{{"count", "1,000"}} << false << Json()
                                          << QStringLiteral("«تعداد» باید عدد صحیح باشد.");
        // Twenty nines exceed even the unsigned 64-bit maximum of 18446744073709551615, so the
        // parser has to report overflow instead of wrapping or clamping.
        QTest::newRow("out of range refused") << Fields{count} << Json{{"count", "99999999999999999999"}} << false
                                              << Json() << QStringLiteral("«تعداد» باید عدد صحیح باشد.");
        // A blank number has no value to stand for it, so the key is absent even with keepEmpty
        // set. The result is an empty object, which dumps as {} and not as null.
        QTest::newRow("empty number left out even when keeping empties")
            << Fields{count} << Json{{"count", "  "}} << true << Json::object() << QString();
        // Spaces around the pieces are trimmed and empty pieces dropped: the run of line break and
        // two commas after c adds nothing, nor does the closing line break after d.
        QTest::newRow("list split at comma, arabic comma and line break")
            << Fields{tags} << Json{{"tags", "a, b،c\n,, d \r\n"}} << false << Json{{"tags", {"a", "b", "c", "d"}}}
            << QString();
        QTest::newRow("empties left out") << Fields{name, tags, notes} << Json::object() << false << Json::object()
                                          << QString();
        QTest::newRow("empties kept") << Fields{name, tags, notes} << Json::object() << true
                                      << Json{{"name", ""}, {"tags", Json::array()}, {"notes", ""}} << QString();
        // The 7 comes back as the string "7", because the initial list passes through joined text
        // before it is split again.
        QTest::newRow("list initial shown joined and read back")
            << Fields{field("genres", "ژانر", FieldType::list, false, Json{"drama", 7})} << Json::object() << false
            << Json{{"genres", {"drama", "7"}}} << QString();
        QTest::newRow("number initial") << Fields{field("year", "سال", FieldType::number, false, 1402)}
                                        << Json::object() << false << Json{{"year", 1402}} << QString();
        // False counts as a value, not as an empty one, so it is submitted although keepEmpty is
        // off.
        QTest::newRow("toggle without initial submits false")
            << Fields{field("active", "فعال", FieldType::toggle)} << Json::object() << false << Json{{"active", false}}
            << QString();
        // The initial here is the string "true", which must not be converted to a boolean.
        QTest::newRow("toggle initial not a boolean is off")
            << Fields{field("active", "فعال", FieldType::toggle, false, "true")} << Json::object() << false
            << Json{{"active", false}} << QString();
        QTest::newRow("choice initial outside keys starts on first")
            << Fields{choiceField("kind", "other", {{"movie", "فیلم"}, {"series", "سریال"}})} << Json::object()
            << false << Json{{"kind", "movie"}} << QString();
        QTest::newRow("choice keeps known initial")
            << Fields{choiceField("kind", "series", {{"movie", "فیلم"}, {"series", "سریال"}})} << Json::object()
            << false << Json{{"kind", "series"}} << QString();
        QTest::newRow("choice of empty text left out")
            << Fields{choiceField("kind", "", {{"", "همه"}, {"movie", "فیلم"}})} << Json::object() << false
            << Json::object() << QString();
        QTest::newRow("choice of empty text kept")
            << Fields{choiceField("kind", "", {{"", "همه"}, {"movie", "فیلم"}})} << Json::object() << true
            << Json{{"kind", ""}} << QString();
        // With no key to select there is nothing to submit, and keepEmpty does not change that.
        QTest::newRow("choice without choices submits nothing")
            << Fields{choiceField("kind", "x", {})} << Json::object() << true << Json::object() << QString();
        QTest::newRow("required toggle and choice not checked")
            << Fields{field("on", "روشن", FieldType::toggle, true), choiceField("kind", Json(), {})} << Json::object()
            << false << Json{{"on", false}} << QString();
        // The typed map lists name before notes while the fields have notes first; the expected
        // object follows the fields. The dump shows this order only if Json keeps insertion order.
        QTest::newRow("values follow field order")
            << Fields{notes, name, field("on", "روشن", FieldType::toggle, false, true)}
            << Json{{"name", "x"}, {"notes", "y"}} << false << Json{{"notes", "y"}, {"name", "x"}, {"on", true}}
            << QString();
    }
    void collect()
    {
        QFETCH(Fields, fields);
        QFETCH(Json, typed);
        QFETCH(bool, keepEmpty);
        QFETCH(Json, expected);
        QFETCH(QString, error);

        FormInputs inputs = FormInputs::initial(fields);
        for (const Field& f : fields) {
            const std::string key = toStd(f.key);
            // A key missing from typed leaves the initial input in place, which is how the rows
            // with an empty typed object test initial values.
            if (!typed.contains(key))
                continue;
            // Values typed for text kinds must be JSON strings, since get<std::string> throws on
            // other types. That is why the rows write numbers as quoted text.
            if (isTextKind(f.type))
                inputs.texts.insert(f.key, fromStd(typed[key].get<std::string>()));
            else
                inputs.selections.insert(f.key, typed[key]);
        }
        const FormValues result = collectFormValues(fields, inputs, keepEmpty);
        // Compared first, so an unexpected error shows its message; a failed QCOMPARE returns from
        // the test at once.
        QCOMPARE(result.error, error);
        if (error.isEmpty())
            QCOMPARE(QString::fromStdString(result.values.dump()), QString::fromStdString(expected.dump()));
        else
            QVERIFY(!result.errorKey.isEmpty());
    }

    void initialTexts_data()
    {
        QTest::addColumn<Json>("initial");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << Json() << QString();
        QTest::newRow("text") << Json("سلام") << QStringLiteral("سلام");
        // Parentheses matter: with braces, Json{42} would build an array of one element.
        QTest::newRow("integer") << Json(42) << QStringLiteral("42");
        // The joining comma is also a separator when a list field is read, so shown text can be
        // split back into its items.
        QTest::newRow("list") << Json{"a", "b", 3} << QStringLiteral("a, b, 3");
        QTest::newRow("boolean") << Json(true) << QStringLiteral("true");
    }
    void initialTexts()
    {
        QFETCH(Json, initial);
        QFETCH(QString, text);
        QCOMPARE(initialFieldText(field("k", "l", FieldType::text, false, initial)), text);
    }

    void ltrKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("ltr");
        for (const char* k : {"poster_url", "starts_at", "key", "link", "email", "username", "imdb_id", "title_en",
                              "origin_host", "phone"})
            QTest::newRow(k) << QString::fromLatin1(k) << true;
        // Near misses: a longer word starting with a known one, a plural, another suffix, a
        // capital letter, and "at" at the start instead of the end.
        for (const char* k : {"linked", "keys", "title_fa", "Email", "at_start", "name"})
            QTest::newRow(k) << QString::fromLatin1(k) << false;
    }
    void ltrKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, ltr);
        QCOMPARE(isLtrFieldKey(key), ltr);
        Field f = field(key.toUtf8().constData(), "l", FieldType::text);
        // The text is Persian and the direction passed in is right-to-left, so a left-to-right
        // answer can come only from the key.
        QCOMPARE(fieldTextDirection(f, QStringLiteral("متن"), Qt::RightToLeft) == Qt::LeftToRight, ltr);
    }

    void directionOfOtherFields()
    {
        Field f = field("name", "نام", FieldType::text);
        // Empty text gives no hint, so the direction passed in is returned; the Latin word in the
        // next check overrides it.
        QCOMPARE(fieldTextDirection(f, QString(), Qt::RightToLeft), Qt::RightToLeft);
        QCOMPARE(fieldTextDirection(f, QStringLiteral("Dune"), Qt::RightToLeft), Qt::LeftToRight);
        f.type = FieldType::number;
        // Numbers and passwords run left-to-right by their type, even with Persian digits or no
        // text. The key stays "name", which does not itself force a direction.
        QCOMPARE(fieldTextDirection(f, QStringLiteral("۱۲"), Qt::RightToLeft), Qt::LeftToRight);
        f.type = FieldType::password;
        QCOMPARE(fieldTextDirection(f, QString(), Qt::RightToLeft), Qt::LeftToRight);
    }

    void typeNames()
    {
        QCOMPARE(fieldTypeName(FieldType::multiline), QStringLiteral("FieldType.multiline"));
        // Parsing accepts the name with or without the "FieldType." prefix, while writing includes
        // it. An unknown name gives an empty optional, not a default type.
        QCOMPARE(fieldTypeFromName(QStringLiteral("FieldType.list")), std::optional(FieldType::list));
        QCOMPARE(fieldTypeFromName(QStringLiteral("toggle")), std::optional(FieldType::toggle));
        QVERIFY(!fieldTypeFromName(QStringLiteral("date")));
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The moc include has to follow
// the class because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TestFormValues)
#include "tst_form_values.moc"
