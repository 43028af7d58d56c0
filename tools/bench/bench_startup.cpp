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
//    shell before and after the rounds of visits to the sign-in, downloads,
//    account and support screens; and the home shell at rest
//    again after those visits. With --census each screen is watched 3 s more
//    for what wakes the main thread (timer and update events per receiver).
//    The program runs signed out, so the account
//    page shows its empty state (an animated badge) over the backdrop.
//
// Targets: first frame at most 1.5 x the bare window's; the home shell at the
// top, its hero running (the zoom stepping a few times a second), under 30
// wake-ups a second and under 2 % of one core; the sign-in screen and the
// backdrop page under 4 % of one core; the empty downloads screen at rest
// (under 5 wake-ups a second and 0.5 % of one core: its pulsing badge and
// drifting backdrop keep it from it, see the census); resident memory after
// the visits within 5 MiB of before.
#include "core/service/api_client.h"
#include "core/chrome/destinations.h"
#include "core/base/launch.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "kit/layers/navigator.h"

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

// What wakes the main thread and what it paints: timer, update-request,
// queued-call and paint events counted per receiver (its class and object
// name, and its parent's class) between "census-start" and
// "census-stop", printed as "census ..." lines, the most frequent first.
class WakeCensus : public QObject
{
public:
    void start()
    {
        m_counts.clear();
        m_timer.start();
        qApp->installEventFilter(this);
    }
    void stop()
    {
        qApp->removeEventFilter(this);
        const double seconds = std::max<qint64>(1, m_timer.elapsed()) / 1000.0;
        std::vector<std::pair<int, QByteArray>> rows;
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
            rows.push_back({it.value(), it.key()});
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        if (rows.empty())
            std::printf("census (none)\n");
        for (size_t i = 0; i < rows.size() && i < 16; ++i)
            std::printf("census %6.1f/s %s\n", rows[i].first / seconds, rows[i].second.constData());
        std::fflush(stdout);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Timer || type == QEvent::UpdateRequest || type == QEvent::MetaCall
            || type == QEvent::Paint) {
            const char* kind = type == QEvent::Timer           ? "timer"
                               : type == QEvent::UpdateRequest ? "update"
                               : type == QEvent::Paint         ? "paint"
                                                               : "queued";
            QByteArray key = QByteArray(kind) + " " + watched->metaObject()->className();
            if (!watched->objectName().isEmpty())
                key += " '" + watched->objectName().toUtf8() + "'";
            if (QObject* parent = watched->parent())
                key += QByteArray(" in ") + parent->metaObject()->className();
            ++m_counts[key];
        }
        return false;
    }

private:
    QHash<QByteArray, int> m_counts;
    QElapsedTimer m_timer;
};

// The program's own start-up, steered through its standard input by the
// parent: "signin", "account", "support" open those screens the way the
// account menu does, "back" closes the top page. It answers "home" once the
// tab shell is the only page, and "ok <command>" after each command.
class ProgramRemote : public QObject
{
public:
    explicit ProgramRemote(StartedApp& started) : m_started(started), m_input(0, QSocketNotifier::Read)
    {
        connect(&m_input, &QSocketNotifier::activated, this, &ProgramRemote::readCommand);
        Navigator* nav = m_started.root->navigator();
        connect(nav, &Navigator::routesChanged, this, &ProgramRemote::checkHome);
        checkHome();
    }

private:
    void say(const QByteArray& line)
    {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    void checkHome()
    {
        Navigator* nav = m_started.root->navigator();
        if (m_homeSaid || nav->depth() != 1 || !nav->topRoute() || !nav->topRoute()->page())
            return;
        if (qstrcmp(nav->topRoute()->page()->metaObject()->className(), "HomeShell") != 0)
            return;
        m_homeSaid = true;
        say("home");
    }

    void readCommand()
    {
        char buffer[256];
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n <= 0) {
            m_input.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        m_pending.append(buffer, int(n));
        int end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray command = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            run(command);
        }
    }

    void run(const QByteArray& command)
    {
        Navigator* nav = m_started.root->navigator();
        QWidget* context = nav->topRoute() ? nav->topRoute()->page() : m_started.root;
        Destinations* destinations = destinationsOf(context);
        if (command == "signin" && destinations)
            launchDetached(destinations->openAccountDestination(context, AccountMenuDestination::signIn), "bench");
        else if (command == "account" && destinations)
            launchDetached(destinations->openAccountDestination(context, AccountMenuDestination::accountPage),
                           "bench");
        else if (command == "support" && destinations)
            launchDetached(destinations->openAccountDestination(context, AccountMenuDestination::support), "bench");
        else if (command == "downloads" && destinations)
            launchDetached(destinations->openAccountDestination(context, AccountMenuDestination::downloads),
                           "bench");
        else if (command == "census-start")
            m_census.start();
        else if (command == "census-stop")
            m_census.stop();
        else if (command == "back")
            nav->pop();
        else if (command == "quit")
            QCoreApplication::exit(0);
        say("ok " + command);
    }

    StartedApp& m_started;
    WakeCensus m_census;
    QSocketNotifier m_input;
    QByteArray m_pending;
    bool m_homeSaid = false;
};

int runProgramChild(int argc, char** argv, const QString& origin)
{
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    if (!origin.isEmpty())
        setServiceOrigin(origin);
    std::optional<StartedApp> started = startQuorvane(app);
    if (!started)
        return 1;
    showQuorvane(*started);
    ProgramRemote remote(*started);
    const int code = app.exec();
    started->window.reset();
    return code;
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

// A profile whose preferences say that the intro was seen.
struct Profile
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    Profile()
    {
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString data = home + QStringLiteral("/.local/share");
        const QString runtime = dir.filePath(QStringLiteral("run"));
        QDir().mkpath(data + QStringLiteral("/Quorvane/Quorvane"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile prefs(data + QStringLiteral("/Quorvane/Quorvane/preferences.json"));
        if (prefs.open(QIODevice::WriteOnly))
            prefs.write("{\"intro_seen\": true}\n");
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }
};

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
    std::printf("ratio quorvane / bare:      %7.2f (target at most 1.50)%s\n\n", ratio, ratio > 1.5 ? "  OVER" : "");
    std::fflush(stdout);
    return 0;
}

// ---- rest ---------------------------------------------------------------------------

struct ThreadSample
{
    QByteArray name;
    qint64 voluntary = 0;
    qint64 cpuNs = 0;
};

struct ProcessSample
{
    qint64 voluntary = 0;  // voluntary context switches, all threads
    qint64 cpuNs = 0;      // time on a CPU, all threads
    qint64 rssKiB = 0;
    std::map<QString, ThreadSample> threads; // by thread id
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ProcessSample sampleProcess(qint64 pid)
{
    ProcessSample s;
    const QString base = QStringLiteral("/proc/%1").arg(pid);
    const QStringList tasks = QDir(base + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        const QString dir = base + QStringLiteral("/task/") + task;
        ThreadSample t;
        for (const QByteArray& line : readAll(dir + QStringLiteral("/status")).split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                t.voluntary = line.mid(24).trimmed().toLongLong();
            else if (line.startsWith("Name:"))
                t.name = line.mid(5).trimmed();
        }
        t.cpuNs = readAll(dir + QStringLiteral("/schedstat")).split(' ').value(0).toLongLong();
        s.voluntary += t.voluntary;
        s.cpuNs += t.cpuNs;
        s.threads[task] = t;
    }
    for (const QByteArray& line : readAll(base + QStringLiteral("/status")).split('\n'))
        if (line.startsWith("VmRSS:"))
            s.rssKiB = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return s;
}

class ProgramChild
{
public:
    bool start(const QString& origin, const QProcessEnvironment& env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child"), QStringLiteral("program"), QStringLiteral("--origin"), origin});
        return m_process.waitForStarted(10000);
    }
    ~ProgramChild()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("quit\n");
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
    qint64 pid() const { return m_process.processId(); }

    // Waits for a line of the child's that equals `line`.
    bool expect(const QByteArray& line, int timeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            while (m_process.canReadLine()) {
                const QByteArray got = m_process.readLine().trimmed();
                if (got == line)
                    return true;
                if (got.startsWith("census "))
                    std::printf("      %s\n", got.constData());
            }
            m_process.waitForReadyRead(200);
            if (m_process.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }
    bool command(const QByteArray& command)
    {
        m_process.write(command + '\n');
        m_process.waitForBytesWritten(2000);
        return expect("ok " + command, 10000);
    }

private:
    QProcess m_process;
};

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
    // The local service with its demo data, on a free port.
    QProcess service;
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qv-service"), {QStringLiteral("--port"), QStringLiteral("0")});
    QString origin;
    if (service.waitForStarted(10000)) {
        QElapsedTimer timer;
        timer.start();
        while (origin.isEmpty() && timer.elapsed() < 10000) {
            service.waitForReadyRead(200);
            while (service.canReadLine()) {
                const QString line = QString::fromUtf8(service.readLine()).trimmed();
                const int at = line.indexOf(QStringLiteral("127.0.0.1:"));
                if (at >= 0)
                    origin = QStringLiteral("http://") + line.mid(at);
            }
        }
    }
    if (origin.isEmpty()) {
        std::fprintf(stderr, "qv-bench-startup: qv-service did not start\n");
        return 1;
    }

    int failures = 0;
    {
        ProgramChild child;
        if (!child.start(origin, profile.env) || !child.expect("home")) {
            std::fprintf(stderr, "qv-bench-startup: the program did not reach the home shell\n");
            return 1;
        }
        const qint64 pid = child.pid();
        const auto settle = [&] { QThread::msleep(ulong(settleSeconds) * 1000); };
        std::printf("at rest for %d s each (after %d s to settle), %d rounds:\n", seconds, settleSeconds, rounds);
        settle();
        const qint64 rssBefore = sampleProcess(pid).rssKiB;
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
        std::vector<RestFigures> home, signIn, downloads, backdrop, homeAgain;
        for (int round = 0; round < rounds; ++round) {
            std::printf(" round %d\n", round + 1);
            home.push_back(rest("home shell"));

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
        const qint64 rssAfter = sampleProcess(pid).rssKiB;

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
        for (const Row& row : {Row{"home shell", home}, Row{"sign-in screen", signIn}, Row{"downloads (empty)", downloads},
                               Row{"account page (backdrop)", backdrop}, Row{"home shell again", homeAgain}})
            std::printf("  %-24s %7.2f wake-ups/s  (%5.2f %% of one core)\n", row.where,
                        medianOf(row.figures, &RestFigures::wakeupsPerSecond),
                        medianOf(row.figures, &RestFigures::corePercent));
        const double grown = (rssAfter - rssBefore) / 1024.0;
        std::printf("resident memory on the home shell: %.1f MiB before, %.1f MiB after %d rounds of the sign-in, "
                    "downloads, account and support screens (%+.1f MiB)\n\n",
                    rssBefore / 1024.0, rssAfter / 1024.0, rounds, grown);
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
        check("sign-in screen: under 4 % of one core", medianOf(signIn, &RestFigures::corePercent), 4.0);
        check("downloads (empty): under 0.5 % of one core", medianOf(downloads, &RestFigures::corePercent), 0.5);
        check("downloads (empty): under 5 wake-ups a second", medianOf(downloads, &RestFigures::wakeupsPerSecond), 5.0);
        check("backdrop page: under 4 % of one core", medianOf(backdrop, &RestFigures::corePercent), 4.0);
        check("memory after the visits within 5 MiB of before (MiB)", std::abs(grown), 5.0001);
        std::fflush(stdout);
    }
    service.terminate();
    if (!service.waitForFinished(5000))
        service.kill();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QString mode;
    QString origin;
    int runs = 15;
    int restSeconds = 30;
    int settleSeconds = 5;
    int rounds = 3;
    bool census = false;
    bool firstFrame = true;
    bool rest = true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--child" && i + 1 < argc)
            mode = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--origin" && i + 1 < argc)
            origin = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(kMinRuns, atoi(argv[++i]));
        else if (a == "--rest" && i + 1 < argc)
            restSeconds = std::max(1, atoi(argv[++i]));
        else if (a == "--settle" && i + 1 < argc)
            settleSeconds = std::max(0, atoi(argv[++i]));
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, atoi(argv[++i]));
        else if (a == "--census")
            census = true;
        else if (a == "--skip-first-frame")
            firstFrame = false;
        else if (a == "--skip-rest")
            rest = false;
    }
    if (mode == QLatin1String("bare"))
        return runBareChild(argc, argv);
    if (mode == QLatin1String("program"))
        return runProgramChild(argc, argv, origin);

    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "qv-bench-startup: needs an X server (run it under xvfb-run -a)\n");
        return 1;
    }
    const Profile profile;
    if (firstFrame && benchFirstFrame(runs, profile) != 0)
        return 1;
    if (rest && benchRest(restSeconds, settleSeconds, rounds, census, profile) != 0)
        return 1;
    return 0;
}
