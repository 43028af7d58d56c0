// The account page and the avatar maker against the local service: the
// sessions list with its count and revoked chip, ending a session (asked
// first, the list loaded again), the password change going past the client's
// write path without a second try, and the avatar maker's one PATCH.
#include "core/account/account_actions.h"
#include "core/service/api_client.h"
#include "core/service/auth_api.h"
#include "kit/lists/list_tile.h"
#include "core/account/account_page.h"
#include "core/account/account_session_tile.h"
#include "core/state/app_state.h"
#include "core/state/session_store.h"
#include "core/account/avatar_maker_options.h"
#include "core/account/avatar_maker_page.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "core/service/secret_store.h"
#include "kit/layers/dialog_card.h"
#include "kit/controls/notice_box.h"
#include "kit/tokens/fonts.h"
#include "kit/controls/busy_push_button.h"
#include "kit/lists/empty_state.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/text/text_view.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {
ServiceFixture* g_service = nullptr;
const QString kApi = QStringLiteral("/api/v1");

// A window with the state's scope and a navigator, signed in.
struct Rig : SignedInWindow
{
    explicit Rig(const char* identifier = "viewer", const char* password = "viewer-pass-1")
        : SignedInWindow(identifier, password, QSize(1100, 900))
    {
    }
};

// The status of the ApiError a request ends with, 0 when it succeeds.
// (QCoro::waitFor never returns when the task it waits for throws.)
QCoro::Task<int> failureStatus(QCoro::Task<Json> task)
{
    try {
        co_await std::move(task);
    } catch (const ApiError& e) {
        co_return e.status();
    }
    co_return 0;
}

int countOf(const QString& path, const QString& method)
{
    return int(g_service->requests(kApi + path, method).size());
}
} // namespace

class TestAccountIt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        registerAppFonts();
        g_service = new ServiceFixture;
        QVERIFY(g_service->start());
        setServiceOrigin(g_service->origin());
    }
    void cleanupTestCase() { delete g_service; }
    void init() { g_service->reset(); }

    // The demo viewer has two earlier devices (one revoked) and this sign-in.
    void listsSessions()
    {
        Rig rig;
        auto* page = rig.open(new AccountPage);
        QVERIFY(QTest::qWaitFor([&] { return page->content() != nullptr; }, 5000));
        AccountContent* content = page->content();
        QCOMPARE(content->sessionTiles().size(), 3);
        QCOMPARE(content->sessionsSubtitle(), QStringLiteral("۳ دستگاه با حساب شما وارد شده است."));
        int revoked = 0;
        QStringList names;
        for (SessionTile* tile : content->sessionTiles()) {
            revoked += tile->revokedChip() ? 1 : 0;
            names << tile->device().name;
        }
        QCOMPARE(revoked, 1);
        QVERIFY(names.contains(QStringLiteral("برنامه‌ی Quorvane")));   // this very sign-in
        QVERIFY(names.contains(QStringLiteral("Chrome روی Windows")));
        QVERIFY(names.contains(QStringLiteral("Safari روی iOS")));
        // The raw agent is the tooltip, as plain text.
        SessionTile* windows = content->sessionTiles()[names.indexOf(QStringLiteral("Chrome روی Windows"))];
        QVERIFY(windows->nameView()->toolTip().contains(QStringLiteral("Chrome/120.0.0.0")));
    }

    // Ending a session asks first; "no" sends nothing; "yes" sends the DELETE
    // and the list is loaded again with the tile marked revoked.
    void revokesAfterConfirmation()
    {
        Rig rig;
        auto* page = rig.open(new AccountPage);
        QVERIFY(QTest::qWaitFor([&] { return page->content() != nullptr; }, 5000));
        const int listed = countOf(QStringLiteral("/auth/sessions"), QStringLiteral("GET"));
        auto tileNamed = [&](const QString& name) -> SessionTile* {
            if (!page->content())
                return nullptr;
            for (SessionTile* t : page->content()->sessionTiles())
                if (t->device().name == name)
                    return t;
            return nullptr;
        };
        const QString windows = QStringLiteral("Chrome روی Windows");
        const QString id = tileNamed(windows)->session().id;
        QVERIFY(!tileNamed(windows)->revokedChip());
        // The reader has scrolled down to the sessions.
        rig.window->resize(1100, 520);
        QTRY_VERIFY(page->content()->verticalScrollBar()->maximum() > 80);
        page->content()->verticalScrollBar()->setValue(80);
        const QPointer<AccountContent> shown = page->content();
        const QPointer<SessionTile> own = tileNamed(QStringLiteral("برنامه‌ی Quorvane"));
        QVERIFY(own);

        tileNamed(windows)->revokeButton()->activate();
        QVERIFY(QTest::qWaitFor([&] { return rig.dialog() != nullptr; }, 3000));
        QCOMPARE(rig.dialog()->title(), QStringLiteral("از این نشست خارج شوید؟"));
        qobject_cast<QPushButton*>(rig.dialog()->actions()[0])->click();   // انصراف
        QVERIFY(QTest::qWaitFor([&] { return rig.dialog() == nullptr; }, 3000));
        QTest::qWait(50);
        QCOMPARE(countOf(QStringLiteral("/auth/sessions/") + id, QStringLiteral("DELETE")), 0);

        tileNamed(windows)->revokeButton()->activate();
        QVERIFY(QTest::qWaitFor([&] { return rig.dialog() != nullptr; }, 3000));
        auto* confirm = qobject_cast<PrimaryButton*>(rig.dialog()->actions()[1]);
        QCOMPARE(confirm->label(), QStringLiteral("خروج"));
        confirm->activate();
        QVERIFY(QTest::qWaitFor([&] { return countOf(QStringLiteral("/auth/sessions"), QStringLiteral("GET")) > listed; }, 5000));

        QCOMPARE(countOf(QStringLiteral("/auth/sessions/") + id, QStringLiteral("DELETE")), 1);
        QVERIFY(QTest::qWaitFor([&] { return tileNamed(windows) && tileNamed(windows)->revokedChip(); }, 5000));
        // Rebuilt in place: the same page content at the same scroll position,
        // the unchanged tile kept.
        QCOMPARE(page->content(), shown.data());
        QCOMPARE(page->content()->verticalScrollBar()->value(), 80);
        QCOMPARE(tileNamed(QStringLiteral("برنامه‌ی Quorvane")), own.data());
    }

    // A failed DELETE still loads the list again.
    void reloadsAfterAFailedRevoke()
    {
        Rig rig;
        auto* page = rig.open(new AccountPage);
        QVERIFY(QTest::qWaitFor([&] { return page->content() != nullptr; }, 5000));
        const AccountSession session = page->content()->sessionTiles()[0]->session();
        g_service->script(Json{{"method", "DELETE"}, {"path", toStd(kApi + "/auth/sessions/" + session.id)},
                               {"status", 500}, {"body", Json{{"error", Json{{"message", "x"}}}}}});
        const int listed = countOf(QStringLiteral("/auth/sessions"), QStringLiteral("GET"));
        bool reloaded = false;
        auto task = revokeSession(page, session, [&] { reloaded = true; });
        QVERIFY(QTest::qWaitFor([&] { return rig.dialog() != nullptr; }, 3000));
        qobject_cast<PrimaryButton*>(rig.dialog()->actions()[1])->activate();
        QCoro::waitFor(std::move(task));
        QVERIFY(reloaded);
        QCOMPARE(countOf(QStringLiteral("/auth/sessions"), QStringLiteral("GET")), listed);
    }

    // The password change goes past the write path: a 401 answer is final (no
    // refresh, no second try) and the GET cache stays.
    void passwordChangeHasNoRetry()
    {
        Rig rig;
        QCoro::waitFor(rig.state->apiClient().apiGet(QStringLiteral("/genres")));
        const int cached = rig.state->apiClient().cachedEntryCount();
        QVERIFY(cached > 0);
        g_service->script(Json{{"method", "POST"}, {"path", toStd(kApi + "/auth/change-password")}, {"status", 401},
                               {"body", Json{{"error", Json{{"message", "expired"}, {"code", "token_expired"}}}}}});
        Json values = Json::object();
        values["new_password"] = "  new-pass-9  ";
        QCOMPARE(QCoro::waitFor(failureStatus(AuthApi(rig.state->apiClient()).changePassword(values))), 401);
        QCOMPARE(countOf(QStringLiteral("/auth/change-password"), QStringLiteral("POST")), 1);
        QCOMPARE(countOf(QStringLiteral("/auth/refresh"), QStringLiteral("POST")), 0);
        QCOMPARE(rig.state->apiClient().cachedEntryCount(), cached);
        // The password was sent as typed.
        const Json sent = parseJsonBytes(QByteArray::fromStdString(
            g_service->requests(kApi + QStringLiteral("/auth/change-password"), QStringLiteral("POST"))[0].value("body", "")));
        QCOMPARE(sent, Json({{"new_password", "  new-pass-9  "}}));
    }

    // The maker starts on the user's own (generated) avatar with nothing to
    // save; a changed option enables the save, the original one disables it
    // again; the save sends exactly one PATCH with only "avatar_url".
    void avatarMakerSavesOneKey()
    {
        Rig rig;
        auto* page = rig.open(new AvatarMakerPage);
        QVERIFY(!page->isBlank());
        const AvatarSpec start = avatarForCurrentUser(*rig.state->session().currentUser());
        QCOMPARE(avatarSpecKey(page->displayedSpec()), avatarSpecKey(start));
        QVERIFY(!page->canSave());
        for (int g = 0; g < int(avatarOptionGroups().size()); ++g) {
            int selected = 0;
            for (AvatarOptionTile* t : page->tilesOf(g))
                selected += t->isSelected() ? 1 : 0;
            QCOMPARE(selected, 1);
        }
        // The crown, then back to the hat it had.
        page->tilesOf(5)[4]->activate();
        const bool crownWasStart = start.hat == 4;
        QCOMPARE(page->canSave(), !crownWasStart);
        page->tilesOf(5)[start.hat]->activate();
        QVERIFY(!page->canSave());
        QVERIFY(!page->saveButton()->isEnabled());
        // Sunglasses differ from the start whatever it was (or round glasses).
        page->tilesOf(2)[start.glasses == 2 ? 1 : 2]->activate();
        QVERIFY(page->canSave());
        // The theme's filled button, enabled only while there is something to save.
        QCOMPARE(buttonVariantOf(page->saveButton()), ButtonVariant::filled);
        QVERIFY(page->saveButton()->isEnabled());
        QVERIFY(page->saveButton()->height() >= 50);
        const QString key = avatarSpecKey(page->displayedSpec());

        page->saveButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return countOf(QStringLiteral("/auth/me"), QStringLiteral("GET")) >= 2; }, 5000));
        const Json patches = g_service->requests(kApi + QStringLiteral("/auth/profile"), QStringLiteral("PATCH"));
        QCOMPARE(int(patches.size()), 1);
        QCOMPARE(parseJsonBytes(QByteArray::fromStdString(patches[0].value("body", ""))), Json({{"avatar_url", toStd(key)}}));
        QVERIFY(QRegularExpression(QStringLiteral("^zol:\\d{6}$")).match(key).hasMatch());
        QVERIFY(QTest::qWaitFor([&] { return rig.state->session().currentUser()->userAvatarUrl() == key; }, 5000));
        // The page closes itself after the save.
        QVERIFY(QTest::qWaitFor([&] { return rig.navigator->depth() == 1; }, 5000));
    }

    // A refused save keeps the page open with the message in the banner.
    void avatarMakerShowsAFailedSave()
    {
        Rig rig;
        auto* page = rig.open(new AvatarMakerPage);
        page->setPendingSpec(copyAvatarSpecWith(page->displayedSpec(), {.hat = page->displayedSpec().hat == 4 ? 1 : 4}));
        g_service->script(Json{{"method", "PATCH"}, {"path", toStd(kApi + "/auth/profile")}, {"status", 400},
                               {"body", Json{{"error", Json{{"message", "نشد"}, {"code", "bad"}}}}}});
        QCoro::waitFor(page->saveAvatar(avatarSpecKey(page->displayedSpec())));
        QCOMPARE(page->error().value_or(QString()), QStringLiteral("نشد"));
        QVERIFY(!page->errorBanner()->isHidden() || page->errorBanner()->message() == QStringLiteral("نشد"));
        QVERIFY(!page->isSaving());
        QVERIFY(page->canSave());
        QVERIFY(!rig.navigator->topRoute()->isLeaving());
    }

    // "کوروان پیش‌فرض" for a user with a "gen:" seed takes the shown name, not the seed.
    void defaultAvatarIgnoresTheSeed()
    {
        Rig rig;
        Json body = Json::object();
        body["avatar_url"] = "gen:some-seed";
        QCoro::waitFor(rig.state->apiClient().apiPatch(QStringLiteral("/auth/profile"), body));
        QCoro::waitFor(rig.state->session().loadCurrentUser());
        auto* page = rig.open(new AvatarMakerPage);
        QCOMPARE(avatarSpecKey(page->displayedSpec()), avatarSpecKey(generateAvatarSpec(QStringLiteral("some-seed"))));
        page->defaultButton()->click();
        const QString name = rig.state->session().currentUser()->userDisplayName();
        QCOMPARE(avatarSpecKey(page->displayedSpec()), avatarSpecKey(generateAvatarSpec(avatarSeedText(name))));
    }

    // Signed out, the account page shows only its empty state and the maker nothing.
    void signedOut()
    {
        Rig rig(nullptr);
        auto* account = rig.open(new AccountPage);
        QVERIFY(account->showsSignedOut());
        // Centred in the body, across and down.
        QTRY_VERIFY(account->signedOutState()->isVisible());
        QWidget* body = account->signedOutState()->parentWidget();
        const QRect state = account->signedOutState()->geometry();
        QVERIFY(body->height() > state.height() + 100);
        QVERIFY(std::abs((state.top() - 0) - (body->height() - 1 - state.bottom())) <= 24);
        auto* maker = rig.open(new AvatarMakerPage);
        QVERIFY(maker->isBlank());
    }

    // Signing out from the page's tile ends the session and closes the page.
    void signOutClosesThePage()
    {
        Rig rig;
        auto* page = rig.open(new AccountPage);
        QVERIFY(QTest::qWaitFor([&] { return page->content() != nullptr; }, 5000));
        page->content()->signOutTile()->activate();
        QVERIFY(QTest::qWaitFor([&] { return !rig.state->session().isSignedIn(); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return rig.navigator->depth() == 1; }, 5000));
        QCOMPARE(countOf(QStringLiteral("/auth/logout"), QStringLiteral("POST")), 1);
    }
};

QTEST_MAIN(TestAccountIt)
#include "tst_account_it_service.moc"
