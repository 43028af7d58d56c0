#pragma once
// The parent's side of a bench that runs the program as its child (see
// program_remote.h): a fresh profile, the local service on a free port, the
// child process and samples of its threads and memory from /proc.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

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
    // Pages of this process alone (Private_Clean + Private_Dirty): the shared
    // libraries' pages other processes map too, and which the system may
    // reclaim, left out.
    qint64 privateKiB = 0;
    std::map<QString, ThreadSample> threads; // by thread id
};

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Private_Clean + Private_Dirty of /proc/PID/smaps_rollup, in KiB.
inline qint64 privateMemoryKiB(qint64 pid)
{
    qint64 kib = 0;
    for (const QByteArray& line : readAll(QStringLiteral("/proc/%1/smaps_rollup").arg(pid)).split('\n'))
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            kib += line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    return kib;
}

inline ProcessSample sampleProcess(qint64 pid)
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
    s.privateKiB = privateMemoryKiB(pid);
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
        m_sinceStart.start();
        return m_process.waitForStarted(10000);
    }
    // Milliseconds since the child was started.
    qint64 msSinceStart() const { return m_sinceStart.elapsed(); }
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
                if (got.startsWith("census ") || got.startsWith("kept "))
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
    QElapsedTimer m_sinceStart;
};

// The local service with its demo data on a free port; stops with this object.
class LocalService
{
public:
    // Its origin ("http://127.0.0.1:PORT"), or "" when it did not start.
    QString start()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qv-service"),
                        {QStringLiteral("--port"), QStringLiteral("0")});
        QString origin;
        if (!m_process.waitForStarted(10000))
            return origin;
        QElapsedTimer timer;
        timer.start();
        while (origin.isEmpty() && timer.elapsed() < 10000) {
            m_process.waitForReadyRead(200);
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                const int at = line.indexOf(QStringLiteral("127.0.0.1:"));
                if (at >= 0)
                    origin = QStringLiteral("http://") + line.mid(at);
            }
        }
        return origin;
    }
    ~LocalService()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }

private:
    QProcess m_process;
};

// The arguments every bench that runs the program as its child reads:
// --child MODE (this process is that child), --origin URL, --settle SECONDS
// and --rounds N, over the given defaults. Any other argument goes to
// `other(argument, next)` (next is null at the end), which returns whether it
// took `next` as its value.
struct ChildBenchArgs
{
    QString mode;
    QString origin;
    int settleSeconds = 0;
    int rounds = 1;
};

template <typename Other>
ChildBenchArgs readChildBenchArgs(int argc, char** argv, ChildBenchArgs args, Other other)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--child" && next)
            args.mode = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--origin" && next)
            args.origin = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--settle" && next)
            args.settleSeconds = std::max(0, std::atoi(argv[++i]));
        else if (a == "--rounds" && next)
            args.rounds = std::max(1, std::atoi(argv[++i]));
        else if (other(a, next))
            ++i;
    }
    return args;
}

// Whether there is an X server to run the program on; says so for `name` when not.
inline bool hasDisplay(const char* name)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return true;
    std::fprintf(stderr, "%s: needs an X server (run it under xvfb-run -a)\n", name);
    return false;
}
