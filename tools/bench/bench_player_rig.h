#pragma once
// The program the player benches run in: a 1280 x 720 window with a
// navigator over a blank first page and the app state in a temporary folder;
// libmpv loaded, the mpv program installed, and the local service's 720p
// clip scripted as the film "bench720" (see bench_film.h). Then the player
// is opened on that film, waited for and closed as a play action would.
#include "bench_film.h"
#include "bench_player_mpv.h"
#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/service/secret_store.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "library/downloads/downloads_folder.h"
#include "playback/mpv/mpv_load.h"
#include "playback/mpv/mpv_video_view.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/open_player.h"
#include "playback/player/screen/player_screen_page.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

// The value after "--name" among the program's arguments, or `fallback`.
inline QString benchOption(const QString& name, const QString& fallback)
{
    const QStringList args = QCoreApplication::arguments();
    const int i = args.indexOf(QStringLiteral("--") + name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

class PlayerBenchRig
{
public:
    // Null after printing why (`program` and `usage` name the bench) when
    // something the bench needs is missing.
    static std::unique_ptr<PlayerBenchRig> start(const char* program, const char* usage)
    {
        const QString origin = benchOption(QStringLiteral("origin"), QString());
        if (origin.isEmpty() || !QCoro::waitFor(whenMpvLoaded())) {
            std::fprintf(stderr, "usage: %s\n", usage);
            return nullptr;
        }
        if (!MpvProgram::isInstalled()) {
            std::fprintf(stderr, "%s: the mpv program is not installed (scripts/setup)\n", program);
            return nullptr;
        }
        setServiceOrigin(origin);
        if (!scriptBenchFilm(origin, QStringLiteral("bench720"), "720p", kClip720p)) {
            std::fprintf(stderr, "%s: the service at %s did not serve the 720p clip\n", program, qPrintable(origin));
            return nullptr;
        }
        return std::unique_ptr<PlayerBenchRig>(new PlayerBenchRig(origin));
    }

    // The clip's address, for the mpv program.
    const QString& clipUrl() const { return m_clipUrl; }
    Navigator* navigator() const { return m_navigator; }

    // Opens the player on the film and waits until it plays and has shown
    // `frames` frames; null when it did not within 30 s.
    PlayerScreenPage* openPlayer(int frames)
    {
        launchDetached(::openPlayer(m_first, {.title = titleStub(QStringLiteral("bench720"))}), "Bench player");
        PlayerScreenPage* page = nullptr;
        benchWaitFor([&] {
            page = qobject_cast<PlayerScreenPage*>(m_navigator->topRoute()->page());
            return page && page->videoView() && page->videoView()->framesDrawn() >= frames && page->controller() &&
                   page->controller()->phase == PlayerPhase::playing;
        });
        return page && page->videoView() && page->videoView()->framesDrawn() >= frames ? page : nullptr;
    }

    // Closes the player's page and waits until it is gone.
    void closePlayer(PlayerScreenPage* page)
    {
        QPointer<PlayerScreenPage> watched(page);
        closeRouteOf(page);
        benchWaitFor([&] { return m_navigator->depth() == 1 && !watched; }, 10000);
    }

private:
    explicit PlayerBenchRig(const QString& origin)
        : m_clipUrl(origin + QString::fromLatin1(kClip720p)),
          m_state(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), m_folder.path()),
                  std::make_shared<DownloadsFolder>(m_folder.filePath(QStringLiteral("downloads"))))
    {
        m_window.resize(1280, 720);
        m_window.move(0, 0);
        provideAppState(&m_window, &m_state);
        m_navigator = new Navigator(&m_window);
        auto* box = new QVBoxLayout(&m_window);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(m_navigator);
        QWidget* first = m_first = new QWidget;
        m_navigator->pushRoute(std::make_unique<Route>([first] { return first; }), false);
        m_window.show();
        QCoro::waitFor(m_state.restored().wait());
    }

    QString m_clipUrl;
    QTemporaryDir m_folder;
    AppState m_state;
    QWidget m_window;
    Navigator* m_navigator = nullptr;
    QWidget* m_first = nullptr;
};
