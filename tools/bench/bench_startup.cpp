// Start-up time and memory: from process start to the first frame of the tab
// shell (the program's own start-up, with the shell as the first route instead
// of the intro), against a bare Qt window that shows one label. The bench runs
// both as child processes of itself, alternately, several times; each child
// prints one line once its first frame has been painted, and the parent times
// the line from the moment it started the process. Reported: the medians, the
// ratio, and the resident memory of the shell at its first frame.
// Targets: at most 1.5 x the bare window's time, under 150 MiB.
//
//   qv-bench-startup [--runs N] [--origin URL]
// Run it under a display (xvfb-run -a) for figures of a real window system;
// without one it uses the offscreen platform.
#include "core/service/api_client.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "kit/layers/navigator.h"
#include "playback/mpv/mpv_library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Resident memory of this process in KiB.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// How long this process took to load the player library (0 for the bare window).
double g_playerLibraryMs = 0;

// Prints "painted <rss KiB> <player library ms>" once `widget` has been
// painted for the first time, then ends the event loop.
class FirstPaintProbe : public QObject
{
public:
    explicit FirstPaintProbe(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After this paint and the frame's flush to the window.
            QTimer::singleShot(0, [] {
                std::printf("painted %ld %.1f\n", residentKiB(), g_playerLibraryMs);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

int runBareChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvane"));
    window.setGeometry(10, 10, 1280, 720);
    auto* label = new QLabel(QStringLiteral("Quorvane"));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    new FirstPaintProbe(label);
    window.show();
    return app.exec();
}

int runShellChild(int argc, char** argv, const QString& origin)
{
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    if (!origin.isEmpty())
        setServiceOrigin(origin);
    // The player library is loaded once per process: loading it here first
    // (as start-up would) tells how much of the start-up it takes.
    QElapsedTimer library;
    library.start();
    MpvLibrary::ensureLoaded();
    g_playerLibraryMs = library.nsecsElapsed() / 1e6;
    // The program's start-up, with the tab shell as the first route.
    std::optional<StartedApp> started = startQuorvane(app, kHomeRoute);
    if (!started)
        return 1;
    QWidget* shell = started->root->navigator()->topRoute()->page();
    new FirstPaintProbe(shell);
    started->window->show();
    const int code = app.exec();
    started->window.reset();
    return code;
}

struct Sample
{
    double ms = 0;
    long rssKiB = 0;
    double playerLibraryMs = 0;
};

std::optional<Sample> runChild(const QString& mode, const QString& origin)
{
    QProcess child;
    QStringList args{QStringLiteral("--child"), mode};
    if (!origin.isEmpty())
        args << QStringLiteral("--origin") << origin;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), args);
    std::optional<Sample> sample;
    while (child.waitForReadyRead(30000)) {
        const QByteArray line = child.readLine().trimmed();
        if (line.startsWith("painted")) {
            const QList<QByteArray> parts = line.split(' ');
            sample = Sample{timer.nsecsElapsed() / 1e6, parts.value(1).toLong(), parts.value(2).toDouble()};
            break;
        }
    }
    child.waitForFinished(10000);
    if (child.state() != QProcess::NotRunning)
        child.kill();
    return sample;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString mode;
    QString origin;
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--child") && i + 1 < argc)
            mode = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--origin") && i + 1 < argc)
            origin = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--runs") && i + 1 < argc)
            runs = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
    }
    if (mode == QLatin1String("bare"))
        return runBareChild(argc, argv);
    if (mode == QLatin1String("shell"))
        return runShellChild(argc, argv, origin);

    QCoreApplication app(argc, argv);
    std::vector<double> bare;
    std::vector<double> shell;
    std::vector<double> bareRss;
    std::vector<double> shellRss;
    std::vector<double> library;
    // One unmeasured run of each warms the file cache.
    runChild(QStringLiteral("bare"), origin);
    runChild(QStringLiteral("shell"), origin);
    for (int i = 0; i < runs; ++i) {
        for (const QString& m : {QStringLiteral("bare"), QStringLiteral("shell")}) {
            const std::optional<Sample> s = runChild(m, origin);
            if (!s) {
                std::fprintf(stderr, "qv-bench-startup: the %s child did not paint\n", qPrintable(m));
                return 1;
            }
            (m == QLatin1String("bare") ? bare : shell).push_back(s->ms);
            (m == QLatin1String("bare") ? bareRss : shellRss).push_back(s->rssKiB / 1024.0);
            if (m == QLatin1String("shell"))
                library.push_back(s->playerLibraryMs);
        }
    }
    const double bareMs = median(bare);
    const double shellMs = median(shell);
    const double ratio = shellMs / std::max(0.001, bareMs);
    const double rssMiB = median(shellRss);
    std::printf("runs: %d (platform %s)\n", runs, qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default" : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("bare window first frame:  %8.1f ms (median), %6.1f MiB resident\n", bareMs, median(bareRss));
    std::printf("shell first frame:        %8.1f ms (median), %6.1f MiB resident\n", shellMs, rssMiB);
    std::printf("  of which the player library: %5.1f ms (median)\n", median(library));
    std::printf("  without it, shell / bare:    %5.2f\n", (shellMs - median(library)) / std::max(0.001, bareMs));
    std::printf("ratio shell / bare:       %8.2f (target at most 1.50)%s\n", ratio, ratio > 1.5 ? "  OVER" : "");
    std::printf("shell memory:             %8.1f MiB (target under 150)%s\n", rssMiB, rssMiB >= 150 ? "  OVER" : "");
    return 0;
}
