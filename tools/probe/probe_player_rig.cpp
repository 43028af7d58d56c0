/*
 * Builds the surroundings a player needs, an app state, a window and a navigator, without using
 * the user's stored session. The state is restored first; then the overrides are installed, and
 * engines created afterwards use the given timings and an mpv player without output. Each new
 * engine also tells the rig which page it belongs to.
 */
#include "probe/probe_player_rig.h"
#include "core/service/api_client.h"
#include "core/service/secret_store.h"
#include "core/state/app_state_scope.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "kit/layers/snack_bar.h"
#include "library/downloads/downloads_folder.h"
#include "playback/mpv/mpv_factory.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/engine/player_engine_overrides.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

// m_folder must be initialised before m_state, which takes its paths from it. Secrets stay in
// memory.
HeadlessPlayerRig::HeadlessPlayerRig()
    : m_state(std::make_unique<AppState>(
          std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), m_folder.path()),
          std::make_shared<DownloadsFolder>(m_folder.filePath(QStringLiteral("downloads")))))
{
    m_window.resize(1280, 720);
    provideAppState(&m_window, m_state.get());
    auto* navigator = new Navigator(&m_window);
    navigator->setGeometry(0, 0, 1280, 720);
    m_base = new QWidget;
    navigator->pushRoute(std::make_unique<Route>([base = m_base] { return base; }), false);
    m_window.show();
}

HeadlessPlayerRig::~HeadlessPlayerRig()
{
    // The installed hook captures this rig, so it must not outlive it.
    setPlayerEngineOverrides(std::nullopt);
}

QCoro::Task<> HeadlessPlayerRig::restore(QString sessionPair)
{
    // Waiting first keeps the state's own restore from replacing the session set below. "A"
    // without a comma leaves the second part empty.
    co_await m_state->restored().wait();
    if (sessionPair.isEmpty())
        co_return;
    const QStringList pair = sessionPair.split(QLatin1Char(','));
    m_state->apiClient().restoreSession(Session{pair.value(0), pair.value(1)});
}

void HeadlessPlayerRig::printSnacks(QObject* receiver, std::function<void(const Json&)> print)
{
    SnackBarHost* host = SnackBarHost::of(m_base);
    if (!host)
        return;
    // Short times let queued messages follow one another quickly instead of holding up the run.
    host->displayMs = 50;
    host->transitionMs = 0;
    QObject::connect(host, &SnackBarHost::currentChanged, receiver, [print = std::move(print)](SnackBar* bar) {
        if (bar)
            print(Json{{"snack", toStd(bar->message())}});
    });
}

void HeadlessPlayerRig::useHeadlessPlayers(PlayerTimings timings, std::function<void(PlayerEngine*)> onEngine)
{
    PlayerEngineOverrides overrides;
    overrides.timings = timings;
    overrides.mediaFactory = [](QObject* parent) -> MediaPlayer* {
        return createMpvMediaPlayer(MpvOutput::none, parent);
    };
    overrides.onEngineCreated = [this, onEngine = std::move(onEngine)](PlayerEngine* engine) {
        // Set before the caller's hook runs, so the hook can already ask for the page. Null if the
        // parent is not a widget.
        m_page = qobject_cast<QWidget*>(engine->parent());
        onEngine(engine);
    };
    setPlayerEngineOverrides(overrides);
}

// Suspends the caller without blocking the event loop.
QCoro::Task<> pauseProbe(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}
