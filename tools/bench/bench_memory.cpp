// The memory the screens keep, as a user's tour leaves it, under an X server:
//
//   dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" build/bin/qv-bench-memory
//                                  [--settle SECONDS] [--rounds N] [--signed-out]
//
// The program (its own start-up, run as a child of this bench against a
// qv-service it starts on a free port with its demo data) signs in as the demo
// viewer and rests on the home shell; then, round after round, it visits every
// main tab (series, films, new and hot, my list, search), the title page of
// t01, the playlists page and the downloads page, each closed again, and comes
// back to the home tab. Each screen is given `--settle` seconds (3) to load
// its pictures. Printed: the resident memory on the home shell (the median of
// samples over another `--settle` seconds) before the first round and after
// each round, with the difference, beside the private part of it (the
// shared libraries' pages left out), and each time what the kit's picture
// caches hold and how many widgets live.
//
// Target: after the first round at most 15 MiB over the home figure.
#include "program_child.h"
#include "program_remote.h"

#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr double kTourTargetMiB = 15;

// Resident memory and the process's private part of it, in MiB.
struct Memory
{
    double resident = 0;
    double priv = 0;
};

// The medians of samples taken over `seconds`: the home shell's hero changes
// its pictures every few seconds, which moves a single sample by several MiB.
Memory medianMemory(qint64 pid, int seconds)
{
    std::vector<double> resident;
    std::vector<double> priv;
    for (int i = 0; i < std::max(1, seconds * 4); ++i) {
        const ProcessSample s = sampleProcess(pid);
        resident.push_back(s.rssKiB / 1024.0);
        priv.push_back(s.privateKiB / 1024.0);
        QThread::msleep(250);
    }
    std::sort(resident.begin(), resident.end());
    std::sort(priv.begin(), priv.end());
    return {resident[resident.size() / 2], priv[priv.size() / 2]};
}

int runTour(int settleSeconds, int rounds, bool signIn)
{
    LocalService service;
    const QString origin = service.start();
    if (origin.isEmpty()) {
        std::fprintf(stderr, "qv-bench-memory: qv-service did not start\n");
        return 1;
    }
    const Profile profile;
    ProgramChild child;
    if (!child.start(origin, profile.env) || !child.expect("home")) {
        std::fprintf(stderr, "qv-bench-memory: the program did not reach the home shell\n");
        return 1;
    }
    const qint64 pid = child.pid();
    const auto settle = [&] { QThread::msleep(ulong(settleSeconds) * 1000); };
    const auto step = [&](const QByteArray& command) {
        if (!child.command(command)) {
            std::fprintf(stderr, "qv-bench-memory: \"%s\" failed\n", command.constData());
            return false;
        }
        settle();
        return true;
    };
    if (signIn && !step("login viewer viewer-pass-1"))
        return 1;
    settle();
    const Memory homeMemory = medianMemory(pid, settleSeconds);
    const double home = homeMemory.resident;
    std::printf("the home shell%s: %.1f MiB resident, %.1f MiB private\n", signIn ? " (signed in as the demo viewer)" : "",
                home, homeMemory.priv);
    std::fflush(stdout);
    if (!child.command("pictures"))
        return 1;

    const QList<QByteArray> tour = {"tab series", "tab films", "tab newHot", "tab myList", "tab search", "tab home",
                                    "title t01",  "back",      "playlists",  "back",       "downloads",  "back"};
    double first = 0;
    for (int round = 1; round <= rounds; ++round) {
        for (const QByteArray& command : tour)
            if (!step(command))
                return 1;
        settle();
        const Memory afterMemory = medianMemory(pid, settleSeconds);
        const double after = afterMemory.resident;
        if (round == 1)
            first = after;
        std::printf("after tour %d (every tab, a title page, playlists, downloads, back home): %.1f MiB resident "
                    "(%+.1f MiB over the home shell), %.1f MiB private (%+.1f MiB)\n",
                    round, after, after - home, afterMemory.priv, afterMemory.priv - homeMemory.priv);
        std::fflush(stdout);
        if (!child.command("pictures"))
            return 1;
    }
    const double grown = first - home;
    std::printf("\ntarget: after the first tour at most %.0f MiB over the home shell: %+.1f MiB, %s\n", kTourTargetMiB,
                grown, grown <= kTourTargetMiB ? "met" : "NOT MET");
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    bool signIn = true;
    const ChildBenchArgs args = readChildBenchArgs(argc, argv, {QString(), QString(), 3, 2}, [&](const QByteArray& a, const char*) {
        if (a == "--signed-out")
            signIn = false;
        return false;
    });
    if (args.mode == QLatin1String("program"))
        return runProgramChild(argc, argv, args.origin);

    QCoreApplication app(argc, argv);
    if (!hasDisplay("qv-bench-memory"))
        return 1;
    return runTour(args.settleSeconds, args.rounds, signIn);
}
