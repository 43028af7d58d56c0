/*
 * Checks avatars first as values, then as pixels. A text key parses into an AvatarSpec whose six
 * digits are, in order, colour, woman, glasses, face, mustache and hat; a user without such a key
 * gets a spec generated from a seed text. The painting tests turn a key into a spec with specOf(),
 * paint it on a transparent image and sample points given in design coordinates, so moving a shape
 * or changing its colour can fail them. Each test builds its own specs and images, and none
 * depends on another having run.
 */
#include "core/models/current_user.h"
#include "kit/media/avatar_ring.h"
#include "kit/tokens/tokens.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
// The key has to parse: the result is dereferenced without a check, so a malformed literal here is
// undefined behaviour, not a failed test.
AvatarSpec specOf(const char* key) { return *parseAvatarSpec(QString::fromLatin1(key)); }

// The image starts transparent because a new QImage holds uninitialised pixels, and the tests read
// alpha 0 as "nothing was painted here".
QImage paint(const AvatarSpec& spec, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintMascotAvatar(p, QRectF(QPointF(0, 0), size), spec);
    return image;
}

// The colour at a point of the 100 x 100 design box, on a square image of `side`.
QColor at(const QImage& image, qreal x, qreal y, qreal side, QPointF offset = QPointF())
{
    // Scales by side / 100, then cuts to whole pixels. With side 200 and an offset of (100, 0),
    // the design point (40.6, 54.8) gives (181.2, 109.6) and reads pixel (181, 109).
    return image.pixelColor(int(offset.x() + x * side / 100), int(offset.y() + y * side / 100));
}

// Each channel is compared on its own, alpha included, so an unpainted pixel never passes for an
// opaque colour. Negated, a larger tolerance makes the check stricter: one channel has to differ
// by more than that.
bool near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}
} // namespace

class TestAvatar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key"); // "" = does not parse
        // Digits that are too high are lowered to the field's maximum, but the woman digit is a
        // flag that only 1 sets, so its 9 becomes 0 and not 1.
        QTest::newRow("all nines clamp") << "zol:999999" << "zol:402225";
        QTest::newRow("plain") << "zol:302104" << "zol:302104";
        QTest::newRow("woman only for 1") << "zol:020000" << "zol:000000";
        QTest::newRow("five digits") << "zol:01200" << "";
        QTest::newRow("seven digits") << "zol:0120000" << "";
        QTest::newRow("upper case") << "ZOL:012000" << "";
        QTest::newRow("leading blank") << " zol:012000" << "";
        QTest::newRow("trailing newline") << "zol:012000\n" << "";
        QTest::newRow("letter") << "zol:01200a" << "";
        // QChar::isDigit() accepts these digits as well, so a parser built on it would let this
        // row through; only ASCII digits may count.
        QTest::newRow("persian digits") << QStringLiteral("zol:۰۱۲۰۰۰") << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("image address") << "https://x.example/a.png" << "";
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        const auto spec = parseAvatarSpec(text);
        // A failed parse becomes a null QString, which compares equal to the table's empty text.
        QCOMPARE(spec ? avatarSpecKey(*spec) : QString(), key);
    }

    // Reads the fields themselves. The round trip in parsing() would still pass if the parser and
    // the key writer swapped the same two digits.
    void nineNinesField()
    {
        const AvatarSpec s = specOf("zol:999999");
        QCOMPARE(s.color, 4);
        QVERIFY(!s.woman);
        QCOMPARE(s.glasses, 2);
        QCOMPARE(s.face, 2);
        QCOMPARE(s.mustache, 2);
        QCOMPARE(s.hat, 5);
    }

    void seeds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        // Tells a missing address from an empty one, which a QString column alone can't show; both
        // have to fall back to the name.
        QTest::addColumn<bool>("hasUrl");
        QTest::addColumn<QString>("seed");
        QTest::newRow("gen prefix alone") << "Sara" << "gen:" << true << "sara";
        QTest::newRow("gen x") << "Sara" << "gen:x" << true << "x";
        // Text after the prefix is used as it stands, while a name is trimmed and lower-cased
        // first. The prefix itself is matched by case, as the next row shows.
        QTest::newRow("gen keeps blank and case") << "Sara" << "gen: Ali" << true << " Ali";
        QTest::newRow("GEN not a seed") << "Sara" << "GEN:x" << true << "sara";
        QTest::newRow("trimmed lower-case name") << "  Ali  " << "" << false << "ali";
        QTest::newRow("blank name") << "   " << "" << false << "?";
        QTest::newRow("empty name") << "" << "" << true << "?";
        QTest::newRow("image url") << "Reza" << "https://cdn.example/r.jpg" << true << "reza";
        QTest::newRow("persian name") << QStringLiteral(" رضا ") << "" << false << QStringLiteral("رضا");
    }
    void seeds()
    {
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(bool, hasUrl);
        QFETCH(QString, seed);
        QCOMPARE(avatarSeedText(name, hasUrl ? std::optional<QString>(url) : std::nullopt), seed);
    }

    void generation()
    {
        // Pins the generator's result. Any change to its hashing or to the order of its choices
        // gives other figures to users who have picked none.
        QCOMPARE(avatarSpecKey(generateAvatarSpec(QStringLiteral("abc"))), QStringLiteral("zol:202113"));
        QCOMPARE(generateAvatarSpec(QStringLiteral("abc")), generateAvatarSpec(QStringLiteral("abc")));
        // Over many seeds: never a woman with a mustache, the bow only for women,
        // every field in range, and every hat and colour reached.
        QSet<int> hats;
        QSet<int> colors;
        // The seeds are fixed, so the run is repeatable, and there are enough of them for the two
        // sets to fill up.
        for (int i = 0; i < 3000; ++i) {
            const AvatarSpec s = generateAvatarSpec(QStringLiteral("user-%1").arg(i));
            if (s.woman)
                QCOMPARE(s.mustache, 0);
            // Holds in one direction only: a bow implies a woman, but a woman may have another hat
            // or none.
            if (s.hat == 5)
                QVERIFY(s.woman);
            QVERIFY(s.color >= 0 && s.color <= 4);
            QVERIFY(s.glasses >= 0 && s.glasses <= 2);
            QVERIFY(s.face >= 0 && s.face <= 2);
            QVERIFY(s.hat >= 0 && s.hat <= 5);
            QVERIFY(parseAvatarSpec(avatarSpecKey(s)));
            hats.insert(s.hat);
            colors.insert(s.color);
        }
        QCOMPARE(hats.size(), 6);
        QCOMPARE(colors.size(), 5);
        // Characters outside the basic plane count as their two UTF-16 units.
        QVERIFY(!(generateAvatarSpec(QStringLiteral("\U0001F600")) == generateAvatarSpec(QString(QChar(0xD83D)))));
    }

    void usersAvatars()
    {
        // A key that parses wins over the name. Any other address leads to a seed: the text after
        // "gen:" if there is some, otherwise the cleaned name, so "  ABC " with a picture address
        // gives the figure of "abc".
        QCOMPARE(avatarForUser(QStringLiteral("x"), QStringLiteral("zol:302104")), specOf("zol:302104"));
        QCOMPARE(avatarForUser(QStringLiteral("  ABC "), QStringLiteral("https://a.example/p.png")),
                 generateAvatarSpec(QStringLiteral("abc")));
        QCOMPARE(avatarForUser(QStringLiteral("Sara"), QStringLiteral("gen:abc")), generateAvatarSpec(QStringLiteral("abc")));
        QCOMPARE(avatarForUser(QStringLiteral("abc")), generateAvatarSpec(QStringLiteral("abc")));
        // The current user's shown name falls back to the user name and the e-mail.
        const CurrentUser viaEmail(Json{{"display_name", ""}, {"email", "ABC"}});
        QCOMPARE(avatarForCurrentUser(viaEmail), generateAvatarSpec(QStringLiteral("abc")));
        const CurrentUser nobody(Json{{"avatar_url", 5}});
        // The number in avatar_url is not taken as text, and with no name or e-mail the seed is
        // the Persian label shown for a nameless account.
        QCOMPARE(avatarForCurrentUser(nobody), generateAvatarSpec(QStringLiteral("حساب کاربری")));
        const CurrentUser chosen(Json{{"display_name", "x"}, {"avatar_url", "zol:011200"}});
        QCOMPARE(avatarForCurrentUser(chosen), specOf("zol:011200"));
        UserAvatar view(QStringLiteral("abc"), 40, false, QStringLiteral("https://a.example/p.png"));
        QCOMPARE(view.spec(), generateAvatarSpec(QStringLiteral("abc")));
        // The spec has to be worked out again here; keeping the one from the constructor would
        // leave the generated figure.
        view.setUser(QStringLiteral("abc"), QStringLiteral("zol:000003"));
        QCOMPARE(view.spec(), specOf("zol:000003"));
    }

    void identityAndCopies()
    {
        // Woman and mustache are left at their defaults, so the comparison with "zol:301204" also
        // checks that these are false and 0.
        AvatarSpec a;
        a.color = 3;
        a.glasses = 1;
        a.face = 2;
        a.hat = 4;
        const AvatarSpec b = specOf("zol:301204");
        QVERIFY(a == b && avatarSpecEquals(a, b));
        QCOMPARE(avatarSpecHash(a), avatarSpecHash(b));
        // The hash of a spec is the hash of its key text, so equal specs hash alike however they
        // were built.
        QCOMPARE(qHash(a), qHash(avatarSpecKey(b)));
        // Copying does not clamp as parsing does: hat 9 stays 9 here, where parsing would make it
        // 5.
        const AvatarSpec c = copyAvatarSpecWith(b, {.woman = true, .hat = 9});
        QCOMPARE(avatarSpecKey(c), QStringLiteral("zol:311209")); // taken as given
        QCOMPARE(avatarSpecKey(b), QStringLiteral("zol:301204"));
        // Painters are compared by the value of their specs, so a new painter with an equal spec
        // causes no repaint.
        QVERIFY(!MascotAvatarPainter(b).shouldRepaint(MascotAvatarPainter(a)));
        QVERIFY(MascotAvatarPainter(copyAvatarSpecWith(b, {.face = 1})).shouldRepaint(MascotAvatarPainter(b)));
    }

    void labels()
    {
        // A label's index is the digit in the key, so the list sizes have to match the ranges 0 to
        // 4 and 0 to 5; a new hat needs a new label.
        QCOMPARE(kAvatarColorLabels.size(), 5);
        QCOMPARE(kAvatarHatLabels.size(), 6);
        QCOMPARE(kAvatarHatLabels[5], QStringLiteral("پاپیون"));
        QCOMPARE(kAvatarMustacheLabels[2], QStringLiteral("سبیل تابدار"));
    }

    // A 400 x 200 canvas holds a 200 x 200 avatar, 100 pixels in.
    void paintsCentredInTheShorterSide()
    {
        const QImage image = paint(specOf("zol:000000"), QSize(400, 200));
        const QPointF offset(100, 0);
        QCOMPARE(image.pixelColor(50, 100).alpha(), 0);   // left of the square
        QCOMPARE(image.pixelColor(350, 100).alpha(), 0);  // right of it
        // About 139 pixels from the centre at (200, 100), beyond the disc's largest possible
        // radius of 100.
        QCOMPARE(image.pixelColor(101, 2).alpha(), 0);    // the square's corner, outside the disc
        // The disc above the head: between the dark and main red.
        const QColor disc = at(image, 30, 10, 200, offset);
        QCOMPARE(disc.alpha(), 255);
        QVERIFY(disc.red() > disc.green() * 2 && disc.red() < 0xE5);
        // The first eye's white and pupil.
        QVERIFY(near(at(image, 37, 49, 200, offset), Palette::white, 20));
        QVERIFY(near(at(image, 40.6, 54.8, 200, offset), kAvatarInkColor));
        // The smile of a man in ink at (50, 69).
        QVERIFY(near(at(image, 50, 69, 200, offset), kAvatarInkColor, 40));
        // The stem (no hat) above the body.
        QVERIFY(near(at(image, 55.5, 17.5, 200, offset), QColor(0x2A, 0x6E, 0x31), 20));
    }

    void accessories()
    {
        const qreal side = 200;
        // Sunglasses hide the eyes; a crown hides the stem.
        const QImage shades = paint(specOf("zol:302104"), QSize(200, 200));
        const QColor lens = at(shades, 44, 56, side);
        QVERIFY(lens.red() < 0x40 && lens.green() < 0x40 && lens.blue() < 0x50);
        const QColor crown = at(shades, 50, 20, side);
        QVERIFY(crown.red() > 0xE0 && crown.green() > 0xB0 && crown.blue() < 0x80);
        // The same point shows the green stem when the hat digit is 0, as the centring test
        // checks.
        QVERIFY(!near(at(shades, 55.5, 17.5, side), QColor(0x2A, 0x6E, 0x31), 30));
        // The wink: the second eye has no white; the first keeps it.
        const QImage wink = paint(specOf("zol:300200"), QSize(200, 200));
        QVERIFY(near(at(wink, 37, 49, side), Palette::white, 20));
        QVERIFY(!near(at(wink, 57, 49, side), Palette::white, 60));
        // A mustache moves the smile from y 66 to 70: ink under the mustache line.
        const QImage mustache = paint(specOf("zol:300010"), QSize(200, 200));
        // The smile is sampled at y 69 without a mustache; moved down by 4, it is found at 73.
        QVERIFY(near(at(mustache, 50, 73, side), kAvatarInkColor, 40));
        QVERIFY(near(at(mustache, 42, 64, side), QColor(0x3B, 0x24, 0x17), 20));
        // The bow sits right of the centre.
        const QImage bow = paint(specOf("zol:010005"), QSize(200, 200));
        QVERIFY(near(at(bow, 63, 29, side), QColor(0xD9, 0x3A, 0x6A), 20));
        QVERIFY(near(at(bow, 70, 29, side), QColor(0xFF, 0x5C, 0x8A), 20));
        // The cap's visor points right: at (84, 37), dark; its mirror (16, 37) is not.
        const QImage cap = paint(specOf("zol:000001"), QSize(200, 200));
        QVERIFY(near(at(cap, 84, 37, side), QColor(0x15, 0x15, 0x1B), 20));
        QVERIFY(!near(at(cap, 16, 37, side), QColor(0x15, 0x15, 0x1B), 20));
    }

    void ringAroundTheAvatar()
    {
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter p(&image);
            AvatarRing::paintAvatarRing(p, QRectF(0, 0, 200, 200), specOf("zol:300000"), true);
        }
        // The ring (9 px wide) is brand red at the right, the gap (6 px) the background.
        QVERIFY(near(image.pixelColor(196, 100), Palette::brandRed, 30));
        QVERIFY(near(image.pixelColor(100, 196), Palette::orange, 60) || image.pixelColor(100, 196).green() > 0x30);
        // Ring and gap take 15 pixels on each side: at the right the ring covers x 191 to 199 and
        // the gap 185 to 190, which leaves 200 - 30 = 170 for the avatar.
        QVERIFY(near(image.pixelColor(188, 100), Palette::background, 6));
        // The avatar occupies the middle 170 pixels.
        QVERIFY(image.pixelColor(100, 20).green() > image.pixelColor(100, 20).red());

        // The size given is the outer one, with ring and gap inside it, so a layout reserves 48
        // and nothing more.
        AvatarRing view(specOf("zol:300000"), 48, true);
        QCOMPARE(view.sizeHint(), QSize(48, 48));
    }
};

QTEST_MAIN(TestAvatar)
#include "tst_avatar.moc"
