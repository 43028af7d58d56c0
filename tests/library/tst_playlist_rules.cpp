// The rules of playlists and notifications apart from their views: the
// cards' and the titles' column rules, covers and monogram, the status chip,
// an item's meta text, ownership, the edit body, a notification's kind, read
// state, subtitle and link target; and the two playlist forms as qv-probe
// runs them.
#include "core/service/playlists_api.h"
#include "library/notification_rules.h"
#include "library/playlist_rules.h"

#include <QProcess>
#include <QtTest>

namespace {
// Pins each rule with literal input and the output it must give: a _data slot fills a table, and
// Qt Test runs the slot of the same name once per row, where QFETCH reads the columns by name and
// type. Playlists and notifications are written as JSON text and parsed just before the call, so a
// row can hold wrongly typed fields as easily as good ones. The slots call the rule functions
// directly, except probeForms, which starts a separate program through probe() and compares the
// JSON it prints. No slot leaves state behind for another, so their order does not matter.
Json parse(const char* text)
{
    return Json::parse(text);
}

// Runs the program to its end and reads its standard output as JSON. A failed run comes back as a
// value that the caller's comparison rejects, so it shows up as a failed row and not as an
// exception.
Json probe(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(QV_PROBE_BINARY), args);
    // waitForFinished also returns false when the program could not be started, so "timeout" can
    // mean a missing binary as well as a run of over 20 seconds.
    if (!p.waitForFinished(20000))
        return Json("timeout");
    const QByteArray out = p.readAllStandardOutput().trimmed();
    // With exceptions switched off, output that is not JSON gives a discarded value, which equals
    // none of the expected results.
    return Json::parse(out.toStdString(), nullptr, false);
}
} // namespace

class TestPlaylistRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows sit in pairs on both sides of a step: 560, 820 and 1100 are the first widths with
    // three, four and five columns.
    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("559") << 559 << 2;
        QTest::newRow("560") << 560 << 3;
        QTest::newRow("819") << 819 << 3;
        QTest::newRow("820") << 820 << 4;
        QTest::newRow("1099") << 1099 << 4;
        QTest::newRow("1100") << 1100 << 5;
    }
    void gridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        const TileGridLayout l = playlistGridLayout(width);
        QCOMPARE(l.columns, columns);
        // The gaps of 16 come off the width first and the tiles share the rest: 560 gives (560 -
        // 32) / 3 = 176, and so a height of 176 * 0.62 + 112 = 221.12.
        const qreal t = (width - (columns - 1) * 16.0) / columns;
        QCOMPARE(l.tileWidth, t);
        QCOMPARE(l.tileHeight, t * 0.62 + 112);
    }

    // At 354 and 538 the tiles come out at exactly 170 with gaps of 14: (354 - 14) / 2 and (538 -
    // 28) / 3.
    void itemColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("notes");
        QTest::addColumn<int>("columns");
        QTest::newRow("354") << 354 << false << 2;
        QTest::newRow("538") << 538 << false << 3;
        // Two columns stay even when the tiles get narrow, here (170 - 14) / 2 = 78.
        QTest::newRow("170 still two") << 170 << false << 2;
        QTest::newRow("538 with a note") << 538 << true << 3;
    }
    void itemColumns()
    {
        QFETCH(int, width);
        QFETCH(bool, notes);
        QFETCH(int, columns);
        const TileGridLayout l = playlistItemsLayout(width, notes);
        QCOMPARE(l.columns, columns);
        const qreal t = (width - (columns - 1) * 14.0) / columns;
        QCOMPARE(l.tileWidth, t);
        // Notes add 80 to the height and leave the columns alone: a tile 170 wide is 291 high
        // without them and 371 with them. The flag belongs to the whole layout, so one height
        // serves all its tiles.
        QCOMPARE(l.tileHeight, 1.5 * t + (notes ? 116 : 36));
        QCOMPARE(l.rowGap, 24.0);
    }

    void covers_data()
    {
        QTest::addColumn<QString>("playlist");
        QTest::addColumn<QStringList>("covers");
        // The playlist's own covers come first and the items' posters follow. The second "a" is
        // skipped without using up one of the three places, which leaves room for "c".
        QTest::newRow("a repeat shows once")
            << R"({"covers":["a","b"],"items":[{"poster_url":"a"},{"poster_url":"c"}]})" << QStringList{"a", "b", "c"};
        QTest::newRow("more than three")
            << R"({"covers":["a","b","c","d"]})" << QStringList{"a", "b", "c"};
        // Bad entries are passed over one by one and do not end the search, so "b" is still found
        // behind an empty text and an item that is no object.
        QTest::newRow("empty texts and other kinds dropped")
            << R"({"covers":["",3,"a"],"items":[{"poster_url":""},"x",{"poster_url":"b"}]})" << QStringList{"a", "b"};
        // A field of the wrong type counts as absent: covers is a text here and items an object,
        // so neither gives a cover.
        QTest::newRow("none") << R"({"covers":"a","items":{}})" << QStringList{};
    }
    void covers()
    {
        QFETCH(QString, playlist);
        QFETCH(QStringList, covers);
        QCOMPARE(playlistCovers(Json::parse(playlist.toStdString())), covers);
    }

    // The monogram is the first character as a reader sees it, after leading spaces, which can be
    // longer than one QChar.
    void monogram_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("letter");
        QTest::newRow("Persian") << "  سریال‌ها" << "س";
        QTest::newRow("Latin") << "noir" << "n";
        // The letter is two code points, an e and a combining accent; taking a single QChar would
        // lose the accent.
        QTest::newRow("a combined character") << QStringLiteral("e\u0301tude") << QStringLiteral("e\u0301");
        // A flag is two regional indicators, each a surrogate pair, so this one letter is four
        // QChars long.
        QTest::newRow("an emoji flag") << QStringLiteral("\U0001F1EE\U0001F1F7 list") << QStringLiteral("\U0001F1EE\U0001F1F7");
        // Nothing is left once the spaces are gone, so the Arabic question mark is used and the
        // result is not empty.
        QTest::newRow("blank") << "   " << "؟";
        QTest::newRow("empty") << "" << "؟";
    }
    void monogram()
    {
        QFETCH(QString, seed);
        QFETCH(QString, letter);
        QCOMPARE(playlistMonogram(seed), letter);
    }

    // Visibility is decided before the status: a private playlist gets the same chip even when it
    // is approved, and the status counts only for a public one.
    void statusChip_data()
    {
        QTest::addColumn<QString>("playlist");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("icon");
        QTest::newRow("private whatever the status") << R"({"is_public":false,"status":"approved"})" << "خصوصی"
                                                      << int(Tone::neutral) << "lock_rounded";
        // is_public has to be the JSON boolean true; a text that spells it is not enough.
        QTest::newRow("public text true is private") << R"({"is_public":"true","status":"approved"})" << "خصوصی"
                                                      << int(Tone::neutral) << "lock_rounded";
        QTest::newRow("approved") << R"({"is_public":true,"status":"approved"})" << "عمومی" << int(Tone::success)
                                  << "public";
        QTest::newRow("pending") << R"({"is_public":true,"status":"pending"})" << "در انتظار تأیید"
                                 << int(Tone::warning) << "";
        QTest::newRow("rejected") << R"({"is_public":true,"status":"rejected"})" << "رد شده" << int(Tone::danger) << "";
        QTest::newRow("flagged") << R"({"is_public":true,"status":"flagged"})" << "علامت\u200cخورده"
                                 << int(Tone::warning) << "";
        // An unknown status is shown as it came, between U+2066 and U+2069, so that its
        // left-to-right letters do not upset the order of right-to-left text around them.
        QTest::newRow("another status, isolated") << R"({"is_public":true,"status":"hidden"})" << "\u2066hidden\u2069"
                                                  << int(Tone::warning) << "";
        // A public playlist without a status reads as pending, not as approved.
        QTest::newRow("no status") << R"({"is_public":true})" << "در انتظار تأیید" << int(Tone::warning) << "";
    }
    void statusChip()
    {
        QFETCH(QString, playlist);
        QFETCH(QString, text);
        QFETCH(int, tone);
        QFETCH(QString, icon);
        const PlaylistChipSpec chip = playlistStatusChipSpec(Json::parse(playlist.toStdString()));
        QCOMPARE(chip.text, text);
        // The column is declared as int, and QFETCH needs exactly the declared type, so the enum
        // is converted on both sides.
        QCOMPARE(int(chip.tone), tone);
        QCOMPARE(chip.icon, icon);
    }

    // Kind and year are joined by a dot, and a missing part takes the dot with it. Years get
    // Persian digits; a kind without a translation, such as anime, is shown as written.
    void itemMeta_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("meta");
        QTest::newRow("film") << R"({"kind":"movie","year":2021})" << "فیلم · ۲۰۲۱";
        QTest::newRow("series") << R"({"kind":"series","year":1999})" << "سریال · ۱۹۹۹";
        QTest::newRow("no year") << R"({"kind":"series"})" << "سریال";
        QTest::newRow("another kind") << R"({"kind":"anime","year":2020})" << "anime · ۲۰۲۰";
        QTest::newRow("no kind") << R"({"year":2020})" << "۲۰۲۰";
    }
    void itemMeta()
    {
        QFETCH(QString, item);
        QFETCH(QString, meta);
        QCOMPARE(playlistItemMeta(Json::parse(item.toStdString())), meta);
    }

    void notesAndOwnership()
    {
        // A note of spaces counts as no note, just as a missing one does.
        QVERIFY(!playlistHasNotes(parse(R"({"items":[{"note":"  "},{"title_id":"t1"}]})")));
        QVERIFY(playlistHasNotes(parse(R"({"items":[{"note":""},{"note":" خوب "}]})")));
        const Json playlist = parse(R"({"user_id":"u1"})");
        QVERIFY(isPlaylistOwner(playlist, QStringLiteral("u1")));
        QVERIFY(!isPlaylistOwner(playlist, QStringLiteral("u2")));
        // Without a signed-in user id nobody is the owner.
        QVERIFY(!isPlaylistOwner(playlist, std::nullopt));
        // The number 1 is not turned into text before the comparison, so it does not match "1".
        QVERIFY(!isPlaylistOwner(parse(R"({"user_id":1})"), QStringLiteral("1")));
    }

    void editBody()
    {
        // An absent description goes into the body as an empty text and is not left out.
        QCOMPARE(playlistEditBody(parse(R"({"title":"a","is_public":false})")),
                 parse(R"({"description":"","title":"a","is_public":false})"));
        QCOMPARE(playlistEditBody(parse(R"({"title":"a","description":"b","is_public":true})")),
                 parse(R"({"description":"b","title":"a","is_public":true})"));
    }

    // The kind is matched exactly, case included. A capital letter, a number or a missing field
    // leads to the same general label, icon and colour.
    void notificationKinds_data()
    {
        QTest::addColumn<QString>("notification");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("colour");
        QTest::newRow("system") << R"({"kind":"system"})" << "سیستم" << "settings_suggest" << "#8b5cf6";
        QTest::newRow("movie") << R"({"kind":"movie"})" << "فیلم و سریال" << "movie" << "#e51d27";
        QTest::newRow("ticket") << R"({"kind":"ticket"})" << "پشتیبانی" << "support_agent" << "#2dd4bf";
        QTest::newRow("capital Movie") << R"({"kind":"Movie"})" << "اطلاعیه" << "notifications" << "#38bdf8";
        QTest::newRow("not a text") << R"({"kind":3})" << "اطلاعیه" << "notifications" << "#38bdf8";
        QTest::newRow("missing") << R"({})" << "اطلاعیه" << "notifications" << "#38bdf8";
    }
    void notificationKinds()
    {
        QFETCH(QString, notification);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QFETCH(QString, colour);
        const NotificationKind kind = notificationKind(Json::parse(notification.toStdString()));
        QCOMPARE(kind.label, label);
        QCOMPARE(kind.icon, icon);
        // QColor::name() gives lower-case #rrggbb, so the table has to spell its colours that way.
        QCOMPARE(kind.color.name(), colour);
    }

    void readStateAndSubtitle()
    {
        QVERIFY(isNotificationRead(parse(R"({"is_read":true})")));
        QVERIFY(!isNotificationRead(parse(R"({"is_read":"true"})")));
        QVERIFY(!isNotificationRead(parse(R"({})")));
        // A numeric id is turned into text, unlike a playlist's numeric user_id, which is refused.
        QCOMPARE(notificationId(parse(R"({"id":42})")), QStringLiteral("42"));
        QCOMPARE(unreadSubtitle(0), QStringLiteral("همه‌ی اعلان‌ها را خوانده‌اید"));
        // A negative count reads like zero, so no minus sign reaches the subtitle.
        QCOMPARE(unreadSubtitle(-1), QStringLiteral("همه‌ی اعلان‌ها را خوانده‌اید"));
        QCOMPARE(unreadSubtitle(3), QStringLiteral("۳ اعلان خوانده‌نشده"));
    }

    // A link opens a title only when the whole of it is /titles/ and an id in hex groups of
    // 8-4-4-4-12. The other non-empty links are kept unchanged for copying, so a row fills at most
    // one of open and copy.
    void linkTargets_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("copy");
        const QString id = QStringLiteral("8f14e45f-ceea-467a-9b36-7f1d2c3b4a51");
        QTest::newRow("a title path") << "/titles/" + id << id << "";
        // Upper-case hex is accepted and the id keeps its case.
        QTest::newRow("upper-case hex") << "/titles/8F14E45F-CEEA-467A-9B36-7F1D2C3B4A51"
                                        << "8F14E45F-CEEA-467A-9B36-7F1D2C3B4A51" << "";
        QTest::newRow("a short id") << "/titles/123" << "" << "/titles/123";
        QTest::newRow("more after the id") << "/titles/" + id + "/x" << "" << "/titles/" + id + "/x";
        // A pattern that ends in $ would let this link through, because $ also matches just before
        // a final line break.
        QTest::newRow("a line break after the id") << "/titles/" + id + "\n" << "" << "/titles/" + id + "\n";
        QTest::newRow("a full URL") << "https://example.com/titles/" + id << "" << "https://example.com/titles/" + id;
        QTest::newRow("no link") << "" << "" << "";
    }
    void linkTargets()
    {
        QFETCH(QString, link);
        QFETCH(QString, open);
        QFETCH(QString, copy);
        const NotificationTarget target = notificationTarget(link);
        // get_if gives null when the target holds another alternative; that becomes an empty text
        // below, to match the empty column.
        const auto* opened = std::get_if<OpenTitleTarget>(&target);
        const auto* copied = std::get_if<CopyLinkTarget>(&target);
        QCOMPARE(opened ? opened->id : QString(), open);
        QCOMPARE(copied ? copied->link : QString(), copy);
        // Tells a target that holds nothing from one that holds an empty text, which the two
        // comparisons above cannot do.
        QCOMPARE(std::holds_alternative<std::monostate>(target), open.isEmpty() && copy.isEmpty());
    }

    void probeForms_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        // After the form's name come the JSON it opens with and the JSON of the values filled in.
        // The title is trimmed, the empty description is left out and is_public starts as false.
        QTest::newRow("create") << QStringList{"form", "createPlaylist", "{}", R"({"title":" جمعه ","description":""})"}
                                << R"({"request":["POST","/me/playlists",{"title":"جمعه","is_public":false}]})";
        // A missing required field gives a refusal with its message in place of a request.
        QTest::newRow("create without a title")
            << QStringList{"form", "createPlaylist", "{}", "{}"} << R"({"refused":"«عنوان» الزامی است."})";
        // Here the empty description is sent, unlike when creating: a PATCH without the field
        // would not say that "b" has to go. Title and is_public were not filled in and come from
        // the playlist.
        QTest::newRow("edit clearing the description")
            << QStringList{"form", "editPlaylist",
                           R"({"playlist":{"id":"pl-1","title":"a","description":"b","is_public":true}})",
                           R"({"description":""})"}
            << R"({"request":["PATCH","/me/playlists/pl-1",{"description":"","title":"a","is_public":true}]})";
        QTest::newRow("covers") << QStringList{"playlistCovers", R"({"covers":["a","a","b"]})"} << R"(["a","b"])";
        QTest::newRow("chip") << QStringList{"playlistStatusChip", R"({"is_public":false})"}
                              << R"({"text":"خصوصی","tone":"neutral","icon":"lock_rounded"})";
        // The figures agree with itemColumns: (354 - 14) / 2 = 170 and 1.5 * 170 + 36 = 291.
        QTest::newRow("items layout") << QStringList{"playlistItemsLayout", "354", "false"}
                                      << R"({"columns":2,"tileWidth":170.0,"tileHeight":291.0})";
        QTest::newRow("title link") << QStringList{"notificationTarget", "/titles/123"} << R"({"copy":"/titles/123"})";
    }
    void probeForms()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(probe(args), Json::parse(expected.toStdString()));
    }
};

// The moc include after this line has to stay, because a Q_OBJECT class defined in a .cpp file
// needs its generated code compiled in with it.
QTEST_MAIN(TestPlaylistRules)
#include "tst_playlist_rules.moc"
