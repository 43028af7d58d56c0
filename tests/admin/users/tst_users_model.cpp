// The users page's rules over one account record and its forms, without a
// view: the name, chips and menu, the role form's choices, the bodies the
// new-account, activation and broadcast forms send, and the broadcast's
// title and snack.
#include "admin/users/users_model.h"
#include "kit/forms/form_values.h"

#include <QtTest>

// Calls the users model's functions on hand-written Json records and compares the results with
// literals; no widget is created and nothing is sent. Form cases go through submitted(), which
// starts from the field list's initial values, lays the case's typed values over them and collects
// the result, so the request builders get what the form itself would hand over. Table cases pair a
// _data method with the test of the same name, and Json is declared a metatype so that it can be a
// column in those tables.
Q_DECLARE_METATYPE(Json)

namespace {
// U+2066 opens a left-to-right isolate and U+2069 closes it. Latin text such as a role name or an
// e-mail is expected between the two, so that it keeps its own direction inside right-to-left
// text.
const QString kLri(QChar(0x2066));
const QString kPdi(QChar(0x2069));

// The values the form sends with `typed` put into its inputs.
FormValues submitted(const std::vector<Field>& fields, const Json& typed)
{
    // Starting from initial() keeps the defaults of fields the case does not type. That is how a
    // create body gets its role "user" when only a username and a password are typed.
    FormInputs inputs = FormInputs::initial(fields);
    for (const auto& [key, value] : typed.items()) {
        const QString k = fromStd(key);
        // A string is typed text unless initial() already holds a selection under that key; then
        // it replaces the selection. Values that are not strings, such as send_email true, always
        // go to the selections.
        if (value.is_string() && !inputs.selections.contains(k))
            inputs.texts.insert(k, fromStd(value.get<std::string>()));
        else
            inputs.selections.insert(k, value);
    }
    return collectFormValues(fields, inputs, false);
}

QStringList chipTexts(const Json& user)
{
    QStringList out;
    for (const AdminUserChip& c : adminUserChips(user))
        out << c.text;
    return out;
}
} // namespace

class TestUsersModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void name_data()
    {
        QTest::addColumn<Json>("user");
        QTest::addColumn<QString>("name");
        QTest::newRow("display name") << Json{{"id", "u1"}, {"display_name", "سارا"}, {"username", "sara"}} << "سارا";
        // A null name and, in the next row, an empty one both fall through to the username.
        QTest::newRow("no display name: the username")
            << Json{{"id", "u1"}, {"display_name", nullptr}, {"username", "sara"}} << "sara";
        QTest::newRow("an empty display name counts as none")
            << Json{{"id", "u1"}, {"display_name", ""}, {"username", "sara"}} << "sara";
        // The record has an id as well, so this row fixes that a phone wins over it.
        QTest::newRow("only a phone") << Json{{"id", "u9"}, {"phone", "0912"}} << "0912";
        // A numeric id has to come out as text, not fail as a non-string.
        QTest::newRow("only an id, a number") << Json{{"id", 42}} << "42";
    }
    void name()
    {
        QFETCH(Json, user);
        QFETCH(QString, name);
        QCOMPARE(adminUserName(user), name);
    }

    void chips_data()
    {
        QTest::addColumn<Json>("user");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("icon");
        // Active and verified, so the role chip stands alone and each row built from it expects
        // one text.
        const Json ok{{"is_active", true}, {"is_verified", true}};
        auto with = [&](const char* role) {
            Json u = ok;
            u["role"] = role;
            return u;
        };
        QTest::newRow("user") << with("user") << QStringList{"کاربر"} << int(Tone::neutral) << "person";
        QTest::newRow("moderator") << with("moderator") << QStringList{"ناظر"} << int(Tone::info) << "gavel";
        QTest::newRow("admin") << with("admin") << QStringList{"مدیریت"} << int(Tone::accent) << "shield";
        // A role without a label of its own is shown as sent, between the isolate marks, with the
        // same tone and icon as a plain user.
        QTest::newRow("another role, isolated")
            << with("editor") << QStringList{kLri + "editor" + kPdi} << int(Tone::neutral) << "person";
        // Missing flags count as false, so two more chips follow the role: inactive, then
        // unverified.
        QTest::newRow("is_active and is_verified missing")
            << Json{{"role", "user"}} << QStringList{"کاربر", "غیرفعال", "تأییدنشده"} << int(Tone::neutral) << "person";
    }
    void chips()
    {
        QFETCH(Json, user);
        QFETCH(QStringList, texts);
        QFETCH(int, tone);
        QFETCH(QString, icon);
        QCOMPARE(chipTexts(user), texts);
        // The role chip comes first, ahead of the status chips; tone and icon are checked on it
        // alone.
        const AdminUserChip role = adminUserChips(user).front();
        QCOMPARE(int(role.tone), tone);
        QCOMPARE(role.icon.name, icon);
    }

    void inactiveUser()
    {
        // There is no is_active key, and the functions below agree on reading that as inactive:
        // half opacity, a danger chip after the role, "activate" in the menu and a request that
        // turns the account on.
        const Json user{{"id", "u7"}, {"role", "user"}, {"email", "a@b.test"}};
        QCOMPARE(adminUserAvatarOpacity(user), 0.5);
        QCOMPARE(adminUserChips(user).at(1).tone, Tone::danger);
        QCOMPARE(adminUserEmailLine(user), kLri + "a@b.test" + kPdi);
        QStringList labels;
        for (const RowAction& a : adminUserMenu(user))
            labels << a.label;
        QCOMPARE(labels, (QStringList{"تغییر نقش", "فعال کردن", "ارسال اعلان", "کپی شناسه", "حذف"}));
        QVERIFY(adminUserMenu(user).back().destructive);
        const ServiceRequest r = setUserActiveRequest(user);
        QCOMPARE(r.method, QStringLiteral("PATCH"));
        QCOMPARE(r.path, QStringLiteral("/admin/users/u7"));
        // The body holds the opposite of the record's state, so the same call switches both ways:
        // this record sends true, the active copy below sends false.
        QCOMPARE(*r.body, (Json{{"is_active", true}}));

        Json active = user;
        active["is_active"] = true;
        QCOMPARE(adminUserAvatarOpacity(active), 1.0);
        // Index 1 is the activation entry, after the role change. Its label names what a click
        // will do, not the present state.
        QCOMPARE(adminUserMenu(active).at(1).label, QStringLiteral("غیرفعال کردن"));
        QCOMPARE(*setUserActiveRequest(active).body, (Json{{"is_active", false}}));
    }

    void roleForm_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("opensOn");
        QTest::newRow("moderator") << "moderator" << "moderator";
        // The form cannot open on a value it does not offer, so "support" gives way to "user", and
        // submitting it untouched would change the role.
        QTest::newRow("unknown role opens on user") << "support" << "user";
    }
    void roleForm()
    {
        QFETCH(QString, role);
        QFETCH(QString, opensOn);
        const Json user{{"id", "u5"}, {"role", toStd(role)}};
        const std::vector<Field> fields = changeUserRoleFields(user);
        QCOMPARE(fields.size(), size_t(1));
        QCOMPARE(fields[0].choices.size(), size_t(3));
        QCOMPARE(fields[0].choices[2], (std::pair<QString, QString>{"admin", "مدیریت"}));
        // Nothing is typed, so what is collected is the choice the form opened on.
        const FormValues v = submitted(fields, Json::object());
        QCOMPARE(v.values, (Json{{"role", toStd(opensOn)}}));
        QCOMPARE(*changeUserRoleRequest(user, v.values).body, v.values);
    }

    void createBodies_data()
    {
        QTest::addColumn<Json>("typed");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("refused");
        // "  neo " is trimmed to "neo" while " secret pw " keeps its spaces, as a space in a
        // password is a character like any other. E-mail and phone, left empty, are absent from
        // the body instead of being sent as empty strings.
        QTest::newRow("password untrimmed, role always, empty fields left out")
            << Json{{"username", "  neo "}, {"password", " secret pw "}}
            << Json{{"username", "neo"}, {"password", " secret pw "}, {"role", "user"}} << QString();
        QTest::newRow("every field")
            << Json{{"username", "neo"}, {"email", "n@q.test"}, {"phone", "0912"}, {"password", "12345678"},
                    {"role", "admin"}}
            << Json{{"username", "neo"}, {"email", "n@q.test"}, {"phone", "0912"}, {"password", "12345678"},
                    {"role", "admin"}}
            << QString();
        // The body column is a null Json that is not compared, since the test returns once the
        // refusal matches.
        QTest::newRow("no password") << Json{{"username", "neo"}} << Json() << "«گذرواژه» الزامی است.";
    }
    void createBodies()
    {
        QFETCH(Json, typed);
        QFETCH(Json, body);
        QFETCH(QString, refused);
        const FormValues v = submitted(createUserFields(), typed);
        // Compared for accepted rows too, where it has to be empty: an unexpected refusal fails
        // here, before a request is built from incomplete values.
        QCOMPARE(v.error, refused);
        if (!refused.isEmpty())
            return;
        const ServiceRequest r = createUserRequest(v.values);
        QCOMPARE(r.method, QStringLiteral("POST"));
        QCOMPARE(r.path, QStringLiteral("/admin/users"));
        QCOMPARE(*r.body, body);
    }

    void broadcast_data()
    {
        // The user id the form is opened for; empty means everyone.
        QTest::addColumn<QString>("openedFor");
        QTest::addColumn<Json>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Json>("body");
        // Kind and send_email have defaults and are sent untouched, while the empty body, link and
        // user_id are left out.
        QTest::newRow("to everyone")
            << QString() << Json{{"title", "خبر"}} << "اعلان به همه"
            << Json{{"title", "خبر"}, {"kind", "info"}, {"send_email", false}};
        QTest::newRow("to one user, every field")
            << "u1" << Json{{"title", "خبر"}, {"body", "متن"}, {"kind", "movie"}, {"link", "/titles/t01"}, {"send_email", true}}
            << "اعلان به کاربر"
            << Json{{"user_id", "u1"}, {"title", "خبر"}, {"body", "متن"}, {"kind", "movie"}, {"link", "/titles/t01"},
                    {"send_email", true}};
        // The title follows how the form was opened, the recipient what it submits. Clearing the
        // field drops user_id from the body, which makes it the body for everyone although the
        // title still speaks of one user. The next row is the reverse.
        QTest::newRow("opened for a user, field cleared: everyone")
            << "u1" << Json{{"user_id", ""}, {"title", "خبر"}} << "اعلان به کاربر"
            << Json{{"title", "خبر"}, {"kind", "info"}, {"send_email", false}};
        QTest::newRow("opened for everyone, an id typed")
            << QString() << Json{{"user_id", "u4"}, {"title", "خبر"}} << "اعلان به همه"
            << Json{{"user_id", "u4"}, {"title", "خبر"}, {"kind", "info"}, {"send_email", false}};
    }
    void broadcast()
    {
        QFETCH(QString, openedFor);
        QFETCH(Json, typed);
        QFETCH(QString, title);
        QFETCH(Json, body);
        QCOMPARE(broadcastTitle(openedFor), title);
        const FormValues v = submitted(broadcastFields(openedFor), typed);
        QVERIFY(v.ok());
        QCOMPARE(*broadcastRequest(v.values).body, body);
        QCOMPARE(broadcastRequest(v.values).path, QStringLiteral("/admin/notifications"));
    }

    void broadcastNeedsATitle()
    {
        // With nothing typed the title is the field found missing, and the message names it by its
        // label.
        QCOMPARE(submitted(broadcastFields(QString()), Json::object()).error, QStringLiteral("«عنوان» الزامی است."));
    }

    void broadcastSnack()
    {
        // Zero is a count like any other and gets the full sentence. Digits are Persian, and 1250
        // has no thousands separator.
        QCOMPARE(broadcastSnackText(Json{{"recipients", 0}}), QStringLiteral("برای ۰ کاربر ارسال شد"));
        QCOMPARE(broadcastSnackText(Json{{"recipients", 1250}}), QStringLiteral("برای ۱۲۵۰ کاربر ارسال شد"));
        // An answer without a count gives no text at all, not a count of zero.
        QCOMPARE(broadcastSnackText(Json::object()), QString());
    }
};

// This main creates only a QCoreApplication, which is enough while the model stays free of
// widgets; a case that built one would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestUsersModel)
#include "tst_users_model.moc"
