// Start-up and rest as a user sees them, under an X server:
//
//   dbus-run-session -- xvfb-run -a build/bin/qv-bench-startup [--runs N] [--rest SECONDS]
//                                  [--settle SECONDS] [--rounds N] [--census]
//                                  [--skip-first-frame] [--skip-rest]
//
// (A desktop has a session bus; without one, the credential store's first
// call starts a bus of its own, which the program then waits for.)
//
// 1. First frame: the time from starting a process to the first picture one of
//    its windows puts on the X server (the first Damage event on it), for
//    `quorvane` (next to this program) on a profile where the intro was seen,
//    and for a bare Qt window with one label that this program builds itself;
//    interleaved over at least 9 rounds after one unmeasured round of each.
//    Printed: every sample, both medians and their ratio.
// 2. Rest: the program (its own start-up, run as a child of this bench against
//    a qv-service it starts on a free port) left alone for 30 s on the home
//    shell, on the sign-in screen, on the empty downloads screen and on the
//    account page (a page with the animated backdrop), in rounds (3 by
//    default; medians are held against the targets): wake-ups (voluntary
//    context switches of all its threads: each one is a sleep ended by a
//    wake-up) and CPU time (all its threads); its resident memory on the home
//    shell 8 s after its start, and before and after the rounds of visits to
//    the sign-in, downloads, account and support screens; and the home shell at rest
//    again after those visits. With --census each screen is watched 3 s more
//    for what wakes the main thread (timer and update events per receiver).
//    The program runs signed out, so the account
//    page shows its empty state (an animated badge) over the backdrop.
//    Each round also rests on the home shell with its window unmapped (as a
//    window manager does for a minimised window or another workspace), printed
//    beside the shown figures. Memory is printed as resident and private
//    (Private_Clean + Private_Dirty of smaps_rollup: the shared libraries'
//    pages, which other processes map too and the system may reclaim, left out).
//
// Targets: first frame at most 1.3 x the bare window's; the home shell at the
// top, its hero running (the zoom stepping a few times a second), under 30
// wake-ups a second and under 2 % of one core; unmapped, at most one wake-up a
// second; the sign-in screen and the
// backdrop page under 4 % of one core; the home shell at most 110 MiB resident
// 8 s after the start; the empty downloads screen at rest
// (under 5 wake-ups a second and 0.5 % of one core: its pulsing badge and
// drifting backdrop keep it from it, see the census); resident memory after
// the visits within 5 MiB of before.
#include "core/service/api_client.h"
#include "core/chrome/destinations.h"
#include "core/base/launch.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "kit/layers/navigator.h"
#include "program_child.h"
#include "program_remote.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <map>
#include <cstdio>
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kMinRuns = 9;
constexpr qint64 kHomeMemoryAfterMs = 8000;
constexpr double kHomeMemoryTargetMiB = 110;
constexpr double kFirstFrameRatioTarget = 1.3;

// ---- children -------------------------------------------------------------------

int runBareChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvane"));
    window.setGeometry(10, 10, 1280, 720);
    auto* label = new QLabel(QStringLiteral("Quorvane"));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.show();
    return app.exec();
}

// ---- the parent -------------------------------------------------------------------

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The Damage extension, from the X client library of the system.
struct DamageApi
{
    using QueryExtension = Bool (*)(Display*, int*, int*);
    using QueryVersion = Status (*)(Display*, int*, int*);
    using Create = XID (*)(Display*, Drawable, int);
    using Destroy = void (*)(Display*, XID);
    QueryExtension queryExtension = nullptr;
    QueryVersion queryVersion = nullptr;
    Create create = nullptr;
    Destroy destroy = nullptr;
    int eventBase = 0;
    static constexpr int kNotify = 0;          // XDamageNotify
    static constexpr int kReportNonEmpty = 3;  // XDamageReportNonEmpty

    bool load(Display* display)
    {
        void* lib = dlopen("libXdamage.so.1", RTLD_NOW);
        if (!lib)
            return false;
        queryExtension = reinterpret_cast<QueryExtension>(dlsym(lib, "XDamageQueryExtension"));
        queryVersion = reinterpret_cast<QueryVersion>(dlsym(lib, "XDamageQueryVersion"));
        create = reinterpret_cast<Create>(dlsym(lib, "XDamageCreate"));
        destroy = reinterpret_cast<Destroy>(dlsym(lib, "XDamageDestroy"));
        int errorBase = 0;
        int major = 1;
        int minor = 1;
        return queryExtension && queryVersion && create && destroy && queryExtension(display, &eventBase, &errorBase)
            && queryVersion(display, &major, &minor);
    }
};

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The top-level windows of process `pid` that are mapped (or were, for
// `mapped` false), found by their _NET_WM_PID, unmapped or mapped from this
// connection the way a window manager minimises a window or leaves its
// workspace.
class WindowMapper
{
public:
    explicit WindowMapper(qint64 pid) : m_display(XOpenDisplay(nullptr)), m_pid(pid)
    {
        if (m_display)
            XSetErrorHandler(ignoreXError);
    }
    ~WindowMapper()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool unmap()
    {
        m_windows = mappedWindows();
        for (Window w : m_windows)
            XUnmapWindow(m_display, w);
        XSync(m_display, False);
        return !m_windows.empty();
    }
    void map()
    {
        for (Window w : m_windows)
            XMapWindow(m_display, w);
        XSync(m_display, False);
        m_windows.clear();
    }

private:
    std::vector<Window> mappedWindows()
    {
        std::vector<Window> out;
        if (!m_display)
            return out;
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", True);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (pidAtom == None || !XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return out;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(m_display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success
                && data && format == 32 && items == 1 && qint64(*reinterpret_cast<unsigned long*>(data)) == m_pid)
                out.push_back(children[i]);
            if (data)
                XFree(data);
        }
        if (children)
            XFree(children);
        return out;
    }

    Display* m_display;
    qint64 m_pid;
    std::vector<Window> m_windows;
};

// Starts `program` and waits for the first Damage on a top-level window it creates.
std::optional<double> firstFrameMs(Display* display, DamageApi& damage, const QString& program,
                                   const QStringList& args, const QProcessEnvironment& env)
{
    const Window root = DefaultRootWindow(display);
    XSync(display, False);
    while (XPending(display)) {
        XEvent drop;
        XNextEvent(display, &drop);
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    std::vector<XID> damages;
    std::optional<double> ms;
    QElapsedTimer timer;
    timer.start();
    child.start(program, args);
    while (!ms && timer.elapsed() < 30000) {
        while (!ms && XPending(display)) {
            XEvent ev;
            XNextEvent(display, &ev);
            if (ev.type == CreateNotify && ev.xcreatewindow.parent == root) {
                damages.push_back(damage.create(display, ev.xcreatewindow.window, DamageApi::kReportNonEmpty));
                XFlush(display);
            } else if (ev.type == damage.eventBase + DamageApi::kNotify) {
                ms = timer.nsecsElapsed() / 1e6;
            }
        }
        if (ms)
            break;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, 20);
    }
    child.terminate();
    if (!child.waitForFinished(5000)) {
        child.kill();
        child.waitForFinished(2000);
    }
    for (XID d : damages)
        damage.destroy(display, d);
    XSync(display, False);
    return ms;
}

int benchFirstFrame(int runs, const Profile& profile)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "qv-bench-startup: no X display (run it under xvfb-run -a)\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    DamageApi damage;
    if (!damage.load(display)) {
        std::fprintf(stderr, "qv-bench-startup: the X server or client library lacks the Damage extension\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    const QString self = QCoreApplication::applicationFilePath();
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/quorvane");
    const QStringList bareArgs{QStringLiteral("--child"), QStringLiteral("bare")};
    auto bare = [&] { return firstFrameMs(display, damage, self, bareArgs, profile.env); };
    auto quorvane = [&] { return firstFrameMs(display, damage, program, {}, profile.env); };

    // One unmeasured round of each warms the file cache.
    if (!bare() || !quorvane()) {
        std::fprintf(stderr, "qv-bench-startup: a child showed no frame within 30 s\n");
        return 1;
    }
    std::vector<double> bareMs;
    std::vector<double> programMs;
    std::printf("first frame (ms), round by round: bare / quorvane\n");
    for (int i = 0; i < runs; ++i) {
        // The order alternates, so neither always follows the other.
        std::optional<double> a;
        std::optional<double> b;
        if (i % 2 == 0) {
            a = bare();
            b = quorvane();
        } else {
            b = quorvane();
            a = bare();
        }
        if (!a || !b) {
            std::fprintf(stderr, "qv-bench-startup: a child showed no frame within 30 s\n");
            return 1;
        }
        bareMs.push_back(*a);
        programMs.push_back(*b);
        std::printf("  %2d: %7.1f / %7.1f\n", i + 1, *a, *b);
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    const double bareMedian = median(bareMs);
    const double programMedian = median(programMs);
    const double ratio = programMedian / std::max(0.001, bareMedian);
    std::printf("bare window first frame:    %7.1f ms (median of %d)\n", bareMedian, runs);
    std::printf("quorvane first frame:       %7.1f ms (median of %d)\n", programMedian, runs);
    std::printf("ratio quorvane / bare:      %7.2f (target at most %.2f)%s\n\n", ratio, kFirstFrameRatioTarget,
                ratio > kFirstFrameRatioTarget ? "  OVER" : "");
    std::fflush(stdout);
    return 0;
}

// ---- rest ---------------------------------------------------------------------------

struct RestFigures
{
    double wakeupsPerSecond = 0;
    double cpuMs = 0;
    double corePercent = 0;
    QByteArray busiest; // the threads that woke or ran, busiest first
};

RestFigures measureRest(qint64 pid, int seconds)
{
    const ProcessSample before = sampleProcess(pid);
    QElapsedTimer timer;
    timer.start();
    QThread::msleep(ulong(seconds) * 1000);
    const ProcessSample after = sampleProcess(pid);
    const double elapsed = timer.nsecsElapsed() / 1e9;
    RestFigures f;
    // Thread by thread: a thread that ends meanwhile takes its counts with
    // it, so only threads seen at the end count (from zero when they are new).
    qint64 wakeups = 0;
    qint64 cpuNs = 0;
    std::vector<std::pair<qint64, QByteArray>> busy;
    for (const auto& [id, t] : after.threads) {
        const auto it = before.threads.find(id);
        const ThreadSample b = it == before.threads.end() ? ThreadSample{} : it->second;
        const qint64 w = t.voluntary - b.voluntary;
        const qint64 ns = t.cpuNs - b.cpuNs;
        wakeups += w;
        cpuNs += ns;
        if (w > 0 || ns >= 100000)
            busy.push_back({ns, t.name + QByteArray(" ") + QByteArray::number(w / elapsed, 'f', 1) + QByteArray("/s ")
                                    + QByteArray::number(ns / 1e6, 'f', 1) + QByteArray(" ms")});
    }
    f.wakeupsPerSecond = wakeups / elapsed;
    f.cpuMs = cpuNs / 1e6;
    f.corePercent = f.cpuMs / (elapsed * 1000) * 100;
    std::sort(busy.begin(), busy.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [cpu, text] : busy)
        f.busiest += (f.busiest.isEmpty() ? "" : "; ") + text;
    return f;
}

void printRest(const char* where, const RestFigures& f, int seconds)
{
    std::printf("  %-22s %7.2f wake-ups/s  %8.1f ms CPU per %d s  (%5.2f %% of one core)\n", where, f.wakeupsPerSecond,
                f.cpuMs, seconds, f.corePercent);
    if (!f.busiest.isEmpty())
        std::printf("      threads: %s\n", f.busiest.constData());
    std::fflush(stdout);
}

int benchRest(int seconds, int settleSeconds, int rounds, bool census, const Profile& profile)
{
    LocalService service;
    const QString origin = service.start();
    if (origin.isEmpty()) {
        std::fprintf(stderr, "qv-bench-startup: qv-service did not start\n");
        return 1;
    }

    int failures = 0;
    {
        ProgramChild child;
        QElapsedTimer sinceStart;
        sinceStart.start();
        if (!child.start(origin, profile.env) || !child.expect("home")) {
            std::fprintf(stderr, "qv-bench-startup: the program did not reach the home shell\n");
            return 1;
        }
        const qint64 pid = child.pid();
        // The home shell's memory a fixed time after the start: loaded, its pictures shown.
        QThread::msleep(ulong(std::max<qint64>(0, kHomeMemoryAfterMs - sinceStart.elapsed())));
        const ProcessSample homeSample = sampleProcess(pid);
        const double homeMiB = homeSample.rssKiB / 1024.0;
        std::printf("memory of the home shell %lld s after start: %.1f MiB resident (target at most %.0f MiB), "
                    "%.1f MiB private\n\n",
                    kHomeMemoryAfterMs / 1000, homeMiB, kHomeMemoryTargetMiB, homeSample.privateKiB / 1024.0);
        const auto settle = [&] { QThread::msleep(ulong(settleSeconds) * 1000); };
        std::printf("at rest for %d s each (after %d s to settle), %d rounds:\n", seconds, settleSeconds, rounds);
        settle();
        const ProcessSample memoryBefore = sampleProcess(pid);
        const qint64 rssBefore = memoryBefore.rssKiB;
        WindowMapper mapper(pid);
        // One screen at rest: measured, then (with --census) what woke its main thread.
        const auto rest = [&](const char* where) {
            const RestFigures f = measureRest(pid, seconds);
            printRest(where, f, seconds);
            if (census) {
                child.command("census-start");
                QThread::msleep(3000);
                child.command("census-stop");
            }
            return f;
        };
        std::vector<RestFigures> home, hidden, signIn, downloads, backdrop, homeAgain;
        for (int round = 0; round < rounds; ++round) {
            std::printf(" round %d\n", round + 1);
            home.push_back(rest("home shell"));

            // Nobody sees the window: whatever moved stops (a second for the last frame to end).
            if (!mapper.unmap()) {
                std::fprintf(stderr, "qv-bench-startup: the program's window was not found to unmap\n");
                return 1;
            }
            QThread::msleep(1000);
            hidden.push_back(rest("home shell, unmapped"));
            mapper.map();
            settle();

            child.command("signin");
            settle();
            signIn.push_back(rest("sign-in screen"));
            child.command("back");
            settle();

            child.command("downloads");
            settle();
            downloads.push_back(rest("downloads (empty)"));
            child.command("back");
            settle();

            child.command("account");
            settle();
            backdrop.push_back(rest("account page (backdrop)"));
            child.command("back");
            settle();

            child.command("support");
            settle();
            child.command("back");
            settle();
            // Nothing the visited screens started may keep running once they are gone.
            homeAgain.push_back(rest("home shell again"));
        }
        const ProcessSample memoryAfter = sampleProcess(pid);
        const qint64 rssAfter = memoryAfter.rssKiB;

        const auto medianOf = [](const std::vector<RestFigures>& v, double RestFigures::*field) {
            std::vector<double> values;
            for (const RestFigures& f : v)
                values.push_back(f.*field);
            return median(values);
        };
        struct Row
        {
            const char* where;
            const std::vector<RestFigures>& figures;
        };
        std::printf("\nmedians over %d rounds:\n", rounds);
        for (const Row& row : {Row{"home shell", home}, Row{"home shell, unmapped", hidden},
                               Row{"sign-in screen", signIn}, Row{"downloads (empty)", downloads},
                               Row{"account page (backdrop)", backdrop}, Row{"home shell again", homeAgain}})
            std::printf("  %-24s %7.2f wake-ups/s  (%5.2f %% of one core)\n", row.where,
                        medianOf(row.figures, &RestFigures::wakeupsPerSecond),
                        medianOf(row.figures, &RestFigures::corePercent));
        const double grown = (rssAfter - rssBefore) / 1024.0;
        std::printf("resident memory on the home shell: %.1f MiB before, %.1f MiB after %d rounds of the sign-in, "
                    "downloads, account and support screens (%+.1f MiB); private: %.1f MiB before, %.1f MiB after "
                    "(%+.1f MiB)\n\n",
                    rssBefore / 1024.0, rssAfter / 1024.0, rounds, grown, memoryBefore.privateKiB / 1024.0,
                    memoryAfter.privateKiB / 1024.0, (memoryAfter.privateKiB - memoryBefore.privateKiB) / 1024.0);
        const auto check = [&](const char* what, double value, double limit) {
            const bool ok = value < limit;
            std::printf("  %-62s %7.2f  %s\n", what, value, ok ? "met" : "NOT MET");
            failures += ok ? 0 : 1;
        };
        std::printf("targets (medians):\n");
        check("home shell (hero running): under 30 wake-ups a second",
              std::max(medianOf(home, &RestFigures::wakeupsPerSecond), medianOf(homeAgain, &RestFigures::wakeupsPerSecond)),
              30.0);
        check("home shell (hero running): under 2 % of one core",
              std::max(medianOf(home, &RestFigures::corePercent), medianOf(homeAgain, &RestFigures::corePercent)), 2.0);
        check("home shell unmapped: at most one wake-up a second", medianOf(hidden, &RestFigures::wakeupsPerSecond),
              1.0001);
        check("sign-in screen: under 4 % of one core", medianOf(signIn, &RestFigures::corePercent), 4.0);
        check("downloads (empty): under 0.5 % of one core", medianOf(downloads, &RestFigures::corePercent), 0.5);
        check("downloads (empty): under 5 wake-ups a second", medianOf(downloads, &RestFigures::wakeupsPerSecond), 5.0);
        check("backdrop page: under 4 % of one core", medianOf(backdrop, &RestFigures::corePercent), 4.0);
        check("memory after the visits within 5 MiB of before (MiB)", std::abs(grown), 5.0001);
        check("home shell 8 s after start: at most 110 MiB resident (MiB)", homeMiB, kHomeMemoryTargetMiB + 0.0001);
        std::fflush(stdout);
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    int runs = 15;
    int restSeconds = 30;
    bool census = false;
    bool firstFrame = true;
    bool rest = true;
    const ChildBenchArgs args = readChildBenchArgs(argc, argv, {QString(), QString(), 5, 3}, [&](const QByteArray& a, const char* next) {
        if (a == "--runs" && next) {
            runs = std::max(kMinRuns, atoi(next));
            return true;
        }
        if (a == "--rest" && next) {
            restSeconds = std::max(1, atoi(next));
            return true;
        }
        if (a == "--census")
            census = true;
        else if (a == "--skip-first-frame")
            firstFrame = false;
        else if (a == "--skip-rest")
            rest = false;
        return false;
    });
    if (args.mode == QLatin1String("bare"))
        return runBareChild(argc, argv);
    if (args.mode == QLatin1String("program"))
        return runProgramChild(argc, argv, args.origin);

    QCoreApplication app(argc, argv);
    if (!hasDisplay("qv-bench-startup"))
        return 1;
    const Profile profile;
    if (firstFrame && benchFirstFrame(runs, profile) != 0)
        return 1;
    if (rest && benchRest(restSeconds, args.settleSeconds, args.rounds, census, profile) != 0)
        return 1;
    return 0;
}
