// Starting a watch party from the player of a signed-in viewer when the
// service has gone: the first start, as the second, fails at once with the
// client's text for a service that does not answer, and the button is free.
#include "core/state/app_state.h"
#include "core/state/title_cache.h"
#include "kit/controls/busy_push_button.h"
#include "kit/layers/snack_bar.h"
#include "playback/party/party_panel.h"
#include "playback/party/party_start_panel.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "playback/player/engine/player_route_notifier.h"
#include "playback/player/screen/overlay_button.h"
#include "playback/player/screen/player_overlay.h"
#include "playback/player/screen/player_screen_page.h"
#include "support/fake_media_player.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QtTest>

namespace {
// Clicks the widget's centre through its top-level window, so the event is delivered to whatever
// lies at that point. The window must have been shown, since windowHandle() is null before a
// native window exists.
void clickOn(QWidget* w)
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), w->rect().center()));
}

// Gives an empty string when there is no host or no current snack, so a retrying comparison can
// poll it before the text appears.
QString snackText(QWidget* context)
{
    SnackBarHost* host = SnackBarHost::of(context);
    return host && host->current() ? host->current()->message() : QString();
}
} // namespace

class TestPartyStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prepareRightToLeftViews(); }

    void aStartWithTheServiceGoneFailsAtOnce()
    {
        // Held by pointer so that the test can destroy the service midway, after the sign-in, the
        // title and the player have used it.
        auto service = std::make_unique<ServiceFixture>();
        QVERIFY(service->startAsServiceOrigin());
        SignedInWindow w("viewer", "viewer-pass-1", QSize(1280, 800));
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        const Title title = QCoro::waitFor(w.state->titleCache().fetchTitleDetails(titleStub(QStringLiteral("t01"))));
        PlayerEngineOverrides o;
        // The fake reports playback as soon as a link is opened, with a length of 45 minutes, or
        // 2,700,000 ms, so no real media is needed. The overrides are set before the player page
        // is pushed.
        o.mediaFactory = [](QObject* parent) {
            auto* m = new FakeMediaPlayer(parent);
            m->onOpen = [](FakeMediaPlayer& player, const QString&) { player.startPlaying(45 * 60 * 1000); };
            return m;
        };
        setPlayerEngineOverrides(o);
        const PlayerScreen screen{title, 0, 0, 0, std::nullopt, std::nullopt, QStringLiteral("party-start")};
        PlayerRouteNotifier::instance().setCurrentPlayer(screen.key);
        w.navigator->pushRoute(std::make_unique<Route>([screen] { return new PlayerScreenPage(screen); }), false);
        auto* page = qobject_cast<PlayerScreenPage*>(w.navigator->topRoute()->page());
        QTRY_VERIFY_WITH_TIMEOUT(page->controller() && page->controller()->phase == PlayerPhase::playing, 10000);
        // The media is playing at this point, so the toggle pauses it. The controls are then shown
        // so that the party button can take the click.
        page->controller()->togglePlay();
        page->showControls();
        clickOn(page->overlay()->partyButton());
        QCOMPARE(page->controller()->panel, PlayerPanel::party);
        QTRY_VERIFY(page->partyPanel() && page->partyPanel()->startPanel());

        service.reset(); // gone
        // The second round shows that the first failure left the button usable and that a repeat
        // is no slower.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            // Looked up again in each round, so no pointer is kept across a possible rebuild of
            // the panel.
            PartyStartPanel* start = page->partyPanel()->startPanel();
            QElapsedTimer took;
            took.start();
            clickOn(start->startButton());
            // The wait is far longer than the 3 s limit below, so a slow failure is reported with
            // its measured time and not just as a timeout.
            QTRY_VERIFY_WITH_TIMEOUT(!start->isBusy(), 20000);
            QVERIFY2(took.elapsed() < 3000, qPrintable(QStringLiteral("attempt %1 took %2 ms").arg(attempt).arg(took.elapsed())));
            QTRY_COMPARE(snackText(page), QStringLiteral("ارتباط با سرور Quorvane برقرار نشد."));
        }
        // The overrides are global to the process, so they are cleared once the test is through.
        setPlayerEngineOverrides(std::nullopt);
    }
};

// Widgets need a full application object, so this is not the guiless main.
QTEST_MAIN(TestPartyStart)
#include "tst_party_start_it_service.moc"
