// A playlist's page against the local service: the owner's and the others'
// actions, the header's two layouts, the tiles' heights with and without
// notes, the edit body that clears a description, deleting (closed on
// success, kept on failure), removing and following (reloading either way),
// following signed out (the sign-in screen first), and adding a title to a
// new playlist whose answer names no id.
#include "core/signin/sign_in_screen.h"
#include "kit/controls/icon_label_button.h"
#include "kit/forms/form_dialog.h"
#include "kit/forms/form_text_input.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/snack_bar.h"
#include "kit/media/avatar_ring.h"
#include "kit/motion/fade_slide_in.h"
#include "library/playlists/action_pill.h"
#include "library/playlists/lazy_tile_grid.h"
#include "library/playlists/playlist_body.h"
#include "library/playlists/playlist_chooser.h"
#include "library/playlists/playlist_cover.h"
#include "library/playlists/playlist_follow_button.h"
#include "library/playlists/playlist_header.h"
#include "library/playlists/playlist_item_tile.h"
#include "library/playlists/playlist_page.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QApplication>
#include <QtTest>

namespace {
// One service serves the whole run. The tests compare absolute request counts, so they depend on
// init() resetting it before each test function and each data row.
ServiceFixture* g_service = nullptr;
const QString kApi = QStringLiteral("/api/v1");

// An absent host and a host with no current snack bar both give an empty string, so comparing with
// an empty text means that no message is on show.
QString snackText(QWidget* context)
{
    SnackBarHost* host = SnackBarHost::of(context);
    return host && host->current() ? host->current()->message() : QString();
}

// The path is given without the API prefix: "/playlists/pl-weekend" looks up
// "/api/v1/playlists/pl-weekend". Scripted answers, in contrast, spell out the full path. The cast
// to int lets callers compare with plain integer literals.
int count(const QString& path, const char* method)
{
    return int(g_service->requests(kApi + path, QString::fromLatin1(method)).size());
}

Json playlistDetail(const char* text)
{
    return Json::parse(text);
}

// Opens the page and waits for its first load.
PlaylistPage* openPage(SignedInWindow& rig, const QString& id)
{
    auto* page = rig.open(new PlaylistPage(id));
    // The body stays null until the detail has arrived. A timeout only warns here, because QVERIFY
    // expands to a bare return and cannot be used in a function that returns a value.
    if (!QTest::qWaitFor([page] { return page->body() != nullptr; }, 10000))
        qWarning("The playlist did not load");
    return page;
}

// Waits until the page has loaded `loads` times.
bool waitLoads(const QString& id, int loads)
{
    // The count includes the load made by openPage(), so 2 means one reload. It looks at requests
    // the service has received, not at answers the page has shown; a test that reads the reloaded
    // body must also wait for the loader.
    return QTest::qWaitFor([&] { return count("/playlists/" + id, "GET") >= loads; }, 10000);
}
} // namespace

class TestPlaylistPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    // QtTest runs this before each data row as well, so an answer scripted for a "refused" row is
    // not meant to reach the row after it.
    void init() { g_service->reset(); }

    // The moderator and staff rows pin down that a higher role does not count as ownership: both
    // get the same page as a stranger.
    void ownership_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("owned");
        QTest::newRow("the owner") << "viewer" << "pl-weekend" << true;
        QTest::newRow("a moderator, not the owner") << "moderator" << "pl-weekend" << false;
        QTest::newRow("staff, not the owner") << "staff" << "pl-weekend" << false;
        QTest::newRow("signed out") << "" << "pl-cosy" << false;
    }
    void ownership()
    {
        QFETCH(QString, account);
        QFETCH(QString, id);
        QFETCH(bool, owned);
        const QByteArray name = account.toUtf8();
        // The passwords follow one pattern, so "viewer" gives "viewer-pass-1". For the signed-out
        // row this yields "-pass-1", which is not used because the window is then given null. Both
        // byte arrays are named locals so that the pointers taken from them stay valid.
        const QByteArray password = (account + QStringLiteral("-pass-1")).toUtf8();
        // The owner has chosen an avatar: the header's "ساخته‌ی …" shows it to them.
        const Json login{{"identifier", "viewer"}, {"password", "viewer-pass-1"}};
        // This login goes straight to the service, outside the app, just to get a token for the
        // profile change below. It has to happen before the page opens, or the page would load
        // without the avatar.
        const Json tokens = Json::parse(g_service->call("POST", kApi + "/auth/login", QByteArray::fromStdString(login.dump()),
                                                        {{"Content-Type", "application/json"}})
                                            .body.toStdString())["data"];
        // The avatar is set in each row, also when someone else looks at the page. The status is
        // checked so that a failed setup does not show up later as a missing avatar.
        QCOMPARE(g_service
                     ->call("PATCH", kApi + "/auth/profile", R"({"avatar_url":"zol:112233"})",
                            {{"Content-Type", "application/json"},
                             {"Authorization", "Bearer " + QByteArray::fromStdString(tokens.value("access_token", ""))}})
                     .status,
                 200);
        SignedInWindow rig(account.isEmpty() ? nullptr : name.constData(),
                           account.isEmpty() ? nullptr : password.constData(), QSize(1100, 900));
        PlaylistPage* page = openPage(rig, id);
        QCOMPARE(page->isOwned(), owned);
        PlaylistHeader* header = page->body()->header();
        QCOMPARE(header->editButton() != nullptr, owned);
        QCOMPARE(header->deleteButton() != nullptr, owned);
        // Follow is the exact opposite of edit and delete: a viewer gets either the owner's pair
        // or the follow button.
        QCOMPARE(header->followButton() != nullptr, !owned);
        auto* ownerAvatar = header->findChild<UserAvatar*>();
        QVERIFY(ownerAvatar);
        // Others get no avatar address although the owner has one by now, so nullopt here shows
        // that it is withheld and not merely unset.
        QCOMPARE(ownerAvatar->avatarUrl(), owned ? std::optional<QString>(QStringLiteral("zol:112233")) : std::nullopt);
        if (owned) {
            QCOMPARE(header->editButton()->label(), QStringLiteral("ویرایش"));
            QCOMPARE(header->deleteButton()->label(), QStringLiteral("حذف"));
        }
        auto* tile = page->body()->findChild<PlaylistItemTile*>();
        QVERIFY(tile);
        // The remove button on a tile follows the same ownership rule as the header's buttons.
        QCOMPARE(tile->removeButton() != nullptr, owned);
    }

    void headerLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The two rows sit on either side of the switch: 680 is the first width that gets the wide
        // layout.
        QTest::newRow("679") << 679 << false;
        QTest::newRow("680") << 680 << true;
    }
    void headerLayout()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        // The description is two blanks, which must count as none: the header then builds no
        // description view at all.
        PlaylistHeader header(QStringLiteral("p"), playlistDetail(R"({"title":"a","owner":"سارا","item_count":2,
            "followers":5,"updated_at":"2024-06-10T12:00:00Z","description":"  "})"), false, {});
        header.resize(width, 500);
        header.show();
        // The resize and show events have to be handled before the layout is read.
        QCoreApplication::processEvents();
        QCOMPARE(header.isWide(), wide);
        QCOMPARE(header.cover()->height(), wide ? 200 : 180);
        QCOMPARE(header.descriptionView(), nullptr);
        QCOMPARE(header.metaTexts().size(), 4);
        QCOMPARE(header.metaTexts()[1], QStringLiteral("۲ عنوان"));
        QCOMPARE(header.metaTexts()[2], QStringLiteral("۵ دنبال‌کننده"));
    }

    void tileHeights_data()
    {
        QTest::addColumn<QString>("detail");
        // The extra is what a tile adds below 1.5 times its width. For a tile 200 wide the height
        // is 300 + 116 = 416 with a note in the list and 300 + 36 = 336 without.
        QTest::addColumn<int>("extra");
        // Only the second title has a note, yet the height belongs to the grid's one layout, so a
        // single note makes the tiles taller throughout.
        QTest::newRow("a note") << R"({"items":[{"title_id":"t1","kind":"movie"},{"title_id":"t2","note":" یادداشت "}]})" << 116;
        // A note of blanks counts as no note and must not reserve the extra 80.
        QTest::newRow("no notes") << R"({"items":[{"title_id":"t1","kind":"movie"},{"title_id":"t2","note":"  "}]})" << 36;
    }
    void tileHeights()
    {
        QFETCH(QString, detail);
        QFETCH(int, extra);
        PlaylistBody body(QStringLiteral("p"), Json::parse(detail.toStdString()), false, {});
        body.resize(600, 900);
        body.show();
        QCoreApplication::processEvents();
        const TileGridLayout layout = body.itemsGrid()->currentLayout();
        QCOMPARE(layout.tileHeight, 1.5 * layout.tileWidth + extra);
        // These details carry no item_count, so the 2 in the subtitle comes from the length of the
        // items array.
        QCOMPARE(body.headingSubtitle(), QStringLiteral("۲ عنوان"));
        QVERIFY(body.itemsGrid()->builtTile(1));
    }

    void emptyPlaylist()
    {
        // With no items the body shows its empty view in place of the grid, and the subtitle is
        // left empty instead of saying zero titles.
        PlaylistBody body(QStringLiteral("p"), playlistDetail(R"({"title":"x","items":[]})"), false, {});
        QVERIFY(body.emptyView());
        QCOMPARE(body.headingSubtitle(), QString());
        QCOMPARE(body.itemsGrid(), nullptr);
    }

    void editClearsDescription()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(1100, 900));
        PlaylistPage* page = openPage(rig, QStringLiteral("pl-weekend"));
        page->body()->header()->editButton()->activate();
        FormDialog* form = nullptr;
        // The form opens some time after the button is used. The assignment sits inside the
        // retried expression so that each try searches the window again.
        QTRY_VERIFY((form = rig.window->findChild<FormDialog*>()));
        QCOMPARE(form->textInput(QStringLiteral("description"))->text(), QStringLiteral("برای شب‌های جمعه"));
        form->textInput(QStringLiteral("description"))->setText(QString());
        form->submitFormDialog();
        // The second load follows the write, so once it is seen the PATCH is already in the log
        // and can be read without a further wait.
        QVERIFY(waitLoads(QStringLiteral("pl-weekend"), 2));
        const Json patches = g_service->requests(kApi + "/me/playlists/pl-weekend", QStringLiteral("PATCH"));
        QCOMPARE(int(patches.size()), 1);
        // The cleared description must be sent as an empty string and not left out, together with
        // the untouched title and visibility. Both sides are parsed, so the order of the keys does
        // not matter.
        QCOMPARE(Json::parse(patches[0].value("body", "")),
                 Json::parse(R"({"description":"","title":"آخر هفته","is_public":true})"));
    }

    void deleting_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("deleted") << false;
        QTest::newRow("refused") << true;
    }
    void deleting()
    {
        QFETCH(bool, refused);
        // The refusal is scripted before the window opens, so it is in place when the DELETE
        // arrives. Its message is the text the snack bar must show later.
        if (refused)
            g_service->script(Json{{"method", "DELETE"}, {"path", "/api/v1/me/playlists/pl-weekend"}, {"status", 500},
                                   {"body", Json{{"error", Json{{"message", "حذف نشد."}}}}}});
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(1100, 900));
        PlaylistPage* page = openPage(rig, QStringLiteral("pl-weekend"));
        QPointer<PlaylistPage> guard(page);
        // The depth is taken before the confirmation opens. An unchanged depth at the end
        // therefore means that only the dialog has closed, and one less means that the page has
        // gone too.
        const int depth = rig.navigator->depth();
        page->body()->header()->deleteButton()->activate();
        DialogCard* card = nullptr;
        QTRY_VERIFY((card = rig.window->findChild<DialogCard*>()));
        popTrue(card);
        QVERIFY(QTest::qWaitFor([] { return count("/me/playlists/pl-weekend", "DELETE") == 1; }, 10000));
        if (refused) {
            QTRY_COMPARE(snackText(rig.navigator), QStringLiteral("حذف نشد."));
            // The page could still be closed shortly after the message appears, so the test gives
            // it 100 ms before it checks that the depth is unchanged.
            QTest::qWait(100);
            QCOMPARE(rig.navigator->depth(), depth);
        } else {
            QTRY_COMPARE(rig.navigator->depth(), depth - 1);
        }
    }

    void deleteDismissedSendsNothing()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(1100, 900));
        PlaylistPage* page = openPage(rig, QStringLiteral("pl-weekend"));
        page->body()->header()->deleteButton()->activate();
        DialogCard* card = nullptr;
        QTRY_VERIFY((card = rig.window->findChild<DialogCard*>()));
        popFalse(card);
        // A request that must not be sent cannot be waited for, so the test allows a short time in
        // which a wrong one would reach the log.
        QTest::qWait(100);
        QCOMPARE(count("/me/playlists/pl-weekend", "DELETE"), 0);
    }

    void removeReloads_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("removed") << false;
        QTest::newRow("refused") << true;
    }
    void removeReloads()
    {
        QFETCH(bool, refused);
        if (refused)
            g_service->script(Json{{"method", "DELETE"}, {"path", "/api/v1/me/playlists/pl-weekend/items/t01"},
                                   {"status", 500}, {"body", Json{{"error", Json{{"message", "نشد."}}}}}});
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(1100, 900));
        PlaylistPage* page = openPage(rig, QStringLiteral("pl-weekend"));
        // The grid wraps each tile in a fade-in widget, so the tile is that wrapper's child. The
        // first tile is t01, the title named in the scripted path and in the count below.
        auto* tile = qobject_cast<PlaylistItemTile*>(
            qobject_cast<FadeSlideIn*>(page->body()->itemsGrid()->builtTile(0))->child());
        QVERIFY(tile && tile->removeButton());
        tile->removeButton()->activate();
        // Both rows expect the second load: a refused removal reloads the page as well, and only
        // the message differs.
        QVERIFY(waitLoads(QStringLiteral("pl-weekend"), 2));
        QCOMPARE(count("/me/playlists/pl-weekend/items/t01", "DELETE"), 1);
        QTRY_COMPARE(snackText(rig.navigator), refused ? QStringLiteral("نشد.") : QStringLiteral("از لیست پخش حذف شد."));
    }

    void followReloads_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("followed") << false;
        QTest::newRow("refused") << true;
    }
    void followReloads()
    {
        QFETCH(bool, refused);
        if (refused)
            g_service->script(Json{{"method", "POST"}, {"path", "/api/v1/me/playlists/pl-weekend/follow"},
                                   {"status", 500}, {"body", Json{{"error", Json{{"message", "نشد."}}}}}});
        // The moderator does not own this playlist and so gets the follow button, which the
        // owner's page lacks.
        SignedInWindow rig("moderator", "moderator-pass-1", QSize(1100, 900));
        PlaylistPage* page = openPage(rig, QStringLiteral("pl-weekend"));
        PlaylistFollowButton* follow = page->body()->header()->followButton();
        // One label covers both following and stopping, so it does not tell which of them the
        // button will do.
        QCOMPARE(follow->label(), QStringLiteral("دنبال کردن / لغو"));
        follow->activate();
        QVERIFY(waitLoads(QStringLiteral("pl-weekend"), 2));
        QTRY_COMPARE(snackText(rig.navigator),
                     refused ? QStringLiteral("نشد.") : QStringLiteral("این لیست را دنبال می‌کنید"));
        if (!refused) {
            // waitLoads() returns as soon as the request is seen. The body may be missing or still
            // the old one then, so the follower count is read only after the loader has finished.
            QTRY_VERIFY(page->body() && !page->loader()->isLoading());
            QCOMPARE(page->body()->header()->metaTexts()[2], QStringLiteral("۴ دنبال‌کننده"));
        }
    }

    // After a write the page reloads; the keyboard stays on the control it
    // used, so the next Enter does not leave the page.
    void keyboardStaysAfterAWrite_data()
    {
        QTest::addColumn<bool>("follow");
        QTest::newRow("follow") << true;
        QTest::newRow("remove a title") << false;
    }
    void keyboardStaysAfterAWrite()
    {
        QFETCH(bool, follow);
        SignedInWindow rig(follow ? "moderator" : "viewer", follow ? "moderator-pass-1" : "viewer-pass-1", QSize(1100, 900));
        rig.window->show();
        // The test works with real keyboard focus, so the window is shown and made active before a
        // control is focused.
        QApplication::setActiveWindow(rig.window.get());
        PlaylistPage* page = openPage(rig, QStringLiteral("pl-weekend"));
        QWidget* control = nullptr;
        if (follow) {
            control = page->body()->header()->followButton();
        } else {
            auto* tile = qobject_cast<PlaylistItemTile*>(
                qobject_cast<FadeSlideIn*>(page->body()->itemsGrid()->builtTile(0))->child());
            control = tile->removeButton();
        }
        // Reached with Tab, used with Enter.
        control->setFocus(Qt::TabFocusReason);
        QCOMPARE(rig.window->focusWidget(), control);
        const int depth = rig.navigator->depth();
        // The key goes to the native window and not to the control, so it reaches whatever holds
        // the focus, as a user's key would. That is what makes the second Enter below a real
        // check.
        QTest::keyClick(rig.window->windowHandle(), Qt::Key_Return);
        QVERIFY(waitLoads(QStringLiteral("pl-weekend"), 2));
        // The focus must be inside the body that is there after the reload. With no focus widget
        // isAncestorOf() gives false and the wait goes on; if it times out, the message names the
        // class that held the focus.
        QTRY_VERIFY2(page->body() && !page->loader()->isLoading() && page->body()->isAncestorOf(rig.window->focusWidget()),
                     rig.window->focusWidget() ? rig.window->focusWidget()->metaObject()->className() : "no focus");
        QWidget* now = rig.window->focusWidget();
        // The follow button is looked up again because the reload may have built a new body. After
        // a removal the used button's title is gone, so only the kind of control is checked.
        if (follow)
            QCOMPARE(now, static_cast<QWidget*>(page->body()->header()->followButton()));
        else
            QVERIFY(qobject_cast<IconLabelButton*>(now));   // the next title's remove button
        QTest::qWait(50);   // a focus handed on late would show here
        QCOMPARE(rig.window->focusWidget(), now);
        QTest::keyClick(rig.window->windowHandle(), Qt::Key_Return);
        // The first load and the reloads after two writes make three. Together with the unchanged
        // depth this shows that the second Enter used the control again and did not go back.
        QVERIFY(waitLoads(QStringLiteral("pl-weekend"), 3));
        QCOMPARE(rig.navigator->depth(), depth);
    }

    void followSignedOutAsksFirst()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1100, 900));
        PlaylistPage* page = openPage(rig, QStringLiteral("pl-cosy"));
        page->body()->header()->followButton()->activate();
        SignInScreen* screen = nullptr;
        QTRY_VERIFY((screen = rig.window->findChild<SignInScreen*>()));
        // Closing the sign-in screen without signing in must drop the follow: no request may go
        // out in the 200 ms that follow.
        closeRouteOf(screen);
        QTest::qWait(200);
        QCOMPARE(count("/me/playlists/pl-cosy/follow", "POST"), 0);
    }

    void createWithoutIdAddsNothing()
    {
        // The creation succeeds with 201, but the data holds only a title, so there is no id to
        // which the chosen title could be added.
        g_service->script(Json{{"method", "POST"}, {"path", "/api/v1/me/playlists"}, {"status", 201},
                               {"body", Json{{"data", Json{{"title", "x"}}}}}});
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(900, 700));
        QWidget* page = rig.navigator->topRoute()->page();
        // The call returns a task that is still waiting for the user. It is kept while the test
        // works through the chooser and the form, and then run to its end by waitFor().
        auto adding = addToPlaylist(page, titleStub(QStringLiteral("t01")));
        PlaylistChooser* chooser = nullptr;
        QTRY_VERIFY((chooser = rig.window->findChild<PlaylistChooser*>()));
        chooser->newButton()->activate();
        FormDialog* form = nullptr;
        QTRY_VERIFY((form = rig.window->findChild<FormDialog*>()));
        form->textInput(QStringLiteral("title"))->setText(QStringLiteral("جمعه"));
        form->submitFormDialog();
        QCoro::waitFor(std::move(adding));
        QTest::qWait(50);
        QCOMPARE(count("/me/playlists", "POST"), 1);
        const Json log = g_service->log();
        // The whole log is searched by path ending, since without an id there is no exact path to
        // ask for.
        for (const Json& entry : log)
            QVERIFY(!QString::fromStdString(entry.value("path", "")).endsWith(QStringLiteral("/items")));
        // The flow must also stay silent: no message may claim that the title was added.
        QCOMPARE(snackText(page), QString());
    }
};

QTEST_MAIN(TestPlaylistPage)
#include "tst_playlist_page_it_service.moc"
