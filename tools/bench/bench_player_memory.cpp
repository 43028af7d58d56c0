// Memory the player gives back: the player screen opened on the local
// service's 720p clip (1280 x 720, 25 fps) in a 1280 x 720 window, played for
// a few seconds and closed, six times. Resident memory is read before the
// first cycle, after it, and after five more (each after the page and its
// media player are gone); and while playing, a fixed time after the first
// frame, against the mpv program (`mpv --vo=gpu --gpu-sw=yes`) playing the
// same clip on the same display the same time after it began, in rounds
// interleaved with the cycles. Targets: the five cycles after the first grow
// resident memory by at most 5 MiB in total; while playing, at most 1.3 x
// mpv's. Each figure comes with its private part (the shared libraries'
// pages left out).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" qv-bench-player-memory --origin URL [--seconds S]
#include "bench_player_rig.h"

#include <QApplication>

namespace {
Json memoryJson(const ResidentMemory& m)
{
    return Json{{"rss_mib", benchRound(m.total, 0.1)}, {"anon_mib", benchRound(m.anon, 0.1)},
                {"file_mib", benchRound(m.file, 0.1)}, {"private_mib", benchRound(m.priv, 0.1)}};
}
} // namespace

int main(int argc, char** argv)
{
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    const int seconds = std::clamp(benchOption(QStringLiteral("seconds"), QStringLiteral("4")).toInt(), 1, 15);
    const std::unique_ptr<PlayerBenchRig> rig = PlayerBenchRig::start(
        "qv-bench-player-memory",
        "xvfb-run -a -s \"-screen 0 1920x1080x24\" qv-bench-player-memory --origin URL [--seconds S]");
    if (!rig)
        return 2;
    benchSpin(500);

    // One play and close; gives resident memory while playing (0 when it did not play).
    auto cycle = [&]() -> ResidentMemory {
        PlayerScreenPage* page = rig->openPlayer(1);
        if (!page)
            return {};
        benchSpin(seconds * 1000);
        const ResidentMemory playing = processResident(thisProcess());
        rig->closePlayer(page);
        benchSpin(1000); // what the close let go of, and the transition
        return playing;
    };
    auto mpvPlaying = [&]() -> ResidentMemory {
        MpvProgram mpv(rig->clipUrl());
        if (!mpv.waitPlaying())
            return {};
        benchSpin(seconds * 1000);
        return processResident(mpv.pid());
    };

    const ResidentMemory before = processResident(thisProcess());
    std::vector<double> playing, mpv, playingPrivate, mpvPrivate;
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
        playingPrivate.push_back(p.priv);
        mpvPrivate.push_back(m.priv);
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
             {"playing_private_mib", benchRound(benchMedian(playingPrivate), 0.1)},
             {"mpv_playing_private_mib", benchRound(benchMedian(mpvPrivate), 0.1)},
             {"playing_ratio", benchRound(ratio, 0.001)},
             {"playing_ratio_target", 1.3},
             {"playing_ratio_met", ratio <= 1.3},
             {"cycles", cycles}};
    std::printf("%s\n", out.dump().c_str());
    return 0;
}
