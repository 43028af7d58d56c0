/*
 * Lets real player pages run against fake media. The constructor points the service at a dead
 * origin and installs engine overrides, whose factory records each fake and makes it start playing
 * at every open. open() pushes a page and runs the event loop until its controller plays, and the
 * destructor takes the overrides away.
 */
#include "support/player_rig.h"

#include "core/base/origin.h"
#include "core/state/app_state.h"
#include "kit/layers/navigator.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "playback/player/engine/player_route_notifier.h"
#include "playback/player/screen/player_screen_page.h"
#include "support/fake_media_player.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTcpServer>
#include <QTest>

namespace {
// An origin where nothing listens: requests fail at once.
QString deadOrigin()
{
    // Listening on port 0 lets the system choose a free port; closing the probe leaves that port
    // without a listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
} // namespace

PlayerRig::PlayerRig(QSize window, double timingScale) : win(NavigatorWindowSetup{window})
{
    setServiceOrigin(deadOrigin());
    PlayerEngineOverrides o;
    o.timings = PlayerTimings{timingScale};
    o.mediaFactory = [this](QObject* parent) {
        auto* m = new FakeMediaPlayer(parent);
        // The duration is read at each open, so a test can change durationMs before it opens the
        // next title.
        m->onOpen = [this](FakeMediaPlayer& player, const QString&) { player.startPlaying(durationMs); };
        medias << m;
        return m;
    };
    setPlayerEngineOverrides(o);
}

// This body runs before the members are destroyed, so the overrides are gone before the window and
// its pages are.
PlayerRig::~PlayerRig()
{
    setPlayerEngineOverrides(std::nullopt);
}

PlayerScreenPage* PlayerRig::open(const Title& title, int season, int episode, std::optional<PartySnapshot> party)
{
    const std::optional<QString> source = party ? std::optional<QString>(party->state.sourceId) : std::nullopt;
    // The counter gives each page of this rig its own key: key-1, then key-2.
    const PlayerScreen screen{title, season, episode, 0, source, party, QStringLiteral("key-%1").arg(++m_count)};
    PlayerRouteNotifier::instance().setCurrentPlayer(screen.key);
    win.nav->pushRoute(std::make_unique<Route>([screen] { return new PlayerScreenPage(screen); }), false);
    auto* page = qobject_cast<PlayerScreenPage*>(win.nav->topRoute()->page());
    const bool playing = QTest::qWaitFor([&] {
        return page->controller() && page->controller()->phase == PlayerPhase::playing && page->controller()->playing;
    }, 5000);
    // A player that does not start within 5 s only warns; the page is returned all the same.
    if (!playing)
        qWarning("the fake player did not start");
    return page;
}

QImage PlayerRig::shown()
{
    // Paints now, without waiting for the event loop, so that pending updates get into the
    // picture.
    win.window.repaint();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QScreen* screen = win.window.screen();
        return screen->grabWindow(win.window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    return win.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
