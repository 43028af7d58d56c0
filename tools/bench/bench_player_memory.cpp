// Memory the player gives back: the player screen opened on the local
// service's 720p clip (1280 x 720, 25 fps) in a 1280 x 720 window, played for
// a few seconds and closed, six times. Resident memory is read before the
// first cycle, after it, and after five more (each after the page and its
// media player are gone); and while playing, a fixed time after the first
// frame, against the mpv program (`mpv --vo=gpu --gpu-sw=yes`) playing the
// same clip on the same display the same time after it began, in rounds
// interleaved with the cycles. Targets: the five cycles after the first grow
// resident memory by at most 5 MiB in total; while playing, at most 1.3 x
// mpv's.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" qv-bench-player-memory --origin URL [--seconds S]
#include "bench_film.h"
#include "bench_player_mpv.h"
#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/service/secret_store.h"
#include "core/state/app_state.h"
#include "kit/layers/navigator.h"
#include "playback/mpv/mpv_load.h"
#include "playback/mpv/mpv_video_view.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/open_player.h"
#include "playback/player/screen/player_screen_page.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>

namespace {
QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = args.indexOf(QStringLiteral("--") + name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

Json memoryJson(const ResidentMemory& m)
{
    return Json{{"rss_mib", benchRound(m.total, 0.1)}, {"anon_mib", benchRound(m.anon, 0.1)},
                {"file_mib", benchRound(m.file, 0.1)}};
}
} // namespace

int main(int argc, char** argv)
{
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString origin = option(args, QStringLiteral("origin"), QString());
    const int seconds = std::clamp(option(args, QStringLiteral("seconds"), QStringLiteral("4")).toInt(), 1, 15);
    if (origin.isEmpty() || !QCoro::waitFor(whenMpvLoaded())) {
        std::fprintf(stderr, "usage: xvfb-run -a qv-bench-player-memory --origin URL [--seconds S]\n");
        return 2;
    }
    if (!MpvProgram::isInstalled()) {
        std::fprintf(stderr, "qv-bench-player-memory: the mpv program is not installed (scripts/setup)\n");
        return 2;
    }
    setServiceOrigin(origin);
    if (!scriptBenchFilm(origin, QStringLiteral("bench720"), "720p", kClip720p)) {
        std::fprintf(stderr, "qv-bench-player-memory: the service at %s did not serve the 720p clip\n",
                     qPrintable(origin));
        return 1;
    }
    const QString clipUrl = origin + QString::fromLatin1(kClip720p);
    QTemporaryDir folder;
    AppState state(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder.path()),
                   std::make_shared<DownloadsFolder>(folder.filePath(QStringLiteral("downloads"))));
    QWidget window;
    window.resize(1280, 720);
    window.move(0, 0);
    provideAppState(&window, &state);
    auto* navigator = new Navigator(&window);
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(navigator);
    auto* first = new QWidget;
    navigator->pushRoute(std::make_unique<Route>([first] { return first; }), false);
    window.show();
    QCoro::waitFor(state.restored().wait());
    benchSpin(500);

    // One play and close; gives resident memory while playing (0 when it did not play).
    auto cycle = [&]() -> ResidentMemory {
        launchDetached(openPlayer(first, {.title = titleStub(QStringLiteral("bench720"))}), "Bench player");
        QPointer<PlayerScreenPage> page;
        benchWaitFor([&] {
            page = qobject_cast<PlayerScreenPage*>(navigator->topRoute()->page());
            return page && page->videoView() && page->videoView()->framesDrawn() >= 1 && page->controller() &&
                   page->controller()->phase == PlayerPhase::playing;
        });
        if (!page || !page->videoView() || page->videoView()->framesDrawn() < 1)
            return {};
        benchSpin(seconds * 1000);
        const ResidentMemory playing = processResident(thisProcess());
        closeRouteOf(page);
        benchWaitFor([&] { return navigator->depth() == 1 && !page; }, 10000);
        benchSpin(1000); // what the close let go of, and the transition
        return playing;
    };
    auto mpvPlaying = [&]() -> ResidentMemory {
        MpvProgram mpv(clipUrl);
        if (!mpv.waitPlaying())
            return {};
        benchSpin(seconds * 1000);
        return processResident(mpv.pid());
    };

    const ResidentMemory before = processResident(thisProcess());
    std::vector<double> playing, mpv;
    std::vector<ResidentMemory> after;
    Json cycles = Json::array();
    for (int i = 0; i < 6; ++i) {
        const ResidentMemory p = cycle();
        const ResidentMemory a = processResident(thisProcess());
        const ResidentMemory m = mpvPlaying();
        if (p.total <= 0 || m.total <= 0) {
            std::fprintf(stderr, "qv-bench-player-memory: cycle %d did not play (player %.0f MiB, mpv %.0f MiB)\n",
                         i + 1, p.total, m.total);
            return 1;
        }
        playing.push_back(p.total);
        mpv.push_back(m.total);
        after.push_back(a);
        cycles.push_back(Json{{"playing", memoryJson(p)}, {"after_close", memoryJson(a)}, {"mpv_playing", memoryJson(m)}});
    }
    const double growth = after.back().total - after.front().total;
    const double ratio = benchMedian(playing) / benchMedian(mpv);
    Json out{{"clip", "1280x720"},
             {"window", "1280x720"},
             {"seconds_played", seconds},
             {"before", memoryJson(before)},
             {"after_first_cycle", memoryJson(after.front())},
             {"after_five_more", memoryJson(after.back())},
             {"growth_over_five_cycles_mib", benchRound(growth, 0.1)},
             {"growth_target_mib", 5},
             {"growth_met", growth <= 5},
             {"playing_rss_mib", benchRound(benchMedian(playing), 0.1)},
             {"mpv_playing_rss_mib", benchRound(benchMedian(mpv), 0.1)},
             {"playing_ratio", benchRound(ratio, 0.001)},
             {"playing_ratio_target", 1.3},
             {"playing_ratio_met", ratio <= 1.3},
             {"cycles", cycles}};
    std::printf("%s\n", out.dump().c_str());
    return 0;
}
