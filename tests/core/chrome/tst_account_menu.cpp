/*
 * Covers the parts of the account menu that can be computed without showing it: which entries a
 * user gets, how roles are named and coloured, the bell's badge text and where the drop-down is
 * placed. Each is a plain function tested with a table of rows. The user is built from JSON, as a
 * service record would be.
 */
#include "core/chrome/account_menu_entries.h"
#include "core/chrome/notification_bell.h"

#include <QtTest>

namespace {
// Only the role varies between rows; the id and name are there to make a complete record.
CurrentUser userWithRole(const QString& role)
{
    Json data = Json::object();
    data["id"] = "u1";
    data["display_name"] = "Sara";
    data["role"] = toStd(role);
    return CurrentUser(data);
}

// Reduces the entries to their titles in order, so a single comparison checks both which entries
// there are and their sequence.
QStringList titlesOf(const QList<AccountMenuEntry>& entries)
{
    QStringList titles;
    for (const auto& e : entries)
        titles << e.title;
    return titles;
}
} // namespace

class TestAccountMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entries_data()
    {
        QTest::addColumn<QString>("role"); // "" = no user record
        QTest::addColumn<QStringList>("titles");
        // The three entries that need no account: downloads, joining a watch party and playlists.
        // The rows append to this list, so it also has to come first.
        const QStringList base{QStringLiteral("دانلود‌ها"), QStringLiteral("پیوستن به دورهمی"),
                               QStringLiteral("لیست‌های پخش")};
        QTest::newRow("signed out") << QString() << base;
        QTest::newRow("user") << QStringLiteral("user")
                              << base + QStringList{QStringLiteral("پشتیبانی"), QStringLiteral("خروج از حساب")};
        // Admins and moderators get the management entry, placed between support and sign-out.
        QTest::newRow("admin") << QStringLiteral("admin")
                               << base + QStringList{QStringLiteral("پشتیبانی"), QStringLiteral("مدیریت"),
                                                     QStringLiteral("خروج از حساب")};
        QTest::newRow("moderator") << QStringLiteral("moderator")
                                   << base + QStringList{QStringLiteral("پشتیبانی"), QStringLiteral("مدیریت"),
                                                         QStringLiteral("خروج از حساب")};
        // A role the client doesn't know gets an ordinary user's menu, so management is granted by
        // a known role and not merely withheld from "user".
        QTest::newRow("unknown role") << QStringLiteral("editor")
                                      << base + QStringList{QStringLiteral("پشتیبانی"), QStringLiteral("خروج از حساب")};
    }
    void entries()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, titles);
        // Stays empty for the signed-out row; an empty role isn't turned into a user with no role.
        std::optional<CurrentUser> user;
        if (!role.isEmpty())
            user = userWithRole(role);
        const auto entries = accountMenuEntries(user);
        QCOMPARE(titlesOf(entries), titles);
        // Sign-out is the one entry marked destructive. Checking the flag on each entry also
        // catches it being set on another one.
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(entries[i].destructive, entries[i].target == AccountMenuTarget::signOut);
        // With a user, sign-out closes the list, whatever entries the role adds before it.
        if (user)
            QCOMPARE(entries.last().target, AccountMenuTarget::signOut);
    }

    void roles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        QTest::newRow("admin") << "admin" << QStringLiteral("مدیر") << int(Tone::accent);
        QTest::newRow("moderator") << "moderator" << QStringLiteral("ناظر") << int(Tone::info);
        QTest::newRow("user") << "user" << QStringLiteral("کاربر") << int(Tone::neutral);
        QTest::newRow("support") << "support" << QStringLiteral("پشتیبان") << int(Tone::neutral);
        // An unknown role is shown as sent, wrapped in the isolate characters U+2066 and U+2069.
        // They keep the Latin word from reordering the right-to-left text around it. Its tone
        // falls back to neutral.
        QTest::newRow("other, isolated") << "editor" << QStringLiteral("\u2066editor\u2069") << int(Tone::neutral);
    }
    void roles()
    {
        QFETCH(QString, role);
        QFETCH(QString, label);
        QFETCH(int, tone);
        QCOMPARE(roleLabel(role), label);
        QCOMPARE(int(roleTone(role)), tone);
    }

    void badgeText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << QStringLiteral("۰");
        QTest::newRow("7") << 7 << QStringLiteral("۷");
        QTest::newRow("99") << 99 << QStringLiteral("۹۹");
        // From 100 on the text stays at "99+" in Persian digits, so the badge can't grow wider; 99
        // itself is still written out.
        QTest::newRow("100") << 100 << QStringLiteral("۹۹+");
        QTest::newRow("250") << 250 << QStringLiteral("۹۹+");
    }
    void badgeText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(notificationBadgeText(count), text);
    }

    // The panel is 340 wide, starts 10 below the button and leaves 16 free at the bottom of the
    // window. For the first row that gives a top of 12 + 44 + 10 = 66 and a height of 720 - 66 -
    // 16 = 638.
    void popupGeometry_data()
    {
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<QRectF>("panel");
        QTest::addColumn<bool>("fromLeft");
        // The account button at the left end of a right-to-left bar.
        QTest::newRow("left end") << QRectF(52, 12, 60, 44) << QSizeF(1280, 720)
                                  << QRectF(52, 66, 340, 720 - 66 - 16) << true;
        // The button starts at x = 2, but the panel keeps at least 8 from the window's edge.
        QTest::newRow("left edge clamps to 8") << QRectF(2, 12, 40, 40) << QSizeF(1280, 720)
                                               << QRectF(8, 62, 340, 720 - 62 - 16) << true;
        // Near the right end the panel lines up with the button's right edge instead: 1200 + 60 =
        // 1260, less 340 gives x = 920.
        QTest::newRow("right end") << QRectF(1200, 12, 60, 44) << QSizeF(1280, 720)
                                   << QRectF(1280 - 20 - 340, 66, 340, 720 - 66 - 16) << false;
        // 340 doesn't fit into 300, so the width shrinks to 300 - 2 * 8 = 284. Below the button
        // only 260 - 60 - 16 = 184 is left, yet the height stays at 200, a lower limit that wins
        // over the bottom margin.
        QTest::newRow("narrow window") << QRectF(10, 10, 40, 40) << QSizeF(300, 260)
                                       << QRectF(8, 60, 284, 200) << true;
    }
    void popupGeometry()
    {
        QFETCH(QRectF, anchor);
        QFETCH(QSizeF, window);
        QFETCH(QRectF, panel);
        QFETCH(bool, fromLeft);
        const auto g = accountMenuPopupGeometry(anchor, window);
        QCOMPARE(g.panel, panel);
        // The height limit equals the panel's own height in each row, so longer content can't go
        // past it.
        QCOMPARE(g.maxHeight, panel.height());
        QCOMPARE(g.growsFromLeft, fromLeft);
    }
};

QTEST_MAIN(TestAccountMenu)
#include "tst_account_menu.moc"
