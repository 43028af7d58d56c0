// The avatar maker's options and random pick.
#include "core/account/avatar_maker_options.h"

#include <QtTest>

// Works on the option table and the save and key helpers as plain values, so no widget or event
// loop is needed.
class TestAvatarMaker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void groupsInOrder()
    {
        const QList<AvatarOptionGroup>& groups = avatarOptionGroups();
        QStringList titles;
        QList<int> sizes;
        for (const AvatarOptionGroup& g : groups) {
            titles << g.title;
            sizes << int(g.options.size());
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("رنگ"), QStringLiteral("آقا یا خانم"), QStringLiteral("عینک"),
                                      QStringLiteral("چهره"), QStringLiteral("سبیل"), QStringLiteral("کلاه")}));
        // Sizes run parallel to the titles, so the two lists together pin both the order of the
        // groups and how many options each holds. The index lookups below and in the next test
        // rely on that order.
        QCOMPARE(sizes, (QList<int>{5, 2, 3, 3, 3, 6}));
        QCOMPARE(groups[5].options[4].label, QStringLiteral("تاج"));
        QCOMPARE(groups[1].options[1].label, QStringLiteral("خانم"));
    }

    // Each option replaces its own field only, so a tile previews the whole
    // avatar with that one change; a woman keeps a chosen mustache.
    void optionsReplaceOneField()
    {
        AvatarSpec base;
        base.color = 2;
        base.mustache = 2;
        base.hat = 3;
        const AvatarSpec woman = copyAvatarSpecWith(base, avatarOptionGroups()[1].options[1].change);
        QVERIFY(woman.woman);
        QCOMPARE(woman.mustache, 2);
        // The key starts with colour 2 and the woman flag 1 and ends with mustache 2 and hat 3,
        // all but the flag carried over from the base.
        QCOMPARE(avatarSpecKey(woman), QStringLiteral("zol:210023"));
        const AvatarSpec crown = copyAvatarSpecWith(base, avatarOptionGroups()[5].options[4].change);
        // Built from the base again, not from the woman: the flag is back to 0, and only the last
        // digit moves, from hat 3 to 4.
        QCOMPARE(avatarSpecKey(crown), QStringLiteral("zol:200024"));
    }

    void randomStaysInRange()
    {
        // A fixed seed makes the 500 picks the same on every run, so a failure can be repeated.
        QRandomGenerator random(12345);
        QSet<QString> seen;
        for (int i = 0; i < 500; ++i) {
            const AvatarSpec s = randomAvatarSpec(random);
            QVERIFY(s.color >= 0 && s.color <= 4);
            QVERIFY(s.glasses >= 0 && s.glasses <= 2);
            QVERIFY(s.face >= 0 && s.face <= 2);
            QVERIFY(s.mustache >= 0 && s.mustache <= 2);
            QVERIFY(s.hat >= 0 && s.hat <= 5);
            // The random pick is stricter than the editor's options: it gives no woman a mustache,
            // though a hand-made avatar may keep one.
            if (s.woman)
                QCOMPARE(s.mustache, 0);
            seen << avatarSpecKey(s);
        }
        // The ranges above allow 1080 different keys (810 for men, 270 for women), so 500 picks
        // that vary properly pass 100 with ease, while a stuck field or generator would not.
        QVERIFY(seen.size() > 100);
        // The unseeded pick parses back.
        QVERIFY(parseAvatarSpec(avatarSpecKey(randomAvatarSpec())).has_value());
    }

    void saveRule()
    {
        AvatarSpec a;
        AvatarSpec b = copyAvatarSpecWith(a, {.hat = 1});
        // An unchanged avatar can't be saved. A true first argument blocks saving even when the
        // hat differs, as the last check shows.
        QVERIFY(!avatarSaveEnabled(false, a, a));
        QVERIFY(avatarSaveEnabled(false, b, a));
        QVERIFY(!avatarSaveEnabled(true, b, a));
    }
};

QTEST_GUILESS_MAIN(TestAvatarMaker)
#include "tst_avatar_maker.moc"
