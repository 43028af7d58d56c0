#pragma once
// The player benches' yardstick and their measures of a process: the `mpv`
// program playing the same clip on the same display (`mpv --vo=gpu
// --gpu-sw=yes`, no configuration, no on-screen controls, a 1280 x 720
// window), and the processor time and resident memory of a process (this one
// or mpv) read from /proc, so that both sides are measured the same way.
#include "core/base/json.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <unistd.h>
#include <vector>

// Runs the event loop until `done` or `limitMs` have passed.
inline void benchWaitFor(const std::function<bool()>& done, int limitMs = 30000)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

// Runs the event loop for `ms`.
inline void benchSpin(int ms)
{
    benchWaitFor([] { return false; }, ms);
}

// The processor time (user and system, every thread) of `pid` so far, in ms.
inline double processCpuMs(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = file.readAll();
    // The fields after the command's name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = fields[11].toDouble() + fields[12].toDouble(); // utime, stime
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Resident memory of `pid` in MiB: all of it, its anonymous and file-backed
// parts, and its private part (Private_Clean + Private_Dirty of smaps_rollup:
// the shared libraries' pages other processes map too left out).
struct ResidentMemory
{
    double total = 0, anon = 0, file = 0, priv = 0;
};

inline ResidentMemory processResident(qint64 pid)
{
    ResidentMemory m;
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        const double mib = parts[1].toDouble() / 1024.0;
        if (parts[0] == "VmRSS:")
            m.total = mib;
        else if (parts[0] == "RssAnon:")
            m.anon = mib;
        else if (parts[0] == "RssFile:")
            m.file = mib;
    }
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly))
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2 && (parts[0] == "Private_Clean:" || parts[0] == "Private_Dirty:"))
                m.priv += parts[1].toDouble() / 1024.0;
        }
    return m;
}

inline qint64 thisProcess()
{
    return qint64(getpid());
}

inline double benchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

inline double benchRound(double v, double unit = 0.01)
{
    return unit < 1 ? std::round(v / unit) / std::round(1 / unit) : std::round(v / unit) * unit;
}

// One run of the mpv program on `url`, ended when this object goes.
class MpvProgram
{
public:
    explicit MpvProgram(const QString& url)
        : m_socketPath(QStringLiteral("/tmp/qv-bench-mpv-%1-%2").arg(getpid()).arg(++s_runs))
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("mpv"),
                        {QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"), QStringLiteral("--gpu-sw=yes"),
                         QStringLiteral("--osc=no"), QStringLiteral("--osd-level=0"),
                         QStringLiteral("--geometry=1280x720+0+0"), QStringLiteral("--keep-open=yes"),
                         QStringLiteral("--quiet"), QStringLiteral("--term-playing-msg=qv-bench-playing"),
                         QStringLiteral("--input-ipc-server=") + m_socketPath, url});
    }
    ~MpvProgram()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
        QFile::remove(m_socketPath); // a killed mpv leaves its control socket behind
    }
    static bool isInstalled()
    {
        QProcess probe;
        probe.start(QStringLiteral("mpv"), {QStringLiteral("--version")});
        return probe.waitForFinished(10000) && probe.exitCode() == 0;
    }
    // Waits until mpv says the file plays (false when it did not within 30 s).
    bool waitPlaying()
    {
        benchWaitFor([this] {
            m_output += m_process.readAll();
            return m_output.contains("qv-bench-playing") || m_process.state() == QProcess::NotRunning;
        });
        return m_output.contains("qv-bench-playing") && m_process.state() == QProcess::Running;
    }
    qint64 pid() const { return m_process.processId(); }

    // A property's value as mpv answers it on its control socket ("" when it does not).
    QString property(const QString& name)
    {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (!socket.waitForConnected(2000))
            return {};
        socket.write(QByteArray(R"({"command": ["get_property_string", ")") + name.toUtf8() +
                     QByteArray(R"("], "request_id": 7})") + '\n');
        // The answer, among the events mpv sends every client.
        QByteArray pending;
        while (socket.waitForReadyRead(2000)) {
            pending += socket.readAll();
            for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                const Json line = parseJsonBytes(pending.left(end));
                pending.remove(0, end + 1);
                if (line.is_object() && line.value("request_id", 0) == 7)
                    return line.contains("data") && line["data"].is_string()
                               ? QString::fromStdString(line["data"].get<std::string>())
                               : QString();
            }
        }
        return {};
    }

private:
    static inline int s_runs = 0;
    QString m_socketPath;
    QProcess m_process;
    QByteArray m_output;
};
